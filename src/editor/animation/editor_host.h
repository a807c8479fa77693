/*
 * Adapts the main window to the interface the Animator calls, so the animation code needs no
 * knowledge of the window class. It keeps no state beyond a reference to the editor; whether a
 * button is down, for one, is looked up at the time of the call.
 */
#pragma once
// The main window as the animations' host: the run state is in the Tools
// palette's buttons.

#include <memory>

#include "editor/animation/animator.h"

class TOpticalEditor;

class EditorAnimationHost : public AnimationHost {
public:
    explicit EditorAnimationHost(TOpticalEditor& editor) : editor_(editor) {}

    bool PaletteExists() override;
    bool ButtonDown(UINT id) override;
    void SetButtonDown(UINT id, bool down) override;
    void EnableButton(UINT id, bool enable) override;
    void SetMenuCheck(UINT id, bool checked) override;
    void CmRefresh() override;
    void CmUndo() override;
    int SaveUndoStep(const STRING& label) override;
    TSystemImage& Document() override;
    TMessageQueue& Queue() override;
    std::unique_ptr<MovieWriter> CreateMovieWriter(const STRING& fileName) override;
    int MessageBox(const char* text, const char* caption, UINT type) override;
    void Beep() override;
    bool ChooseReportFile(bool save, STRING& fileName) override;
    void EditFile(const STRING& fileName) override;
    STRING GetCaption() override;
    void SetCaption(const STRING& caption) override;
    std::unique_ptr<TODib> CaptureWindow() override;
    void PlayMovie(const STRING& fileName) override;
    void SetWaitCursor(bool wait) override;

private:
    // Not owned: the editor has to outlive this object.
    TOpticalEditor& editor_;
};

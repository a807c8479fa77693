#pragma once
// The main window as the animations' host. Until the Tools palette exists
// its three animation buttons are kept here, so the runs have their state.

#include <map>
#include <memory>

#include "editor/animation/animator.h"

class TOpticalEditor;

class EditorAnimationHost : public AnimationHost {
public:
    explicit EditorAnimationHost(TOpticalEditor& editor) : editor_(editor) {}

    bool PaletteExists() override { return true; }
    bool ButtonDown(UINT id) override { return buttons_[id]; }
    void SetButtonDown(UINT id, bool down) override { buttons_[id] = down; }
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
    TOpticalEditor& editor_;
    std::map<UINT, bool> buttons_;
};

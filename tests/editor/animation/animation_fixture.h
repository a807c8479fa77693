/*
 * Lets tests run an Animator without a main window: the animator calls the host interface, and the
 * fake answers from preset fields and records what was asked. Document and message queue are real,
 * so steps and undo act on actual surfaces. Host and animator point at each other; the link back
 * is made in SetUp, and from then on a refresh can make the animator save its current step. A test
 * usually builds a system, sets the answers and hooks it needs, drives the animator and then reads
 * the host's counters and lists.
 */
#pragma once
// The animations behind a fake main window: a real document of plane
// surfaces, the real message queue, buttons and check marks kept in maps,
// a recording movie writer and answers for the host's dialogs.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "editor/animation/animator.h"
#include "../editor_fixture.h"
#include "graphics/dib.h"
#include "model/document.h"
#include "model/surface.h"

namespace animtest {

// Frames the fake writer got: width, height, step.
struct Frame {
    int width, height, step;
};

class RecordingWriter : public MovieWriter {
public:
    // Keeps a reference to the host's list, so the frames remain readable after the writer is
    // destroyed, but the host must outlive the writer.
    explicit RecordingWriter(std::vector<Frame>& frames) : frames_(frames) {}
    int WriteFrame(TODib& frame, int step) override
    {
        frames_.push_back({frame.Width(), frame.Height(), step});
        return 1;
    }

private:
    std::vector<Frame>& frames_;
};

class FakeHost : public AnimationHost {
public:
    bool PaletteExists() override { return true; }
    // Looking up an id that was never set adds it as false, so an unknown button reads as up.
    bool ButtonDown(UINT id) override { return buttons[id]; }
    void SetButtonDown(UINT id, bool down) override { buttons[id] = down; }
    void EnableButton(UINT id, bool enable) override { enabled[id] = enable; }
    void SetMenuCheck(UINT id, bool checked) override { checks[id] = checked; }
    // The order matters: the test's hook runs before the step is saved, so a change it makes to
    // the document is already there when the animator saves.
    void CmRefresh() override
    {
        ++refreshes;
        if (onRefresh)
            onRefresh();
        if (animator && animator->ReportState.SaveEachStep)
            animator->CmSaveCurrentStep();
    }
    void CmUndo() override
    {
        ++undos;
        document.UndoStep(-1);
    }
    int SaveUndoStep(const STRING& label) override { return document.SaveUndoStep(label); }
    TSystemImage& Document() override { return document; }
    TMessageQueue& Queue() override { return queue; }
    // With realWriter set the movie goes to an actual AVI file; otherwise the file name is ignored
    // and frames are merely noted.
    std::unique_ptr<MovieWriter> CreateMovieWriter(const STRING& fileName) override
    {
        if (realWriter)
            return CreateAviMovieWriter(fileName);
        return std::make_unique<RecordingWriter>(frames);
    }
    // Returns at once with the preset answer, IDNO unless a test changes it, and keeps the message
    // as "caption: text".
    int MessageBox(const char* text, const char* caption, UINT type) override
    {
        boxes.push_back(std::string(caption) + ": " + text);
        boxTypes.push_back(type);
        return answer;
    }
    void Beep() override { ++beeps; }
    // An empty reportFile plays the part of a cancelled dialog: the result is false, and fileName
    // is overwritten with the empty name all the same.
    bool ChooseReportFile(bool save, STRING& fileName) override
    {
        chooserSaves.push_back(save);
        fileName = reportFile;
        return !reportFile.empty();
    }
    // onEdit can stand in for the user's editing, for example by rewriting the file before this
    // call returns.
    void EditFile(const STRING& fileName) override
    {
        edited.push_back(fileName);
        if (onEdit)
            onEdit(fileName);
    }
    STRING GetCaption() override { return caption; }
    void SetCaption(const STRING& text) override { caption = text; }
    // A blank picture of fixed size, so a captured frame handed on unchanged is recorded as 64 by
    // 48.
    std::unique_ptr<TODib> CaptureWindow() override { return std::make_unique<TODib>(64, 48); }
    void PlayMovie(const STRING& fileName) override { played.push_back(fileName); }
    void SetWaitCursor(bool) override {}

    TSystemImage document;
    TMessageQueue queue;
    // Null until the fixture's SetUp; CmRefresh checks it before use.
    Animator* animator = nullptr;
    std::map<UINT, bool> buttons, enabled, checks;
    std::function<void()> onRefresh;
    std::function<void(const STRING&)> onEdit;
    int refreshes = 0, undos = 0, beeps = 0, answer = IDNO;
    bool realWriter = false;
    std::vector<std::string> boxes;
    std::vector<UINT> boxTypes;
    std::vector<bool> chooserSaves;
    std::vector<STRING> edited, played;
    std::vector<Frame> frames;
    STRING reportFile, caption = "Kalmo - /data/a.os";
};

class AnimationTest : public edtest::EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        host.animator = &animator;
        host.document.Name = scratch.File("a.os");
    }

    // n elements of two plane surfaces each (glass between), 10 mm apart.
    void BuildSystem(int n)
    {
        // BuildSystem(2) puts surfaces at 0, 2, 10 and 12: index 1.5 behind the first of each pair
        // makes the glass, 1.0 behind the second the air up to the next element.
        for (int e = 0; e < n; ++e) {
            host.document.AddSurface(new TSurface(10.0 * e, 0, 0))->General.IndexBehind = 1.5;
            host.document.AddSurface(new TSurface(10.0 * e + 2, 0, 0))->General.IndexBehind = 1.0;
        }
        host.document.BuildElements(0);
        // The editor saves every state it reaches; undo goes back to the last.
        host.document.SaveUndoStep("start");
    }
    void WriteAnimation(const std::string& text) { edtest::WriteText(scratch.File("a.anm"), text); }
    DPOINT3 Position(int s) { return host.document.GetSurfacePosition(s, 0, 1); }
    DPOINT3 Angles(int s) { return host.document.GetSurfaceAngles(s, 0, 1); }
    // Returns a reference into the animator's own records; r is not checked, so the record must
    // exist.
    const TElementAnimationInfo& Record(int r) { return animator.AnimationInfo.Elements.data[r]; }

    // Declared before the animator, which takes it by reference: the host is built first and
    // destroyed last.
    FakeHost host;
    Animator animator{host};
};

}  // namespace animtest

#pragma once
// The editor's animation and report commands. The Animator runs the beam and
// lens animations inside their commands, pumping the shared message queue
// between steps, and writes the main window into a movie frame by frame. It
// reaches the main window only through an AnimationHost, which the editor
// implements and tests fake.

#include <functional>
#include <memory>

#include "core/msgqueue.h"
#include "core/str.h"
#include "editor/animation/animation_info.h"
#include "editor/animation/movie_writer.h"
#include "platform/system/win32types.h"

class TSystemImage;
class TODib;

// Command and button ids of the animations and reports.
namespace AnimationCommand {
inline constexpr UINT Pause = 10016;
inline constexpr UINT Beam = 10017;
inline constexpr UINT Edit = 10018;
inline constexpr UINT Lens = 11002;
inline constexpr UINT SaveCurrentStep = 12201;
inline constexpr UINT SaveEachStep = 12202;
inline constexpr UINT CancelSaving = 12500;
inline constexpr UINT ViewReport = 12501;
}  // namespace AnimationCommand

class AnimationHost {
public:
    virtual ~AnimationHost() = default;

    // The Tools palette: whether it exists, its buttons (down: true).
    virtual bool PaletteExists() = 0;
    virtual bool ButtonDown(UINT id) = 0;
    virtual void SetButtonDown(UINT id, bool down) = 0;
    virtual void EnableButton(UINT id, bool enable) = 0;
    virtual void SetMenuCheck(UINT id, bool checked) = 0;

    virtual void CmRefresh() = 0;
    virtual void CmUndo() = 0;
    virtual int SaveUndoStep(const STRING& label) = 0;
    virtual TSystemImage& Document() = 0;
    virtual TMessageQueue& Queue() = 0;
    virtual std::unique_ptr<MovieWriter> CreateMovieWriter(const STRING& fileName) = 0;

    // The main window's message box and beep.
    virtual int MessageBox(const char* text, const char* caption, UINT type) = 0;
    virtual void Beep() = 0;
    // The movie file chooser: false when cancelled.
    virtual bool ChooseReportFile(bool save, STRING& fileName) = 0;
    // The text editor on the file, run modally.
    virtual void EditFile(const STRING& fileName) = 0;
    virtual STRING GetCaption() = 0;
    virtual void SetCaption(const STRING& caption) = 0;
    // The screen content of the main window's whole rectangle; null when it
    // cannot be had.
    virtual std::unique_ptr<TODib> CaptureWindow() = 0;
    // The player window on the movie.
    virtual void PlayMovie(const STRING& fileName) = 0;
    virtual void SetWaitCursor(bool wait) = 0;
};

class Animator {
public:
    explicit Animator(AnimationHost& host) : host_(host) {}
    ~Animator();
    Animator(const Animator&) = delete;
    Animator& operator=(const Animator&) = delete;

    void CmBeamAnimation();
    void CmLensAnimation();
    void CmAnimationPause();
    void CmEditAnimation();
    void CmViewReport();
    void CmSaveCurrentStep();
    void CmSaveEachStep();
    void CmCancelSaving();
    // Stops a running lens animation, then a running beam animation.
    void StopAnimations();
    // 1 when the lens animation of the file is ready in AnimationInfo.
    int ReadLensAnimation(const STRING& fileName);
    // One lens step on AnimationInfo; false (nothing moved) when the
    // document no longer matches it.
    bool AnimationStep();
    // The animation file of the document.
    STRING AnimationFile();

    struct TReportState {
        STRING FileName;
        std::unique_ptr<MovieWriter> Writer;
        int SaveEachStep = 0;
        int FrameCounter = 0;
    };

    TCommonAnimationInfo AnimationInfo;
    TReportState ReportState;

private:
    bool Running(UINT id) { return host_.PaletteExists() && host_.ButtonDown(id); }
    // Sets the button and its menu check mark.
    void ShowState(UINT id, bool down);
    // Pumps once; a queue that stops is ended with reset.
    void PumpOnce();
    // While paused only pumps; false when Esc was pressed then.
    bool WaitWhilePaused();
    // "File ... not exist! Create it?": true for Yes.
    bool AskToCreate(const STRING& fileName);
    void RunBeam(int raysPerBeam, int continuous, int nstep, double low, double high, int nray);
    void EndBeam(int raysPerBeam);
    void EndLens(bool started);
    // CmEditAnimation from inside the lens reader.
    void EditTemplate();
    STRING StepCaption(const STRING& caption) const;

    AnimationHost& host_;
    bool beamActive_ = false;  // a beam run is in its loop and not ended yet
    bool lensActive_ = false;
    STRING lastCaption_;  // the caption Save current step set last
};

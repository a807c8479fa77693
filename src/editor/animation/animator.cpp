// The beam and lens animations, the animation file's editing and the movie
// reports.
#include "editor/animation/animator.h"

#include <cerrno>
#include <cmath>
#include <cstdio>

#include "core/read1nf.h"
#include "core/winutil.h"
#include "graphics/dib.h"
#include "model/document.h"
#include "platform/user/msgbox.h"

namespace {

bool FileExists(const STRING& fileName)
{
    FILE* file = std::fopen(fileName.c_str(), "r");
    if (file)
        std::fclose(file);
    return file != nullptr;
}

// The "[Beam]" keys the beam animation reads.
struct BeamSettings {
    // The zeros stand for "not given" and are replaced by CmBeamAnimation. Continuous starts at 1,
    // so a file without the key runs until it is stopped.
    int Continuous = 1;
    int Nray = 0;
    int NStep = 0;
    double Beam[10] = {};
};

void ReadBeamSettings(TRead1NF& reader, BeamSettings& settings)
{
    if (reader.FindSection("[Beam]")) {
        reader.BindInt2("Nray", "NStep", &settings.Nray, &settings.NStep);
        reader.BindDouble("Beam", settings.Beam);
        reader.Read(0);
    }
    if (reader.FindSection("[Common]")) {
        reader.BindInt("Continuous", &settings.Continuous);
        reader.Read(0);
    }
}

void WriteBeamSection(const STRING& fileName, int nray, double low, double high, int nstep)
{
    TRead1NF writer;
    // If the file cannot be opened for writing, the section is left out and the run goes on with
    // the values in memory.
    if (!writer.Open(fileName, 1))
        return;
    if (FILE* out = writer.BeginSection("[Beam]")) {
        const STRING lines = "Nray=" + std::to_string(nray) + "\nBeam=" + FormatG(low) + ", " + FormatG(high) +
                             "; NStep=" + std::to_string(nstep) + "\n\n";
        std::fputs(lines.c_str(), out);
    }
    writer.Commit();
    writer.Close();
}

}  // namespace

Animator::~Animator() = default;

STRING Animator::AnimationFile() { return AnimationFileName(host_.Document().Name); }

void Animator::ShowState(UINT id, bool down)
{
    host_.SetButtonDown(id, down);
    host_.SetMenuCheck(id, down);
}

void Animator::PumpOnce()
{
    TMessageQueue& queue = host_.Queue();
    // A false result is the same signal that ends the animation loops, so here it ends the queue's
    // work as well.
    if (!queue.ProcessMessages())
        queue.End(true);
}

bool Animator::WaitWhilePaused()
{
    // Messages are still handled while paused, otherwise the command that releases the pause could
    // never arrive. On false the pause button is released too, so the next run does not start
    // paused.
    while (Running(AnimationCommand::Pause))
        if (!host_.Queue().ProcessMessages()) {
            host_.SetButtonDown(AnimationCommand::Pause, false);
            return false;
        }
    return true;
}

bool Animator::AskToCreate(const STRING& fileName)
{
    const STRING text = "File \"" + fileName + "\" not exist!\nCreate it?";
    return host_.MessageBox(text.c_str(), "Warning", MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
}

// ---- Beam animation ----

void Animator::CmBeamAnimation()
{
    // One command both starts and stops. The stopping call usually arrives from the message
    // handling inside RunBeam's loop, so it runs nested in the call that started the run.
    const bool start = !host_.ButtonDown(AnimationCommand::Beam);
    ShowState(AnimationCommand::Beam, start);
    TSystemImage& document = host_.Document();
    // At a start this is the user's count, handed to RunBeam to be put back later. At a stop
    // during a run the document holds the run's own count instead.
    const int raysPerBeam = document.BeamSet.RaysPerBeam;
    if (!start) {
        EndBeam(raysPerBeam);
        return;
    }
    const STRING fileName = AnimationFile();
    BeamSettings settings;
    {
        // The block ends the reader's life before WriteBeamSection opens the same file for
        // writing.
        TRead1NF reader;
        if (!reader.Open(fileName, 0)) {
            if (AskToCreate(fileName))
                CmEditAnimation();
            else
                ShowState(AnimationCommand::Beam, false);
            return;
        }
        // Saved before RunBeam cuts the field table down to one value, so the undo step holds the
        // full table.
        host_.SaveUndoStep("Beam animation");
        ReadBeamSettings(reader, settings);
    }
    if (settings.NStep < 1)
        settings.NStep = 20;
    if (settings.Nray < 1)
        settings.Nray = raysPerBeam;
    document.Options.BeamAnimationRunning = 1;
    double low = 1e20, high = -1e20;
    const Mem<double>& fields = document.Info.AlfaM;
    GetMinMax(fields.data, fields.rows * fields.cols, &low, &high);
    // Two zeros mean that no range was given, and the document's lowest and highest field are
    // used. Otherwise the two may come in either order: 10, -10 gives low -10 and high 10.
    if (settings.Beam[0] != 0 || settings.Beam[1] != 0) {
        low = std::fmin(settings.Beam[0], settings.Beam[1]);
        high = std::fmax(settings.Beam[0], settings.Beam[1]);
    }
    // A range of no width would give a step of 0, so the command ends here, before the file is
    // written and the field table is cut down.
    if (low == high) {
        ShowState(AnimationCommand::Beam, false);
        PumpOnce();
        host_.Queue().End(true);
        document.Options.BeamAnimationRunning = 0;
        return;
    }
    // The completed values go back to the file, so defaults and the sorted range show up there at
    // the next edit.
    if (host_.ButtonDown(AnimationCommand::Beam))
        WriteBeamSection(fileName, settings.Nray, low, high, settings.NStep);
    RunBeam(raysPerBeam, settings.Continuous, settings.NStep, low, high, settings.Nray);
}

void Animator::RunBeam(int raysPerBeam, int continuous, int nstep, double low, double high, int nray)
{
    TSystemImage& document = host_.Document();
    Mem<double>& fields = document.Info.AlfaM;
    // The table keeps a single field, which the loop sweeps through the range.
    fields.Resize(1, 1);
    document.BeamSet.RaysPerBeam = nray;
    double step = (high - low) / nstep;
    PumpOnce();
    host_.Queue().Begin();
    // Starting one step below low makes the first pass draw low itself. With -10, 10 and 20 steps,
    // step is 1 and current starts at -11, so pass 1 shows -10 and pass 21 shows 10.
    double current = low - step;
    document.Options.BeamAnimationRunning = 1;
    AnimationInfo.StepCounter = 0;
    beamActive_ = true;
    while (Running(AnimationCommand::Beam)) {
        // The counter rises in continuous runs too, as the increment comes before the test of
        // continuous. In the example above a single cycle is 40 passes and ends at -9, one step
        // before low would repeat.
        if (++AnimationInfo.StepCounter > 2 * nstep && continuous == 0) {
            document.Options.BeamAnimationRunning = 0;
            break;
        }
        if (!WaitWhilePaused()) {
            document.Options.BeamAnimationRunning = 0;
            break;
        }
        // The sign is set with fabs rather than flipped, so a value still at or beyond a limit
        // cannot turn the sweep the wrong way.
        if (current >= high)
            step = -std::fabs(step);
        if (current <= low)
            step = std::fabs(step);
        current += step;
        fields.data[0] = current;
        host_.CmRefresh();
        // A stopping command may run EndBeam inside this call, so beamActive_ has to be looked at
        // after the loop.
        if (!host_.Queue().ProcessMessages())
            break;
    }
    // A stopping command has done the end work already, drawing with the
    // run's rays per beam; the remembered count is put back and drawn.
    if (beamActive_) {
        EndBeam(raysPerBeam);
    } else if (document.BeamSet.RaysPerBeam != raysPerBeam) {
        document.BeamSet.RaysPerBeam = raysPerBeam;
        host_.CmRefresh();
    }
}

void Animator::EndBeam(int raysPerBeam)
{
    TSystemImage& document = host_.Document();
    host_.Queue().End(true);
    if (host_.PaletteExists()) {
        ShowState(AnimationCommand::Beam, false);
        // CmUndo is called only while the flag is still set, so the flag must not be cleared
        // earlier in this method.
        if (document.Options.BeamAnimationRunning)
            host_.CmUndo();
        // Set after the undo, so the count passed in holds whatever the undo step contained.
        document.BeamSet.RaysPerBeam = raysPerBeam;
        host_.CmRefresh();
    }
    document.Options.BeamAnimationRunning = 0;
    // The redraws above still greyed the lens animation.
    if (host_.PaletteExists())
        host_.EnableButton(AnimationCommand::Lens, true);
    beamActive_ = false;
}

// ---- Lens animation ----

void Animator::CmLensAnimation()
{
    const bool start = !host_.ButtonDown(AnimationCommand::Lens);
    ShowState(AnimationCommand::Lens, start);
    TSystemImage& document = host_.Document();
    document.Options.LensAnimationRunning = 0;
    if (!start) {
        // lensActive_ tells whether a run really began. Without one there is no undo step of this
        // animation, and undoing would take back the user's own last change.
        EndLens(lensActive_);
        return;
    }
    // The reader changes this only when the file has the key, so without the reset the value of an
    // earlier file would carry over.
    AnimationInfo.Continuous = 1;
    // On failure ReadLensAnimation has already released the button, and only the menu mark is left
    // to clear.
    if (!ReadLensAnimation(AnimationFile())) {
        host_.SetMenuCheck(AnimationCommand::Lens, false);
        return;
    }
    lensActive_ = true;
    while (Running(AnimationCommand::Lens)) {
        if (++AnimationInfo.StepCounter > AnimationInfo.TotalSteps && AnimationInfo.Continuous == 0)
            break;
        // A document changed under the run ends it as Esc does.
        if (!WaitWhilePaused() || !AnimationStep())
            break;
        host_.CmRefresh();
        if (!host_.Queue().ProcessMessages())
            break;
    }
    document.Options.LensAnimationRunning = 0;
    // A stop command handled during the loop has already called EndLens and cleared lensActive_. A
    // second call would undo one step too many.
    if (lensActive_)
        EndLens(true);
}

void Animator::EndLens(bool started)
{
    host_.Queue().End(true);
    // Takes back the step saved in ReadLensAnimation, and with it the moves and turns made by the
    // run.
    if (started && host_.PaletteExists())
        host_.CmUndo();
    if (host_.PaletteExists()) {
        ShowState(AnimationCommand::Lens, false);
        host_.EnableButton(AnimationCommand::Beam, true);
    }
    host_.Document().Options.LensAnimationRunning = 0;
    // This can run while the loop in CmLensAnimation is still on the stack. Clear keeps the
    // counters the loop tests, and AnimationStep compares the array sizes with the document before
    // using the arrays.
    AnimationInfo.Clear();
    lensActive_ = false;
}

int Animator::ReadLensAnimation(const STRING& fileName)
{
    TRead1NF reader;
    if (!reader.Open(fileName, 0)) {
        host_.Beep();
        if (!AskToCreate(fileName)) {
            host_.SetButtonDown(AnimationCommand::Lens, false);
            return 0;
        }
        EditTemplate();
        // The editing may have created the file, so it is tried once more. If it still cannot be
        // opened, the start is given up.
        if (!reader.Open(fileName, 0)) {
            host_.SetButtonDown(AnimationCommand::Lens, false);
            return 0;
        }
    }
    TSystemImage& document = host_.Document();
    // Saved before the first lens step, as EndLens relies on it to bring the surfaces back.
    host_.SaveUndoStep("Lens animation");
    if (ReadElementAnimations(reader, document, AnimationInfo) == 0) {
        // Closed before the same file is handed to the editor.
        reader.Close();
        host_.SetButtonDown(AnimationCommand::Lens, false);
        host_.MessageBox("Animation element not exist", "Warning", MB_OK | MB_ICONINFORMATION);
        EditTemplate();
        return 0;
    }
    reader.Close();
    PumpOnce();
    host_.Queue().Begin();
    // Clear leaves the counters alone, so the count of the previous run has to be reset here.
    AnimationInfo.StepCounter = 0;
    document.Options.LensAnimationRunning = 1;
    return 1;
}

void Animator::EditTemplate()
{
    // The lens button is held up meanwhile, so the editing does not start
    // the lens animation again from inside its own reading.
    const bool down = host_.ButtonDown(AnimationCommand::Lens);
    host_.SetButtonDown(AnimationCommand::Lens, false);
    CmEditAnimation();
    host_.SetButtonDown(AnimationCommand::Lens, down);
}

// Without the leading :: the name would find this member, which takes no arguments, instead of the
// free function.
bool Animator::AnimationStep() { return ::AnimationStep(host_.Document(), AnimationInfo); }

void Animator::CmAnimationPause()
{
    // Only the button changes here; the running loop notices it in WaitWhilePaused before its next
    // step.
    host_.SetButtonDown(AnimationCommand::Pause, !host_.ButtonDown(AnimationCommand::Pause));
}

void Animator::StopAnimations()
{
    // The commands are toggles, so each is sent only to a running animation; sent to an idle one
    // it would start it.
    if (Running(AnimationCommand::Lens))
        CmLensAnimation();
    if (Running(AnimationCommand::Beam))
        CmBeamAnimation();
}

void Animator::CmEditAnimation()
{
    // Both states are noted before StopAnimations changes them, since they decide what is started
    // again at the end.
    const bool lens = Running(AnimationCommand::Lens), beam = Running(AnimationCommand::Beam);
    StopAnimations();
    const STRING fileName = AnimationFile();
    // An existing file is opened as it is, and the template is written only when there is none.
    if (FileExists(fileName) || WriteAnimationTemplate(fileName, host_.Document()))
        host_.EditFile(fileName);
    else
        host_.MessageBox(WithSystemReason("Cannot write the file " + fileName, errno).c_str(), "Warning",
                         MB_OK | MB_ICONEXCLAMATION);
    // CmLensAnimation returns only when its run is over, so a beam animation to be resumed waits
    // until then.
    if (lens)
        CmLensAnimation();
    if (beam)
        CmBeamAnimation();
}

// ---- Reports ----

void Animator::CmViewReport()
{
    // A movie still being written is closed before another can be chosen and played. Saving stays
    // off even if the file choice is then cancelled.
    if (ReportState.Writer)
        CmCancelSaving();
    STRING fileName;
    if (!host_.ChooseReportFile(false, fileName))
        return;
    ReportState.FileName = fileName;
    host_.PlayMovie(fileName);
}

STRING Animator::StepCaption(const STRING& caption) const
{
    char step[32];
    std::snprintf(step, sizeof step, ", Step %d", ReportState.FrameCounter);
    // Only the step text this command added is replaced: a path may hold
    // "Step" too.
    if (caption == lastCaption_) {
        // The caption "A, Step 0" set by the last call becomes "A, Step 1". The last match is the
        // one this command added. A caption changed elsewhere since then gets a fresh step text at
        // its end.
        const std::size_t at = caption.rfind(", Step ");
        if (at != std::string::npos)
            return caption.substr(0, at) + step;
    }
    return caption + step;
}

void Animator::CmSaveCurrentStep()
{
    host_.SetWaitCursor(true);
    // The first saved step asks for the file and creates the writer, and later steps add to the
    // same movie. If no writer could be made, the next call asks again.
    if (!ReportState.Writer) {
        STRING fileName;
        if (!host_.ChooseReportFile(true, fileName)) {
            // A cancelled choice also switches off saving each step, which would otherwise stay on
            // with no file to write to.
            if (ReportState.SaveEachStep)
                CmSaveEachStep();
            host_.SetWaitCursor(false);
            return;
        }
        ReportState.FileName = fileName;
        ReportState.Writer = host_.CreateMovieWriter(fileName);
        ReportState.FrameCounter = 0;
    }
    // The caption is changed before the capture, so a picture that includes it carries its own
    // step number.
    lastCaption_ = StepCaption(host_.GetCaption());
    host_.SetCaption(lastCaption_);
    std::unique_ptr<TODib> frame = host_.CaptureWindow();
    if (frame && ReportState.Writer)
        ReportState.Writer->WriteFrame(*frame, 1);
    ++ReportState.FrameCounter;
    host_.Beep();
    host_.SetWaitCursor(false);
}

void Animator::CmSaveEachStep()
{
    // The flip works only for 0 and 1, so the field must hold nothing else.
    ReportState.SaveEachStep = 1 - ReportState.SaveEachStep;
    host_.SetMenuCheck(AnimationCommand::SaveEachStep, ReportState.SaveEachStep != 0);
}

void Animator::CmCancelSaving()
{
    // The file name and frame count may stay, as CmSaveCurrentStep sets both anew when it creates
    // the next writer.
    ReportState.Writer.reset();
    ReportState.SaveEachStep = 0;
    host_.SetMenuCheck(AnimationCommand::SaveEachStep, false);
}

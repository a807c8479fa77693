// The stereo program is started with an argument vector, so a program
// directory with blanks names no other program.
#include "viewer3d/stereo.h"

#include <cstdio>
#include <cstring>

#include "core/files.h"
#include "core/folders.h"
#include "core/msgqueue.h"
#include "platform/system/process.h"
#include "platform/user/msgbox.h"
#include "platform/user/response.h"

namespace {

constexpr double kAnswerSeconds = 0.3;  // the program writes its marker within this

// Deletes the marker; true when it could be opened for reading first.
bool TakeMarker()
{
    // The name is looked up without regard to case, so the marker is found however it is spelled
    // on a case-sensitive file system.
    const STRING marker = FindFileNoCase(ProgramDirectory, "Stereon.ini");
    FILE* file = std::fopen(marker.c_str(), "r");
    if (file)
        std::fclose(file);
    std::remove(marker.c_str());
    return file != nullptr;
}

void Line(TDC& dc, int x1, int y1, int x2, int y2)
{
    dc.MoveTo(x1, y1);
    dc.LineTo(x2, y2);
}

}  // namespace

int RunStereoProgram(const char* argument)
{
    const STRING program = ProgramDirectory + "/Stereon.exe";
    const UINT started = WinExec(program.c_str(), argument, 0);
    // Only the driver check has an answer to wait for; for other arguments the result is 1 even if
    // the program did not start.
    if (std::strcmp(argument, "CheckDrv") != 0)
        return 1;
    // The wait gives the program time to write its marker; with no program there is nothing to
    // wait for.
    if (started != ERROR_FILE_NOT_FOUND)
        WaitSecondsPumping(kAnswerSeconds);
    const bool marked = TakeMarker();  // a stale marker goes in any case
    return marked && started != ERROR_FILE_NOT_FOUND ? 1 : 0;
}

// Constructing a viewer's stereo state can therefore take 0.3 s, during which messages are
// handled.
TViewerStereo::TViewerStereo()
    : DriverPresent(RunStereoProgram("CheckDrv"))
{
}

bool TViewerStereo::CmStereo(HWND owner)
{
    if (!DriverPresent) {
        MessageBox(owner, "Stereo driver is not installed", "Stereon", MB_OK | MB_ICONSTOP);
        return false;
    }
    const TStereoSettings settings = ReadStereoSettings();
    StereoRot = settings.StereoRot;
    CoefStereoTrans = settings.CoefStereoTrans;
    // Switched before the program is told, because the argument is chosen from the new state.
    StereoOn = StereoOn ? 0 : 1;
    RunStereoProgram(StereoOn ? "On" : "Off");
    return true;
}

void TViewerStereo::CmGlassesPhase()
{
    RunStereoProgram("RightToLeft");
}

void TViewerStereo::CeStereo(TCommandEnabler& enabler) const
{
    enabler.Enable(DriverPresent != 0);
}

// Swapping the eyes needs both a driver and stereo switched on.
void TViewerStereo::CeGlassesPhase(TCommandEnabler& enabler) const
{
    enabler.Enable(DriverPresent && StereoOn);
}

// Sent whatever the current state; StereoOn itself is not changed.
void TViewerStereo::Close()
{
    RunStereoProgram("Off");
}

void DrawStereoGrid(TDC& dc, int width, int height)
{
    // A step of 0 would make the loops below endless. A width of 640 gives 42, used in both
    // directions, so the cells are square.
    const int step = width / 15 > 0 ? width / 15 : 1;
    TPen grey(TColor(127, 127, 127), 2);
    TPen black(TColor(0, 0, 0), 2);
    for (int x = 0; x <= width; x += step) {
        dc.SelectObject(grey);
        Line(dc, x, 0, x, height);
        dc.SelectObject(black);
        // Two pixels on is exactly the pen width, so the black line lies against the grey one.
        Line(dc, x + 2, 0, x + 2, height);
    }
    for (int y = 0; y <= height; y += step) {
        dc.SelectObject(grey);
        Line(dc, 0, y, width, y);
        dc.SelectObject(black);
        Line(dc, 0, y + 2, width, y + 2);
    }
    // The pens are local, so they must leave the device context before they are destroyed.
    dc.RestorePen();
}

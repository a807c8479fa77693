#pragma once
// Stereo viewing of a 3D viewer: the sibling stereo program "Stereon" beside
// the program file, which drives the shutter glasses, the stereo settings
// of "View_3D.ini" and the grid behind an interlaced stereo pair.

#include <cmath>

#include "platform/gdi/gdiclasses.h"
#include "platform/system/win32types.h"
#include "viewer3d/frame_settings.h"

class TCommandEnabler;

// The viewer's commands 827 "Stereo Regime on/off" and 828 "3D Glasses
// Phase Toggle".
constexpr int CM_STEREO = 827, CM_GLASSES_PHASE = 828;

// Starts the stereo program hidden with the one argument ("CheckDrv", "On",
// "Off", "RightToLeft"). For "CheckDrv" it waits 0.3 s pumping messages for
// the driver's marker file "Stereon.ini", deletes the marker and returns
// whether it was there; without the program it neither waits nor finds a
// driver (a stale marker is deleted all the same). 1 for the others.
int RunStereoProgram(const char* argument);

// A viewer's stereo state: the driver probed once at construction, stereo
// off until switched on.
class TViewerStereo {
public:
    // Asks the stereo program whether its driver is installed.
    TViewerStereo();

    // Command 827: without the driver a stop box says so and false comes
    // back. Otherwise the settings are read again, stereo switches and the
    // program is told ("On" or "Off"); true: the viewer redraws.
    bool CmStereo(HWND owner);
    // Command 828: the program swaps the eyes.
    void CmGlassesPhase();
    void CeStereo(TCommandEnabler& enabler) const;
    void CeGlassesPhase(TCommandEnabler& enabler) const;
    // Every closing of a viewer switches the program off.
    void Close();

    int StereoOn = 0;
    int DriverPresent = 0;
    double StereoRot = TStereoSettings().StereoRot;
    double CoefStereoTrans = 0;
};

// The grid behind the stereo pair over a w x h client area: grey and black
// lines of width 2, every w / 15 pixels (at least 1), across and down.
void DrawStereoGrid(TDC& dc, int width, int height);

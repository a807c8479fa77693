#pragma once
// The viewer's settings file "View_3D.ini" beside the program, sections
// "[Viewer]", "[Animation]" and "[Stereo]" of named-parameter text; read
// only. A missing file, a missing key or a value out of bounds keeps the
// default.

#include <cmath>
#include <string>

#include "platform/system/win32types.h"

struct TViewerSettings {
    int Quality = 10;                            // base mesh density, 0..100
    double RotationStep = 30;                    // degrees
    double InitialX = 0, InitialY = 0, InitialZ = 0;  // degrees
    int ImageWidth = 0, ImageHeight = 0;         // pixels, 1..4096
};

// The settings of the file at path; the image takes the requested size
// unless the file gives a side within bounds.
TViewerSettings ReadViewerSettingsFile(const std::string& path, int requestedWidth, int requestedHeight);
// The same from "View_3D.ini" of the program folder (found without regard to
// case).
TViewerSettings ReadViewerSettings(int requestedWidth, int requestedHeight);

// The "[Animation]" section: the system rotation; angles in radians.
struct TAnimationSettings {
    double RotStep_x = 0, RotStep_y = 0, RotStep_z = 0;
    int nRotStep = 36;      // 0..864000 (a day of frames)
    int IsGoBack = 0;
    int nFrameRepeat = 1;   // 1..600 (a minute per picture)
};
// False when there is no file at path (nothing changes).
bool ReadAnimationSettingsFile(const std::string& path, TAnimationSettings& settings);
// False when the program directory has no "View_3D.ini".
bool ReadAnimationSettings(TAnimationSettings& settings);

// The "[Stereo]" section: the angle between the two images (radians) and
// the fraction of the scene depth by which stereo shifts the fitted scene
// along x; a value that is not finite keeps the default.
struct TStereoSettings {
    double StereoRot = 4.0 * M_PI / 180.0;
    double CoefStereoTrans = 0;
};
TStereoSettings ReadStereoSettingsFile(const std::string& path);
TStereoSettings ReadStereoSettings();

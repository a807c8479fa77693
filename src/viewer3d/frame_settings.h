#pragma once
// The viewer's settings file "View_3D.ini" beside the program, section
// "[Viewer]" of named-parameter text; read only. A missing file, a missing
// key or a value out of bounds keeps the default.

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

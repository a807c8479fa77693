#pragma once
// The aberrations window's section "[Aberrations Window]" of the editor's
// settings file. Headless.

#include <string>

#include "analysis/aberr_compute.h"

struct AberrationSettings {
    int Position[4] = {-1, -1, -1, -1};  // left, top, width, height
    int BkColor[3] = {0, 0, 0};
    int Scale = 0;  // 0 Auto, 1 Keep, 2 Fixed
    AberrationLimits Limits;
};

// A missing file or section leaves the defaults; false then.
bool ReadAberrationSettings(const std::string& file, AberrationSettings& settings);
// Replaces the section (its nine lines), keeping the rest of the file.
bool WriteAberrationSettings(const std::string& file, const AberrationSettings& settings);
// The scale command of a stored Scale: anything but 1 and 2 is Auto.
int ScaleCommandOf(int scale);
int ScaleValueOf(int command);

#pragma once
// The Print System report: the text table of the surfaces, their aspheric
// coefficients and their positions and tilts, written without a window.

#include <string>

class TSystemImage;

// Writes the report of system to path, anew; false when it cannot be written.
bool WriteSystemReport(const TSystemImage& system, const std::string& path);

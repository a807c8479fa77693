#pragma once
// The text report of the aberrations window: the curves of its last
// computation as a fixed-width table. Headless.

#include <ostream>
#include <string>
#include <vector>

#include "analysis/aberr_compute.h"

// What the report reads of the window and its document.
struct AberrationReportInput {
    int View = CmViewTransverse;
    std::vector<std::string> BeamEntries;    // the beam list, "All beams" first
    int BeamSelection = 0;
    std::vector<std::string> LambdaEntries;  // the wavelength list, "All" first
    int LambdaSelection = 0;
    std::string Name;  // the document's file name
    int TurnSystem = 0, ObjectFinite = 0, ImageFinite = 0, Unit = 0;
    const AberrationCurves* Curves = nullptr;
};

// The table lines (titles excluded), each ending in a line feed.
std::vector<std::string> AberrationReportTable(const AberrationReportInput& input);
// Writes the whole report.
void WriteAberrationReport(std::ostream& out, const AberrationReportInput& input);
// The whole report as one safe replacement of the file at path: false,
// with the old file as it was and errno telling why, when that fails.
bool WriteAberrationReportFile(const std::string& path, const AberrationReportInput& input);

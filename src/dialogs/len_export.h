#pragma once
// Lens-data export: the system as a text of keyword lines (".len") beside
// its file, shown in the text viewer. Reads the system, changes nothing.

#include <string>

class TOpticalSystem;

namespace dialogs {

// The file the export writes for a system file: same directory and base
// name, extension ".len".
std::string LensDataPath(const std::string& systemPath);

// The text of the lens-data file.
std::string LensDataText(const TOpticalSystem& system);

// Writes the file as one safe replacement (a plain beep and nothing more,
// the old file as it was, when that fails) and starts the text viewer on
// it. True when written.
bool ExportLensData(const TOpticalSystem& system);

}  // namespace dialogs

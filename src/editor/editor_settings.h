// The editor's settings file "RerAve2D.ini" in the program folder: its
// reading at start and its writing at exit, on a record of references to
// the settings wherever they live, so both run without the main window.
#pragma once

#include <string>

#include "core/mem.h"
#include "core/str.h"
#include "editor/services.h"
#include "model/document.h"
#include "platform/gdi/gdiclasses.h"

// The file's name as it is created; an existing one is found in any case.
inline constexpr const char* kEditorSettingsName = "RerAve2D.ini";
std::string EditorSettingsFile(const std::string& programDirectory);

// A floating palette's placement, written to its own section.
struct TPalettePlacement {
  int Direction = 0;
  int X = 0, Y = 0;
};

struct EditorSettings {
  TOptionsImage& Options;
  TSpotDiagramPar& Spot;
  STRING& HelpName;        // an empty value in the file keeps it
  Mem<STRING>& RecentFiles;  // 10 slots after reading
  STRING& SystemName;      // the document's name
  int (&Frame)[4];         // left, top, right, bottom in screen pixels
  int& GraphWidth;
  int& GraphHeight;
  int (&Background)[3];    // canvas red, green, blue
  // The palettes that exist, in the order Tools, configurations, Zoom; null
  // for one that was never made, whose section stays as it is.
  const TPalettePlacement* Palettes[3] = {nullptr, nullptr, nullptr};
  bool FrameRead = false;  // set by the reader when the file gave Position
};

// The undo depth kept within 0..65535.
int ClampUndoDepth(long long depth);

// The canvas image size from the settings, each way at most four screens
// (or the canvas window, when larger): a damaged file cannot ask for an
// image no memory holds. A size below 1 stays, for the image keeps it.
TSize BoundedGraphSize(const TSize& wanted, const TSize& screen, const TSize& window);

// Reads the file into the record; false (nothing read) when it cannot be
// opened. A missing section or key leaves its variables as they were.
bool ReadEditorSettings(const std::string& file, EditorSettings& settings);
// Rewrites the main window's sections and the existing palettes' ones,
// keeping the rest of the file; [Common] and [Save] only when EnableSave is
// 0. A read-only file is never written. False when nothing was written.
bool WriteEditorSettings(const std::string& file, const EditorSettings& settings);

// The aberrations window's saved rectangle (left, top, width, height): an
// edge off the screen becomes 100, the size then runs to the right and
// bottom edges.
struct TSavedRect {
  int Left, Top, Width, Height;
};
TSavedRect SavedWindowRect(const TRect& rect, const TSize& screen);

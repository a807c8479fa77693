/*
 * Carries the editor's settings between a sectioned text file and the variables that hold them.
 * Each reader finds its section, binds keys to variables and then lets one Read call fill them,
 * while the writers print the same keys and commit them by section. TOpticalEditor builds an
 * EditorSettings record whose references point at its own members or at locals, so a read changes
 * live state at once. After reading it applies colour, image size, frame and menu; before writing
 * it collects the current values from the windows.
 */
#include "editor/editor_settings.h"

#include <algorithm>
#include <cstdio>

#include "core/files.h"
#include "core/read1nf.h"
#include "core/folders.h"
#include "editor/canvas.h"
#include "editor/optical_editor.h"
#include "editor/palettes.h"
#include "editor/preferences_folder.h"
#include "editor/view_commands.h"
#include "platform/system/fileinfo.h"

namespace {

constexpr int kRecentSlots = 10;
// The list has ten slots in memory but the file takes five names at most, so usable names after
// the fifth are not written.
constexpr int kRecentWritten = 5;
// Indexed together with EditorSettings::Palettes: the order must match the array in WriteSettings,
// which puts the Zoom palette under [Alignment bar].
const char* const kPaletteSections[3] = {"[Tools bar]", "[Configuration bar]", "[Alignment bar]"};

// Texts that would read back as other statements are written empty.
std::string SingleLine(const std::string& text) {
  return text.find_first_of("\r\n") == std::string::npos ? text : std::string();
}

// A recent file whose name ends the brace text early or splits the line
// would come back as another path.
bool WritableRecent(const std::string& name) {
  return !name.empty() && name.find_first_of("\"\r\n") == std::string::npos;
}

void ReadCommon(TRead1NF& in, EditorSettings& s) {
  if (!in.FindSection("[Common]")) return;
  // Read into a local first, so that an empty HlpFileName cannot wipe the help name already set.
  STRING help;
  in.BindString("HlpFileName", &help);
  in.Read(0);
  if (!help.empty()) s.HelpName = help;
}

void ReadSave(TRead1NF& in, EditorSettings& s) {
  TOptionsImage& o = s.Options;
  if (in.FindSection("[Save]")) {
    in.BindInt("EnableSave", &o.EnableSave);
    in.BindInt("NStepUndoMax", &o.NStepUndoMax);
    in.Read(0);
  }
  // Runs even when the section is missing, so the label table always matches the depth. The clamp
  // must come before the unsigned cast below, where a negative depth would turn into a huge row
  // count; -3 becomes 0 and gives a table of 0 by 0.
  o.NStepUndoMax = ClampUndoDepth(o.NStepUndoMax);
  o.UndoLabels.Resize(unsigned(o.NStepUndoMax), o.NStepUndoMax ? 1u : 0u);
}

void ReadFields(TRead1NF& in, EditorSettings& s) {
  int graph[2] = {0, 0};
  int colour[3] = {0, 0, 64};
  // A position no screen holds tells whether the file gave one.
  constexpr int kUnset = -2147483647 - 1;
  int frame[4] = {kUnset, kUnset, kUnset, kUnset};
  if (in.FindSection("[Fields]")) {
    in.BindInt("EnablePosition", &s.Options.EnablePosition);
    in.BindInt("Position", frame);
    in.BindInt("GraphSize", graph);
    in.BindInt("BkColor", colour);
    in.Read(0);
  }
  // The last of the four numbers is tested, so a Position that does not reach it is ignored as a
  // whole and s.Frame stays as it was.
  s.FrameRead = frame[3] != kUnset;
  if (s.FrameRead) std::copy(frame, frame + 4, s.Frame);
  // Unlike the frame, the colour is copied in any case: without a BkColor the canvas gets 0, 0,
  // 64.
  std::copy(colour, colour + 3, s.Background);
  // Zero stands for "not given", separately for each direction: GraphSize=800, 0 gives 800 by 380.
  // A negative size passes through here.
  s.GraphWidth = graph[0] ? graph[0] : 550;
  s.GraphHeight = graph[1] ? graph[1] : 380;
}

void ReadNames(TRead1NF& in, EditorSettings& s) {
  // Done before the section is looked for, so a file without [Names] leaves ten empty slots and
  // not the former names.
  s.RecentFiles.Resize(kRecentSlots, 1);
  for (int i = 0; i < kRecentSlots; ++i) s.RecentFiles.data[i].clear();
  if (!in.FindSection("[Names]")) return;
  STRING name;
  in.BindInt("EnableName", &s.Options.EnableName);
  in.BindString("SystemName", &name);
  in.BindString("File", s.RecentFiles);
  in.Read(0);
  // A document name set before the reading wins over the one in the file, which is used only with
  // EnableName on.
  if (s.Options.EnableName && s.SystemName.empty()) s.SystemName = name;
}

void ReadOptions(TRead1NF& in, EditorSettings& s) {
  if (!in.FindSection("[Options]")) return;
  TOptionsImage& o = s.Options;
  in.BindInt("GridAxes", &o.GridAxes);
  in.BindInt("FillComponent", &o.FillComponent);
  in.BindInt("ShowCourseBeam", &o.ShowCourseBeam);
  in.BindInt("ShowCardinalPlanes", &o.ShowCardinalPlanes);
  in.BindInt("ViewPropertiesOfSelectedElements", &o.ViewPropertiesOfSelectedElements);
  in.Read(0);
}

void ReadSpot(TRead1NF& in, EditorSettings& s) {
  TSpotDiagramPar& p = s.Spot;
  // Colour, position and scale mode get fixed defaults even without a [Spot] section; the field
  // size, ray number and the four limits keep the values they had.
  p.Red = p.Green = p.Blue = 0;
  p.X = p.Y = -1;
  p.ScaleMode = 0;
  if (!in.FindSection("[Spot]")) return;
  int position[2] = {p.X, p.Y}, colour[3] = {0, 0, 0};
  in.BindInt("Field", &p.FieldSize);
  in.BindInt("Nray", &p.RayNumber);
  in.BindInt("Position", position);
  in.BindInt("BkColor", colour);
  in.BindInt("Scale", &p.ScaleMode);
  in.BindDouble4("Mmin", "Mmax", "Smin", "Smax", &p.Mmin, &p.Mmax, &p.Smin, &p.Smax);
  in.Read(0);
  p.X = position[0], p.Y = position[1];
  p.Red = colour[0], p.Green = colour[1], p.Blue = colour[2];
}

bool ReadOnly(const std::string& file) {
  // For a file that does not exist the call returns INVALID_FILE_ATTRIBUTES, which has all bits
  // set. Without the first test such a file would count as read-only and could not be created.
  const DWORD attributes = GetFileAttributes(file.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

void WriteMainSections(TRead1NF& io, FILE* out, const EditorSettings& s) {
  const TOptionsImage& o = s.Options;
  io.BeginSection("[Fields]");
  std::fprintf(out, "EnablePosition=%d\n", o.EnablePosition);
  std::fprintf(out, "Position=%d, %d, %d, %d\n", s.Frame[0], s.Frame[1], s.Frame[2], s.Frame[3]);
  std::fprintf(out, "GraphSize=%d, %d\n", s.GraphWidth, s.GraphHeight);
  std::fprintf(out, "BkColor=%d, %d, %d\n\n", s.Background[0], s.Background[1], s.Background[2]);
  io.BeginSection("[Names]");
  std::fprintf(out, "EnableName=%d\n", o.EnableName);
  std::fprintf(out, "SystemName=%s\n\n", SingleLine(s.SystemName).c_str());
  int written = 0;
  // The limit counts names written, not slots visited, so an empty or unwritable name does not use
  // up one of the five places.
  for (int i = 0; i < s.RecentFiles.rows * s.RecentFiles.cols && written < kRecentWritten; ++i)
    if (WritableRecent(s.RecentFiles.data[i])) {
      std::fprintf(out, "{ File=\"%s\"; }\n", s.RecentFiles.data[i].c_str());
      ++written;
    }
  std::fprintf(out, "\n");
  io.BeginSection("[Options]");
  std::fprintf(out, "GridAxes=%d\n", o.GridAxes);
  std::fprintf(out, "FillComponent=%d\n", o.FillComponent);
  std::fprintf(out, "ShowCourseBeam=%d\n", o.ShowCourseBeam);
  std::fprintf(out, "ShowCardinalPlanes=%d\n", o.ShowCardinalPlanes);
  std::fprintf(out, "ViewPropertiesOfSelectedElements=%d\n\n", o.ViewPropertiesOfSelectedElements);
  const TSpotDiagramPar& p = s.Spot;
  io.BeginSection("[Spot]");
  std::fprintf(out, "Field=%d\n", p.FieldSize);
  std::fprintf(out, "Nray=%d\n", p.RayNumber);
  std::fprintf(out, "Position=%d, %d;\n", p.X, p.Y);
  std::fprintf(out, "BkColor=%d, %d, %d;\n", p.Red, p.Green, p.Blue);
  std::fprintf(out, "Scale=%d;\n", p.ScaleMode);
  // %g keeps six significant digits, so 0.12345678 comes back as 0.123457.
  std::fprintf(out, "Mmin=%g; Mmax=%g;\n", p.Mmin, p.Mmax);
  std::fprintf(out, "Smin=%g; Smax=%g;\n\n", p.Smin, p.Smax);
  io.Commit();
}

void WritePalettes(TRead1NF& io, FILE* out, const EditorSettings& s) {
  for (int i = 0; i < 3; ++i) {
    const TPalettePlacement* palette = s.Palettes[i];
    if (!palette) continue;
    // Each palette is committed by itself, so skipping one leaves no half-started section behind.
    io.BeginSection(kPaletteSections[i]);
    std::fprintf(out, "Direction=%d\n", palette->Direction);
    std::fprintf(out, "x=%d; y=%d\n\n", palette->X, palette->Y);
    io.Commit();
  }
}

}  // namespace

std::string EditorSettingsFile(const std::string& programDirectory) {
  return FindFileNoCase(programDirectory, kEditorSettingsName);
}

// The wide parameter lets a value be clamped before it is narrowed to int: 70000 gives 65535.
int ClampUndoDepth(long long depth) { return int(std::clamp<long long>(depth, 0, 65535)); }

TSize BoundedGraphSize(const TSize& wanted, const TSize& screen, const TSize& window) {
  auto bound = [](int size, int screenSize, int windowSize) {
    // Computed in long long so that four times the screen cannot overflow. With a screen of 1920
    // and a window of 1000, a wanted 100000 becomes 7680 while 800 stays 800.
    return int(std::min<long long>(size, std::max<long long>(4LL * screenSize, windowSize)));
  };
  return TSize(bound(wanted.cx, screen.cx, window.cx), bound(wanted.cy, screen.cy, window.cy));
}

bool ReadEditorSettings(const std::string& file, EditorSettings& settings) {
  TRead1NF in;
  // Failing to open is the one cause of false; missing sections still count as a successful read.
  if (!in.Open(file, 0)) return false;
  ReadCommon(in, settings);
  ReadSave(in, settings);
  ReadFields(in, settings);
  ReadNames(in, settings);
  ReadOptions(in, settings);
  ReadSpot(in, settings);
  in.Close();
  return true;
}

bool WriteEditorSettings(const std::string& file, const EditorSettings& settings) {
  if (ReadOnly(file)) return false;
  TRead1NF io;
  FILE* out = io.Open(file, 1);
  if (!out) return false;
  const TOptionsImage& o = settings.Options;
  io.BeginSection("[Common]");
  std::fprintf(out, "HlpFileName=%s\n\n", SingleLine(settings.HelpName).c_str());
  io.BeginSection("[Save]");
  std::fprintf(out, "EnableSave=%d\n", o.EnableSave);
  std::fprintf(out, "NStepUndoMax=%d\n\n", o.NStepUndoMax);
  // Committed before EnableSave is tested, so that switching saving off is itself recorded in the
  // file.
  io.Commit();
  if (o.EnableSave) {
    WriteMainSections(io, out, settings);
    WritePalettes(io, out, settings);
  }
  return io.Close();
}

TSavedRect SavedWindowRect(const TRect& rect, const TSize& screen) {
  // On a 1920 by 1080 screen, left -8, top 50, right 800, bottom 600 gives 100, 50, 700, 550: the
  // size is taken from the corrected corner.
  const int left = rect.left < 0 || rect.left > screen.cx ? 100 : rect.left;
  const int top = rect.top < 0 || rect.top > screen.cy ? 100 : rect.top;
  return TSavedRect{left, top, rect.right - left, rect.bottom - top};
}

bool TOpticalEditor::ReadSettings() {
  int background[3] = {0, 0, 64};
  // The initialisers go by position and must follow the member order of EditorSettings; Palettes
  // and FrameRead keep their defaults.
  EditorSettings settings{Document.Options, SpotSettings,        HelpFileName,        RecentFiles,
                          Document.Name,    Document.WindowPosition, Document.GraphWidth, Document.GraphHeight,
                          background};
  if (!ReadEditorSettings(EditorSettingsFile(ProgramDirectory), settings)) return false;
  Canvas->ExchangeBackgroundColor(TColor(background[0], background[1], background[2]));
  const TSize screen(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  // The size is bounded before ResizeImage, and the bounded values are stored back so that
  // document and canvas agree.
  const TSize graph = BoundedGraphSize(TSize(Document.GraphWidth, Document.GraphHeight), screen,
                                       Canvas->GetClientRect().Size());
  Document.GraphWidth = graph.cx;
  Document.GraphHeight = graph.cy;
  Canvas->ResizeImage(graph.cx, graph.cy);
  const int* p = Document.WindowPosition;
  if (settings.FrameRead)
    if (const auto frame = PlaceFrame(TRect(p[0], p[1], p[2], p[3]), screen, TemplateFrameSize()))
      MoveWindow(*frame, false);
  // Comes after the reading because the menu needs both the recent names and the current document
  // name, which it leaves out.
  BuildRecentFilesMenu();
  return true;
}

void TOpticalEditor::WriteSettings() {
  const TRect r = GetWindowRect();
  int frame[4] = {r.left, r.top, r.right, r.bottom};
  const TSize image = Canvas->GetImageSize();
  int width = image.cx, height = image.cy;
  const COLORREF colour = Canvas->GetBackgroundColor();
  int background[3] = {GetRValue(colour), GetGValue(colour), GetBValue(colour)};
  EditorSettings settings{Document.Options, SpotSettings, HelpFileName, RecentFiles, Document.Name,
                          frame,            width,        height,       background};
  // The palettes made so far; one never shown keeps its old section.
  const TEditorPalette* palettes[3] = {ToolState.ToolsPalette, ToolState.ConfigurationsPalette,
                                       ToolState.ZoomPalette};
  TPalettePlacement placements[3];
  for (int i = 0; i < 3; ++i) {
    // A palette object without a window has no rectangle to save and is skipped like a missing
    // one.
    if (!palettes[i] || !palettes[i]->GetHandle()) continue;
    const TRect place = palettes[i]->GetWindowRect();
    placements[i] = TPalettePlacement{palettes[i]->GetOrientation(), place.left, place.top};
    // The record keeps a pointer into the local array, which therefore has to live until the write
    // below is done.
    settings.Palettes[i] = &placements[i];
  }
  WriteEditorSettings(EditorSettingsFile(ProgramDirectory), settings);
}

void TOpticalEditor::CmSettings() {
  if (ZoomToolActive(*this)) CmSelectZoom();
  TPreferencesFolder folder(this, Document);
  // Redrawn only after OK and with positive extents, but the undo menu is updated after Cancel as
  // well.
  if (folder.Execute() == IDOK && Document.Xmax > 0 && Document.Ymax > 0) DrawCanvas(false);
  UpdateUndoMenu();
}

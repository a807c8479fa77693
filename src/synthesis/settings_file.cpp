#include "synthesis/settings_file.h"

#include <cstdio>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "core/read1nf.h"
#include "platform/system/safefile.h"
#include "platform/user/msgbox.h"

namespace {

// A key of the file and the record's field that holds its value.
struct Key {
  const char* name;
  std::variant<int*, double*, float*, std::string*> field;
};
// A line of the file: its keys, joined by "; ".
using Line = std::vector<Key>;
// Where the file lacks a key of a section, the field keeps its value or
// takes its default.
enum Missing { Kept, Defaults };
enum Ending { BlankLine, NoBlankLine };
struct Section {
  const char* header;
  Missing missing;
  std::vector<Line> lines;
  Ending ending = BlankLine;
};

// The file's sections in their order, their keys bound to the fields of s:
// the one list that the writer prints and the reader reads. The energy
// section is there only with an energy page.
std::vector<Section> Sections(TSynthesisSettings& s) {
  auto array = [](const char* header, TSynthesisSettings::Array& a) {
    return Section{header, Kept, {{{"Ly", &a.Ly}, {"Lz", &a.Lz}, {"dY0", &a.dY0}, {"dZ0", &a.dZ0}}}};
  };
  std::vector<Section> sections = {
      {"[Common settings]", Defaults,
       {{{"MatrixSizeList", &s.MatrixSizeList}},
        {{"ObjectSpaceCheck", &s.ObjectSpaceCheck}},
        {{"UnitBtn", &s.UnitBtn}},
        {{"ColorScaleList", &s.ColorScaleList}},
        {{"SpectrumModeList", &s.SpectrumModeList}}}},
      {"[Objects settings]", Kept,
       {{{"TypeList", &s.TypeList}}, {{"ObjectSize", &s.ObjectSize}}, {{"Distance", &s.Distance}}}},
      {"[Diffraction point]", Defaults, {{{"DiameterInUnit", &s.DiameterInUnit}}, {{"Field", &s.Field}}}},
      {"[Radial mira]", Kept, {{{"NStrokes", &s.NStrokes}}}},
      {"[Square mira]", Kept,
       {{{"NGroup", &s.NGroup}}, {{"NStrokesMin", &s.NStrokesMin}}, {{"NStrokesMax", &s.NStrokesMax}}}},
      {"[Custom object]", Defaults, {{{"FileFon", &s.FileFon}}, {{"FileObject", &s.FileObject}}}},
      {"[1st surface]", Defaults, {{{"Nrays", &s.Nrays}}}},
      {"[PSF]", Kept, {{{"BeamList", &s.BeamList}}}},
      {"[Detector type]", Kept, {{{"DetectorList", &s.DetectorList}}}},
      {"[Round detector]", Kept, {{{"Diameter", &s.Diameter}}}},
      {"[Rectangle detector]", Kept, {{{"Ly", &s.RectLy}, {"Lz", &s.RectLz}}}},
      array("[Matrix detector]", s.Matrix),
      array("[Double array detector]", s.DoubleLine),
      array("[Single line detector]", s.SingleLine),
      {"[Optical transformer]", Kept, {{{"FileName", &s.TransformerFile}}}, NoBlankLine},
      {"[Scanner]", Kept,
       {{{"Frequence", &s.Frequence}, {"Tau", &s.Tau}, {"RealMovement", &s.RealMovement}, {"Yscanning", &s.Yscanning}}}},
  };
  if (s.HasEnergy)
    sections.push_back({"[Energy]", Kept,
                        {{{"TypeZone", &s.TypeZone}},
                         {{"SizeRectX", &s.SizeRectX}, {"SizeRectY", &s.SizeRectY}},
                         {{"PozitionX", &s.PozitionX}, {"PozitionY", &s.PozitionY}},
                         {{"Smoothing", &s.Smoothing}},
                         {{"ShowZone", &s.ShowZone}}},
                        NoBlankLine});
  return sections;
}

// The value as the file writes it; the program keeps LC_NUMERIC at "C", so
// numbers take a point.
std::string Text(const Key& key) {
  return std::visit(
      [](auto* value) -> std::string {
        using T = std::remove_pointer_t<decltype(value)>;
        if constexpr (std::is_same_v<T, std::string>) {
          return *value;
        } else {
          char text[32];
          if constexpr (std::is_same_v<T, int>)
            std::snprintf(text, sizeof text, "%d", *value);
          else
            std::snprintf(text, sizeof text, "%g", double(*value));
          return text;
        }
      },
      key.field);
}

// Binds the key's field; a text is emptied first, so that a section that
// lacks it leaves no old name behind.
void Bind(TRead1NF& reader, const Key& key) {
  std::visit(
      [&](auto* value) {
        using T = std::remove_pointer_t<decltype(value)>;
        if constexpr (std::is_same_v<T, int>) {
          reader.BindInt(key.name, value);
        } else if constexpr (std::is_same_v<T, double>) {
          reader.BindDouble(key.name, value);
        } else if constexpr (std::is_same_v<T, float>) {
          reader.BindFloat(key.name, value);
        } else {
          value->clear();
          reader.BindString(key.name, value);
        }
      },
      key.field);
}

// Gives the fields of section to the values of the same section of another
// record.
void Assign(const Section& to, const Section& from) {
  for (std::size_t line = 0; line < to.lines.size(); ++line)
    for (std::size_t k = 0; k < to.lines[line].size(); ++k)
      std::visit([&](auto* value) { *value = *std::get<decltype(value)>(from.lines[line][k].field); },
                 to.lines[line][k].field);
}

bool Exists(const std::string& name) {
  std::FILE* f = std::fopen(name.c_str(), "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

// Empties the custom object's picture names whose files are missing, all
// of them told in one box.
void CheckPictures(TSynthesisSettings& s) {
  std::string text;
  if (!s.FileFon.empty() && !Exists(s.FileFon)) {
    text += "Background description \"" + s.FileFon + "\" not exist.";
    s.FileFon.clear();
  }
  if (!s.FileObject.empty() && !Exists(s.FileObject)) {
    text += "\nObject description \"" + s.FileObject + "\" not exist.";
    s.FileObject.clear();
  }
  if (!text.empty()) MessageBox(nullptr, text.c_str(), "About custom object descriptions", MB_OK | MB_ICONEXCLAMATION);
}

bool Suits(const SettingsFit& fit, int unitBtn, int objectSpace) {
  if (fit.HasRasterSurfaces) return fit.ImageFinite ? unitBtn == 0 : unitBtn != 0;
  return fit.ImageFinite || unitBtn != 0 || objectSpace != 0;
}

}  // namespace

std::string SettingsText(const TSynthesisSettings& settings) {
  TSynthesisSettings s = settings;  // the sections bind fields a reader may set
  std::string out;
  for (const Section& section : Sections(s)) {
    out += section.header;
    out += '\n';
    for (const Line& line : section.lines) {
      for (const Key& key : line) {
        if (&key != &line.front()) out += "; ";
        out += key.name;
        out += '=';
        out += Text(key);
      }
      out += '\n';
    }
    if (section.ending == BlankLine) out += '\n';
  }
  return out;
}

int WriteSettingsFile(const std::string& path, const TSynthesisSettings& settings) {
  if (plat::ReplaceFile(path, SettingsText(settings))) return 1;
  MessageBox(nullptr, "File cannot be open.", "Warning", MB_OK | MB_ICONEXCLAMATION);
  return 0;
}

int ReadSettingsFile(const std::string& path, TSynthesisSettings& settings, const SettingsFit& fit) {
  TRead1NF reader;
  if (!reader.Open(path, 0)) {
    MessageBeep(MB_OK);
    return 0;
  }
  TSynthesisSettings s = settings, defaults;
  defaults.HasEnergy = s.HasEnergy;  // the same sections as s
  const std::vector<Section> sections = Sections(s), fresh = Sections(defaults);
  for (std::size_t i = 0; i < sections.size(); ++i) {
    if (sections[i].missing == Defaults) Assign(sections[i], fresh[i]);
    if (!reader.FindSection(sections[i].header)) continue;
    for (const Line& line : sections[i].lines)
      for (const Key& key : line) Bind(reader, key);
    reader.Read(0);
  }
  // A file that does not suit the system leaves settings as they were.
  if (!Suits(fit, s.UnitBtn, s.ObjectSpaceCheck)) return 0;
  if (s.TypeList == 3 || (s.TypeList == 5 && !fit.ObjectFinite)) s.TypeList = 1;
  reader.Close();
  CheckPictures(s);
  settings = s;
  return 1;
}

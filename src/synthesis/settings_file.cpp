#include "synthesis/settings_file.h"

#include <cstdarg>
#include <cstdio>

#include "core/read1nf.h"
#include "platform/system/safefile.h"
#include "platform/user/msgbox.h"

namespace {

// One line; the program keeps LC_NUMERIC at "C", so numbers take a point.
void Line(std::string& out, const char* format, ...) {
  char text[1024];
  std::va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  out += text;
  out += '\n';
}

void ArraySection(std::string& out, const char* header, const TSynthesisSettings::Array& a) {
  Line(out, "%s", header);
  Line(out, "Ly=%g; Lz=%g; dY0=%g; dZ0=%g", a.Ly, a.Lz, a.dY0, a.dZ0);
  out += '\n';
}

void BindArray(TRead1NF& reader, const char* header, TSynthesisSettings::Array& a) {
  if (!reader.FindSection(header)) return;
  reader.BindFloat("Ly", &a.Ly);
  reader.BindFloat("Lz", &a.Lz);
  reader.BindFloat("dY0", &a.dY0);
  reader.BindFloat("dZ0", &a.dZ0);
  reader.Read(0);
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

// A missing section keeps the value, so that an old file that ends early
// loses nothing.
void BindText(TRead1NF& reader, const char* header, const char* key, std::string& value) {
  if (!reader.FindSection(header)) return;
  value.clear();
  reader.BindString(key, &value);
  reader.Read(0);
}

}  // namespace

std::string SettingsText(const TSynthesisSettings& s) {
  std::string out;
  Line(out, "[Common settings]");
  Line(out, "MatrixSizeList=%d", s.MatrixSizeList);
  Line(out, "ObjectSpaceCheck=%d", s.ObjectSpaceCheck);
  Line(out, "UnitBtn=%d", s.UnitBtn);
  Line(out, "ColorScaleList=%d", s.ColorScaleList);
  Line(out, "SpectrumModeList=%d", s.SpectrumModeList);
  out += '\n';
  Line(out, "[Objects settings]");
  Line(out, "TypeList=%d", s.TypeList);
  Line(out, "ObjectSize=%g", s.ObjectSize);
  Line(out, "Distance=%g", s.Distance);
  out += '\n';
  Line(out, "[Diffraction point]");
  Line(out, "DiameterInUnit=%g", s.DiameterInUnit);
  Line(out, "Field=%g", s.Field);
  out += '\n';
  Line(out, "[Radial mira]");
  Line(out, "NStrokes=%d", s.NStrokes);
  out += '\n';
  Line(out, "[Square mira]");
  Line(out, "NGroup=%d", s.NGroup);
  Line(out, "NStrokesMin=%d", s.NStrokesMin);
  Line(out, "NStrokesMax=%d", s.NStrokesMax);
  out += '\n';
  Line(out, "[Custom object]");
  Line(out, "FileFon=%s", s.FileFon.c_str());
  Line(out, "FileObject=%s", s.FileObject.c_str());
  out += '\n';
  Line(out, "[1st surface]");
  Line(out, "Nrays=%d", s.Nrays);
  out += '\n';
  Line(out, "[PSF]");
  Line(out, "BeamList=%d", s.BeamList);
  out += '\n';
  Line(out, "[Detector type]");
  Line(out, "DetectorList=%d", s.DetectorList);
  out += '\n';
  Line(out, "[Round detector]");
  Line(out, "Diameter=%g", s.Diameter);
  out += '\n';
  Line(out, "[Rectangle detector]");
  Line(out, "Ly=%g; Lz=%g", s.RectLy, s.RectLz);
  out += '\n';
  ArraySection(out, "[Matrix detector]", s.Matrix);
  ArraySection(out, "[Double array detector]", s.DoubleLine);
  ArraySection(out, "[Single line detector]", s.SingleLine);
  Line(out, "[Optical transformer]");
  Line(out, "FileName=%s", s.TransformerFile.c_str());
  Line(out, "[Scanner]");
  Line(out, "Frequence=%g; Tau=%g; RealMovement=%d; Yscanning=%d", s.Frequence, s.Tau, s.RealMovement, s.Yscanning);
  out += '\n';
  if (s.HasEnergy) {
    Line(out, "[Energy]");
    Line(out, "TypeZone=%d", s.TypeZone);
    Line(out, "SizeRectX=%g; SizeRectY=%g", s.SizeRectX, s.SizeRectY);
    Line(out, "PozitionX=%g; PozitionY=%g", s.PozitionX, s.PozitionY);
    Line(out, "Smoothing=%d", s.Smoothing);
    Line(out, "ShowZone=%d", s.ShowZone);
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
  TSynthesisSettings s = settings;
  int matrix = 2, objectSpace = 0, unit = 0, scale = 0, spectrum = 0;
  reader.FindSection("[Common settings]");
  reader.BindInt("MatrixSizeList", &matrix);
  reader.BindInt("ObjectSpaceCheck", &objectSpace);
  reader.BindInt("UnitBtn", &unit);
  reader.BindInt("ColorScaleList", &scale);
  reader.BindInt("SpectrumModeList", &spectrum);
  reader.Read(0);
  if (!Suits(fit, unit, objectSpace)) return 0;
  s.MatrixSizeList = matrix, s.ObjectSpaceCheck = objectSpace, s.UnitBtn = unit;
  s.ColorScaleList = scale, s.SpectrumModeList = spectrum;

  if (reader.FindSection("[Objects settings]")) {
    reader.BindInt("TypeList", &s.TypeList);
    reader.BindDouble("ObjectSize", &s.ObjectSize);
    reader.BindDouble("Distance", &s.Distance);
    reader.Read(0);
  }
  if (s.TypeList == 3 || (s.TypeList == 5 && !fit.ObjectFinite)) s.TypeList = 1;
  s.DiameterInUnit = s.Field = 0;
  if (reader.FindSection("[Diffraction point]")) {
    reader.BindDouble("DiameterInUnit", &s.DiameterInUnit);
    reader.BindDouble("Field", &s.Field);
    reader.Read(0);
  }
  if (reader.FindSection("[Radial mira]")) {
    reader.BindInt("NStrokes", &s.NStrokes);
    reader.Read(0);
  }
  if (reader.FindSection("[Square mira]")) {
    reader.BindInt("NGroup", &s.NGroup);
    reader.BindInt("NStrokesMin", &s.NStrokesMin);
    reader.BindInt("NStrokesMax", &s.NStrokesMax);
    reader.Read(0);
  }
  s.FileFon.clear();
  s.FileObject.clear();
  if (reader.FindSection("[Custom object]")) {
    reader.BindString("FileFon", &s.FileFon);
    reader.BindString("FileObject", &s.FileObject);
    reader.Read(0);
  }
  s.Nrays = 100000;
  if (reader.FindSection("[1st surface]")) {
    reader.BindInt("Nrays", &s.Nrays);
    reader.Read(0);
  }
  if (reader.FindSection("[PSF]")) {
    reader.BindInt("BeamList", &s.BeamList);
    reader.Read(0);
  }
  if (reader.FindSection("[Detector type]")) {
    reader.BindInt("DetectorList", &s.DetectorList);
    reader.Read(0);
  }
  if (reader.FindSection("[Round detector]")) {
    reader.BindFloat("Diameter", &s.Diameter);
    reader.Read(0);
  }
  if (reader.FindSection("[Rectangle detector]")) {
    reader.BindFloat("Ly", &s.RectLy);
    reader.BindFloat("Lz", &s.RectLz);
    reader.Read(0);
  }
  BindArray(reader, "[Matrix detector]", s.Matrix);
  BindArray(reader, "[Double array detector]", s.DoubleLine);
  BindArray(reader, "[Single line detector]", s.SingleLine);
  BindText(reader, "[Optical transformer]", "FileName", s.TransformerFile);
  if (reader.FindSection("[Scanner]")) {
    reader.BindFloat("Frequence", &s.Frequence);
    reader.BindFloat("Tau", &s.Tau);
    reader.BindInt("RealMovement", &s.RealMovement);
    reader.BindInt("Yscanning", &s.Yscanning);
    reader.Read(0);
  }
  if (s.HasEnergy && reader.FindSection("[Energy]")) {
    reader.BindInt("TypeZone", &s.TypeZone);
    reader.BindDouble("SizeRectX", &s.SizeRectX);
    reader.BindDouble("SizeRectY", &s.SizeRectY);
    reader.BindDouble("PozitionX", &s.PozitionX);
    reader.BindDouble("PozitionY", &s.PozitionY);
    reader.BindInt("Smoothing", &s.Smoothing);
    reader.BindInt("ShowZone", &s.ShowZone);
    reader.Read(0);
  }
  reader.Close();
  CheckPictures(s);
  settings = s;
  return 1;
}

// The image-synthesis settings file (".tti"): the values of every page in
// one window-free record, its writer and its reader. The folder fills the
// record from its pages before a write and applies it after a read.
#pragma once

#include <string>

struct TSynthesisSettings {
  // [Common settings]
  int MatrixSizeList = 2, ObjectSpaceCheck = 0, UnitBtn = 0, ColorScaleList = 0, SpectrumModeList = 0;
  // [Objects settings]
  int TypeList = 1;
  double ObjectSize = 0, Distance = 1000;
  // [Diffraction point]
  double DiameterInUnit = 0, Field = 0;
  // [Radial mira], [Square mira]
  int NStrokes = 20, NGroup = 1, NStrokesMin = 10, NStrokesMax = 10;
  // [Custom object]
  std::string FileFon, FileObject;
  // [1st surface], [PSF], [Detector type]
  int Nrays = 100000, BeamList = 0, DetectorList = 0;
  // The detectors: round, rectangle, and the three arrays.
  float Diameter = 0;
  float RectLy = 0, RectLz = 0;
  struct Array {
    float Ly = 0, Lz = 0, dY0 = 0, dZ0 = 0;
  } Matrix, DoubleLine, SingleLine;
  std::string TransformerFile;
  // [Scanner]
  float Frequence = 0, Tau = 0;
  int RealMovement = 0, Yscanning = 1;
  // [Energy], only with an energy page
  bool HasEnergy = false;
  int TypeZone = 0;
  double SizeRectX = 0, SizeRectY = 0, PozitionX = 0, PozitionY = 0;
  int Smoothing = 0, ShowZone = 0;
};

// What the reader checks a file against: the system's raster surfaces and
// where its object and image lie.
struct SettingsFit {
  int HasRasterSurfaces = 0;
  int ImageFinite = 1;
  int ObjectFinite = 1;
};

// The file's text: every section, in the C locale, LF line ends.
std::string SettingsText(const TSynthesisSettings& settings);
// The text as one safe replacement of path; "File cannot be open." and 0
// when it cannot be written (the old file stays).
int WriteSettingsFile(const std::string& path, const TSynthesisSettings& settings);
// Reads path into settings. 0, with settings unchanged, when the file
// cannot be read (a beep) or does not suit the system. A missing section
// keeps its values, but for the diffraction point (0, 0) and the rays
// (100000). A custom-object picture that does not exist is reported and its
// name emptied; the custom bitmap is read as the radial mira, and so is the
// light source for an object at infinity.
int ReadSettingsFile(const std::string& path, TSynthesisSettings& settings, const SettingsFit& fit);

// Colour pictures from spectral planes: each plane's values weighted by its
// spectral weight and coloured by the CIE 1931 colour-matching functions (or
// shown grey, in false colour, or as the three channels of a TV picture),
// then mapped from luminance to display values, linear or logarithmic.
#pragma once

#include <vector>

#include "core/mem.h"
#include "core/str.h"
#include "platform/system/win32types.h"
#include "synthesis/imagefile.h"

struct COLORVECTOR {
  float R = 0, G = 0, B = 0;
};

// The colour-matching table: rows of wavelength (nm) and r, g, b values,
// 380 to 780 nm at 10 nm, built from data/color/cie1931_rgb_10nm.csv.
constexpr int CieRows = 41;
extern const float CieTable[CieRows][4];

// Display settings and the colour arithmetic.
class TColorRGB {
 public:
  // The colour-matching values at nm: 0 inside the table; 1 with (0, 0, 0)
  // outside it.
  int WavelengthToRGB(float nm, COLORVECTOR& out) const;
  // Y = R + 4.5907 G + 0.0601 B, or -1e18 (no light) when Y is not above 0.
  float Luminance(float r, float g, float b) const;
  // Display values 0..255 of one pixel of the given brightness: the hue
  // from the vector, scaled by its largest channel (or by 255 with
  // fixedMaximum), from the black level up.
  void ScaleColor(float brightness, COLORVECTOR& c, int fixedMaximum) const;
  void SetLogScale(int on) { LogScale = on; }
  int SetPowerScale(int on);

  int LogScale = 0;
  int BlackLevel = 0;
  int PowerScale = 1;
};

class TColorPicture;
class TWindow;

// A window that shows a colour image. The image tells each one it goes,
// after which the window must not use it.
class TColorImageViewer {
 public:
  virtual ~TColorImageViewer() = default;
  virtual void ColorImageGone() = 0;
};

// Scale codes and spectrum flags of Mode.
enum : int {
  GrayScale = 1, NaturalColor = 2, TVColor = 4, PseudoColor = 8,
  LineSpectrum = 16, ContinuousSpectrum = 32
};

class TColorImage : public TColorRGB {
 public:
  TColorImage(float minMicrons, float maxMicrons, float range, float pixelSize);
  ~TColorImage();
  TColorImage(const TColorImage&) = delete;
  TColorImage& operator=(const TColorImage&) = delete;

  void SetSpectralRange(float minMicrons, float maxMicrons, float range, float pixelSize);
  // Appends a copy of plane; with a matrix the copy is written to a fresh
  // temporary plane file first. The first plane fixes the picture's size; 0
  // (nothing added) for a plane of another size or a temporary that cannot
  // be written.
  int AddPlane(const TFileData& plane, const Mem<float>* matrix = nullptr);
  // Forgets the planes (deleting their files with DeleteFiles) and the
  // picture.
  void Clear();
  // Builds Colors from the planes in mode (scale code + spectrum flag).
  // 1 on success; 0 without planes, for a plane file that cannot be read or
  // has another size, an unknown scale, or TV colour without three planes.
  int ComputeColors(int mode);
  // A new picture window of this image (its client width x height), built
  // and offering its commands; the window shown before keeps its picture
  // and offers none. Null when the window cannot be made.
  TColorPicture* OpenPicture(TWindow* parent, int x, int y, int width, int height, unsigned style,
                             COLORREF background);
  float MapWavelength(float nm) const { return MapScale * nm + MapOffset; }
  // Luminance to display values over any array of colour vectors, with
  // this image's settings.
  void FinishColors(Mem<COLORVECTOR>& colours) const;

  // Windows showing this image; each is told when the image goes.
  void AttachViewer(TColorImageViewer* viewer);
  void DetachViewer(TColorImageViewer* viewer);

  TColorPicture* Picture = nullptr;  // the newest window; not owned
  int DeleteFiles = 0;
  int Mode = GrayScale + LineSpectrum;
  float Gain = 1.0f;
  float PixelSize;
  STRING TempDir;  // the working folder unless set
  float Range;
  float MinWavelength, MaxWavelength;  // nm
  float MapScale = 1, MapOffset = 0;
  Mem<TFileData> Planes;
  Mem<COLORVECTOR> Colors;
  Mem<float> Intensity;

 private:
  bool SameSize(const Mem<float>& plane) const { return plane.rows == Colors.rows && plane.cols == Colors.cols; }
  int ReadPlane(int k, Mem<float>& values);
  int Gray();
  int Spectral();
  int LineSpectra();
  int ContinuousSpectra();
  int TV();
  STRING TemporaryName();

  std::vector<TColorImageViewer*> viewers_;
};

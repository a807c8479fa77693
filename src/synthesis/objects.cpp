/*
 * Draws the test patterns of image synthesis into an object-plane matrix and, for the first
 * surface, builds an image from randomly chosen rays. A typical Compute takes the settings over,
 * stops early when State is positive, lets PrepareObjectPlane create the plane entry, fills a
 * square matrix and writes it through Planes.data[0]. Brightness gives the pattern's value at a
 * point in object coordinates instead. The objects share TheTestImage for grid size, pixel size
 * and PlotScale, and a State of 0 is what makes the next computation run.
 */
#include "synthesis/objects.h"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "core/progress.h"
#include "core/vecmat.h"
#include "model/system.h"
#include "platform/system/clock.h"
#include "synthesis/isoplanatic.h"
#include "synthesis/state.h"

namespace {

int Side() { return TheTestImage ? TheTestImage->ImageSize : 0; }

// x runs along the rows dimension, so m.rows is the width of a line and the stride between lines.
// There is no bounds check; callers must keep x below rows and y below cols.
float& At(Mem<float>& m, int x, int y) { return m.data[std::size_t(x) + std::size_t(y) * std::size_t(m.rows)]; }

// "Odd" as the patterns count it: the integer part of q is odd.
bool Odd(double q) { return (static_cast<long long>(q) & 1) != 0; }

}  // namespace

// Must run before Planes.data[0].WriteMatrix, since it creates the single entry and gives it the
// file name to write to. Earlier lists are replaced, so planes left by a previous trace drop out.
void PrepareObjectPlane(TTestObject& object) {
  TFileData plane;
  plane.FileName = WorkFiles.Path("obj.img");
  plane.Wavelength = 0;
  plane.Weight = 1.0f;
  TFileData spectrum = plane;
  spectrum.FileName = WorkFiles.Path("obj.spc");
  object.Planes = Mem<TFileData>(1, 1);
  object.Planes.data[0] = plane;
  object.Spectra = Mem<TFileData>(1, 1);
  object.Spectra.data[0] = spectrum;
}

// The circle is cut into 2n sectors of width p = pi/n, shifted by half a sector so that the first
// is centred on angle 0; even indices are bright. For n = 2, angle 0 gives t = 0.5 and index 0,
// bright, while pi/2 gives t = 1.5 and index 1, dark. Angles just below 2 pi reach index 2n, which
// is even and joins the first sector. The 1e-6 tolerance counts a point on a sector's starting
// edge as bright despite rounding. n must not be 0.
bool InBrightSector(double a, int n) {
  const double p = std::numbers::pi / n;
  if (a < 0) a += 2 * std::numbers::pi;
  const double t = (a + p / 2) / p;
  const double k = std::floor(t);
  return std::fabs(t - k) < 1e-6 || (static_cast<long long>(k) & 1) == 0;
}

// Radial mira.

TRadialMira::TRadialMira(TWindow* parent) : TTestObject(parent) { Name = "Radial mira"; }

int TRadialMira::TransferFromControls() {
  if (StrokeCount != applied_) State = 0;
  if (StrokeCount <= 0) StrokeCount = 1;
  applied_ = StrokeCount;
  return 1;
}

double TRadialMira::Brightness(int, double x, double y) {
  const double r = 0.8 * TheTestImage->ObjectHalfField;
  if (x == 0 && y == 0) return 1.0;
  if (x * x + y * y > r * r) return 0.0;
  return InBrightSector(std::atan2(y, x), StrokeCount) ? 1.0 : 0.0;
}

int TRadialMira::Compute() {
  TransferFromControls();
  if (State > 0) return 1;
  TheTestImage->PlotScale = 1.0;
  PrepareObjectPlane(*this);
  const int n = Side(), c = n / 2;
  // The star's radius is 0.8 of half the grid; the squared form spares a square root per pixel.
  const double r2 = double(c) * c * 0.8 * 0.8;
  Mem<float> m(n, n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // Lines are stored from the top down, so v is flipped to make angles run counter-clockwise
      // as InBrightSector expects.
      const double u = x - c, v = c - y;
      if (u * u + v * v > r2) continue;
      At(m, x, y) = (u == 0 && v == 0) || InBrightSector(std::atan2(v, u), StrokeCount) ? 1.0f : 0.0f;
    }
  Planes.data[0].WriteMatrix(m);
  return 1;
}

// Square mira.

TSquareMira::TSquareMira(TWindow* parent) : TTestObject(parent) { Name = "Square mira"; }

int TSquareMira::TransferFromControls() {
  if (GroupsInRow <= 0) GroupsInRow = 1;
  if (StrokesMin <= 0) StrokesMin = 1;
  if (StrokesMax < StrokesMin) StrokesMax = StrokesMin;
  // Compared after the corrections above, so an entry that is merely corrected back to the applied
  // values does not force a new computation.
  const int now[3] = {GroupsInRow, StrokesMin, StrokesMax};
  for (int k = 0; k < 3; ++k)
    if (now[k] != applied_[k]) State = 0;
  std::copy(now, now + 3, applied_);
  return 1;
}

// Reads the pattern that Compute left in Work. The indices are tested against Work as well as
// SizeX and SizeY, because Work has side Side() rather than SizeX when Real is not set.
double TSquareMira::Brightness(int, double x, double y) {
  const float w = float(TheTestImage->ObjectStep);
  const int i = int(x / w + SizeX / 2), j = int(SizeY / 2 - y / w);
  if (i < 0 || i >= SizeX || j < 0 || j >= SizeY || i >= Work.rows || j >= Work.cols) return 0.0;
  return At(Work, i, j);
}

int TSquareMira::Compute() {
  TransferFromControls();
  if (State > 0) return 1;
  TheTestImage->PlotScale = 1.0;
  PrepareObjectPlane(*this);
  const int s = TheTestImage->Real ? SizeX : Side();
  Work = Mem<float>(s, s);
  const int g = GroupsInRow;
  // The pattern fills the middle 0.8 of the side, split into g by g cells. With s = 1000 and g =
  // 2, a cell is 400 pixels wide.
  const int cell = int(0.8 * s / g);
  // A half cell holds two strips, one bright and one dark, per stroke, hence the quarter: a cell
  // of 400 with 10 strokes gives strips 10 pixels wide, and with 50 strokes 2 pixels.
  const double pMax = cell * 0.25 / StrokesMin, pMin = cell * 0.25 / StrokesMax;
  // Widths fall linearly from the first group to the last. In that example dp is 8/3 and the four
  // groups get widths 10, 7, 5 and 2 after rounding. A single group uses pMax, as k stays 0.
  const double dp = g > 1 ? (pMax - pMin) / (g * g - 1) : pMax;
  const int h = cell / 2, margin = int(s * 0.19999999999999996 * 0.5), end = cell * g + margin;
  const double diagonal = std::sqrt(2.0) / 2;
  int k = 0;
  for (int top = margin; top < end; top += cell)
    for (int left = margin; left < end; left += cell, ++k) {
      const double p = std::max(1, int(pMax - k * dp + 0.5));
      // Each cell has four quarters: vertical strokes top left, horizontal strokes bottom right,
      // and the two diagonal directions in the others.
      for (int a = 0; a < h; ++a)
        for (int b = 0; b < h; ++b) {
          At(Work, left + a, top + b) = Odd(a / p) ? 1.0f : 0.0f;
          At(Work, left + h + a, top + h + b) = Odd(b / p) ? 1.0f : 0.0f;
          // Adding cell keeps the distance positive where b exceeds a. Without it, truncation
          // toward zero would merge the two strips around the diagonal into one of double width.
          At(Work, left + h + a, top + b) = Odd((a - b + cell) * diagonal / p) ? 0.0f : 1.0f;
          At(Work, left + a, top + h + b) = Odd((a + b) * diagonal / p) ? 0.0f : 1.0f;
        }
    }
  Planes.data[0].WriteMatrix(Work);
  return 1;
}

// Diffraction point.

TDiffractionPoint::TDiffractionPoint(TWindow* parent, ObjectPageData* page, TImageSynthesis* folder)
    : TTestObject(parent), Page(page), Folder(folder) {
  Name = "Diffraction point";
}

double TDiffractionPoint::DefaultDiameter() const { return Side() * TheTestImage->PixelSize * 0.1; }

void TDiffractionPoint::Setup() { PointDiameter = DefaultDiameter(); }

int TDiffractionPoint::TransferFromControls() {
  // Taken before anything else because TransferToControls below can itself change PointDiameter.
  const double before = PointDiameter;
  TTestImage& image = *TheTestImage;
  if (image.ObjectSize == 0 && Folder) {
    Folder->UpdateImageGeometry();
    Folder->UpdateObjectSize();
    TransferToControls();
  }
  PointSizeValue = Page->SizeValue;
  // A page field of 0 adopts the image's object size; any other value overrides it.
  if (Page->PointField == 0)
    Page->PointField = image.ObjectSize;
  else
    image.ObjectSize = Page->PointField;
  if (PointSizeValue == 0) {
    PointDiameter = DefaultDiameter();
    TransferToControls();
  } else if (image.ObjectSize != 0) {
    // Converts object units to image units; TransferToControls applies the inverse. A size of 2
    // with image.Size 10 and ObjectSize 40 gives a diameter of 0.5, and 0.5 * 40 / 10 gives 2
    // again.
    PointDiameter = PointSizeValue * image.Size / image.ObjectSize;
  }
  // Without an object size the diameter stays as it was: the folder
  // refuses a zero-sized image anyway.
  if (PointDiameter != before) State = 0;
  return 1;
}

int TDiffractionPoint::TransferToControls() {
  TTestImage& image = *TheTestImage;
  if (PointDiameter == 0) PointDiameter = DefaultDiameter();
  PointSizeValue = image.Size != 0 ? PointDiameter * image.ObjectSize / image.Size : 0;
  Page->SizeValue = PointSizeValue;
  Page->PointField = image.ObjectSize;
  return 1;
}

// Three rings at 0.8, 0.5 and 0.25 of the half field plus the centre, each accepted within half an
// object step of its radius.
double TDiffractionPoint::Brightness(int, double x, double y) {
  const double r = std::sqrt(x * x + y * y), big = TheTestImage->ObjectHalfField;
  const double w = TheTestImage->ObjectStep;
  for (double ring : {0.8 * big, 0.5 * big, 0.25 * big, 0.0})
    if (std::fabs(r - ring) <= w / 2) return 1.0;
  return 0.0;
}

int TDiffractionPoint::Compute() {
  // Set ahead of the State test, so a scale left behind by the first surface is reset even when
  // the disk need not be redrawn.
  TheTestImage->PlotScale = 1.0;
  if (State > 0) return 1;
  PrepareObjectPlane(*this);
  const int n = Side(), c = n / 2;
  const double r = PointDiameter / 2, p = TheTestImage->PixelSize;
  Mem<float> m(n, n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const double u = (x - c) * p, v = (y - c) * p;
      At(m, x, y) = u * u + v * v <= r * r ? 1.0f : 0.0f;
    }
  Planes.data[0].WriteMatrix(m);
  return 1;
}

// First surface as source.

int RayTracer::Trace(TOpticalSystem& system, double fieldY, double fieldZ, double pupilY, double pupilZ,
                     TCurrentRay& ray) {
  ray = system.SetupRay(fieldY, fieldZ, pupilY, pupilZ);
  return system.TraceRay(ray, 1, nullptr, 0);
}

RayTracer& DefaultRayTracer() {
  static RayTracer tracer;
  return tracer;
}

T1stSurface::T1stSurface(TWindow* parent, TOpticalSystem* system)
    : TTestObject(parent), System(system), Tracer(&DefaultRayTracer()) {
  Name = "1st surface";
}

int T1stSurface::TransferFromControls() {
  TheTestImage->PlotScale = ScaleFactor;
  State = 0;
  return 1;
}

int T1stSurface::Compute() {
  TransferFromControls();
  const int n = Side(), c = n / 2;
  Mem<float> m(n, n);
  PrepareObjectPlane(*this);
  const TGeneralParameters& g = System->Surfaces.data[0]->General;
  const double p = TheTestImage->PixelSize;
  // At least one pixel, since both are divisors in the ellipse test below.
  const int hy = std::max(1, int(g.HalfDextX / p)), hx = std::max(1, int(g.HalfDextY / p));
  const bool box = g.BoundTypeExt == 1 || g.BoundTypeExt == 3;
  for (int y = std::max(0, c - hy); y <= std::min(n - 1, c + hy); ++y)
    for (int x = std::max(0, c - hx); x <= std::min(n - 1, c + hx); ++x) {
      const double u = double(x - c) / hx, v = double(y - c) / hy;
      if (box || u * u + v * v <= 1) At(m, x, y) = 1.0f;
    }
  Planes.data[0].WriteMatrix(m);
  return 1;
}

// Adds weight at the landing pixel of each ray that passes, then divides by the number of such
// rays. The count done runs on across wavelengths, so progress and the time estimate cover the
// whole trace.
bool T1stSurface::TracePlane(Mem<float>& image, double weight, int& done, int total) {
  TOpticalSystem& system = *System;
  const TGeneralParameters& g = system.Surfaces.data[0]->General;
  const double ax = g.HalfDextX, ay = g.HalfDextY, r = system.Info.EntrancePupilDiameter / 2;
  const double p = TheTestImage->PixelSize;
  const int n = image.rows, c = n / 2;
  const bool mono = system.Info.MonochromeSystem != 0;
  const int step = std::max(1, total / 200);
  TCurrentRay chief;
  Tracer->Trace(system, 0, 0, 0, 0, chief);
  int hits = 0;
  for (int i = 0; i < RayCount; ++i) {
    const double fy = RandomUniform(-ay, ay), fz = RandomUniform(-ax, ax);
    const double py = RandomUniform(-r, r), pz = RandomUniform(-r, r);
    TCurrentRay ray;
    if (Tracer->Trace(system, fy, fz, py, pz, ray)) {
      ++hits;
      double y = ray.Point.y, z = ray.Point.z;
      // With one wavelength the image is centred on the chief ray. With several the landing points
      // stay absolute, which preserves the shifts between wavelengths.
      if (mono) y -= chief.Point.y, z -= chief.Point.z;
      const double col = y / p * ScaleFactor + c, row = z / p + c;
      // The integer part, taken only inside the grid.
      if (col > -1 && col < n && row > -1 && row < n) At(image, int(col), int(row)) += float(weight);
    }
    if (++done % step == 0 && ImageGauge) {
      // Unsigned subtraction still gives the right elapsed time when the 32-bit tick count wraps
      // around.
      const std::uint32_t seconds = (std::uint32_t(GetTickCount()) - PsfStartTick) / 1000;
      // Estimates the total time, not the time left: 10 seconds after 2500 of 10000 rays gives 40
      // seconds.
      const std::uint32_t estimate = std::uint32_t(double(seconds) / done * total);
      char text[96];
      std::snprintf(text, sizeof text, "Image. Times: elapsed- %02d:%02d, estimated- %02d:%02d", int(seconds / 60),
                    int(seconds % 60), int(estimate / 60), int(estimate % 60));
      ImageGauge->SetStageText(text);
      if (!ImageGauge->SetValueAndCheck(done)) return false;
    }
  }
  // Rays that land outside the grid still count as hits, so the plane's sum falls by their share:
  // 6000 of 8000 hits inside with weight 1 sum to 0.75. The fallback to 1 avoids dividing by zero
  // when no ray passed.
  const float divisor = float(hits > 0 ? hits : 1);
  for (std::size_t k = 0; k < std::size_t(n) * std::size_t(n); ++k) image.data[k] /= divisor;
  return true;
}

int T1stSurface::TraceImage() {
  TransferFromControls();
  TOpticalSystemInformation& info = System->Info;
  Mem<TSpectralInfo> lines = info.Spectrum;
  if (info.MonochromeSystem) {
    lines = Mem<TSpectralInfo>(1, 1);
    lines.data[0].Lambda = info.LambdaW;
    lines.data[0].Weight = 1.0;
  }
  const double lambda0 = info.LambdaW;
  const int n = Side(), waves = lines.rows * lines.cols, total = waves * RayCount;
  if (ImageGauge) {
    ImageGauge->SetRange(0, total);
    ImageGauge->BeginAbortCheck();
  }
  PsfStartTick = std::uint32_t(GetTickCount());
  // Only planes that were written stay in the list.
  Planes = Mem<TFileData>(waves, 1);
  int done = 0, written = 0;
  for (int w = 0; w < waves; ++w) {
    const TSpectralInfo line = lines.data[w];
    System->Prepare(line.Lambda, 0, 1);
    Mem<float> image(n, n);
    // A stopped trace leaves this plane neither normalised nor written; the planes finished
    // earlier are kept.
    if (!TracePlane(image, line.Weight, done, total)) break;
    char name[32];
    std::snprintf(name, sizeof name, "img%d.img", w);
    TFileData& plane = Planes.data[w];
    plane.FileName = WorkFiles.Path(name);
    plane.Wavelength = float(line.Lambda);
    // The spectral weight is already in the pixel values from TracePlane, so the plane itself
    // carries 1.
    plane.Weight = 1.0f;
    plane.WriteMatrix(image);
    ++written;
  }
  Planes.Resize(unsigned(written), 1);
  // LambdaW is put back before the closing Prepare, so the system is not left set up for the last
  // wavelength traced.
  info.LambdaW = lambda0;
  System->Prepare(0, 1, 1);
  if (ImageGauge) {
    ImageGauge->EndAbortCheck(false);
    ImageGauge->SetStageText("Ready");
  }
  State = 1;
  return 1;
}

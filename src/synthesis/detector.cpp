/*
 * Evaluates the shape of a detector element on the image grid and writes it as a plane of ones and
 * zeros. For the round and rectangular elements, Compute first runs TransferFromControls, which
 * clips the sizes and sets State to 0 when they differ from the applied ones, and then passes a
 * shape test to WriteAperturePlane. The plane must be named before its matrix is written, because
 * naming creates the table entry that does the writing.
 */
#include "synthesis/detector.h"

#include <cmath>
#include <functional>

#include "core/vecmat.h"
#include "synthesis/state.h"

namespace {

// The aperture plane of an element: inside(u, v) with u = (i - c) p to the
// right and v = (c - j) p upwards, written as the detector's one plane.
void WriteAperturePlane(TTestObject& detector, const char* name, const std::function<bool(double, double)>& inside) {
  // With n = 4 and p = 1, u runs from -2 to 1: pixel (2, 2) is the centre, and an even grid has
  // one more pixel to the left of it and above it.
  const int n = TheTestImage->ImageSize, c = n / 2;
  const double p = TheTestImage->PixelSize;
  Mem<float> m(n, n);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i)
      m.data[std::size_t(i) + std::size_t(j) * std::size_t(n)] = inside((i - c) * p, (c - j) * p) ? 1.0f : 0.0f;
  NameDetectorPlane(detector, name);
  detector.Planes.data[0].WriteMatrix(m);
}

// Clips value to 0.99999 of the limit; true when it was above it.
bool Clip(float& value) {
  const float limit = ElementLimit();
  if (value <= limit) return false;
  // A value just under the limit is not clipped again on the next pass: 5 against a limit of 4.096
  // becomes about 4.09596.
  value = 0.99999f * limit;
  return true;
}

}  // namespace

void NameDetectorPlane(TTestObject& detector, const char* name) {
  TFileData plane;
  plane.FileName = WorkFiles.Path(STRING(name) + ".img");
  TFileData spectrum = plane;
  spectrum.FileName = WorkFiles.Path(STRING(name) + ".spc");
  detector.Planes = Mem<TFileData>(1, 1);
  detector.Planes.data[0] = plane;
  detector.Spectra = Mem<TFileData>(1, 1);
  detector.Spectra.data[0] = spectrum;
}

void WriteRectanglePlane(TTestObject& detector, const char* name, float ly, float lz) {
  const double halfZ = lz / 2.0, halfY = ly / 2.0;
  WriteAperturePlane(detector, name, [=](double u, double v) { return std::fabs(u) <= halfZ && std::fabs(v) <= halfY; });
}

float ElementLimit() { return 0.8f * float(TheTestImage->ImageSize) * float(TheTestImage->PixelSize); }

TDetectorNone::TDetectorNone(TWindow* parent) : TTestObject(parent) {
  Name = "None";
  State = -1;
}

int TDetectorNone::Compute() {
  State = -1;
  return 1;
}

TDetectorRound::TDetectorRound(TWindow* parent) : TTestObject(parent) { Name = "Round"; }

void TDetectorRound::Setup() { Diameter = applied_ = float(TheTestImage->PixelSize); }

int TDetectorRound::TransferFromControls() {
  if (Diameter != applied_) State = 0;
  Clip(Diameter);
  applied_ = Diameter;
  return 1;
}

int TDetectorRound::Compute() {
  TransferFromControls();
  const double r = Diameter / 2.0;
  // A diameter of 3 pixels gives r = 1.5 pixels and fills a 3 x 3 block, since the corners have 1
  // + 1 <= 2.25.
  WriteAperturePlane(*this, "d_round", [r](double u, double v) { return u * u + v * v <= r * r; });
  return 1;
}

TDetectorRectangle::TDetectorRectangle(TWindow* parent) : TTestObject(parent) { Name = "Rectangle"; }

void TDetectorRectangle::Setup() {
  Ly = Lz = float(2 * TheTestImage->PixelSize);
  applied_[0] = Ly;
  applied_[1] = Lz;
}

int TDetectorRectangle::TransferFromControls() {
  if (Ly != applied_[0] || Lz != applied_[1]) State = 0;
  // Two separate calls make sure that both sides are clipped; written inside the ||, a clipped Ly
  // would skip the call for Lz.
  const bool clippedY = Clip(Ly), clippedZ = Clip(Lz);
  applied_[0] = Ly;
  applied_[1] = Lz;
  return clippedY || clippedZ ? 0 : 1;
}

int TDetectorRectangle::Compute() {
  TransferFromControls();
  WriteRectanglePlane(*this, "d_rect", Ly, Lz);
  return 1;
}

void AddWhiteNoise(Mem<float>& plane, double largest) {
  if (!TheDetectorParameters || TheDetectorParameters->NoiseType != 1 || TheDetectorParameters->NoiseRatio == 0)
    return;
  // A largest value of 2 and a ratio of 0.05 give a sigma of 0.1. Sums are not held at 0, so dark
  // pixels can turn negative, and a second call adds further noise.
  const double sigma = largest * TheDetectorParameters->NoiseRatio;
  for (std::size_t k = 0; k < std::size_t(plane.rows) * std::size_t(plane.cols); ++k)
    plane.data[k] = float(plane.data[k] + RandomGauss(0, sigma));
}

#include "synthesis/testobject.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <utility>
#include <vector>

#include "core/fft.h"
#include "platform/user/msgbox.h"
#include "synthesis/color.h"
#include "synthesis/color_picture.h"
#include "synthesis/plot3d.h"
#include "synthesis/filter.h"
#include "synthesis/scanner.h"
#include "synthesis/state.h"

TDetectorParameters* TheDetectorParameters = nullptr;
TScannerParameters* TheScannerParameters = nullptr;

namespace {

// N, the side of every matrix of image synthesis.
int Side() { return TheTestImage ? TheTestImage->ImageSize : 0; }

void SortByWavelength(Mem<TFileData>& planes) {
  for (int i = 0; i < planes.rows; ++i)
    for (int j = i + 1; j < planes.rows; ++j)
      if (planes.data[i].Wavelength > planes.data[j].Wavelength) std::swap(planes.data[i], planes.data[j]);
}

// Each plane's share of the integral over wavelength: trapezoid steps
// weighted by the lines' weights over their total; planes that span no
// interval share as their weights, or equally with no weight at all.
std::vector<float> WavelengthFactors(const Mem<TFileData>& planes) {
  const int n = planes.rows;
  std::vector<double> c(std::size_t(n), 0.0);
  double total = 0, weights = planes.data[0].Weight;
  for (int k = 0; k + 1 < n; ++k) {
    const double w1 = planes.data[k].Weight, w2 = planes.data[k + 1].Weight;
    const double h = (double(planes.data[k + 1].Wavelength) - planes.data[k].Wavelength) / 2;
    c[std::size_t(k)] += w1 * h;
    c[std::size_t(k) + 1] += w2 * h;
    total += (w1 + w2) * h;
    weights += w2;
  }
  std::vector<float> factors(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k)
    factors[std::size_t(k)] = float(total != 0     ? c[std::size_t(k)] / total
                                    : weights != 0 ? planes.data[k].Weight / weights
                                                   : 1.0 / n);
  return factors;
}

// The headers first: wavelengths and weights as the files give them.
bool ReadHeaders(Mem<TFileData>& planes) {
  for (int k = 0; k < planes.rows; ++k)
    if (!planes.data[k].Read(nullptr, 0, 0)) return false;
  return true;
}

}  // namespace

Mem<float> IntegrateOverWavelength(Mem<TFileData>& planes) {
  // One array, returned in place: a copy of the sum would double what is held.
  Mem<float> result;
  if (planes.rows == 0) return result;
  SortByWavelength(planes);
  if (!ReadHeaders(planes)) return result;
  result.Resize(unsigned(std::max(planes.data[0].Width, 0)), unsigned(std::max(planes.data[0].Height, 0)));
  const std::vector<float> factors = WavelengthFactors(planes);
  // Plane by plane in blocks: the sum is all that is held.
  for (int k = 0; k < planes.rows; ++k)
    if (!planes.data[k].AddTo(result, factors[std::size_t(k)])) {
      result.Resize(0, 0);
      break;
    }
  return result;
}

namespace {

// Lines filtered side by side: each line's filter is a chain of dependent
// steps, and several chains advance at once (four keep their states in
// registers).
constexpr std::size_t ScanGroup = 4;

// What line j of the scan sees at pixel i: the image's own value, or with
// real movement the image at the track's column for that time, shifted
// across by the track, both clamped to the image.
struct ScanInput {
  const float* image;
  int n, height;
  const int* column;    // real movement
  const double* shift;  // pixels across
  float First(int j) const { return image[std::size_t(j) * std::size_t(n)]; }
  float Linear(int i, int j) const { return image[std::size_t(i) + std::size_t(j) * std::size_t(n)]; }
  float Real(int i, int j) const {
    const int jj = std::clamp(int(std::trunc(j + shift[i] + 0.5)), 0, height - 1);
    return image[std::size_t(column[i]) + std::size_t(jj) * std::size_t(n)];
  }
};

// Lines line[0 .. Count - 1] of out: the filter over the input, each line
// with its own copy of the filter started from its first pixel, so that
// the lines' steps go side by side.
template <std::size_t... I>
std::array<TAperiodicalFilter, sizeof...(I)> FilterCopies(const TAperiodicalFilter& filter, std::index_sequence<I...>) {
  return {((void)I, filter)...};
}

template <int Count, bool Real>
void FilterLines(const TAperiodicalFilter& filter, const int* line, const ScanInput& input, float* out) {
  auto lines = FilterCopies(filter, std::make_index_sequence<Count>());
  for (int l = 0; l < Count; ++l) lines[l].Reset(input.First(line[l]));
  const std::size_t n = std::size_t(input.n);
  for (int i = 0; i < input.n; ++i)
    for (int l = 0; l < Count; ++l) {
      const double x = Real ? input.Real(i, line[l]) : input.Linear(i, line[l]);
      out[std::size_t(i) + std::size_t(line[l]) * n] = float(lines[l].Step(x));
    }
}

template <bool Real>
void FilterImage(const TAperiodicalFilter& filter, const ScanInput& input, const std::vector<int>& lines, float* out) {
  std::size_t first = 0;
  for (; first + ScanGroup <= lines.size(); first += ScanGroup)
    FilterLines<int(ScanGroup), Real>(filter, &lines[first], input, out);
  for (; first < lines.size(); ++first) FilterLines<1, Real>(filter, &lines[first], input, out);
}

}  // namespace

TTestObject::TTestObject(TWindow* parent) : Parent(parent) {}

TFileData* TTestObject::SpectrumOf(int plane) {
  if (Spectra.rows == 1) plane = 0;
  return plane >= 0 && plane < Spectra.rows ? &Spectra.data[plane] : nullptr;
}

bool TTestObject::HasPlanes() {
  if (Planes.rows > 0) return true;
  MessageBeep(MB_OK);
  MessageBox(nullptr, "Not enougn information!", "Warning", MB_OK | MB_ICONINFORMATION);
  return false;
}

void TTestObject::ApplyScanning(Mem<float>& image, int skip) {
  if (skip) return;
  std::vector<int> every(std::size_t(std::max(image.cols, 0)));
  std::iota(every.begin(), every.end(), 0);
  ScanLines(image, every);
}

void TTestObject::ScanLines(Mem<float>& image, const std::vector<int>& lines) {
  const TScannerParameters* scanner = TheScannerParameters;
  if (!TheDetectorParameters || !scanner || !scanner->Enabled || !TheTestImage) return;
  const double pixel = TheTestImage->PixelSize;
  const double d = image.rows * pixel, xmin = -d / 2;
  const bool real = scanner->RealMovement && scanner->TrackY.rows > 0 && scanner->TrackZ.rows > 0;
  double start = xmin, end = d / 2, middle = 0;
  if (real) {
    const Mem<double>& along = scanner->Yscanning ? scanner->TrackY : scanner->TrackZ;
    const Mem<double>& across = scanner->Yscanning ? scanner->TrackZ : scanner->TrackY;
    start = along.data[0];
    end = along.data[along.rows - 1];
    middle = across.data[across.rows / 2];
  }
  // A track that does not move has no speed to scan with.
  if (end == start || scanner->Period == 0 || pixel == 0) return;
  const double v = (end - start) / scanner->Period, dt = pixel / v, t0 = (xmin - start) / v;
  const TAperiodicalFilter filter(dt, scanner->Tau);
  const int n = image.rows, height = image.cols;
  // With real movement, where the track is at each pixel's time: the same
  // column for every line, and the shift across, in pixels.
  std::vector<int> column;
  std::vector<double> shift;
  if (real) {
    column.resize(std::size_t(n));
    shift.resize(std::size_t(n));
    for (int i = 0; i < n; ++i) {
      double u, w;
      ScannerTrackPoint(*scanner, i * dt + t0, u, w);
      if (!scanner->Yscanning) std::swap(u, w);
      column[std::size_t(i)] = std::clamp(int(std::trunc((u - xmin) / pixel + 0.5)), 0, n - 1);
      shift[std::size_t(i)] = (w - middle) / pixel;
    }
  }
  const ScanInput input{image.data, n, height, column.data(), shift.data()};
  // A line scanned linearly reads each pixel just before its output
  // replaces it, so it is filtered in place; a track reads anywhere.
  if (!real) {
    FilterImage<false>(filter, input, lines, image.data);
    return;
  }
  Mem<float> out(n, height);
  FilterImage<true>(filter, input, lines, out.data);
  image.Swap(out);
}

int TTestObject::ComputeSpectrum() {
  if (State == 2) return 1;
  if (State == 0 && !Compute()) return 0;
  const int n = Side();
  Mem<float> re(n, n), im(n, n);
  for (int k = 0; k < Planes.rows; ++k) {
    im.Fill(0);
    if (!Planes.data[k].ReadMatrix(re) || re.rows != n || re.cols != n) return 0;
    FFT2D(n, n, re.data, im.data, 0);
    if (!WriteSpectrum(k, re, im)) return 0;
  }
  State = 2;
  return 1;
}

int TTestObject::WriteSpectrum(int plane, const Mem<float>& re, const Mem<float>& im) {
  const int n = Side();
  TFileData* spectrum = SpectrumOf(plane);
  if (!spectrum || n <= 0 || re.rows != n || re.cols != n || im.rows != n || im.cols != n) return 0;
  std::FILE* f = std::fopen(spectrum->FileName.c_str(), "wb+");
  if (!f) return 0;
  bool ok = true;
  for (int r = 0; ok && r < n; ++r)
    ok = WriteFloats(f, re.data + std::size_t(r) * n, std::size_t(n)) &&
         WriteFloats(f, im.data + std::size_t(r) * n, std::size_t(n));
  ok = std::fclose(f) == 0 && ok;
  return ok ? 1 : 0;
}

int TTestObject::ReadSpectrum(int plane, Mem<float>& re, Mem<float>& im) {
  const int n = Side();
  TFileData* spectrum = SpectrumOf(plane);
  if (!spectrum || n <= 0 || re.rows != n || re.cols != n || im.rows != n || im.cols != n) return 0;
  std::FILE* f = std::fopen(spectrum->FileName.c_str(), "rb");
  if (!f) return 0;
  bool ok = true;
  for (int r = 0; ok && r < n; ++r)
    ok = ReadFloats(f, re.data + std::size_t(r) * n, std::size_t(n)) &&
         ReadFloats(f, im.data + std::size_t(r) * n, std::size_t(n));
  std::fclose(f);
  return ok ? 1 : 0;
}

void TTestObject::OpenSpectrumFile(int plane) {
  TFileData* spectrum = SpectrumOf(plane);
  if (spectrum && !spectrum->Stream && (spectrum->Stream = std::fopen(spectrum->FileName.c_str(), "rb")))
    std::setvbuf(spectrum->Stream, nullptr, _IOFBF, 1 << 16);  // rows are read one after another
}

void TTestObject::ReadSpectrumRow(int plane, Mem<float>& row, int r) {
  const int n = Side();
  if (row.rows != n) {
    row.Resize(unsigned(std::max(n, 0)), 2);
    row.Fill(0);
  }
  TFileData* spectrum = SpectrumOf(plane);
  if (!spectrum || !spectrum->Stream || n <= 0 || r < 0 || r >= n) return;
  // Rows read in turn need no seek, which would drop the read buffer.
  const long at = 8L * n * r;
  if (std::ftell(spectrum->Stream) != at && std::fseek(spectrum->Stream, at, SEEK_SET) != 0) return;
  if (ReadFloats(spectrum->Stream, row.data, std::size_t(n)))
    ReadFloats(spectrum->Stream, row.data + n, std::size_t(n));
}

void TTestObject::CloseSpectrumFile(int plane) {
  TFileData* spectrum = SpectrumOf(plane);
  if (spectrum && spectrum->Stream) {
    std::fclose(spectrum->Stream);
    spectrum->Stream = nullptr;
  }
}

void TTestObject::SumPlanes(Mem<float>& sum) {
  const int n = Side();
  if (sum.rows != n) {
    sum.Resize(unsigned(std::max(n, 0)), unsigned(std::max(n, 0)));
    sum.Fill(0);
  }
  std::vector<float> row(std::size_t(std::max(n, 0)));
  for (int k = 0; k < Planes.rows; ++k) {
    std::FILE* f = std::fopen(Planes.data[k].FileName.c_str(), "rb");
    if (!f) continue;
    if (std::fseek(f, ImageHeaderBytes, SEEK_SET) == 0)
      for (int r = 0; r < n && ReadFloats(f, row.data(), row.size()); ++r)
        for (int x = 0; x < n; ++x) sum.data[std::size_t(r) * n + x] += row[std::size_t(x)];
    std::fclose(f);
  }
}

void TTestObject::ShowColorMap() {
  if (!HasPlanes() || !TheTestImage || !TheTestImage->ColorImage) return;
  const int n = TheTestImage->ImageSize;
  SizeX = SizeY = n < 512 ? 256 : n;
  CenterX = SizeX / 2;
  CenterY = SizeY / 2;
  TColorImage& image = *TheTestImage->ColorImage;
  image.Clear();
  float lo = 1e20f, hi = -1e20f;
  for (int k = 0; k < Planes.rows; ++k) {
    const TFileData& plane = Planes.data[k];
    if (plane.Width == 0 || plane.Height == 0 || !image.AddPlane(plane)) {
      MessageBeep(MB_OK);
      return;
    }
    lo = std::min(lo, plane.Wavelength);
    hi = std::max(hi, plane.Wavelength);
  }
  image.SetSpectralRange(lo, hi, 0.001f, float(TheTestImage->PixelSize));
  image.ComputeColors(TheTestImage->ColorScale);
  int x = 0, y = 0;
  if (!NextPlace(x, y)) return;
  TColorPicture* picture = image.OpenPicture(TheTestImage->Owner, x, y, SizeX, SizeY, 0x90CEC000, 0);
  if (picture) picture->UpdateCaption("Image: " + Name);
}

bool TTestObject::NextPlace(int& x, int& y) const {
  TWindow* owner = TheTestImage->Owner;
  if (!owner || !owner->GetHandle()) return false;
  RECT r;
  ::GetWindowRect(owner->GetHandle(), &r);
  const POINT at = TheTestImage->NextWindowPlace(r, GetSystemMetrics(SM_CYCAPTION));
  x = at.x;
  y = at.y;
  return true;
}

void TTestObject::Show3DPlot() {
  if (!HasPlanes() || !TheTestImage) return;
  TheTestImage->Result = IntegrateOverWavelength(Planes);
  int x = 0, y = 0;
  if (!NextPlace(x, y)) return;
  const int n = TheTestImage->ImageSize;
  const int w = 256 + GetSystemMetrics(SM_CYCAPTION) - GetSystemMetrics(SM_CXFRAME);
  const int h = 256 + GetSystemMetrics(SM_CYCAPTION) - GetSystemMetrics(SM_CYFRAME);
  const double step = TheTestImage->PixelSize;
  Show3DPlotWindow(TheTestImage->Owner, ("Image: " + Name).c_str(), x, y, w, h, TheTestImage->Result.data, n,
                   step, 1.0, n * step / 4, 1, 128);
}

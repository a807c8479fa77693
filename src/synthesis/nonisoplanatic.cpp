// The non-isoplanatic image: PSFs at the system's field values, resampled to
// the object step, and the image formed pixel by pixel.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <vector>

#include "core/progress.h"
#include "model/system.h"
#include "platform/system/clock.h"
#include "platform/user/msgbox.h"
#include "synthesis/isoplanatic.h"
#include "synthesis/psfpage.h"
#include "synthesis/state.h"

namespace {

constexpr int MapSide = 11;

float& At(Mem<float>& m, int x, int y) { return m.data[std::size_t(x) + std::size_t(y) * std::size_t(m.rows)]; }
float ValueOr0(const Mem<float>& m, int x, int y) {
  if (x < 0 || y < 0 || x >= m.rows || y >= m.cols) return 0;
  return m.data[std::size_t(x) + std::size_t(y) * std::size_t(m.rows)];
}

int FieldCount(const TOpticalSystem& system) { return system.Info.AlfaM.rows * system.Info.AlfaM.cols; }

int WaveCount(const TOpticalSystem& system) {
  const TOpticalSystemInformation& info = system.Info;
  return info.MonochromeSystem ? 1 : info.Spectrum.rows * info.Spectrum.cols;
}

TSpectralInfo Line(const TOpticalSystem& system, int w) {
  const TOpticalSystemInformation& info = system.Info;
  if (info.MonochromeSystem) {
    TSpectralInfo line;
    line.Lambda = info.LambdaW;
    line.Weight = 1.0;
    return line;
  }
  return info.Spectrum.data[w];
}

double HalfField(const Mem<double>& field) {
  const int n = field.rows * field.cols;
  if (n == 0) return 0;
  const auto [lo, hi] = std::minmax_element(field.data, field.data + n);
  return std::max(std::fabs(*lo), std::fabs(*hi));
}

// Image coordinates of a traced ray: mrad of its direction at infinity,
// else where it meets the image plane (sagittal, meridional).
void ImageCoordinates(const TOpticalSystem& system, const TCurrentRay& ray, double& x, double& y) {
  if (system.Info.ImageFinite) {
    x = ray.Point.z;
    y = ray.Point.y;
  } else {
    x = 1000 * std::atan(ray.Direction.z / ray.Direction.x);
    y = 1000 * std::atan(ray.Direction.y / ray.Direction.x);
  }
}

// Half away from zero, as the splat and the resampling round.
int Round(double v) { return int(std::lround(v)); }

// Round without the library call, for |v| < 2^31: the part cut off by the
// truncation is exact, so the tie test is too.
int RoundFast(double v) {
  const int t = int(v);
  const double f = v - t;
  return t + (f >= 0.5) - (f <= -0.5);
}

// Row y of m from column x0 on, as many values as row holds, 0 outside m:
// within m the row itself, else a copy in row.
const float* ShiftedRow(const Mem<float>& m, int x0, int y, std::vector<float>& row) {
  const int w = int(row.size());
  const bool rowInside = y >= 0 && y < m.cols;
  const float* source = rowInside ? m.data + std::size_t(y) * std::size_t(m.rows) : nullptr;
  if (rowInside && x0 >= 0 && x0 + w <= m.rows) return source + x0;
  std::fill(row.begin(), row.end(), 0.0f);
  const int from = std::max(0, -x0), to = std::min(w, m.rows - x0);
  if (rowInside && from < to) std::copy_n(source + (x0 + from), to - from, row.begin() + from);
  return row.data();
}

// One pixel's PSF, times its brightness, added to an image turned to the
// pixel's azimuth: the value of PSF pixel (i, j) at the rounded position
// (c + dx cos - dy sin, r + dy cos + dx sin), dx, dy from the PSF's centre,
// added in the order of the PSF's pixels; what falls outside is lost. The
// products along a PSF row are taken once per pixel. A row finds its
// positions in fixed point, which vectorises; where one lies too near a
// rounding boundary for fixed point to be sure, the row is found again in
// double. A value that falls outside goes to a cell of the rows' padding
// (beyond the image's width, dropped when the image is packed), so the
// adding loop has no test.
class TurnedSplat {
 public:
  // image: W x H values, row y at image + y * stride, stride > W.
  void Add(float* image, int stride, int W, int H, const Mem<float>& psf, int cx, int cy, int c, int r, double b,
           double ca, double sa) {
    const int w = psf.rows, h = psf.cols;
    along_.resize(std::size_t(w));
    across_.resize(std::size_t(w));
    fixedAlong_.resize(std::size_t(w));
    fixedAcross_.resize(std::size_t(w));
    spare_.resize(std::size_t(w));
    at_.resize(std::size_t(w));
    values_.resize(std::size_t(w) * std::size_t(h));
    for (int i = 0; i < w; ++i) {
      const int dx = i - cx;
      along_[std::size_t(i)] = c + dx * ca;
      across_[std::size_t(i)] = dx * sa;
      fixedAlong_[std::size_t(i)] = Fixed(along_[std::size_t(i)]);
      fixedAcross_[std::size_t(i)] = Fixed(across_[std::size_t(i)]);
      // Neighbours lost go to different cells, so their additions do not
      // wait for each other.
      spare_[std::size_t(i)] = W + (i % H) * stride;
    }
    for (std::size_t e = 0; e < values_.size(); ++e) values_[e] = float(b * psf.data[e]);
    // Both sums are monotonic in i, so their ends bound every position.
    const auto [alongLo, alongHi] = std::minmax(along_.front(), along_.back());
    const auto [acrossLo, acrossHi] = std::minmax(across_.front(), across_.back());
    for (int j = 0; j < h; ++j) {
      const int dy = j - cy;
      const double q = dy * sa, y0 = r + dy * ca;
      const bool fits = std::max({std::fabs(alongLo - q), std::fabs(alongHi - q), std::fabs(y0 + acrossLo),
                                  std::fabs(y0 + acrossHi)}) < FixedLimit;
      if (!fits || !PositionsInFixed(stride, W, H, q, y0)) PositionsInDouble(stride, W, H, q, y0);
      const float* value = values_.data() + std::size_t(j) * std::size_t(w);
      for (int i = 0; i < w; ++i) image[at_[std::size_t(i)]] += value[i];
    }
  }

 private:
  // Fixed point of 16 fractional bits, for positions below FixedLimit in
  // size, in unsigned arithmetic: what wraps on the way comes back.
  static constexpr int Bits = 16;
  static constexpr double FixedLimit = 1 << 14;
  static constexpr std::uint32_t Fraction = (1u << Bits) - 1, Half = 1u << (Bits - 1);
  // A fixed-point position differs from the double one by at most one unit
  // (two roundings to fixed point, and the double's own rounding far below
  // a unit); with Slack added, rounding down agrees with the double's
  // rounding wherever the fraction lands at Margin units or more.
  static constexpr std::uint32_t Slack = 2, Margin = 4 * Slack;
  static std::uint32_t Fixed(double v) {
    const double u = v * (1u << Bits);
    return std::uint32_t(std::int64_t(u < 0 ? u - 0.5 : u + 0.5));
  }
  // The cell of position (X, Y), or the spare one outside the image.
  static std::int32_t Cell(int X, int Y, int stride, int W, int H, std::int32_t spare) {
    const bool inside = unsigned(X) < unsigned(W) && unsigned(Y) < unsigned(H);
    return inside ? X + Y * stride : spare;
  }

  // The row's cells from fixed point; false when one is not sure.
  bool PositionsInFixed(int stride, int W, int H, double q, double y0) {
    const std::uint32_t kx = Half + Slack - Fixed(q), ky = Half + Slack + Fixed(y0);
    std::uint32_t unsure = 0;
    for (std::size_t i = 0; i < at_.size(); ++i) {
      const std::uint32_t x = fixedAlong_[i] + kx, y = fixedAcross_[i] + ky;
      unsure |= std::uint32_t((x & Fraction) < Margin) | std::uint32_t((y & Fraction) < Margin);
      at_[i] = Cell(std::int32_t(x) >> Bits, std::int32_t(y) >> Bits, stride, W, H, spare_[i]);
    }
    return unsure == 0;
  }
  void PositionsInDouble(int stride, int W, int H, double q, double y0) {
    for (std::size_t i = 0; i < at_.size(); ++i)
      at_[i] = Cell(RoundFast(along_[i] - q), RoundFast(y0 + across_[i]), stride, W, H, spare_[i]);
  }

  std::vector<double> along_, across_;
  std::vector<std::uint32_t> fixedAlong_, fixedAcross_;
  std::vector<std::int32_t> spare_, at_;
  std::vector<float> values_;
};

// Row length of the splat's image: past the image's width (the spare
// cells), in whole cache lines of an odd count, so the rows of a PSF's
// window fall into different sets of the cache.
int SplatStride(int width) { return 16 * ((width / 16 + 1) | 1); }

int OddSize(double size) {
  int n = int(std::trunc(size + 0.5));
  if (n <= 0) n = 1;
  return n % 2 == 0 ? n + 1 : n;
}

// The crop of an N x N PSF: the first and last index along each coordinate
// at which some value reaches threshold x the largest.
void FindPsfBounds(const Mem<float>& psf, double threshold, int& x0, int& y0, int& x1, int& y1) {
  float largest = 0;
  for (int k = 0; k < psf.rows * psf.cols; ++k) largest = std::max(largest, psf.data[k]);
  const double level = threshold * largest;
  x0 = psf.rows, y0 = psf.cols, x1 = -1, y1 = -1;
  for (int y = 0; y < psf.cols; ++y)
    for (int x = 0; x < psf.rows; ++x)
      if (psf.data[std::size_t(x) + std::size_t(y) * std::size_t(psf.rows)] >= level) {
        x0 = std::min(x0, x), x1 = std::max(x1, x);
        y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
  if (x1 < 0) x0 = y0 = 0, x1 = psf.rows - 1, y1 = psf.cols - 1;
}

bool Going(double value) { return !ImageGauge || ImageGauge->SetValueAndCheck(value); }
bool StillGoing() { return !ImageGauge || ImageGauge->ProcessMessages(); }

void StartGauge(double total) {
  if (!ImageGauge) return;
  ImageGauge->SetRange(0, total);
  ImageGauge->BeginAbortCheck();
  ImageGauge->SetValueAndCheck(0);
}

}  // namespace

double TImageSynthesis::ImageUnitScale() const {
  return System->Info.ImageFinite ? 1.0 : 1000 * std::numbers::pi / 180;
}

double TImageSynthesis::GetObjectStep() const {
  const TTestObject* object = CurrentObject();
  const int m = object ? std::max(object->SizeX, object->SizeY) : 0;
  return m > 0 ? TheTestImage->ObjectField / m : 0;
}

namespace {

// The bilinear value of m at (x, y), in units of step from its centre
// (rows/2, cols/2); 0 outside.
double InterpolateBilinear(const Mem<float>& m, double x, double y, double step) {
  const double fx = m.rows / 2 + x / step, fy = m.cols / 2 + y / step;
  const int i = int(std::trunc(fx)), j = int(std::trunc(fy));
  const double v00 = ValueOr0(m, i, j), v10 = ValueOr0(m, i + 1, j);
  const double v01 = ValueOr0(m, i, j + 1), v11 = ValueOr0(m, i + 1, j + 1);
  const double a = v00 + (v10 - v00) * (fx - i), b = v01 + (v11 - v01) * (fx - i);
  return a + (b - a) * (fy - j);
}

}  // namespace

void TImageSynthesis::MapImageToObject(int k, double x, double y, double& u, double& v) const {
  const double step = TheTestImage->FieldGridStep;
  if (k < 0 || k >= int(ObjectMapY.size()) || step == 0) {
    u = v = 0;
    return;
  }
  v = float(InterpolateBilinear(ObjectMapY[std::size_t(k)], x, y, step));
  u = float(InterpolateBilinear(ObjectMapZ[std::size_t(k)], x, y, step));
}

int TImageSynthesis::ComputeObjectMaps() {
  TTestImage& shared = *TheTestImage;
  TOpticalSystemInformation& info = System->Info;
  shared.ObjectHalfField = HalfField(info.AlfaM) * (info.Unit == 2 ? 1.0 : std::numbers::pi / 180);
  shared.ObjectField = 2 * shared.ObjectHalfField;

  // The maps are traced through a reversed copy, so the document is never
  // turned and nothing of it has to be put back.
  TOpticalSystem reversed;
  TOpticalSystem::Copy(reversed, *System, 0);
  reversed.Prepare(info.LambdaW, 1, 0);
  reversed.Reverse();
  reversed.Prepare(info.LambdaW, 1, 0);
  shared.ImageHalfField = HalfField(reversed.Info.AlfaM);
  shared.ImageField = 2 * shared.ImageHalfField;
  if (shared.ImageHalfField == 0) return 0;
  const double step = shared.FieldGridStep = std::fabs(shared.ImageHalfField) * 2 / 10;

  const int waves = WaveCount(*System);
  ObjectMapY.assign(std::size_t(waves), Mem<float>(MapSide, MapSide));
  ObjectMapZ.assign(std::size_t(waves), Mem<float>(MapSide, MapSide));
  const bool atInfinity = !reversed.Info.ImageFinite;
  for (int w = 0; w < waves; ++w) {
    reversed.Prepare(Line(*System, w).Lambda, 1, 0);
    for (int j = 0; j < MapSide; ++j)
      for (int i = 0; i < MapSide; ++i) {
        TCurrentRay ray = reversed.SetupRay((j - 5) * step, (i - 5) * step, 0, 0);
        reversed.TraceRay(ray, 1, nullptr, 0);
        const DPOINT3& d = ray.Direction;
        At(ObjectMapY[std::size_t(w)], i, j) = float(atInfinity ? std::atan(d.y / d.x) : ray.Point.y);
        At(ObjectMapZ[std::size_t(w)], i, j) = float(atInfinity ? std::atan(d.z / d.x) : ray.Point.z);
      }
  }
  return 1;
}

bool TImageSynthesis::FieldPsfsOnDisk(int fields, int waves) const {
  const Mem<TFileData>& planes = Psf->Planes;
  if (Psf->State < 1 || planes.rows != fields || planes.cols != waves || fields * waves == 0) return false;
  const STRING& name = planes.data[0].FileName;
  return name.size() >= 10 && name.compare(name.size() - 10, 10, "psf101.img") == 0;
}

int TImageSynthesis::ComputeFieldPSFs(double threshold) {
  if (!Psf) return 0;
  TOpticalSystem& system = *System;
  TOpticalSystemInformation& info = system.Info;
  const int fields = FieldCount(system), waves = WaveCount(system);
  if (FieldPsfsOnDisk(fields, waves)) return 1;
  const int n = TheTestImage->ImageSize;
  system.PsfRe = Mem<float>(n, n);
  system.PsfIm = Mem<float>(n, n);
  info.Nd = n;
  const double lambda0 = info.LambdaW;
  Psf->Planes = Mem<TFileData>(fields, waves);
  StartGauge(double(n) * waves * fields);
  PsfProgress = 0;
  PsfStartTick = std::uint32_t(GetTickCount());

  int result = 1;
  for (int f = 0; f < fields && result; ++f)
    for (int w = 0; w < waves && result; ++w) {
      const TSpectralInfo line = Line(system, w);
      system.Prepare(line.Lambda, 1, 0);
      const double field = info.AlfaM.data[f];
      TCurrentRay chief = system.SetupRay(field, 0, 0, 0);
      system.TraceRay(chief, 2, nullptr, 0);
      TFileData& plane = Psf->Planes.data[f + w * fields];
      ImageCoordinates(system, chief, plane.FieldX, plane.FieldY);
      info.Discrete = TheTestImage->PsfStep;
      system.ComputeDiscrete();
      if (!Psf->Source->Compute(system, field, 0, info.MonochromeSystem ? 1 : 0) || !StillGoing()) {
        result = 0;
        break;
      }
      int x0, y0, x1, y1;
      FindPsfBounds(system.PsfRe, threshold, x0, y0, x1, y1);
      Mem<float> crop(x1 - x0 + 1, y1 - y0 + 1);
      for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) At(crop, x - x0, y - y0) = At(system.PsfRe, x, y);
      char name[32];
      std::snprintf(name, sizeof name, "psf%d.img", 100 * w + f + 101);
      plane.FileName = WorkFiles.Path(name);
      plane.CenterX = n / 2 - x0;
      plane.CenterY = n / 2 - y0;
      FindPeak(crop, &plane.PeakX, &plane.PeakY);
      plane.Discrete = float(info.Discrete);
      plane.Wavelength = float(line.Lambda);
      plane.Weight = float(line.Weight);
      if (!plane.WriteMatrix(crop)) result = 0;
    }
  info.LambdaW = lambda0;
  system.Prepare(lambda0, 1, 0);
  if (result) Psf->State = 1;
  if (ImageGauge) ImageGauge->EndAbortCheck(false);
  if (!result) {
    Psf->Planes = Mem<TFileData>();
    Psf->State = 0;
    system.PsfRe = Mem<float>();
    system.PsfIm = Mem<float>();
  }
  return result;
}

int TImageSynthesis::ResamplePsfs() {
  const Mem<TFileData>& planes = Psf->Planes;
  ResampledPsfs = Mem<TFileData>(planes.rows, planes.cols);
  const double q = GetObjectStep();
  for (int e = 0; e < planes.rows * planes.cols; ++e) {
    TFileData source = planes.data[e];
    TFileData& target = ResampledPsfs.data[e];
    target = source;
    STRING name = source.FileName;
    const std::size_t dot = name.rfind('.');
    if (dot != STRING::npos) name.resize(dot);
    target.FileName = name + ".imc";
    WorkFiles.Record(target.FileName);
    TFileData written = target;
    if (!ResamplePsf(source, written, q)) return 0;
  }
  return 1;
}

int TImageSynthesis::ResamplePsf(TFileData& source, TFileData& target, double q) {
  Mem<float> a;
  if (q <= 0 || !source.ReadMatrix(a)) return 0;
  const STRING name = target.FileName;
  target = source;
  target.FileName = name;
  target.Discrete = float(q);
  double u, v;
  MapImageToObject(0, 0, source.Discrete / ImageUnitScale(), u, v);
  const double s = std::fabs(v), r = s / q;
  const int w = OddSize(a.rows * r), h = OddSize(a.cols * r);
  const int cx = source.CenterX, cy = source.CenterY;
  const int tx = int(std::trunc(double(cx) / a.rows * w)), ty = int(std::trunc(double(cy) / a.cols * h));
  Mem<float> b(w, h);
  for (int j = 0; j < a.cols; ++j)
    for (int i = 0; i < a.rows; ++i) {
      const float value = At(a, i, j);
      if (value == 0) continue;
      if (s < q) {
        const int x = std::clamp(Round(tx + (i - cx) * r), 0, w - 1);
        const int y = std::clamp(Round(ty + (j - cy) * r), 0, h - 1);
        At(b, x, y) += value;
        continue;
      }
      // One PSF pixel over several object pixels: its value is shared among
      // them, so the PSF keeps its sum.
      const int xa = std::max(int(std::trunc(((i - cx) * s - s / 2) / q + tx)), 0);
      const int xb = std::min(int(std::trunc(((i - cx) * s + s / 2) / q + tx)), w - 1);
      const int ya = std::max(int(std::trunc(((j - cy) * s - s / 2) / q + ty)), 0);
      const int yb = std::min(int(std::trunc(((j - cy) * s + s / 2) / q + ty)), h - 1);
      if (xa > xb || ya > yb) continue;
      const float share = value / float((xb - xa + 1) * (yb - ya + 1));
      for (int y = ya; y <= yb; ++y)
        for (int x = xa; x <= xb; ++x) At(b, x, y) += share;
    }
  target.CenterX = tx;
  target.CenterY = ty;
  FindPeak(b, &target.PeakX, &target.PeakY);
  return target.WriteMatrix(b);
}

int TImageSynthesis::InterpolatePSF(Mem<float>& psf, TFileData& header, int k, double x, double y) {
  const int fields = ResampledPsfs.rows;
  if (k < 0 || k >= ResampledPsfs.cols) return 0;
  const double scale = ImageUnitScale();
  const double rho = std::hypot(x, y) * scale;
  auto node = [&](int f) -> TFileData& { return ResampledPsfs.data[f + k * fields]; };
  int nearest = -1;
  double best = 0;
  for (int f = 0; f < fields; ++f) {
    const double d = std::fabs(rho - std::hypot(node(f).FieldX, node(f).FieldY));
    if (nearest < 0 || d < best) nearest = f, best = d;
  }
  if (nearest < 0) return 0;
  const int lo = rho - std::hypot(node(nearest).FieldX, node(nearest).FieldY) < 0 ? nearest - 1 : nearest;
  const int hi = lo + 1;
  if (lo < 0 || hi >= fields) return 0;

  PsfCache& c = cache_;
  if (c.wave != k || c.lo != lo) {
    c.headerA = node(lo);
    if (!c.headerA.ReadMatrix(c.a)) return 0;
  }
  if (c.wave != k || c.hi != hi) {
    c.headerB = node(hi);
    if (!c.headerB.ReadMatrix(c.b)) return 0;
  }
  c.lo = lo, c.hi = hi, c.wave = k;

  const TFileData &A = c.headerA, &B = c.headerB;
  const double fa = std::fabs(A.FieldY), fb = std::fabs(B.FieldY);
  // A repeated or mirrored field value leaves nothing to interpolate over.
  const double t = fb != fa ? (rho - fa) / (fb - fa) : 0;
  const int xmin = std::min(-A.CenterX, -B.CenterX), ymin = std::min(-A.CenterY, -B.CenterY);
  const int xmax = std::max(c.a.rows - A.CenterX, c.b.rows - B.CenterX) - 1;
  const int ymax = std::max(c.a.cols - A.CenterY, c.b.cols - B.CenterY) - 1;
  const int w = xmax - xmin + 1, h = ymax - ymin + 1;
  if (psf.rows != w || psf.cols != h) psf = Mem<float>(w, h);
  header = A;
  header.Width = w;
  header.Height = h;
  header.CenterX = -xmin;
  header.CenterY = -ymin;
  const int dxA = A.PeakX - A.CenterX, dyA = A.PeakY - A.CenterY;
  const int dxB = B.PeakX - B.CenterX, dyB = B.PeakY - B.CenterY;
  const int px = int(std::trunc(dxA + (dxB - dxA) * t)), py = int(std::trunc(dyA + (dyB - dyA) * t));
  // Row by row, each node's row shifted into place with 0 where it has no
  // value, so the blend runs without bounds.
  std::vector<float>&ra = c.rowA, &rb = c.rowB;
  ra.resize(std::size_t(w));
  rb.resize(std::size_t(w));
  for (int yy = ymin; yy <= ymax; ++yy) {
    const float* rowA = ShiftedRow(c.a, A.CenterX + xmin + dxA - px, A.CenterY + yy + dyA - py, ra);
    const float* rowB = ShiftedRow(c.b, B.CenterX + xmin + dxB - px, B.CenterY + yy + dyB - py, rb);
    float* out = psf.data + std::size_t(yy - ymin) * std::size_t(w);
    for (int x = 0; x < w; ++x) {
      const double va = rowA[x], vb = rowB[x];
      out[x] = float(va + (vb - va) * t);
    }
  }
  return 1;
}

void TImageSynthesis::ShowTimes(int done, int total) {
  if (!ImageGauge || done <= 0) return;
  const int elapsed = int((std::uint32_t(GetTickCount()) - startTick_) / 1000);
  const int estimate = int(estimate_->Step(std::trunc(double(elapsed) / done * total)));
  char text[96];
  std::snprintf(text, sizeof text, "Image. Times: elapsed- %02d:%02d, estimated- %02d:%02d", elapsed / 60,
                elapsed % 60, estimate / 60, estimate % 60);
  ImageGauge->SetStageText(text);
}

bool TImageSynthesis::SplatPlane(int k, TTestObject& object, Mem<float>& image, int& done, int total) {
  const double s = TheTestImage->ImageField / std::max(SizeX, SizeY);
  Mem<float> psf;
  TFileData header;
  TurnedSplat splat;
  for (int r = 0; r < SizeY; ++r) {
    if (!Going(++done)) return false;
    for (int c = 0; c < SizeX; ++c) {
      const double x = (c - CenterX) * s, y = (CenterY - r) * s;
      double u, v;
      MapImageToObject(k, x, y, u, v);
      const double b = object.Brightness(k, u, v);
      if (b == 0 || !InterpolatePSF(psf, header, k, x, y)) continue;
      const double a = u == 0 && v == 0 ? 0 : std::atan2(u, -v);
      splat.Add(image.data, image.rows, SizeX, SizeY, psf, header.CenterX, header.CenterY, c, r, b, std::cos(a),
                std::sin(a));
    }
    ShowTimes(done, total);
  }
  return true;
}

int TImageSynthesis::ComputeNonIsoplanaticImage() {
  if (State == 1) return 1;
  if (FieldCount(*System) == 0) return ComputeIsoplanaticImage();
  if (!ApplyObjectPage() || !Psf || !ComputeObjectMaps()) return 0;
  TTestObject* object = CurrentObject();
  if (!object) return 0;
  TheTestImage->CustomObject = object->Name == "Custom object" ? 1 : 0;
  if (!object->Compute()) return 0;
  SizeX = object->SizeX, SizeY = object->SizeY;
  CenterX = object->CenterX, CenterY = object->CenterY;
  const int m = std::max(SizeX, SizeY);
  if (m <= 0) return 0;
  TheTestImage->ObjectStep = TheTestImage->ObjectField / m;
  if (!ComputeFieldPSFs(TheTestImage->PsfThreshold) || !ResamplePsfs()) return 0;

  double u, v;
  MapImageToObject(0, 0, ResampledPsfs.data[0].Discrete / ImageUnitScale(), u, v);
  if (std::fabs(v) / GetObjectStep() > 1.0) {
    MessageBeep(MB_OK);
    if (MessageBox(nullptr,
                   "        Size of PSF is too large!\n   Advice: calculate izoplanar image.\n\nDo you want to "
                   "continue calculating of non izoplanar image?",
                   "Warning", MB_YESNO | MB_ICONINFORMATION) == IDNO)
      return 0;
  }

  return FormNonIsoplanaticImage(*object);
}

int TImageSynthesis::FormNonIsoplanaticImage(TTestObject& object) {
  const int waves = ResampledPsfs.cols, total = SizeY * waves;
  StartGauge(total);
  startTick_ = std::uint32_t(GetTickCount());
  estimate_ = std::make_unique<TAperiodicalFilter>(1.0, 2.0);
  cache_ = PsfCache();
  Planes = Mem<TFileData>(waves, 1);
  int done = 0, finished = 0;
  for (int k = 0; k < waves; ++k) {
    // The splat's rows are padded; packed before the plane is written.
    Mem<float> image(SplatStride(SizeX), SizeY);
    if (!SplatPlane(k, object, image, done, total)) break;
    for (int y = 1; y < SizeY; ++y)
      std::copy_n(image.data + std::size_t(y) * std::size_t(image.rows), SizeX, image.data + std::size_t(y) * std::size_t(SizeX));
    char name[32];
    std::snprintf(name, sizeof name, "img%d.img", k);
    TFileData& plane = Planes.data[k];
    plane.FileName = WorkFiles.Path(name);
    plane.Wavelength = ResampledPsfs.data[k * ResampledPsfs.rows].Wavelength;
    plane.Weight = ResampledPsfs.data[k * ResampledPsfs.rows].Weight;
    plane.Width = SizeX;
    plane.Height = SizeY;
    if (!plane.Write(image.data, SizeX, SizeY)) return 0;
    ++finished;
  }
  // After Esc the planes written so far are the image.
  Planes.Resize(unsigned(finished), 1);
  State = 1;
  return 1;
}

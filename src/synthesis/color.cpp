/*
 * Turns a stack of weighted intensity planes, normally one per wavelength, into a picture of
 * displayable colour values. The plane values live in files: the first plane added fixes the
 * picture size, and ComputeColors chooses a mode and reads the planes back one or two at a time.
 * The mode fills the shared Colors matrix and then calls FinishColors, which derives a brightness
 * per pixel from the luminance and has ScaleColor write the final channels. Pixel loops run in
 * parallel blocks, and a plane that cannot be read ends the computation with 0 and leaves the
 * colours unfinished.
 */
#include "synthesis/color.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/folders.h"
#include "core/parallel.h"
#include "core/winutil.h"
#include "platform/system/clock.h"

namespace {

// Marks a pixel without light. Tests compare with LitAbove, which lies well above the marker and
// far below a logarithm of any positive float, so negative logarithms still count as lit.
constexpr float NoLight = -1e18f;
constexpr float LitAbove = -1e17f;

// The parabola through three points, whose x values must differ. For x = 1, 2, 3 and y = 1, 4, 9
// at 2.5 the terms are -0.125, 3 and 3.375, together 6.25.
float Lagrange(const float* x, const float* y, float at) {
  float sum = 0;
  for (int i = 0; i < 3; ++i) {
    float term = y[i];
    for (int j = 0; j < 3; ++j)
      if (j != i) term *= (at - x[j]) / (x[i] - x[j]);
    sum += term;
  }
  return sum;
}

void Add(COLORVECTOR& c, float v, const COLORVECTOR& by) {
  c.R += v * by.R;
  c.G += v * by.G;
  c.B += v * by.B;
}

std::size_t Count(const Mem<float>& m) { return std::size_t(m.rows) * std::size_t(m.cols); }

// Pixels per item of the parallel pixel loops.
constexpr std::size_t PixelBlock = 4096;

// Rounds up, so 4097 pixels make 2 blocks and none make 0.
int PixelBlocks(std::size_t n) { return int((n + PixelBlock - 1) / PixelBlock); }

// f(block, begin, end) over the blocks of pixels 0 .. n - 1, in parallel;
// each pixel's arithmetic stays what it is in one loop.
template <class F>
void ForPixelBlocks(std::size_t n, F&& f) {
  // The block number is right only because ranges are taken to begin at multiples of PixelBlock;
  // Reduce uses it as an index.
  ParallelRanges(n, PixelBlock, ThreadCount(),
                 [&](std::size_t begin, std::size_t end) { f(int(begin / PixelBlock), begin, end); });
}

// f runs on several threads at once, so it may write only what belongs to pixel i.
template <class F>
void ForPixels(std::size_t n, F&& f) {
  ForPixelBlocks(n, [&](int, std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) f(i);
  });
}

// The smallest and largest of a block's values, as one loop from smallest
// and largest would find them; the blocks' pairs taken in block order give
// the loop's own result.
struct Extremes {
  float smallest, largest;
};

template <class F>
Extremes Reduce(std::size_t n, Extremes start, F&& each) {
  // Blocks begin from the same start value as the final merge. That does no harm for a minimum or
  // maximum, but would count a starting sum several times. Without pixels, start comes back
  // unchanged.
  std::vector<Extremes> blocks(std::size_t(PixelBlocks(n)), start);
  ForPixelBlocks(n, [&](int b, std::size_t begin, std::size_t end) {
    Extremes e = start;  // in a register, not in a cache line the blocks share
    for (std::size_t i = begin; i < end; ++i) each(i, e);
    blocks[std::size_t(b)] = e;
  });
  for (const Extremes& e : blocks) {
    start.smallest = std::min(start.smallest, e.smallest);
    start.largest = std::max(start.largest, e.largest);
  }
  return start;
}

}  // namespace

// Returns 0 with the table's colour, or 1 with black outside the table. The halving search needs
// the wavelengths in column 0 to rise.
int TColorRGB::WavelengthToRGB(float x, COLORVECTOR& out) const {
  auto row = [&](int k) {
    out = COLORVECTOR{CieTable[k][1], CieTable[k][2], CieTable[k][3]};
    return 0;
  };
  if (x < CieTable[0][0] || x > CieTable[CieRows - 1][0]) {
    if (std::fabs(x - CieTable[0][0]) <= 1e-5f) return row(0);
    if (std::fabs(x - CieTable[CieRows - 1][0]) <= 1e-5f) return row(CieRows - 1);
    out = COLORVECTOR{};
    return 1;
  }
  int lo = 0, hi = CieRows - 1;
  while (hi - lo > 1) {
    const int mid = lo + (hi - lo) / 2;
    if (CieTable[mid][0] < x) lo = mid;
    else if (CieTable[mid][0] == x) return row(mid);
    else hi = mid;
  }
  // The parabola uses the row below x and the two after it. In the last interval there is no
  // second row after, so the window moves back by one.
  lo = std::min(lo, CieRows - 3);
  const float xs[3] = {CieTable[lo][0], CieTable[lo + 1][0], CieTable[lo + 2][0]};
  float v[3];
  for (int channel = 1; channel <= 3; ++channel) {
    const float ys[3] = {CieTable[lo][channel], CieTable[lo + 1][channel], CieTable[lo + 2][channel]};
    v[channel - 1] = Lagrange(xs, ys, x);
  }
  out = COLORVECTOR{v[0], v[1], v[2]};
  return 0;
}

// Sums that are zero or negative become the marker, which keeps them away from the logarithm in
// FinishColors.
float TColorRGB::Luminance(float r, float g, float b) const {
  const float y = r + 4.5907f * g + 0.0601f * b;
  return y > 0 ? y : NoLight;
}

// Divides by the largest channel, or by 255 with fixedMaximum, multiplies by the brightness and
// maps the result to BlackLevel..255. Without power scale and with black level 0, colour (2, 1, 0)
// at brightness 0.5 becomes (127.5, 63.75, 0).
void TColorRGB::ScaleColor(float brightness, COLORVECTOR& c, int fixedMaximum) const {
  // With the colour zeroed, a negative brightness such as NoLight cannot bring a negative base to
  // pow; the channels end at BlackLevel.
  if (brightness <= 0) c = COLORVECTOR{};
  float* channels[3] = {&c.R, &c.G, &c.B};
  for (float* ch : channels) *ch = std::max(*ch, 0.0f);
  float m = fixedMaximum ? 255.0f : std::max({0.0f, c.R, c.G, c.B});
  // A black colour would otherwise divide by zero.
  if (m < 1e-10f) m = 1;
  const float span = float(255 - BlackLevel);
  for (float* ch : channels) {
    const float s = *ch / m * brightness;
    const float v = (PowerScale ? std::pow(s, 0.3f) : s) * span + float(BlackLevel);
    *ch = std::min(v, 255.0f);
  }
}

// Hands back the previous setting so that a caller can restore it.
int TColorRGB::SetPowerScale(int on) {
  const int old = PowerScale;
  PowerScale = on;
  return old;
}

TColorImage::TColorImage(float minMicrons, float maxMicrons, float range, float pixelSize)
    : PixelSize(pixelSize), TempDir(WorkingDirectory), Range(range) {
  SetSpectralRange(minMicrons, maxMicrons, range, pixelSize);
}

TColorImage::~TColorImage() {
  Clear();
  // ColorImageGone must not attach or detach viewers here, as that would change the list while the
  // loop walks it.
  for (TColorImageViewer* v : viewers_) v->ColorImageGone();
}

void TColorImage::AttachViewer(TColorImageViewer* viewer) {
  if (std::find(viewers_.begin(), viewers_.end(), viewer) == viewers_.end()) viewers_.push_back(viewer);
}

void TColorImage::DetachViewer(TColorImageViewer* viewer) {
  viewers_.erase(std::remove(viewers_.begin(), viewers_.end(), viewer), viewers_.end());
}

void TColorImage::SetSpectralRange(float minMicrons, float maxMicrons, float range, float pixelSize) {
  MinWavelength = minMicrons * 1000;
  MaxWavelength = maxMicrons * 1000;
  Range = range;
  PixelSize = pixelSize;
}

STRING TColorImage::TemporaryName() {
  // The tick alone may repeat within a millisecond; the counter keeps names apart.
  static unsigned counter = 0;
  char name[48];
  std::snprintf(name, sizeof name, "%lu-%u.img", static_cast<unsigned long>(GetTickCount()), counter++);
  return TempDir.empty() ? STRING(name) : STRING(TempDir + "/" + name);
}

int TColorImage::AddPlane(const TFileData& plane, const Mem<float>* matrix) {
  TFileData copy = plane;
  if (matrix) {
    copy.FileName = TemporaryName();
    // Recorded before writing, so a file left behind by a failed write is on record too.
    WorkFiles.Record(copy.FileName);
    if (!copy.WriteMatrix(*matrix)) return 0;
  }
  // Width goes with rows and Height with cols. A plane that differs from the first one's size is
  // refused and the list stays as it was.
  if (Planes.rows > 0 && (copy.Width != Colors.rows || copy.Height != Colors.cols)) return 0;
  if (Planes.rows == 0) {
    const int w = std::max(copy.Width, 0), h = std::max(copy.Height, 0);
    Colors.Resize(unsigned(w), unsigned(h));
    Intensity.Resize(unsigned(w), unsigned(h));
  }
  Planes.Add(copy);
  return 1;
}

void TColorImage::Clear() {
  // Files go first, because their names are held in the planes released next.
  if (DeleteFiles)
    for (int k = 0; k < Planes.rows; ++k) DeleteFileIfExists(Planes.data[k].FileName);
  Planes.Resize(0, 0);
  Colors.Resize(0, 0);
  Intensity.Resize(0, 0);
}

int TColorImage::ReadPlane(int k, Mem<float>& values) {
  return Planes.data[k].ReadMatrix(values) && SameSize(values) ? 1 : 0;
}

int TColorImage::ComputeColors(int mode) {
  if (Planes.rows == 0) return 0;
  if (!(mode & (LineSpectrum | ContinuousSpectrum))) mode += LineSpectrum;
  // A first plane without a wavelength forces grey, whatever mode was asked for. This looks at the
  // planes as stored, before the sorting below.
  if (Planes.data[0].Wavelength == 0) mode = GrayScale + LineSpectrum;
  Mode = mode;
  const int scale = (mode & LineSpectrum) ? mode - LineSpectrum : mode - ContinuousSpectrum;
  // Rising wavelengths let ContinuousSpectra interpolate between neighbours. TV mode keeps the
  // stored order, since there the position decides the channel.
  if (scale != TVColor)
    for (int i = 0; i < Planes.rows; ++i)
      for (int j = i + 1; j < Planes.rows; ++j)
        if (Planes.data[i].Wavelength > Planes.data[j].Wavelength) std::swap(Planes.data[i], Planes.data[j]);
  switch (scale) {
    case GrayScale: return Gray();
    case NaturalColor:
      MapScale = 1;
      MapOffset = 0;
      return Spectral();
    case PseudoColor:
      if (MinWavelength != MaxWavelength) {
        // Scale and offset of the line that takes MinWavelength to 460 and MaxWavelength to 670.
        // For 400 and 800 they are 0.525 and 250: 210 + 250 = 460 and 420 + 250 = 670.
        MapScale = (670 - 460) / (MaxWavelength - MinWavelength);
        MapOffset = (MaxWavelength * 460 - MinWavelength * 670) / (MaxWavelength - MinWavelength);
      } else {
        MapScale = 0;
        // An empty range has no slope, so the constant midpoint of 460 and 670 is used.
        MapOffset = 565;
      }
      return Spectral();
    case TVColor: return TV();
    default: return 0;
  }
}

int TColorImage::Gray() {
  Colors.Fill(COLORVECTOR{});
  Intensity.Fill(0);
  Mem<float> values;
  for (int k = 0; k < Planes.rows; ++k) {
    if (!ReadPlane(k, values)) return 0;
    const float w = Planes.data[k].Weight;
    ForPixels(Count(values), [&](std::size_t i) {
      const float v = w * values.data[i];
      Intensity.data[i] += v;
      Colors.data[i].R += v;
      Colors.data[i].G += v;
      Colors.data[i].B += v;
    });
  }
  FinishColors(Colors);
  return 1;
}

int TColorImage::Spectral() {
  Colors.Fill(COLORVECTOR{});
  Intensity.Fill(0);
  // Interpolation needs a neighbour, so a single plane is treated as a line.
  const bool continuous = (Mode & ContinuousSpectrum) && Planes.rows >= 2;
  if (!(continuous ? ContinuousSpectra() : LineSpectra())) return 0;
  FinishColors(Colors);
  return 1;
}

int TColorImage::LineSpectra() {
  Mem<float> values;
  for (int k = 0; k < Planes.rows; ++k) {
    if (!ReadPlane(k, values)) return 0;
    COLORVECTOR cmf;
    // A wavelength outside the table gives black: such a plane adds to Intensity but not to
    // Colors.
    WavelengthToRGB(MapWavelength(1000 * Planes.data[k].Wavelength), cmf);
    const float w = Planes.data[k].Weight;
    ForPixels(Count(values), [&](std::size_t i) {
      const float c = w * values.data[i];
      Intensity.data[i] += c;
      Add(Colors.data[i], c, cmf);
    });
  }
  return 1;
}

// Between two neighbouring planes the spectrum is sampled every 2 nm, value
// and weight interpolated linearly. Since value = (1 - t) v1 + t v2 and the
// weight does not depend on the pixel, the samples of a pair sum to two
// colour vectors, one for each plane, computed once per pair.
int TColorImage::ContinuousSpectra() {
  Mem<float> first, second;
  if (!ReadPlane(0, first)) return 0;
  for (int k = 0; k + 1 < Planes.rows; ++k) {
    if (!ReadPlane(k + 1, second)) return 0;
    const TFileData &p1 = Planes.data[k], &p2 = Planes.data[k + 1];
    const double l1 = MapWavelength(1000 * p1.Wavelength), l2 = MapWavelength(1000 * p2.Wavelength);
    const double w1 = p1.Weight, w2 = p2.Weight;
    const bool last = k + 2 == Planes.rows;
    // Only the last pair samples its upper end. For planes at 500, 510 and 520 the first pair
    // takes 500 to 508 and the second 510 to 520, so 510 is not counted twice. The small addend
    // absorbs rounding.
    const double end = (last ? l2 : l2 - 2) + 1e-6;
    double a[3] = {}, b[3] = {};
    for (int s = 0; l1 + 2.0 * s <= end; ++s) {
      const double l = l1 + 2.0 * s;
      const double t = l2 != l1 ? (l - l1) / (l2 - l1) : 0.0;
      COLORVECTOR cmf;
      WavelengthToRGB(float(l), cmf);
      const double weight = w1 + (w2 - w1) * t;
      const double c[3] = {cmf.R, cmf.G, cmf.B};
      for (int ch = 0; ch < 3; ++ch) {
        a[ch] += weight * (1 - t) * c[ch];
        b[ch] += weight * t * c[ch];
      }
    }
    const COLORVECTOR ca{float(a[0]), float(a[1]), float(a[2])}, cb{float(b[0]), float(b[1]), float(b[2])};
    ForPixels(Count(first), [&](std::size_t i) {
      const float v1 = first.data[i], v2 = second.data[i];
      // An inner plane belongs to two pairs and therefore enters Intensity twice, the outer ones
      // once.
      Intensity.data[i] += float(w1) * v1 + float(w2) * v2;
      Add(Colors.data[i], v1, ca);
      Add(Colors.data[i], v2, cb);
    });
    // The upper plane becomes the next pair's lower one, so each file is read once.
    first.Swap(second);
  }
  return 1;
}

int TColorImage::TV() {
  if (Planes.rows != 3) return 0;
  Mem<float> values;
  for (int k = 0; k < 3; ++k) {
    if (!ReadPlane(k, values)) return 0;
    const float w = Planes.data[k].Weight;
    ForPixels(Count(values), [&](std::size_t i) {
      // Planes 0, 1 and 2 are blue, green and red. Channels are assigned, not summed, so the
      // matrix needs no clearing first.
      float& channel = k == 0 ? Colors.data[i].B : k == 1 ? Colors.data[i].G : Colors.data[i].R;
      channel = w * values.data[i];
    });
  }
  const std::size_t n = std::size_t(Colors.rows) * std::size_t(Colors.cols);
  const float largest = Reduce(n, Extremes{0, -1e20f}, [&](std::size_t i, Extremes& e) {
                          e.largest = std::max({e.largest, Colors.data[i].R, Colors.data[i].G, Colors.data[i].B});
                        }).largest;
  // A picture without a positive channel stays dark rather than divide by 0.
  const float scale = largest > 0 ? 255 / largest : 0;
  ForPixels(n, [&](std::size_t i) {
    Colors.data[i].R *= scale;
    Colors.data[i].G *= scale;
    Colors.data[i].B *= scale;
  });
  // FinishColors reads this, so it must be set before the call; the setting stays off afterwards.
  LogScale = 0;
  FinishColors(Colors);
  return 1;
}

// Works in three passes: luminance with its extremes, then the shift of logarithms to a zero
// floor, then the scaling of the colours in place.
void TColorImage::FinishColors(Mem<COLORVECTOR>& colours) const {
  const std::size_t n = std::size_t(colours.rows) * std::size_t(colours.cols);
  const bool tv = (Mode & ~(LineSpectrum | ContinuousSpectrum)) == TVColor;
  std::vector<float> lum(n);
  const Extremes range = Reduce(n, Extremes{1e10f, -1e20f}, [&](std::size_t i, Extremes& e) {
    float l = Luminance(colours.data[i].R, colours.data[i].G, colours.data[i].B);
    if (l > LitAbove && LogScale == 1) l = std::log10(l);
    if (l > LitAbove) e.smallest = std::min(e.smallest, l);
    e.largest = std::max(e.largest, l);
    lum[i] = l;
  });
  float smallest = range.smallest, largest = range.largest;
  // A positive Range fixes the floor at that many decades below the peak. With Range 1000 and a
  // peak of 5 the floor is 2; a pixel at 1.5 becomes -0.5 and is shown at the black level.
  if (LogScale == 1 && Range > 0) smallest = largest - std::fabs(std::log10(Range));
  if (LogScale == 1) {
    largest = Reduce(n, Extremes{0, -1e20f}, [&](std::size_t i, Extremes& e) {
                float& l = lum[i];
                if (l > LitAbove) l -= smallest;
                e.largest = std::max(e.largest, l);
              }).largest;
  }
  // Logarithmic pictures ignore Gain. Linear ones divide by largest / Gain, so with Gain 2 a pixel
  // at half the peak already has brightness 1.
  const float divisor = LogScale == 1 ? largest : tv ? Gain : largest / Gain;
  ForPixels(n, [&](std::size_t i) {
    float b = lum[i];
    // A picture without light (divisor 0) shows the black level throughout.
    if (b > LitAbove) b = divisor != 0 ? b / divisor : NoLight;
    // For TV the divisor is Gain itself, used as one brightness for the whole picture; the
    // channels already share the 0..255 scale, so their relative levels survive.
    if (tv) ScaleColor(divisor, colours.data[i], 1);
    else ScaleColor(b, colours.data[i], 0);
  });
}

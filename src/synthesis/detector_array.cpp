/*
 * Models detectors made of many rectangular elements, either drawing their layout as a picture or
 * reducing an image to what the elements sample. Both jobs go through ApplyScanning: with layout
 * set it makes a new n x n matrix of the elements, otherwise it rewrites the given image in place.
 * It starts with TransferFromControls, so sizes and pitches are in range before they are turned
 * into pixels. The matrix samples each element at its centre pixel, while the slide takes whole
 * rows, filtered by ScanLines first.
 */
#include "synthesis/detector_array.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/user/msgbox.h"
#include "synthesis/color.h"
#include "synthesis/color_picture.h"
#include "synthesis/plot3d.h"
#include "synthesis/detector.h"
#include "synthesis/state.h"

namespace {

float Pixel() { return float(TheTestImage->PixelSize); }
int Side() { return TheTestImage->ImageSize; }
// rows is the length of one image line here and cols the number of lines, so i runs fastest.
float& At(Mem<float>& m, int i, int j) { return m.data[std::size_t(i) + std::size_t(j) * std::size_t(m.rows)]; }

int WholePixels(float v) { return int(std::trunc(v / Pixel() + 0.5f)); }

// Row j of image becomes row from[j] of the image as it was (dark for -1).
// In place when every row taken keeps its own, else from a copy.
void TakeRows(Mem<float>& image, const std::vector<int>& from) {
  const int lines = int(from.size());
  // {1, 1, 1} works in place because row 1 stays as it is. {1, 2, 2} needs the copy: row 0 takes
  // row 1, which is itself replaced by row 2.
  const bool inPlace =
      std::all_of(from.begin(), from.end(), [&](int r) { return r < 0 || from[std::size_t(r)] == r; });
  const Mem<float> copy = inPlace ? Mem<float>() : image;
  const Mem<float>& source = inPlace ? image : copy;
  const std::size_t width = std::size_t(image.rows);
  for (int j = 0; j < lines; ++j) {
    float* row = image.data + std::size_t(j) * width;
    const int r = from[std::size_t(j)];
    if (r < 0)
      std::fill_n(row, width, 0.0f);
    else if (r != j || !inPlace)
      std::copy_n(source.data + std::size_t(r) * width, width, row);
  }
}

}  // namespace

TDetectorArray::TDetectorArray(TWindow* parent, const char* name, const char* planeName)
    : TTestObject(parent), planeName_(planeName) {
  Name = name;
}

void TDetectorArray::Setup() {
  Lz = Ly = dY0 = dZ0 = 2 * Pixel();
  // The order Lz, Ly, dY0, dZ0 must be the same as in the values table of ApplyValues, which
  // compares entry by entry.
  applied_[0] = Lz, applied_[1] = Ly, applied_[2] = dY0, applied_[3] = dZ0;
}

int TDetectorArray::Compute() {
  TransferFromControls();
  WriteRectanglePlane(*this, planeName_, Ly, Lz);
  return 1;
}

void TDetectorArray::ShowColorMap() {
  if (!TheTestImage->ColorImage) return;
  Mem<float> layout;
  // The layout goes into a local matrix, so the shared Result keeps its values here, unlike in
  // Show3DPlot.
  ApplyScanning(layout, 1);
  TColorImage& image = *TheTestImage->ColorImage;
  image.Clear();
  image.SetSpectralRange(0, 0, 0.001f, Pixel());
  TFileData plane = Planes.rows > 0 ? Planes.data[0] : TFileData();
  plane.Width = layout.rows;
  plane.Height = layout.cols;
  image.AddPlane(plane, &layout);
  image.ComputeColors(TheTestImage->ColorScale);
  int x = 0, y = 0;
  if (!NextPlace(x, y)) return;
  if (TColorPicture* picture = image.OpenPicture(TheTestImage->Owner, x, y, 256, 256, 0x90ce8000, 0))
    picture->UpdateCaption("Image: " + Name);
}

void TDetectorArray::Show3DPlot() {
  Mem<float>& result = TheTestImage->Result;
  ApplyScanning(result, 1);
  const int cells = result.rows * result.cols;
  // Elements without gaps give a layout of ones throughout; setting one pixel to 0 makes the
  // values span 0 to 1.
  if (cells > 0 && std::all_of(result.data, result.data + cells, [&](float v) { return v == result.data[0]; }))
    result.data[0] = 0;
  int x = 0, y = 0;
  if (!NextPlace(x, y)) return;
  const int w = 256 + GetSystemMetrics(SM_CYCAPTION) - GetSystemMetrics(SM_CXFRAME);
  const int h = 256 + GetSystemMetrics(SM_CYCAPTION) - GetSystemMetrics(SM_CYFRAME);
  Show3DPlotWindow(TheTestImage->Owner, ("Image: " + Name).c_str(), x, y, w, h, result.data, Side(), Pixel(), 1.0,
                   -1.0, 1, 128);
}

int TDetectorArray::ApplyValues(float limit) {
  float* values[4] = {&Lz, &Ly, &dY0, &dZ0};
  const float p = Pixel();
  bool changed = false;
  for (int k = 0; k < 4; ++k) {
    *values[k] = std::max(*values[k], p);
    // The comparison follows the raise to one pixel, so an entry below a pixel is no change when
    // one pixel is already applied.
    changed = changed || *values[k] != applied_[k];
  }
  bool clipped = false;
  for (float* size : {&Ly, &Lz})
    if (*size > limit) *size = 0.99999f * limit, clipped = true;
  if (changed || clipped) State = 0;
  for (int k = 0; k < 4; ++k) applied_[k] = *values[k];
  return clipped ? 0 : 1;
}

TDetectorMatrix::TDetectorMatrix(TWindow* parent) : TDetectorArray(parent, "Matrix", "d_matr") {}

int TDetectorMatrix::TransferFromControls() {
  const float p = Pixel();
  // The gap check sees the values as they will be, below a pixel raised.
  if (std::max(Ly, p) > std::max(dY0, p) || std::max(Lz, p) > std::max(dZ0, p)) {
    MessageBox(nullptr, "Gap between elements should be greate or equal 0", "Warning", MB_OK | MB_ICONEXCLAMATION);
    // Only the pitch that is too small follows its element.
    if (Ly > dY0) dY0 = Ly;
    if (Lz > dZ0) dZ0 = Lz;
  }
  // The pitches are repaired before this call, so they are recorded as applied and the next
  // transfer, such as the one in ApplyScanning, does not warn again.
  return ApplyValues(float(Side()) * p);
}

void TDetectorMatrix::ApplyScanning(Mem<float>& image, int layout) {
  TransferFromControls();
  const int n = Side();
  const float p = Pixel();
  float gy = (dY0 - Ly) / p, gz = (dZ0 - Lz) / p;
  if (gy < 0) dY0 = Ly, gy = 0;
  if (gz < 0) dZ0 = Lz, gz = 0;
  gy = std::trunc(gy + 0.5f), gz = std::trunc(gz + 0.5f);
  const float sy = gy * p + Ly, sz = gz * p + Lz, length = float(n) * p;
  // There are ny + 1 by nz + 1 elements, centred as a group. With p = 1, n = 16, Ly = 2 and dY0 =
  // 4.4 the gap rounds to 2 and the pitch is 4, so ny = 4, the centres are 0, 4, 8, 12 and 16, and
  // the spans are [0, 1), [3, 5), [7, 9), [11, 13) and [15, 16).
  const int ny = int(std::trunc(length / sy)), nz = int(std::trunc(length / sz));
  // The pixel spans [lo, hi) of the elements across (columns) and along.
  auto spans = [&](float margin, float pitch, float half, int count) {
    std::vector<std::pair<int, int>> span(std::size_t(count) + 1);
    for (int k = 0; k <= count; ++k) {
      const float centre = margin + float(k) * pitch;
      span[std::size_t(k)] = {std::max(int(std::trunc((centre - half) / p)), 0),
                              std::min(int(std::trunc((centre + half) / p)), n)};
    }
    return span;
  };
  const auto columns = spans((length - float(nz) * sz) / 2, sz, Lz / 2, nz);
  const auto rows = spans((length - float(ny) * sy) / 2, sy, Ly / 2, ny);
  // Each element's value, from its centre pixel of the image as it was.
  const std::size_t across = columns.size();
  std::vector<float> value(across * rows.size(), 1.0f);
  if (layout) {
    image = Mem<float>(n, n);
  } else {
    // The samples must be read before the fill below, which overwrites the same matrix.
    for (std::size_t l = 0; l < rows.size(); ++l)
      for (std::size_t k = 0; k < across; ++k) {
        const auto [i0, i1] = columns[k];
        const auto [j0, j1] = rows[l];
        if (i0 < i1 && j0 < j1) value[k + l * across] = At(image, (i0 + i1) / 2, (j0 + j1) / 2);
      }
  }
  // Row by row: an element's band of rows repeats its first row, and the
  // rows between bands are dark. Where neighbours' spans meet in a pixel,
  // the later element's value stays there.
  const std::size_t width = std::size_t(image.rows);
  float* data = image.data;
  auto row = [&](int j) { return data + std::size_t(j) * width; };
  int next = 0;
  for (std::size_t l = 0; l < rows.size(); ++l) {
    const auto [j0, j1] = rows[l];
    if (j0 >= j1) continue;
    for (int j = next; j < j0; ++j) std::fill_n(row(j), width, 0.0f);
    std::fill_n(row(j0), width, 0.0f);
    for (std::size_t k = 0; k < across; ++k) {
      const auto [i0, i1] = columns[k];
      if (i0 < i1) std::fill(row(j0) + i0, row(j0) + i1, value[k + l * across]);
    }
    for (int j = j0 + 1; j < j1; ++j) std::copy_n(row(j0), width, row(j));
    // Bands can share a row, so next must not move backwards, or rows already filled would be
    // darkened.
    next = std::max(next, j1);
  }
  for (int j = next; j < image.cols; ++j) std::fill_n(row(j), width, 0.0f);
}

TDetectorSlide::TDetectorSlide(TWindow* parent, const char* name) : TDetectorArray(parent, name, "d_slide") {}

int TDetectorSlide::TransferFromControls() { return ApplyValues(ElementLimit()); }

void TDetectorSlide::ApplyScanning(Mem<float>& image, int layout) {
  TransferFromControls();
  const int n = Side(), c = n / 2;
  const int pY = WholePixels(dY0), pZ = WholePixels(dZ0), nY = WholePixels(Ly), nZ = WholePixels(Lz);
  // dY0 is at least one pixel after the transfer, so pY is not 0. The 4 extra elements carry the
  // row past both borders: n = 256 and pY = 20 give 16 elements with centres from -32 to 268.
  const int hpZ = pZ / 2, hnY = nY / 2, hnZ = nZ / 2, count = n / pY + 4;
  // Elements of one column lie 2 pY apart and the two columns pZ apart. Edges get their half
  // values only when such neighbours do not overlap.
  const bool markY = 2 * pY >= nY, markZ = pZ >= nZ;
  if (layout) image = Mem<float>(n, n);
  // Sampling: the image row each output row takes (-1: dark), a later
  // element's over an earlier one's, after the scanner's filter.
  std::vector<int> from(layout ? 0 : std::size_t(std::max(image.cols, 0)), -1);
  for (int k = -(count / 2); k <= count / 2 - 1; ++k) {
    const bool odd = k % 2 != 0;
    // Odd elements form the left column and even ones the right: with c = 128, pZ = 10 and nZ = 4
    // they cover 121 to 125 and 131 to 135, both ends included.
    int i0 = odd ? c - hpZ - hnZ : c + hpZ - hnZ, i1 = i0 + nZ;
    if (i1 < 0 || i0 > n - 1) continue;
    i0 = std::max(i0, 0), i1 = std::min(i1, n - 1);
    const int r = k * pY + c;
    int j0 = r - hnY, j1 = j0 + nY;
    float a = 0.5f, b = 0.5f;
    if (j0 < 0) j0 = 0, a = 1.0f;
    if (j0 > n - 1) continue;
    if (j1 >= n) j1 = n - 1, b = 1.0f;
    if (j1 < 0) continue;
    if (!layout) {
      if (r < 0 || r > n - 1) continue;
      // With r = 128 and nY = 10, rows 123 to 132 all take row 128.
      for (int j = j0; j < j1; ++j) from[std::size_t(j)] = r;
      continue;
    }
    for (int j = j0; j <= j1; ++j)
      for (int i = i0; i <= i1; ++i) At(image, i, j) = 1.0f;
    if (markY)
      for (int i = i0; i <= i1; ++i) At(image, i, j0) = a, At(image, i, j1) = b;
    // The edge facing the other column gets 0.5 and the outer one 1. This runs after the row
    // edges, so it decides the corner pixels.
    if (markZ)
      for (int j = j0; j <= j1; ++j) At(image, i0, j) = odd ? 1.0f : 0.5f, At(image, i1, j) = odd ? 0.5f : 1.0f;
  }
  if (layout) return;
  // The scanner's filter on the rows taken only.
  std::vector<int> taken;
  for (int r : from)
    if (r >= 0) taken.push_back(r);
  std::sort(taken.begin(), taken.end());
  taken.erase(std::unique(taken.begin(), taken.end()), taken.end());
  // The filter must run before TakeRows, while the sampled rows still stand at their own places.
  ScanLines(image, taken);
  TakeRows(image, from);
}

TDetectorSingleLine::TDetectorSingleLine(TWindow* parent) : TDetectorSlide(parent, "Single line") {}

void TDetectorSingleLine::Setup() {
  TDetectorSlide::Setup();
  dZ0 = 0;
}

int TDetectorSingleLine::TransferFromControls() {
  const int result = TDetectorSlide::TransferFromControls();
  // ApplyValues has raised the 0 to one pixel and recorded that, so on later calls this reset does
  // not count as a change. With dZ0 = 0 both columns of the slide fall on the same place and form
  // one line.
  dZ0 = 0;
  return result;
}

int TDetectorSingleLine::TransferToControls() {
  dZ0 = 0;
  return 1;
}

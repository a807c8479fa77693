/*
 * Turns a radial frequency response read from a file into detector apertures. One class tabulates
 * G against F, samples it on the image's frequency grid and transforms it to a normalised impulse
 * response. The other multiplies that plane's spectrum by the matrix element's spectrum and
 * transforms the product, so the matrix and transformer objects it points to must both have
 * written their planes first. The table and dF are shared state that a successful read replaces.
 */
#include "synthesis/detector_transformer.h"

#include <algorithm>
#include <cmath>

#include "core/fft.h"
#include "core/read1nf.h"
#include "platform/user/msgbox.h"
#include "synthesis/detector.h"
#include "synthesis/detector_array.h"
#include "synthesis/imagemath.h"
#include "synthesis/state.h"

namespace {

// For 500 pixels of size 0.02 the image is 10 wide and the step is 0.1.
float GridStep() { return float(1.0 / (TheTestImage->ImageSize * TheTestImage->PixelSize)); }

}  // namespace

TDetectorOpticalTransformer::TDetectorOpticalTransformer(TWindow* parent) : TTestObject(parent) {
  Name = "Optical transformer";
}

int TDetectorOpticalTransformer::TransferToControls() {
  dF = GridStep();
  return 1;
}

int TDetectorOpticalTransformer::ReadData() {
  Mem<float> f(OtdCapacity, 1), g(OtdCapacity, 1);
  // The grid's own step stands unless the file supplies dF.
  float step = GridStep();
  TRead1NF reader;
  if (!reader.Open(FileName, 0)) return 0;
  reader.BindFloat("dF", &step);
  reader.BindFloat2("F", "G", f, g);
  reader.Read(0);
  reader.Close();
  // From the top down to the last non-zero G, the largest F met.
  int last = -1, kmax = 0;
  float largest = 0;
  for (int k = OtdCapacity - 1; k >= 0; --k) {
    if (f.data[k] > largest) largest = f.data[k], kmax = k;
    if (g.data[k] != 0) {
      last = k;
      break;
    }
  }
  if (last < 0) return 0;
  // With F given, the table ends at its largest F. Without it, kmax stays 0 and one row is kept
  // past the last non-zero G: last = 4 gives m = 6, so the response falls linearly to 0.
  const int m = std::min(kmax >= 1 ? kmax + 1 : last + 2, OtdCapacity);
  f.Resize(unsigned(m), 1);
  g.Resize(unsigned(m), 1);
  if (largest == 0)
    for (int k = 0; k < m; ++k) f.data[k] = float(k) * step;
  // The members change only here, so a failed read keeps the previous table.
  FTable.Swap(f);
  GTable.Swap(g);
  dF = step;
  return 1;
}

float TDetectorOpticalTransformer::Response(float rho) const {
  const float* F = FTable.data;
  const float* G = GTable.data;
  const int m = FTable.rows;
  // The first F above rho, whatever order the file gave: F[k - 1] <= rho
  // < F[k] then always holds, so the step never divides by zero.
  const int k = int(std::find_if(F, F + m, [rho](float f) { return f > rho; }) - F);
  // This test must come first: an empty table gives k = m = 0 and returns before G[0] is touched.
  // With F = 0, 10, 20 and G = 1, 0.5, 0, rho = 15 finds k = 2 and yields 0.25.
  if (k == m) return 0;
  if (k == 0) return G[0];
  // In double: the difference of two far-apart floats stays finite.
  return float(G[k - 1] + (double(G[k]) - G[k - 1]) * (double(rho) - F[k - 1]) / (double(F[k]) - F[k - 1]));
}

int TDetectorOpticalTransformer::Compute() {
  if (!ReadData()) {
    MessageBeep(MB_OK);
    return 0;
  }
  const int n = TheTestImage->ImageSize, c = n / 2;
  Mem<float> re(n, n), im(n, n);
  for (int s = 0; s < n; ++s)
    for (int r = 0; r < n; ++r) {
      const float fr = float(r - c) * dF, fs = float(s - c) * dF;
      re.data[std::size_t(r) + std::size_t(s) * std::size_t(n)] = Response(std::sqrt(fs * fs + fr * fr));
    }
  // Zero frequency sits at index c rather than 0. That only adds a phase to the transform, which
  // the magnitude taken below discards.
  FFT2D(n, n, re.data, im.data, 1);
  SwapHalves2D(n, n, re.data);
  SwapHalves2D(n, n, im.data);
  float largest = 0;
  const std::size_t cells = std::size_t(n) * std::size_t(n);
  for (std::size_t k = 0; k < cells; ++k) {
    re.data[k] = std::sqrt(re.data[k] * re.data[k] + im.data[k] * im.data[k]);
    largest = std::max(largest, re.data[k]);
  }
  // An all-zero response would otherwise divide by zero.
  if (largest == 0) largest = 1;
  for (std::size_t k = 0; k < cells; ++k) re.data[k] /= largest;
  NameDetectorPlane(*this, "d_trans");
  if (!Planes.data[0].WriteMatrix(re)) return 0;
  State = 1;
  return 1;
}

TDetectorMatrixTransformer::TDetectorMatrixTransformer(TWindow* parent, TDetectorMatrix* matrix,
                                                       TDetectorOpticalTransformer* transformer)
    : TTestObject(parent), Matrix(matrix), Transformer(transformer) {
  Name = "Matrix & Transformer";
}

int TDetectorMatrixTransformer::Compute() {
  Matrix->TransferFromControls();
  Transformer->ReadData();
  Matrix->Compute();
  NameDetectorPlane(*this, "d_m_tran");
  if (!Matrix->ComputeSpectrum() || !Transformer->ComputeSpectrum()) return 0;
  const int n = TheTestImage->ImageSize;
  Mem<float> re(n, n), im(n, n), a, b;
  Matrix->OpenSpectrumFile(0);
  Transformer->OpenSpectrumFile(0);
  for (int i = 0; i < n; ++i) {
    Matrix->ReadSpectrumRow(0, a, i);
    Transformer->ReadSpectrumRow(0, b, i);
    for (int j = 0; j < n; ++j) {
      // A spectrum row holds n real parts followed by n imaginary parts.
      const float ar = a.data[j], ai = a.data[n + j], br = b.data[j], bi = b.data[n + j];
      const std::size_t at = std::size_t(j) + std::size_t(i) * std::size_t(n);
      // Complex product: (1 + 2i)(3 + 4i) gives re = -5 and im = 10.
      re.data[at] = ar * br - ai * bi;
      im.data[at] = ar * bi + ai * br;
    }
  }
  Matrix->CloseSpectrumFile(0);
  Transformer->CloseSpectrumFile(0);
  FFT2D(n, n, re.data, im.data, 1);
  SwapHalves2D(n, n, re.data);
  return Planes.data[0].WriteMatrix(re);
}

void TDetectorMatrixTransformer::ApplyScanning(Mem<float>& image, int layout) { Matrix->ApplyScanning(image, layout); }

// The optical-transformer detectors: a transformer given by its radial
// frequency response G(F) in an ".otd" file, whose aperture plane is the
// normalised magnitude of its impulse response, and the matrix behind such
// a transformer.
#pragma once

#include "synthesis/testobject.h"

class TDetectorMatrix;

// Values of F and G an ".otd" file can give.
constexpr int OtdCapacity = 1000;

class TDetectorOpticalTransformer : public TTestObject {
 public:
  explicit TDetectorOpticalTransformer(TWindow* parent);
  // Reads FileName: "dF", "F" and "G" (at most OtdCapacity values each),
  // the table cut after its last non-zero G (with one zero row) or its
  // largest F; F = i dF when the file gives none. 0 when the file cannot
  // be read or gives no non-zero G.
  int ReadData();
  int TransferFromControls() override { return ReadData(); }
  // dF of the grid, 1 / (N PixelSize).
  int TransferToControls() override;
  // "d_trans.img": the impulse response's magnitude, peak 1, centred.
  int Compute() override;
  // A transformer does not scan.
  void ApplyScanning(Mem<float>&, int) override {}
  // G at spatial frequency rho: linear between the table's rows, G[0]
  // below its first F, 0 from its last F on.
  float Response(float rho) const;

  Mem<float> FTable, GTable;
  float dF = 0;
  STRING FileName = "Untitled";
};

class TDetectorMatrixTransformer : public TTestObject {
 public:
  TDetectorMatrixTransformer(TWindow* parent, TDetectorMatrix* matrix, TDetectorOpticalTransformer* transformer);
  // "d_m_tran.img": the matrix element convolved with the transformer's
  // response (the real part). 1; 0 when a spectrum cannot be made.
  int Compute() override;
  // The matrix's sampling.
  void ApplyScanning(Mem<float>& image, int layout) override;

  TDetectorMatrix* Matrix;
  TDetectorOpticalTransformer* Transformer;
};

// The array detectors: the matrix, the double line and the single line.
// Their aperture plane is one rectangular element; their scanning samples
// the convolved image element by element (the matrix) or records each
// line element's row while the image is scanned across it (the lines).
// With the layout flag set, scanning draws the element layout instead.
#pragma once

#include "synthesis/testobject.h"

class TDetectorArray : public TTestObject {
 public:
  TDetectorArray(TWindow* parent, const char* name, const char* planeName);
  // The page's set-up: every size and pitch two pixels.
  virtual void Setup();
  // The rectangle rule with Ly, Lz.
  int Compute() override;
  // The element layout (scanning with the layout flag) as a picture and as
  // a surface plot; the planes stay as they are.
  void ShowColorMap() override;
  void Show3DPlot() override;

  float Lz = 0, Ly = 0;    // element extent across (columns) and along (rows)
  float dY0 = 0, dZ0 = 0;  // centre-to-centre distances

 protected:
  // Sizes below a pixel raised to it; a change marks the detector not
  // computed; an element above limit clipped to 0.99999 of it (0 then).
  int ApplyValues(float limit);

 private:
  const char* planeName_;
  float applied_[4] = {0, 0, 0, 0};
};

class TDetectorMatrix : public TDetectorArray {
 public:
  explicit TDetectorMatrix(TWindow* parent);
  // As the array's, with the whole image as the limit; an element larger
  // than its pitch is warned about and that pitch becomes its size.
  int TransferFromControls() override;
  // Every element holds the image's value at its centre pixel.
  void ApplyScanning(Mem<float>& image, int layout) override;
};

class TDetectorSlide : public TDetectorArray {
 public:
  explicit TDetectorSlide(TWindow* parent, const char* name = "Double line");
  int TransferFromControls() override;
  // The scanner's filter, then each element's rows take its centre row.
  void ApplyScanning(Mem<float>& image, int layout) override;
};

// A double line whose two lines coincide: dZ0 stays 0.
class TDetectorSingleLine : public TDetectorSlide {
 public:
  explicit TDetectorSingleLine(TWindow* parent);
  void Setup() override;
  int TransferFromControls() override;
  int TransferToControls() override;
};

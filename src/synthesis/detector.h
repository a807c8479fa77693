// The detectors without their dialogs: "None" and the single round and
// rectangular elements, each with its aperture plane (the element's
// sensitivity on the image grid, centred on pixel (N/2, N/2)), and the
// white noise the image computation adds.
#pragma once

#include "synthesis/testobject.h"

// The detector that is not there: it never has planes (State -1).
class TDetectorNone : public TTestObject {
 public:
  explicit TDetectorNone(TWindow* parent);
  int Compute() override;
};

// The largest element size, 0.99999 of which a larger one is clipped to:
// 0.8 of the image width, in single precision.
float ElementLimit();

// Names the detector's one plane name + ".img" and its spectrum name + ".spc"
// in the working folder.
void NameDetectorPlane(TTestObject& detector, const char* name);

// The rectangle rule: the plane name + ".img" (spectrum name + ".spc"), 1
// where |u| <= lz/2 and |v| <= ly/2, as the detector's one plane.
void WriteRectanglePlane(TTestObject& detector, const char* name, float ly, float lz);

class TDetectorRound : public TTestObject {
 public:
  explicit TDetectorRound(TWindow* parent);
  // The page's set-up: a diameter of one pixel.
  void Setup();
  // A changed diameter marks the detector not computed; one above the limit
  // is clipped.
  int TransferFromControls() override;
  // The aperture plane "d_round.img": 1 where u^2 + v^2 <= (Diameter/2)^2.
  int Compute() override;

  float Diameter = 0;  // mm (mrad for an image at infinity)

 private:
  float applied_ = 0;
};

class TDetectorRectangle : public TTestObject {
 public:
  explicit TDetectorRectangle(TWindow* parent);
  // The page's set-up: 2 x 2 pixels.
  void Setup();
  // As the round one; 0 when a side was clipped.
  int TransferFromControls() override;
  // The aperture plane "d_rect.img": 1 where |u| <= Lz/2 and |v| <= Ly/2.
  int Compute() override;

  float Lz = 0;  // horizontal extent (columns)
  float Ly = 0;  // vertical extent (rows)

 private:
  float applied_[2] = {0, 0};
};

// White noise of the shared detector record: with type 1 and a ratio other
// than 0, RandomGauss(0, ratio x largest) added to every pixel of plane.
void AddWhiteNoise(Mem<float>& plane, double largest);

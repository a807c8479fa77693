// The image-synthesis folder's computing half: which test object, PSF page
// and detector take part, the image computation ("img%d.img", one plane per
// PSF plane) and the relation between the object's size and the image
// extent. The folder's window derives from it and fills in its pages.
#pragma once

#include "synthesis/objects.h"
#include "synthesis/testobject.h"

class TOpticalSystem;
class TTestPSF;

class TImageSynthesis : public TTestObject {
 public:
  TImageSynthesis(TWindow* parent, TOpticalSystem* system);

  // The image of the current test object: traced by the first surface, or
  // by the isoplanatic or the non-isoplanatic method. 1 on success.
  int Compute() override;
  // Object and PSF spectra multiplied (and the detector's), transformed
  // back, clipped at 0, scaled, with noise and scanning, plane by plane.
  int ComputeIsoplanaticImage();
  // The method for PSFs that vary over the field; none here.
  virtual int ComputeNonIsoplanaticImage() { return 0; }
  // The object page's values passed on; 0 refuses (the shared Size not
  // positive).
  virtual int ApplyObjectPage();

  // ObjectSize from Size. 0, with ObjectSize unchanged, when the system's
  // first-order data give a zero divisor.
  int UpdateObjectSize();
  // ObjectSize from the object page, then Size and PixelSize; a pixel size
  // changed by more than 0.1 % marks every result not computed. 0, with
  // Size and PixelSize unchanged, on a zero divisor.
  int UpdateImageGeometry();
  // The folder, the current object, the PSF page, the current detector and
  // the energy page not computed.
  void InvalidateAll();

  TTestObject* CurrentObject() const;

  TOpticalSystem* System;
  ObjectPageData Page;
  TTestObject* Objects[6] = {};  // the object page's test objects in list order
  TTestPSF* Psf = nullptr;
  TTestObject* Detector = nullptr;  // the current detector; null counts as "None"
  TTestObject* SettingsPage = nullptr;
  TTestObject* EnergyPage = nullptr;

 private:
  bool DetectorTakesPart() const;
  int TraceFirstSurface();
};

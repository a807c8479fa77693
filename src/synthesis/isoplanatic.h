// The image-synthesis folder's computing half: which test object, PSF page
// and detector take part, the image computation ("img%d.img", one plane per
// PSF plane) and the relation between the object's size and the image
// extent. The folder's window derives from it and fills in its pages.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "synthesis/filter.h"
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
  // The image pixel by pixel with PSFs that vary over the field: PSFs at
  // the system's field values, resampled to the object step, interpolated
  // for each pixel's distance from the axis and turned to its azimuth. The
  // isoplanatic method when the system has no field values. 1 on success,
  // also after Esc (the planes finished are kept); 0 on failure.
  int ComputeNonIsoplanaticImage();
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

  // The object and image extents and, per wavelength, the 11 x 11 maps from
  // the image side to the object side, traced through the reversed system.
  // 0 when the reversed system has no field.
  int ComputeObjectMaps();
  // One cropped PSF per field value and wavelength ("psf%d.img", 100 w + f
  // + 101) into the PSF page's planes (fields x wavelengths); reused while
  // the page holds them. 0 on a failed PSF or Esc.
  int ComputeFieldPSFs(double threshold);
  // Every field PSF resampled to the object step into its ".imc" file.
  int ResamplePsfs();
  int ResamplePsf(TFileData& source, TFileData& target, double objectStep);
  // ObjectField / the larger side of the current object.
  double GetObjectStep() const;
  // The object point (sagittal, meridional) that the system images at image
  // point (x, y) (field unit of the reversed system), for wavelength k.
  void MapImageToObject(int k, double x, double y, double& u, double& v) const;
  // The PSF for image point (x, y): the two field nodes about its distance
  // from the axis interpolated, their peaks brought together. 0 (no light)
  // outside the nodes.
  int InterpolatePSF(Mem<float>& psf, TFileData& header, int k, double x, double y);
  // The image planes "img%d.img" of object from the maps and the resampled
  // PSFs, one per wavelength column of ResampledPsfs, with the time line on
  // the gauge; 1, also after Esc.
  int FormNonIsoplanaticImage(TTestObject& object);
  // Image-plane units (mrad at infinity, else mm) per unit of image
  // coordinate, the reversed system's field unit.
  double ImageUnitScale() const;

  TOpticalSystem* System;
  ObjectPageData Page;
  TTestObject* Objects[6] = {};  // the object page's test objects in list order
  TTestPSF* Psf = nullptr;
  TTestObject* Detector = nullptr;  // the current detector; null counts as "None"
  TTestObject* SettingsPage = nullptr;
  TTestObject* EnergyPage = nullptr;

  Mem<TFileData> ResampledPsfs;            // fields x wavelengths, ".imc"
  std::vector<Mem<float>> ObjectMapY, ObjectMapZ;  // 11 x 11 per wavelength, first index x

 private:
  // The two resampled PSFs read last, for the pixels that follow.
  struct PsfCache {
    int lo = -1, hi = -1, wave = -1;
    Mem<float> a, b;
    TFileData headerA, headerB;
    std::vector<float> rowA, rowB;  // a row of each, shifted into the blend
  };
  bool FieldPsfsOnDisk(int fields, int waves) const;
  // One wavelength's image into image, whose rows may be longer than SizeX;
  // false after Esc.
  bool SplatPlane(int k, TTestObject& object, Mem<float>& image, int& done, int total);
  void ShowTimes(int done, int total);
  PsfCache cache_;
  std::uint32_t startTick_ = 0;
  std::unique_ptr<TAperiodicalFilter> estimate_;

  bool DetectorTakesPart() const;
  int TraceFirstSurface();
};

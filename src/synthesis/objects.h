// The test objects of image synthesis, their computing halves: the radial
// and the square mira, the diffraction point ("Disk") and the first surface
// as a source. Each draws its object plane "obj.img" and answers its
// brightness at object-plane points; the first surface also traces its own
// image. The pages' dialogs bind to the fields here.
#pragma once

#include <string>

#include "synthesis/testobject.h"

class TCurrentRay;
class TImageSynthesis;
class TOpticalSystem;

// The values of the object page that the test objects and the size relation
// read: the index of the current test object (0 "Disk", 1 "Radial mira",
// 2 "Square mira", 3 "Custom bitmap", 4 "1st surface as source", 5 "Light
// source"), the "Size" field and the disk page's "Field". The unit, the
// space and the distance are those of the shared state.
struct ObjectPageData {
  int TypeIndex = 1;
  double SizeValue = 0;
  double PointField = 0;
};

// Replaces the object's plane and spectrum lists by the single object plane
// "obj.img" and its spectrum "obj.spc" in the working folder (wavelength 0,
// weight 1).
void PrepareObjectPlane(TTestObject& object);

// Whether a point at angle a (radians, counter-clockwise from +x) lies in a
// bright sector of a star of n bright sectors, the first centred on +x.
bool InBrightSector(double a, int n);

class TRadialMira : public TTestObject {
 public:
  explicit TRadialMira(TWindow* parent);
  // A changed stroke count marks the object not computed; a count of 0 or
  // less becomes 1.
  int TransferFromControls() override;
  double Brightness(int plane, double x, double y) override;
  int Compute() override;

  int StrokeCount = 20;

 private:
  int applied_ = 20;
};

class TSquareMira : public TTestObject {
 public:
  explicit TSquareMira(TWindow* parent);
  // Groups and minimum strokes below 1 become 1, a maximum below the
  // minimum is raised to it; a change marks the object not computed.
  int TransferFromControls() override;
  double Brightness(int plane, double x, double y) override;
  int Compute() override;

  int GroupsInRow = 1;
  int StrokesMin = 10;
  int StrokesMax = 10;

 private:
  int applied_[3] = {1, 10, 10};
};

// The disk: a small uniformly bright disk of PointDiameter (mm of the image
// grid) for the isoplanatic method, rings and a dot for the other.
class TDiffractionPoint : public TTestObject {
 public:
  TDiffractionPoint(TWindow* parent, ObjectPageData* page, TImageSynthesis* folder);
  // The page's set-up: a diameter of a tenth of the image width.
  void Setup();
  // The diameter from the page's "Size" (in object units) and its "Field".
  int TransferFromControls() override;
  int TransferToControls() override;
  double Brightness(int plane, double x, double y) override;
  int Compute() override;

  double PointDiameter = 0;
  double PointSizeValue = 0;
  ObjectPageData* Page;
  TImageSynthesis* Folder;

 private:
  double DefaultDiameter() const;
};

// How the first surface traces one ray: set up from the field and pupil
// values and traced; 1 when it passed, its landing point in ray.
class RayTracer {
 public:
  virtual ~RayTracer() = default;
  virtual int Trace(TOpticalSystem& system, double fieldY, double fieldZ, double pupilY, double pupilZ,
                    TCurrentRay& ray);
};

// The ray tracer the first surface uses unless it is given another.
RayTracer& DefaultRayTracer();

class T1stSurface : public TTestObject {
 public:
  T1stSurface(TWindow* parent, TOpticalSystem* system);
  // Takes the scale as the plot scale and marks the object not computed.
  int TransferFromControls() override;
  // The clear aperture of surface 0 as the object plane.
  int Compute() override;
  // The image by random rays from the aperture through the entrance pupil,
  // one plane "img%d.img" per wavelength; 1, also when stopped by Esc.
  int TraceImage();

  int RayCount = 10000;
  double ScaleFactor = 1.0;
  TOpticalSystem* System;
  RayTracer* Tracer;

 private:
  // One wavelength's plane into image; false when Esc stopped the trace.
  bool TracePlane(Mem<float>& image, double weight, int& done, int total);
};

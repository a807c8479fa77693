// The one shared state of image synthesis: the image grid, the object and
// image extent, the method, the colour scale and the place of the next
// picture window. Reached through TheTestImage while a folder or the PSF
// window that made it is open.
#pragma once

#include "core/mem.h"
#include "platform/system/win32types.h"

class TWindow;
class TColorImage;
class TColorPicture;
class TOpticalSystem;

class TTestImage {
 public:
  TTestImage() = default;
  ~TTestImage();
  TTestImage(const TTestImage&) = delete;
  TTestImage& operator=(const TTestImage&) = delete;

  // Takes the system's sampling for image synthesis: keeps Nd, Discrete and
  // Difrac for the way back, sets Nd 256 and the recommended Discrete and
  // Difrac, and sizes the image grid from them.
  void SetupFromSystem(TOpticalSystem& system);
  // The top-left corner of the next picture or plot window: beside the
  // owner's window rectangle, stepping by the caption height over six places.
  POINT NextWindowPlace(const RECT& owner, int captionHeight);

  int ImageSize = 128;
  int SavedNd = 128;
  double PsfStep = 0;
  double PixelSize = 0;
  double PlotScale = 1.0;
  int SavedDifrac = 0;
  double Size = 0;
  double ObjectSize = 0;
  double ObjectField = 0;
  double ObjectHalfField = 0;
  double ObjectStep = 0;
  double ImageField = 0;
  double ImageHalfField = 0;
  double FieldGridStep = 0;
  float PsfThreshold = 0.001f;
  int Real = 0;
  int CustomObject = 0;
  int Units = 0;
  int ObjectSpace = 0;
  double Distance = 1000.0;
  int ColorScale = 17;
  int CascadeIndex = 0;
  int PictureFlagA = 1, PictureFlagB = 1;
  double PictureValueC = 0.0;
  Mem<float> Result;
  TWindow* Owner = nullptr;
  TColorImage* ColorImage = nullptr;  // owned
  TColorPicture* LastPicture = nullptr;
};

extern TTestImage* TheTestImage;

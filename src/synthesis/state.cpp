/*
 * Keeps the image grid shared by image synthesis: saves the system's sampling, then overwrites it
 * with a 256-point one, so a repeated call would save the replaced values. It also hands out
 * cascading window places.
 */
#include "synthesis/state.h"

#include "model/document.h"
#include "synthesis/color.h"

TTestImage* TheTestImage = nullptr;

TTestImage::~TTestImage() { delete ColorImage; }

void TTestImage::SetupFromSystem(TOpticalSystem& system) {
  TOpticalSystemInformation& info = system.Info;
  SavedNd = info.Nd;
  PsfStep = PixelSize = info.Discrete;
  SavedDifrac = info.Difrac;
  Distance = 1000.0;
  info.Nd = 256;
  double discrete = info.Discrete;
  int difrac = info.Difrac;
  TSystemImage::CalcRecommendedDiscrete(system, &discrete, &difrac, 0);
  info.Discrete = discrete;
  info.Difrac = difrac;
  PixelSize = difrac ? discrete : 10 * discrete;
  ImageSize = info.Nd;
  Size = ImageSize * PixelSize;
}

POINT TTestImage::NextWindowPlace(const RECT& owner, int captionHeight) {
  const POINT place{owner.right + captionHeight * CascadeIndex, owner.top + captionHeight * CascadeIndex};
  // Index 5 wraps to 0; with a caption height of 20 the offsets run from 0 to 100.
  if (++CascadeIndex > 5) CascadeIndex = 0;
  return place;
}

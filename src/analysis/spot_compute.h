#pragma once
// The spot diagram's computation: evenly sampled pupil rays for every
// beam, traced at every wavelength, their offsets from the chief ray, the
// common extents and the geometry of the picture. Headless: the window
// draws what this gives.

#include <string>
#include <vector>

#include "core/dpoint.h"

class TOpticalSystem;
class TSystemImage;
class TBeamsPar;
struct TSpotDiagramPar;

// The spots of one beam: x sagittal offset, y meridional offset, z the
// colour value of the ray's wavelength (0 to 1).
struct TRayCollection {
    std::vector<DPOINT3> Spots;
};

// The rings of rays per beam for a requested number: the next square.
int PupilRayCount(int requested);
// The beam set cleared and given one beam per field value, each with the
// pupil rays of PupilRayCount(nray) in rings of 1, 3, 5, ... rays of equal
// pupil area; ray 0 is the pupil centre. Returns the rays per beam.
int SetupPupilRays(TOpticalSystem& system, int nray, TBeamsPar& beams);

// Everything a drawing needs.
struct SpotPicture {
    int Width = 0, Height = 0;  // picture, pixels
    bool Angular = false;       // mrad (image at infinity), else mm
    double SagMin = 0, SagMax = 0, MerMin = 0, MerMax = 0;  // window of every box
    double ExtentMin = 0, ExtentMax = 0;  // the scale bar's ends (Mmin, Mmax)
    std::string ScaleLabel;               // the meridional span
    std::vector<std::string> BeamLabels;  // "Y=..." under each box
    std::vector<TRayCollection> Beams;
};

// Picture size for n beams of boxes of side field pixels.
int SpotPictureWidth(int field, int beams);
int SpotPictureHeight(int field);

// Traces the pupil rays of every beam at every wavelength (scale: 101 Auto,
// 102 Keep, 109 Fixed) into picture and stores the symmetric extents in
// settings. LambdaW's indices are in force again afterwards.
void ComputeSpots(TSystemImage& document, TSpotDiagramPar& settings, int scale, TBeamsPar& beams,
                  SpotPicture& picture);

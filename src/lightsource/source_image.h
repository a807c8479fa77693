#pragma once
// The two images of a light source as image-synthesis planes: the ideal
// image (the emission projected along the axis onto the image grid) and the
// image through the optical system (rays of the source traced to its last
// surface). Each writes one plane "obj%d.img" per spectral line with the
// spectrum entry "obj%d.img.spc" into the test object's lists, on the
// shared image grid, with progress on ImageGauge.

#include "core/mem.h"
#include "model/system.h"

class TLightSource;
class TTestObject;

// The spectral lines the planes are made for: the system's spectrum, or the
// working wavelength with weight 1 for a monochrome system.
Mem<TSpectralInfo> SpectralLines(const TOpticalSystemInformation& info);

// The ideal image, N x N samples a plane. True when every plane was
// written. False with both lists emptied, before any plane, when the source
// cannot be sampled (after its preparation) or the system's Discrete is not
// positive; false after Esc or a sampler that gave up, the lists then
// holding the planes written before.
bool ComputeIdealImage(TLightSource& source, const TOpticalSystem& system, TTestObject& object);

// The image through the system until raysNumber rays landed on the grid in
// each plane. The object's State becomes 1 when a plane was written; the
// result is 1 then, else 0. Refused as the ideal image is; Esc or a sampler
// that gave up keep the planes written before.
int ComputeSystemImage(TLightSource& source, TOpticalSystem& system, TTestObject& object, int raysNumber);

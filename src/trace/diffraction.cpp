// Diffraction by gratings and holographic elements at a surface.

#include "model/surface.h"

// No diffractive structure bends rays yet: refraction and reflection are
// left as they are.
int TSurface::DiffractionTerms(DPOINT3, DPOINT3, DPOINT3, double, double&, double&, DPOINT3&) const { return 0; }

double TSurface::DiffractivePower() const { return 0; }

#pragma once
// Utilities shared by whole systems: the face record of the pupil mesh, the
// largest value of a PSF matrix and the seam through which the PSF engine
// serves the Strehl ratio.

#include "core/mem.h"

class TOpticalSystem;

// One PSF pixel's share of the pupil's triangle mesh.
class faceInDiscret {
public:
    Mem<int> faces;  // the faces whose image touches the pixel, in order added
    int exact = 0;   // 1: computed by polygon clipping, 0: by point sampling
};

// The largest element; -1e20 for an empty array or smaller values.
float MaxOfArray(const Mem<float>& a);

// The polychromatic PSF of a field point into the system's PsfMatrix; 1
// when light came through. Installed by the PSF engine; null until then.
using PolychromaticPsfFunction = int (*)(TOpticalSystem& system, double beamY, double beamZ);
extern PolychromaticPsfFunction ComputePolychromaticPSF;

#include "model/system.h"
#include "psf/psf_engine.h"

// The geometric method over the triangulated pupil is not built yet: it
// leaves an empty PSF and reports itself cancelled.
PsfMethodResult ComputeGeometricPSF(TOpticalSystem& system, double, double, int)
{
    system.PsfRe.Fill(0);
    return {-1, 0};
}

// The clear aperture and the obscuration of a surface.

#include "model/surface.h"
#include "trace/bounds.h"

int TSurface::InAperture(TCurrentRay& ray, double, double y, double z) const
{
    ApplyBounds(General, ray, y, z);
    return ray.Status == 1;
}

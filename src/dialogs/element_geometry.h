#pragma once
// The window-free half of the insert-element pages: the beam rays of the
// placement's record, the aperture fit of a built element to that beam,
// the tilted single surface and mirror, the paste page's scaling of the
// clipboard's component and the polylines of the preview's rays.

#include <vector>

#include "core/dpoint.h"
#include "model/rays.h"

class TInsertedElementInfo;
class TOpticalSystem;
class TSurface;

namespace elementgeo {

// The element kinds of the pages.
enum Kind : int { SingleSurfaceKind = 0, MirrorKind = 1, LensKind = 2, PrismKind = 3, ComponentKind = 4 };

// Start ray k of the record (0 chief, 1 upper, 2 lower) in the local frame;
// with align set, relative to the chief ray's hit.
TCurrentRay BeamRay(const TInsertedElementInfo& info, int k, bool align);

// The three beam rays traced through the element: each surface's outer
// y semi-aperture becomes 1.001 times half the marginal rays' footprint
// there, and but for a lens its vertex moves to the footprint's centre;
// beamDiameter gets the footprint on the first surface. With symmetry the
// marginal ray of smaller height is replaced by the other's mirror image.
// 0, changing nothing, when a ray fails.
int FitApertures(TOpticalSystem& element, const TInsertedElementInfo& info, int kind, bool symmetry, bool align,
                 double& beamDiameter);

// The mirror's or the single surface's settings on surface 0 of element:
// radius R, x semi-aperture h, y semi-aperture h / |cos a| (a cosine below
// 8.43e-37 counts as 1), no glass, index behind -1 for a mirror, 1 for
// a refracting surface, turned by (0, 0, a) about its vertex.
void ShapeTiltedSurface(TOpticalSystem& element, bool mirror, double radius, double angle, double h);

// The paste page: the opening outer diameter of the component (twice its
// first surface's y semi-aperture) and Scale = D / diameter (1 for 0).
double FirstOuterDiameter(const TOpticalSystem& component);
double PasteScale(double beamDiameter, double customDext);
// Surface i of element gets the radius, outer semi-apertures and vertex of
// the component's surface i times k; the rest stays.
void ScaleComponent(TOpticalSystem& element, const TOpticalSystem& component, double k);

// The preview's polyline of a ray traced in system coordinates through the
// element from its start point: the start, each hit up to the first stop
// record, and, when it passed every surface, one segment of length |tail|
// along its final direction.
std::vector<DPOINT3> RayPolyline(TOpticalSystem& element, TCurrentRay ray, double tail);

}  // namespace elementgeo

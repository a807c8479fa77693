/*
 * Implements the elements' handling of surfaces they do not own, and the setup of an editor
 * surface. Copying an element duplicates only the pointers, so both copies refer to the same
 * surfaces, and MoveTo on one moves them for the other, whose Origin stays behind.
 */
#include "model/element.h"

#include "model/document.h"

TOpticalElement& TOpticalElement::operator=(const TOpticalElement& source)
{
    if (this == &source)
        return *this;
    Surfaces = source.Surfaces;
    Selected = source.Selected;
    Origin = source.Origin;
    Region = std::make_unique<EmptyRegion>();
    return *this;
}

void TOpticalElement::Clear()
{
    Surfaces = Mem<TSurface*>();
    Region.reset();
    Selected = 0;
}

void TOpticalElement::AddSurface(TSystemImage& document, TSurface* s)
{
    if (SurfaceCount() == 0)
        Origin = s->GetPosition();
    Surfaces.Add(s);
    if (document.IndexOfSurface(s) < 0)
        document.AddSurface(s);
    if (IsSurfaceSelected(s))
        Selected = 1;
}

void TOpticalElement::MoveTo(double x, double y, double z)
{
    const DPOINT3 target{x, y, z};
    const DPOINT3 d = target - Origin;
    for (int i = 0; i < SurfaceCount(); ++i) {
        TSurface& s = *Surfaces.data[i];
        const DPOINT3 p = s.GetPosition() + d;
        s.SetPosition(p.x, p.y, p.z);
    }
    Origin = target;
}

TEditSurface::TEditSurface(double x, double y, double R, double /*spare*/, const char* glass, double aperture)
{
    TGeneralParameters g = General;
    g.R = R;
    g.HalfDextY = aperture * 0.5;
    g.Glass = glass;
    g.IndexBehind = 1.0;
    g.Type = R == 0 ? 0 : 1;
    // Without an aperture the size follows the radius: R = 50 gives 20, R = -50 gives -20, and a
    // plane gives 0.
    if (aperture == 0) {
        g.HalfDextY = 0.4 * R;
        g.HalfDintX = g.HalfDintY = 0;
    }
    g.Vertex = {x, y, 0};
    Pipe.reset();
    SetGeneralParameters(&g);
    SetRadius(R);
}

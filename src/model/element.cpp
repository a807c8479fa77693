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

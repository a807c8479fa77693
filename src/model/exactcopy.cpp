/*
 * Makes one document a full copy of another, including selection, options and configurations,
 * without sharing surfaces. The surfaces come first, reused where possible or else newly created,
 * because pipes and elements refer to them by address. Those references are then translated by
 * list index: whatever points at surface i of the source points at surface i of the target. The
 * plain fields are assigned directly and so bypass the editing methods with their side effects.
 */
#include "model/exactcopy.h"

#include <memory>
#include <typeinfo>

#include "model/document.h"

namespace {

// s becomes a copy of source; a surface of an earlier copy is reused whole.
void CopySurface(TSurface& s, const TSurface& source)
{
    s = source;
    // Set again so that the copy has exactly the source's value, whatever the assignment left
    // there.
    s.General.Curvature = source.General.Curvature;
    if (s.Mesh.Get())
        s.Mesh = oRefPtr<oTriMesh>();
    // Cleared even when the source has a pipe; CopyPipe makes a new one whose pointers lead into
    // the target.
    s.Pipe.reset();
    if (source.EditData) {
        if (!s.EditData)
            s.EditData = std::make_unique<TEditSurfaceData>();
        // The hit region is not carried over; of the record only the two flags are copied.
        s.EditData->HitRegion.reset();
        s.EditData->Selected = source.EditData->Selected;
        s.EditData->Enabled = source.EditData->Enabled;
    } else {
        s.EditData.reset();
    }
}

// The target's surfaces can take the copies in place: as many as the
// source's, and plain ones (as a copy makes them), not an editor's.
bool KeepsSurfaces(const TSystemImage& target, const TSystemImage& source)
{
    if (target.SurfaceCount() != source.SurfaceCount())
        return false;
    // The exact type is compared, so a derived surface such as TEditSurface forces a new list.
    for (int i = 0; i < target.SurfaceCount(); ++i)
        if (typeid(*target.Surfaces.data[i]) != typeid(TSurface))
            return false;
    return true;
}

// The surface of target at the index that from has in source; null when
// from is none of source's.
TSurface* Counterpart(const TSystemImage& target, const TSystemImage& source, const TSurface* from)
{
    const int i = source.IndexOfSurface(from);
    return i >= 0 ? target.Surfaces.data[i] : nullptr;
}

void CopyPipe(TSystemImage& target, const TSystemImage& source, TSurface& s, const TPipeSurface& from)
{
    s.Pipe = std::make_unique<TPipeSurface>();
    TPipeSurface& pipe = *s.Pipe;
    // The surface part is copied by assignment, but First and Second must be translated, or the
    // pipe would point into the source document.
    static_cast<TSurface&>(pipe) = from;
    pipe.General.Curvature = from.General.Curvature;
    pipe.EditData.reset();
    pipe.Active = from.Active;
    pipe.Taper = from.Taper;
    pipe.StartSag = from.StartSag;
    pipe.Length = from.Length;
    pipe.First = Counterpart(target, source, from.First);
    pipe.Second = Counterpart(target, source, from.Second);
}

void CopyElements(TSystemImage& target, const TSystemImage& source)
{
    const int count = source.ElementCount();
    target.Elements = Mem<TOpticalElement>(count, count > 0 ? 1 : 0);
    for (int e = 0; e < count; ++e) {
        const TOpticalElement& from = source.Elements.data[e];
        TOpticalElement& element = target.Elements.data[e];
        // The list is filled directly, since the element's AddSurface would derive Selected and
        // Origin from the surfaces and the source's values could be lost.
        for (int j = 0; j < from.SurfaceCount(); ++j)
            element.Surfaces.Add(Counterpart(target, source, from.Surfaces.data[j]));
        element.Selected = from.Selected;
        element.Origin = from.Origin;
    }
}

}  // namespace

void CopyExact(TSystemImage& target, const TSystemImage& source)
{
    if (&target == &source)
        return;
    // Kept aside and put back at the end, so that copying leaves the modified flag as it was.
    const int modified = SystemModified;
    // The old elements must go before their surfaces may be deleted below.
    target.Elements = Mem<TOpticalElement>();
    const int n = source.SurfaceCount();
    if (!KeepsSurfaces(target, source)) {
        target.DeleteSurfaces();
        Mem<TSurface*> surfaces(n, n > 0 ? 1 : 0);
        for (int i = 0; i < n; ++i)
            surfaces.data[i] = new TSurface();
        target.Surfaces.Swap(surfaces);
    }
    for (int i = 0; i < n; ++i)
        CopySurface(*target.Surfaces.data[i], *source.Surfaces.data[i]);
    // This has to follow CopySurface, which clears each surface's pipe.
    for (int i = 0; i < n; ++i)
        if (const TPipeSurface* pipe = source.Surfaces.data[i]->Pipe.get())
            CopyPipe(target, source, *target.Surfaces.data[i], *pipe);

    target.Name = source.Name;
    target.Info = source.Info;
    target.TraceResult = source.TraceResult;
    target.Configurations = source.Configurations;
    target.CurrentConfiguration = source.CurrentConfiguration;
    target.Options = source.Options;
    target.LayoutChanged = source.LayoutChanged;
    target.Moved = source.Moved;
    target.Xmin = source.Xmin, target.Xmax = source.Xmax, target.Ymin = source.Ymin, target.Ymax = source.Ymax;
    target.GraphWidth = source.GraphWidth;
    target.GraphHeight = source.GraphHeight;
    for (int k = 0; k < 4; ++k)
        target.WindowPosition[k] = source.WindowPosition[k];
    target.BeamSet = source.BeamSet;
    target.SelectionActive = source.SelectionActive;
    target.CurrentElement = source.CurrentElement;
    target.CurrentSurface = source.CurrentSurface;
    target.DragStartX = source.DragStartX;
    target.DragStartY = source.DragStartY;
    CopyElements(target, source);
    SystemModified = modified;
}

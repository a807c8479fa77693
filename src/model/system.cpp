/*
 * Keeps the surface list of an optical system, whose raw pointers are owned from insertion until
 * deletion here. Inserting or removing a single surface sets SystemModified, so the next
 * first-order update recomputes.
 */
#include "model/system.h"

#include <memory>

thread_local int SystemModified __attribute__((tls_model("local-exec"))) = 0;

TOpticalSystem::TOpticalSystem()
{
    Info.Unit = 0;
    Info.Coord = 0;
    Info.LambdaW = 1.0;
    Info.ImageFinite = 1;
    Info.Difrac = 1;
    Info.Nray = 21;
    Info.N1 = 1.0;
    // Without this, Update could return early although the new system has no first-order data.
    SystemModified = 1;
}

TOpticalSystem::~TOpticalSystem() { DeleteSurfaces(); }

void TOpticalSystem::DeleteSurfaces()
{
    for (int i = 0; i < SurfaceCount(); ++i)
        delete Surfaces.data[i];
    Surfaces.Resize(0, 0);
    Info.Naper = 0;
    Info.Dentr = 0.0;
    Info.StopSurface = -1;
    Info.ObjectFinite = 0;
    Info.ImageFinite = 1;
}

TSurface* TOpticalSystem::AddSurface(TSurface* s)
{
    const int n = SurfaceCount();
    // Overwrites the caller's indices; the first surface keeps its own.
    if (n > 0)
        s->General.IndexBehind = s->General.IndexInFront = Surfaces.data[n - 1]->General.IndexInFront;
    InsertSurface(s, n);
    return s;
}

int TOpticalSystem::InsertSurface(TSurface* s, int i)
{
    std::unique_ptr<TSurface> owned(s);  // owned even when the list cannot grow
    Surfaces.Insert(i, s);
    // Given up only once the list holds the pointer, so a throwing Insert still frees the surface.
    owned.release();
    SystemModified = 1;
    return 1;
}

void TOpticalSystem::DeleteSurface(int i)
{
    if (i < 0 || i >= SurfaceCount())
        return;
    TSurface* s = Surfaces.data[i];
    // Unlinked before the delete, so the list never holds a dangling pointer.
    Surfaces.Delete(i);
    delete s;
    SystemModified = 1;
}

int TOpticalSystem::HasRasterSurfaces() const
{
    for (int i = 0; i < SurfaceCount(); ++i) {
        const Mem<TRasterZone>& zones = Surfaces.data[i]->RasterZones;
        if (zones.rows * zones.cols != 0)
            return 1;
    }
    return 0;
}

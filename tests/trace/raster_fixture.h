#pragma once
// Raster surfaces built in code for the tracer's tests and benchmarks: a
// surface at the origin with air in front and glass behind, one or more
// zones starting from the defaults and changed field by field.

#include <initializer_list>

#include "model/surface.h"

// The list replaced by values.
inline void SetList(Mem<double>& list, std::initializer_list<double> values)
{
    list = Mem<double>(static_cast<int>(values.size()), 1);
    int k = 0;
    for (double v : values)
        list.data[k++] = v;
}

// A raster surface of the given type and radius with `zones` default zones
// in one column; index behind 1.5, a wide clear aperture.
inline void MakeRasterSurface(TSurface& s, int type, double R, int zones = 1, double Ex = 0)
{
    s.General.Type = type;
    s.General.Ex = Ex;
    s.SetRadius(R);
    s.General.HalfDextX = s.General.HalfDextY = 1000;
    s.General.IndexInFront = 1;
    s.General.IndexBehind = 1.5;
    s.RasterZones = Mem<TRasterZone>(zones, 1);
}

// The result of IntersectRaster with the point it gives (p + t d).
struct TRasterHit {
    int result;
    DPOINT3 point;
    DPOINT3 normal;
    double t;
};

inline TRasterHit RasterHit(TSurface& s, DPOINT3 p, DPOINT3 d)
{
    TRasterHit h{};
    h.t = 1e6;
    h.result = s.IntersectRaster(p, d, h.normal, h.t);
    h.point = p + h.t * d;
    return h;
}

// Zone 0 of s with the packing and the micro-surface.
inline TRasterZone& SetMicro(TSurface& s, int packing, int microType, std::initializer_list<double> coef)
{
    TRasterZone& zone = s.RasterZones.data[0];
    zone.Packing = packing;
    zone.MicroType = microType;
    SetList(zone.MicroCoef, coef);
    return zone;
}

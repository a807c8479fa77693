#pragma once
// Optical systems built in code from plain numbers, for the tracer's tests
// and benchmarks. Indices are set on the surfaces directly, as a prepared
// system holds them: behind a mirror the index is negative.

#include <cmath>
#include <cstdio>
#include <initializer_list>

#include "model/system.h"

// One surface: its shape, the index of the medium behind it, the distance to
// the next vertex along the system's x axis (signed), a round clear aperture
// and the tilt (radians).
struct TSurfaceRow {
    double R = 0;
    int Type = 0;
    double Ex = 0;
    double Index = 1;
    double Thickness = 0;
    double HalfAperture = 10;
    DPOINT3 Tilt{};
};

// Appends one surface at the vertex with the given index in front; a mirror
// (the two indices of opposite sign) gets the glass "refl", a numeric index
// its text, and Tau is what preparation gives.
inline TSurface& AppendSurface(TOpticalSystem& system, const TSurfaceRow& row, DPOINT3 vertex, double front)
{
    TSurface* s = new TSurface(vertex.x, vertex.y, vertex.z);
    TGeneralParameters& g = s->General;
    g.Type = row.Type;
    g.Ex = row.Ex;
    g.HalfDextX = g.HalfDextY = row.HalfAperture;
    g.IndexInFront = front;
    g.IndexBehind = row.Index;
    g.Reflect = row.Index / front < 0;
    g.Tau = g.Reflect ? 1 : 0;  // a mirror reflects all, a medium absorbs nothing
    if (g.Reflect) {
        g.Glass = "refl";
    } else if (std::fabs(row.Index) != 1) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", std::fabs(row.Index));
        g.Glass = text;
    }
    s->SetRadius(row.R);
    s->SetAngles(row.Tilt.x, row.Tilt.y, row.Tilt.z);
    system.InsertSurface(s, system.SurfaceCount());
    return *s;
}

// The rows as the system's surfaces, the first vertex at start, each vertex
// Thickness along x after the one before; the first surface has air in
// front.
inline void BuildSystem(TOpticalSystem& system, std::initializer_list<TSurfaceRow> rows, DPOINT3 start = {})
{
    DPOINT3 vertex = start;
    double front = 1;
    for (const TSurfaceRow& row : rows) {
        AppendSurface(system, row, vertex, front);
        front = row.Index;
        vertex.x += row.Thickness;
    }
}

// A Cooke triplet of f = 101.18 mm (textbook prescription, glasses as their
// d-line indices), a plane object surface 10 mm in front, the stop between
// the second and the third lens and the image plane at the paraxial focus.
inline void BuildCookeTriplet(TOpticalSystem& system)
{
    const double sk4 = 1.61272, sf2 = 1.64769;
    BuildSystem(system, {{.R = 0, .Type = 0, .Thickness = 10, .HalfAperture = 100},
                         {.R = 37.40, .Type = 1, .Index = sk4, .Thickness = 5.90, .HalfAperture = 14.7},
                         {.R = -341.48, .Type = 1, .Thickness = 12.93, .HalfAperture = 14.7},
                         {.R = -42.65, .Type = 1, .Index = sf2, .Thickness = 2.50, .HalfAperture = 10.8},
                         {.R = 36.40, .Type = 1, .Thickness = 2.00, .HalfAperture = 10.8},
                         {.R = 0, .Type = 0, .Thickness = 9.85, .HalfAperture = 10.3},
                         {.R = 204.52, .Type = 1, .Index = sk4, .Thickness = 5.90, .HalfAperture = 11.6},
                         {.R = -37.05, .Type = 1, .Thickness = 77.405, .HalfAperture = 11.6},
                         {.R = 0, .Type = 0, .HalfAperture = 100}},
                {-10, 0, 0});
}

// The rod of glass: two planes 20 apart (half-width 5, glass 1.5 between
// them), an image plane 10 behind, and the light pipe of the second surface
// set up with air outside. radius and length change its size.
inline void BuildRod(TOpticalSystem& system, double radius = 5, double length = 20)
{
    BuildSystem(system, {{.Index = 1.5, .Thickness = length, .HalfAperture = radius},
                         {.Thickness = 10, .HalfAperture = radius},
                         {.HalfAperture = 1000}});
    TSurface& second = *system.Surfaces.data[1];
    second.Pipe = std::make_unique<TPipeSurface>();
    second.Pipe->Setup(system.Surfaces.data[0], &second, 1.0);
}

// A ray in system coordinates from a point along a direction (normalised
// here).
inline TCurrentRay MakeRay(DPOINT3 point, DPOINT3 direction)
{
    TCurrentRay ray(point.x, point.y, point.z);
    Normalize(direction);
    ray.Direction = direction;
    return ray;
}

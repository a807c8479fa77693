#pragma once
// The editor's drawing of one surface: its profile in canvas pixels, its
// thin hit region and its outline; and the index a glass-or-index text
// stands for.

#include "core/str.h"
#include "graphics/graph.h"
#include "model/surface.h"

// Outline point counts: for drawing a surface alone, and per end surface of
// an element's region.
int OutlineDrawCount(const TSurface& s);
int OutlineRegionCount(const TSurface& s);

// The profile of s across its outer aperture in canvas pixels, clamped to
// -1000..20000. n: requested on entry (never exceeded), delivered on
// return; at most one sample every two pixels of height, at least 3 when 3
// were asked for. direction -1 traverses backwards and lies one pixel
// towards the side behind the surface. True when 2 or more were delivered.
bool GetOutlinePoints(TSurface& s, const TGraph& graph, int direction, POINT* points, int& n);
bool GetOutlinePoints(TSurface& s, const TGraph& graph, int direction, POINT* points, int& n, int unused);

// The hit region of s: the profile and its copy one pixel behind, closed.
// points holds n + 1; n becomes the number of outline points.
bool BuildRegion(TSurface& s, const TGraph& graph, int& n, POINT* points);

// Draws s in colour into the graph's targets: one line for a refracting
// surface, two for a mirror. Also rebuilds its hit region.
bool DrawOutline(TSurface& s, TGraph& graph, TColor colour);

// The refractive index a glass field stands for: a catalog glass's at the
// wavelength (um), or a number from 1 to 10; 1.0 otherwise.
double GetGlassOrIndex(const STRING& glassReference, double wavelength);

#pragma once
// The outline region of an element on the canvas: the area between its end
// surfaces (for three or more surfaces, the union of the bands between
// consecutive ones).

#include "graphics/graph.h"
#include "model/element.h"

// Rebuilds e.Region from the element's outlines. points (or an own array
// when null) holds n + 2; n becomes the number of points used plus one.
// False, with no region left, when the outline is empty.
bool BuildRegion(TOpticalElement& e, const TGraph& graph, int& n, POINT* points = nullptr);

class TSystemImage;

// Paints e into the graph's image: its region filled (with "Fill optical
// components" on) in the fill colour, or grey for a single surface; a single
// surface's outline in the single-surface colour; for several surfaces each
// outline, the inner edges and the upper and lower rim in the line colour.
// Holographic surfaces and gratings are red. Rebuilds the element's region
// and its surfaces' hit regions. False when nothing could be painted.
bool Paint(TOpticalElement& e, TGraph& graph, TSystemImage& document, TColor single, TColor line, TColor fill);
// Paints a non-empty element in the background colour.
void Erase(TOpticalElement& e, TGraph& graph, TSystemImage& document);

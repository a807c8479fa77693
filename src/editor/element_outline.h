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

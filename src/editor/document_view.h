#pragma once
// The document on the editor's canvas: fitting the view, the scales and grid,
// the elements, the vertex line, the ray fans and the cardinal-plane marks;
// the hit tests, the selection and the dragging of the selection. Each
// operation records the document in the canvas. The geometry (view fitting,
// cardinal marks) is kept apart so it runs without a window.

#include <string>
#include <vector>

#include "core/dpoint.h"
#include "editor/canvas.h"
#include "graphics/graph.h"
#include "model/document.h"

// Black on a white background, white otherwise.
COLORREF ContrastColor(TColor background);

// The world window that shows the document's extent on a w x h image with
// equal scales in x and y. A degenerate extent is first replaced (and
// stored): -10..100 in x, -25..25 in y.
TWorldWindow FitView(TSystemImage& doc, int w, int h);

// One cardinal-plane mark: a segment in world units, its colour, and a label
// placed dy pixels below (positive) or above (negative) the anchor with the
// given text alignment.
struct TCardinalMark {
    DPOINT a, b;
    COLORREF colour;
    std::string label;
    DPOINT anchor;
    int dy;
    unsigned align;
};

// The entrance and exit pupils P and P', the principal planes H' and H and
// the aperture stop's two strokes, sized for the visible world window. The
// first-order data are recomputed for the first field value; the pupils are
// left as they were.
std::vector<TCardinalMark> CardinalMarks(TSystemImage& doc, const TWorldWindow& visible);

// The text of the note shown when fewer rays pass than there are beams.
extern const char* const RaysDoNotPassText;

// A note window shown on the canvas, as the last one was asked for.
struct TNoteRecord {
    std::string text;
    COLORREF background = 0;
    POINT at{0, 0};
    int mode = 0;
    int count = 0;  // notes shown so far
};
const TNoteRecord& LastNote();

// The editor's status line (nothing without a main window).
void ShowStatusText(const char* text);

// Drawing.
void SetupView(TSystemImage& doc, TEditGraph& canvas, int drawScales);
void Draw(TSystemImage& doc, TEditGraph& canvas, TColor c1, TColor c2, TColor c3, int full);
void DrawBeams(TSystemImage& doc, TEditGraph& canvas, TBeamsPar& beams);
void DrawCardinalPlanes(TSystemImage& doc, TEditGraph& canvas);
// Clears the selection marks and repaints, then shows the image.
void DrawRays(TSystemImage& doc, TEditGraph& canvas);

// Hit tests and selection.
int FindElementAt(const TSystemImage& doc, const POINT& pixel);
int FindSurfaceAt(const TSystemImage& doc, const POINT& pixel);
void HitTest(TSystemImage& doc, TEditGraph& canvas, const POINT& pixel);
// r in offsets from the plot origin.
void SelectInRect(TSystemImage& doc, TEditGraph& canvas, const RECT& r);
void MoveSelected(TSystemImage& doc, TEditGraph& canvas, int allowMove, const POINT& pixel, TColor c1, TColor c2,
                  TColor c3, int redraw);
void ClearSelection(TSystemImage& doc, TEditGraph& canvas);
// The focal-length summary of the selected elements in a note above the
// selection frame.
void ShowElementInfo(TSystemImage& doc, TEditGraph& canvas);

// The small graph windows of image synthesis: a TCurveGraph drawn on white
// axes, the scanner's "Track of chief ray" beside its page, and the optical
// transformer's G over F.
#pragma once

#include "graphics/graph.h"
#include "synthesis/curve_graphs.h"

// Draws graph into window: white pen and labels, the plot area (as
// TGraph::SetPlotArea takes it), the world window, axes with automatic
// steps and labels at every second tick in "MS Serif" at 0.6 of the system
// font, then each curve.
void DrawCurveGraph(TGraph& window, const TCurveGraph& graph, int x, int y, int w, int h, int frame);

// The height of the graphs' labels ("MS Serif"): 0.6 of the system font's
// on window's screen.
int GraphLabelHeight(HWND window);

// "Track of chief ray", 200 x 100 on dark blue, 2 pixels right of its page
// at the page's top. *slot points at the window while it lives, so a
// window the user closes is not used again.
class TTrackWindow : public TGraph {
 public:
  TTrackWindow(TWindow* page, TTrackWindow** slot);
  ~TTrackWindow() override;
  // The track so far: drawn into the image, then shown whole.
  void Draw(const TCurveGraph& track);

 private:
  TTrackWindow** slot_;
};

// "Optical transformer": G over F in a window of 256 x 256 at the next
// cascade place beside owner; the user closes it. Null without an owner
// on screen.
TGraph* ShowTransformerGraph(TWindow* owner, const TCurveGraph& graph);

/*
 * Opens a pop-up 3D plot, derives its axis ranges from the matrix size and sampling, and draws the
 * matrix as isolines or a shaded surface. Colours, ranges, annotation and grid density are set
 * before the drawing call.
 */
#include "synthesis/plot3d.h"

#include "graphics/element_palette.h"
#include "graphics/surface_plot.h"
#include "synthesis/state.h"

TGraphics3D* Show3DPlotWindow(TWindow* parent, const char* caption, int x, int y, int width, int height,
                              const float* data, int n, double pixel, double, double annotationStep, int view,
                              int quality) {
  TOPalette& palette = ElementPalette();
  constexpr DWORD style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX;
  auto* plot = new TGraphics3D(parent, caption, x, y, width, height, width, height, style, palette.GetRampColor(0),
                               &palette);
  if (!plot->Create()) {
    delete plot;
    return nullptr;
  }
  plot->SetColorRange(7, 7);
  plot->SetLineColorRange(9, 13);
  // A missing test image or a zero PlotScale counts as 1, which keeps the divisions below defined.
  const double scale = TheTestImage && TheTestImage->PlotScale != 0 ? TheTestImage->PlotScale : 1.0;
  // Integer half: n = 5 with pixel 2 gives 4, not 5.
  const double half = (n / 2) * pixel;
  plot->SetXYRange(-half / scale, half / scale, -half, half);
  if (annotationStep > 0) plot->SetAnnotation(half, half, annotationStep / scale, annotationStep, 7, 1);
  plot->SurfaceGridNu = plot->SurfaceGridNv = quality;
  if (view == 3) plot->PlotSolidIsolines(data, n, n);
  else plot->PlotSolidAxonom(data, n, n);
  return plot;
}

// The arithmetic of the colour picture's read-outs: where a colour lies on
// the chromaticity chart, the chart's own colours, and which image pixel a
// client point shows.
#pragma once

// The chromaticity (x, y) of a displayed colour's bytes; false for black.
bool Chromaticity(int red, int green, int blue, double& x, double& y);

// The displayed colour of chart point (x, y), scaled so its largest channel
// is 255; false outside the gamut.
bool ChartColor(double x, double y, int& red, int& green, int& blue);

// The image pixel under client point (cx, cy) of a client cw x ch showing
// the view from (viewLeft, viewTop) of vw x vh pixels, truncated.
void ClientToImagePixel(int cx, int cy, int cw, int ch, int viewLeft, int viewTop, int vw, int vh, int& column,
                        int& row);

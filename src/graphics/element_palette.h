#pragma once
// The shared palette of element colours that the analysis windows and the
// surface plots draw with: fourteen colour bands and the standard colours;
// ramp 7 runs from brown to pale flesh (surfaces), ramps 9 to 13 from black
// through blue, cyan and green to yellow and red (wavelengths, false colour).

#include "graphics/palette.h"

// Made on first use and kept for the program's run.
TOPalette& ElementPalette();

// Selects the shared palette's ramps of a face kind (0 ramp 0, 1 ramps 3-4,
// 2 ramps 1-2) and returns the colour argument of a surface drawing: 1 for
// kind 0, else 0.
int SelectPaletteRange(int kind);

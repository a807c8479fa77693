#pragma once
// The shared palette of element colours that the 3D views, the analysis
// windows and the surface plots draw with: fourteen colour bands and the
// standard colours; bands 0 to 4 the glass, mirror-back and mirror faces of
// the 3D bodies, ramp 7 from brown to pale flesh (surfaces), ramps 9 to 13
// from black through blue, cyan and green to yellow and red (wavelengths,
// false colour).

#include "graphics/palette.h"

// The program makes the palette at start-up and frees it at exit; the
// accessor makes it when nothing made it yet (windows built without the
// start-up).
void CreateElementPalette();
void DeleteElementPalette();
TOPalette& ElementPalette();

// Selects the shared palette's ramps of a face kind (0 ramp 0, 1 ramps 3-4,
// 2 ramps 1-2) and returns the colour argument of a surface drawing: 1 for
// kind 0, else 0. Any other kind changes nothing and gives 0.
int SelectPaletteRange(int kind);

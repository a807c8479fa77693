#pragma once
// The shared palette of element colours that the analysis windows and the
// surface plots draw with: fourteen colour bands and the standard colours;
// ramp 7 runs from brown to pale flesh (surfaces), ramps 9 to 13 from black
// through blue, cyan and green to yellow and red (wavelengths, false colour).

#include "graphics/palette.h"

// Made on first use and kept for the program's run.
TOPalette& ElementPalette();

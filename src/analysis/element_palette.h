#pragma once
// The shared palette of element colours that the analysis windows draw
// with: fourteen colour bands and the standard colours; ramps 9 to 13 run
// from black through blue, cyan and green to yellow and red and colour the
// wavelengths.

#include "graphics/palette.h"

// Made on first use and kept for the program's run.
TOPalette& AnalysisPalette();

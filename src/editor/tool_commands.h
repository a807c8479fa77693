#pragma once
// The narcissus analysis's inputs, taken from the system without a window.

class TOpticalSystem;
class TOpticalSystemInformation;

// The spectral band: a monochromatic system in [8, 14) or [3, 5) um gives
// that band, another wavelength 8 to 14 and false; a polychromatic one runs
// from its smallest to its largest line.
bool NarcissusBand(const TOpticalSystemInformation& info, double& low, double& high);
// The number of surfaces minus the index of the first flat mirror, else the
// number of surfaces minus 1.
int NarcissusScannerSurface(const TOpticalSystem& system);

#pragma once
// The computing half of the PSF and MTF window: the MTF of a PSF plane, the
// sum over wavelengths, the energy concentration and MTF sections read from
// the summed result, the "section.txt" report and the curves of its graph.
// Headless: no window header.
//
// A result matrix R is N x N in the Mem layout, R(i, j) at data[i + j N];
// i is the PSF row (image z), j the column (image y). The MTF's zero
// frequency lies at (c, c), c = N / 2.

#include <cstdio>
#include <string>
#include <vector>

#include "core/dpoint.h"
#include "core/mem.h"
#include "synthesis/imagefile.h"

class TTestObject;

// The modulation of the N x N PSF m in place: |FFT|, divided by the zero
// frequency (a zero divisor counts as 1), zero frequency moved to (N/2,
// N/2). 0, m untouched, when m is not N x N or N is not a power of two.
int MtfFromPsf(Mem<float>& m, int N);
// Every plane's file replaced by its MTF; 0 when a plane cannot be read,
// transformed or written back.
int MtfFromPlanes(Mem<TFileData>& planes, int N);

// The planes integrated over wavelength with trapezoid weights (sorted by
// wavelength first); see IntegrateOverWavelength.
Mem<float> SumOverWavelengths(Mem<TFileData>& planes);

// The work files of the page's planes (".img" and ".spc" of each) deleted
// by their exact names.
void DeletePlaneFiles(const TTestObject& page);

// The concentration curve of a PSF: E[k] the fraction of the light inside
// the best square of side 2k + 1 pixels, N / 2 entries; empty when the PSF
// holds no light.
std::vector<double> ConcentrationCurve(const Mem<float>& psf);
// The fraction at t = (side - p) / (2 p): 0 for t < 0, else linear between
// E[trunc t] and the next entry (the last one alone at the end).
double ConcentrationAt(const std::vector<double>& E, int L, double t);

// Both sections at x frequency steps from zero, linear between nodes.
// "Meridional" runs along R's first index, R(c + o, c): the modulation
// along image z. "Sagittal" runs along the second, R(c, c + o).
struct TMtfSection {
    double Meridional = 0, Sagittal = 0;
};
TMtfSection MtfSectionAt(const Mem<float>& R, int c, double x);

// What the sections report needs. Psf: energy concentration, else MTF.
struct TSectionsInput {
    int Psf = 1;
    std::string SystemName;  // the document's file name without its folder
    int N = 0;
    double Pixel = 0;  // p: mm, or mrad with the image at infinity
    double Step = 0;   // 0: the default, 2p (PSF) or 1 / (N p) (MTF)
    const Mem<float>* Result = nullptr;  // R
};

double DefaultSectionStep(const TSectionsInput& in);
// The tables of "section.txt" into stream.
void WriteSectionsReport(std::FILE* stream, const TSectionsInput& in);
// The report as one safe replacement of the file at path: false, with the
// old file as it was and errno telling why, when that fails.
bool WriteSectionsReportFile(const std::string& path, const TSectionsInput& in);

// The graph: world window and curves.
struct TCurve {
    std::vector<double> x, y;
};
struct TSectionsGraph {
    double XMax = 0, YMax = 1.05;
    std::vector<TCurve> Curves;  // MTF: meridional (green), sagittal (red); PSF: concentration (red)
};
TSectionsGraph SectionsGraph(const TSectionsInput& in);

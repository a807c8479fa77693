/*
 * Converts between the document's spectrum, which has a variable number of lines, and a fixed set
 * of ten entries in which wavelength 0 means unused. Filling copies lines out and picks the one
 * for the cell cursor; applying cleans the entries, rebuilds the spectrum from them and then fits
 * the main wavelength to the result.
 */
#include "dialogs/spectral_values.h"

#include <algorithm>
#include <cmath>

#include "model/system.h"

namespace dialogs {

int FillSpectralEntries(TOpticalSystemInformation& info, SpectralEntries& entries)
{
    Mem<TSpectralInfo>& spectrum = info.Spectrum;
    if (spectrum.rows * spectrum.cols == 0) {
        spectrum.Resize(1, 1);
        spectrum.data[0] = TSpectralInfo();
    }
    const int lines = std::min(spectrum.rows * spectrum.cols, kSpectralEntries);
    entries = SpectralEntries();
    int nearest = 0;
    double best = 1000.0;
    for (int k = 0; k < lines; ++k) {
        entries.lambda[k] = spectrum.data[k].Lambda;
        entries.weight[k] = spectrum.data[k].Weight;
        const double distance = std::fabs(info.LambdaW - entries.lambda[k]);
        if (distance < best) {
            best = distance;
            nearest = k;
        }
    }
    return nearest;
}

void ApplySpectralEntries(TOpticalSystemInformation& info, SpectralEntries& entries, bool monochrome)
{
    // The first of equal wavelengths stays: 0.5, 0.6, 0.5 becomes 0.5, 0.6, 0. Zeros are not
    // compared, being unused entries.
    for (int i = 0; i < kSpectralEntries; ++i)
        for (int j = i + 1; entries.lambda[i] != 0 && j < kSpectralEntries; ++j)
            if (entries.lambda[j] == entries.lambda[i])
                entries.lambda[j] = 0;
    int n = 0;
    for (double lambda : entries.lambda)
        n += lambda > 0;
    if (n == 0) {
        n = 1;
        entries.lambda[0] = TSpectralInfo().Lambda;
        entries.weight[0] = TSpectralInfo().Weight;
    }
    Mem<TSpectralInfo>& spectrum = info.Spectrum;
    spectrum.Resize(0, 0);
    spectrum.Resize(unsigned(n), 1);
    int line = 0;
    for (int i = 0; i < kSpectralEntries; ++i) {
        if (entries.lambda[i] <= 0)
            continue;
        spectrum.data[line].Lambda = entries.lambda[i];
        spectrum.data[line].Weight = entries.weight[i] == 0 ? 1.0 : entries.weight[i];
        ++line;
    }
    // The range of the lines stored: an empty table or an empty first entry
    // must not hold the main wavelength at 0.
    double low = spectrum.data[0].Lambda, high = low;
    for (int k = 1; k < spectrum.rows; ++k) {
        low = std::min(low, spectrum.data[k].Lambda);
        high = std::max(high, spectrum.data[k].Lambda);
    }
    // With lines from 0.48 to 0.64, a main wavelength of 0.7 becomes 0.64.
    info.LambdaW = std::clamp(info.LambdaW, low, high);
    info.MonochromeSystem = monochrome ? 1 : 0;
}

int SpectralLineOfCell(int column, int row, int lines)
{
    // Column 2 in row 2 or 3 gives 5 * 1 + 2 = 7; with three lines stored the result is 2.
    const int k = 5 * (row / 2) + column;
    return k < lines ? k : lines - 1;
}

}  // namespace dialogs

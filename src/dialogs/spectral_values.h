#pragma once
// What the " Spectral " page does to the system's spectrum, without a
// window: ten table entries of wavelength (um) and weight, filled from the
// spectrum and cleaned back into it.

class TOpticalSystemInformation;

namespace dialogs {

constexpr int kSpectralEntries = 10;

struct SpectralEntries {
    double lambda[kSpectralEntries] = {};
    double weight[kSpectralEntries] = {};
};

// The spectrum (one line of 0.54 um, weight 1, when it is empty) into the
// entries, the first ten lines; the index of the line nearest to LambdaW,
// the earlier on a tie.
int FillSpectralEntries(TOpticalSystemInformation& info, SpectralEntries& entries);

// The entries into the spectrum. A wavelength met again later is cleared
// in the entries; the positive wavelengths become the lines in order (a
// weight 0 becomes 1), or one line of 0.54 um when there is none. LambdaW
// is held within the stored wavelengths.
void ApplySpectralEntries(TOpticalSystemInformation& info, SpectralEntries& entries, bool monochrome);

// The line a cell of the table names: a wavelength cell and the weight
// cell below it name the same one; past the last line, the last.
int SpectralLineOfCell(int column, int row, int lines);

}  // namespace dialogs

/*
 * Translates between the settings lists and the values behind them, and switches the system's
 * spectrum to television primaries and back. Finding the available colour scales borrows the
 * system's spectrum for a transparency check, while entering and leaving TV colour change it until
 * the caller restores it.
 */
#include "synthesis/settings.h"

#include <algorithm>

#include "core/winutil.h"

const TQualityItem QualityItems[6] = {{"Draft (64)", 64},    {"Low (128)", 128},   {"Medium (256)", 256},
                                      {"Height (512)", 512}, {"Best (1024)", 1024}, {"2048", 2048}};

namespace {

const double TvPrimaries[3] = {0.4358, 0.5461, 0.7};

Mem<TSpectralInfo> Lines(std::initializer_list<double> lambdas) {
  Mem<TSpectralInfo> lines;
  for (double lambda : lambdas) {
    TSpectralInfo line;
    line.Lambda = lambda;
    line.Weight = 1.0;
    lines.Add(line);
  }
  return lines;
}

}  // namespace

std::vector<std::string> ColorScaleItems(TOpticalSystem& system) {
  std::vector<std::string> items{"Gray scale", "Pseudo  color"};
  const Mem<TSpectralInfo> saved = system.Info.Spectrum;
  const int count = saved.rows * saved.cols;
  double lo = 1e30, hi = -1e30;
  for (int k = 0; k < count; ++k) {
    lo = std::min(lo, saved.data[k].Lambda);
    hi = std::max(hi, saved.data[k].Lambda);
  }
  // An empty spectrum leaves lo at 1e30 and hi at -1e30, so the test fails and just the first two
  // scales are offered.
  if (hi >= 0.38 && lo <= 0.78) {
    items.push_back("Natural color");
    // Only the two outer primaries are tried. The glass check reads the system's spectrum, so it
    // is swapped in and put back right after.
    system.Info.Spectrum = Lines({TvPrimaries[0], TvPrimaries[2]});
    const bool transparent = system.FindNonTransparentGlasses().empty();
    system.Info.Spectrum = saved;
    if (transparent) items.push_back("TV color");
  }
  return items;
}

int ColorScaleCode(int scaleEntry, int spectrumEntry) {
  // List order differs from code order: entry 1 is 8 and entry 2 is 2. Entry 2 with spectrum entry
  // 1 gives 2 | 32 = 34.
  static const int scales[4] = {1, 8, 2, 4};
  if (scaleEntry < 0 || scaleEntry > 3) return 0;
  const int scale = scales[scaleEntry];
  if (scale == 1) return scale | 16;
  return scale | (spectrumEntry == 0 ? 16 : spectrumEntry == 1 ? 32 : 0);
}

void ColorScaleEntries(int code, int& scaleEntry, int& spectrumEntry) {
  switch (code & 15) {
    case 1: scaleEntry = 0; break;
    case 2: scaleEntry = 2; break;
    case 4: scaleEntry = 3; break;
    case 8: scaleEntry = 1; break;
    // An unknown scale leaves the caller's scaleEntry unchanged, so it should hold a valid value
    // beforehand.
    default: break;
  }
  spectrumEntry = (code & 32) ? 1 : 0;
}

void EnterTvColor(TOpticalSystem& system) {
  system.Info.Spectrum = Lines({TvPrimaries[0], TvPrimaries[1], TvPrimaries[2]});
  system.Info.LambdaW = 0.5461;
  system.Info.MonochromeSystem = 0;
  // Prepared last, once lines, wavelength and flag are all in place.
  system.Prepare(0, 1, 1);
}

void LeaveTvColor(TOpticalSystem& system, const Mem<TSpectralInfo>& saved, int savedMonochrome) {
  // The caller must have copied the lines and flag before EnterTvColor overwrote them.
  system.Info.Spectrum = saved;
  system.Info.MonochromeSystem = savedMonochrome;
  system.Prepare(0, 1, 1);
}

STRING SettingsFileNameFor(const std::string& systemPath) { return CompanionPath(systemPath, ".tti"); }

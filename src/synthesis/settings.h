// The image-settings page's computing half: the picture qualities, the
// colour scales a system offers, the scale code of the two lists and back,
// the television primaries switched in and out, and the settings file's name.
#pragma once

#include <string>
#include <vector>

#include "core/mem.h"
#include "core/str.h"
#include "model/system.h"

// The quality list: its texts and the image size each sets.
struct TQualityItem {
  const char* Text;
  int Size;
};
extern const TQualityItem QualityItems[6];

// The colour-scale list for the system: "Gray scale" and "Pseudo  color",
// "Natural color" when a line lies in 0.38 .. 0.78 um, "TV color" when the
// glasses are transparent for the primaries. The system is left as it was.
std::vector<std::string> ColorScaleItems(TOpticalSystem& system);

// The ColorScale code of the lists' entries (-1 for no selection): 1, 8, 2,
// 4 by scale, with 16 for line and 32 for continuous spectrum (grey always
// 16); 0 without a scale.
int ColorScaleCode(int scaleEntry, int spectrumEntry);

// The lists' entries of a scale code (a picture's message 2024).
void ColorScaleEntries(int code, int& scaleEntry, int& spectrumEntry);

// The system on the three television primaries, LambdaW 0.5461, not
// monochrome; prepared.
void EnterTvColor(TOpticalSystem& system);
// The system's own lines and monochrome flag back; LambdaW stays; prepared.
void LeaveTvColor(TOpticalSystem& system, const Mem<TSpectralInfo>& saved, int savedMonochrome);

// The settings file beside the system's file.
STRING SettingsFileNameFor(const std::string& systemPath);

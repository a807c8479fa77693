#pragma once
// The sampling advisor: checks the PSF pixel Discrete and the method flag
// Difrac against the system's recommendation and offers the recommended
// values.

#include <functional>
#include <string>

class TOpticalSystem;

namespace psf {
// The recommendation: as TSystemImage::CalcRecommendedDiscrete (non-zero
// when nothing is to be advised); tests may replace it.
using RecommendFunction = int (*)(TOpticalSystem& system, double* discrete, int* difrac, int force);
extern RecommendFunction RecommendDiscrete;

// Asks text with Yes and No ("Warning", information icon); true for Yes.
bool AskToChange(const std::string& text);
}  // namespace psf

// Takes Difrac from the check box and Nd from the size text, then, when
// ask is not 0 and the recommendation differs, asks with question (the
// proposal followed by "Change it?") whether to take it; a zero Discrete is
// worked out. 0 when the exit pupil has no diameter or the proposal was
// declined, else 1. The caller moves the bound fields in and out.
int AdviseDiscrete(TOpticalSystem& system, int ask, const char* ndText, bool difracChecked,
                   const std::function<bool(const std::string&)>& question = psf::AskToChange);

/*
 * Compares an optical system's sampling step and method flag with a recommended pair and offers to
 * change them. AdviseDiscrete stores the check box and size text in system.Info, gets the
 * recommendation through RecommendDiscrete, lets Proposal word the change and hands the text to
 * the question callback. A yes stores the proposed pair and a no keeps the chosen method. Unless
 * the exit pupil check ends the call early, a step still at zero is computed before returning.
 */
#include "psf/advisor.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "graphics/trunc.h"
#include "model/document.h"
#include "model/system.h"
#include "platform/user/msgbox.h"

namespace psf {

RecommendFunction RecommendDiscrete = TSystemImage::CalcRecommendedDiscrete;

bool AskToChange(const std::string& text)
{
    // Any answer other than Yes counts as a refusal.
    return MessageBox(nullptr, text.c_str(), "Warning", MB_YESNO | MB_ICONINFORMATION) == IDYES;
}

}  // namespace psf

namespace {

template <class... Args>
std::string Format(const char* format, Args... args)
{
    // Longer text is cut to 511 characters, as snprintf leaves room for the terminator.
    char text[512];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

// The proposal for the current pixel cur and method D against the
// recommended rec and rD; empty when the settings can stay.
std::string Proposal(double cur, int D, double rec, int rD, double& proposed)
{
    // With diffraction on both sides, rec is an upper limit and half of it is proposed. For rec =
    // 0.2, steps from 0.02 to 0.2 are left alone, while 0.01 gives a ratio of 20 and a proposal of
    // 0.1.
    if (D && rD) {
        proposed = rec / 2;
        if (cur > rec)
            return Format("Parameter Discrete=%g is too large.\nMaximum value is - %g\n\nRecommended:\n"
                          "1. Set discrete to - %g\n\n",
                          cur, rec, rec / 2);
        // Has to come before the ratio below, which divides by cur.
        if (cur == 0)
            return Format("Maximum value is - %g\n\nRecommended:\n1. Set discrete to - %g\n\n", rec, rec / 2);
        if (rec / cur > 10)
            return Format("Parameter Discrete=%g is too small.\nMaximum value is - %g\n\nRecommended:\n"
                          "1. Set discrete to - %g\n\n",
                          cur, rec, rec / 2);
        return {};
    }
    // In the remaining cases rec itself is proposed. When neither side uses diffraction, any
    // difference from rec brings up a proposal.
    proposed = rec;
    if (D)
        return Format("Diffraction method is not correct for this system.\n\nRecommended:\n"
                      "1. Unselect checkbox Difrac.\n2. Set discrete to - %g\n\n",
                      rec);
    if (rD)
        return Format("This system allow a diffractional method of calculation.\n\nRecommended:\n"
                      "1. Select checkbox Difrac.\n2. Set discrete to - %g\n\n",
                      rec);
    if (cur > rec)
        return Format("Parameter Discrete=%g is too big for optimal filling.\nMaximum value for all beams- %g\n\n"
                      "Recommended:\n1. Set discrete to - %g\n\n",
                      cur, rec, rec);
    if (cur < rec)
        return Format("Parameter Discrete=%g is too small.\nMinimum value for all beams- %g\n\nRecommended:\n"
                      "1. Set discrete to - %g\n\n",
                      cur, rec, rec);
    return {};
}

}  // namespace

int AdviseDiscrete(TOpticalSystem& system, int ask, const char* ndText, bool difracChecked,
                   const std::function<bool(const std::string&)>& question)
{
    TOpticalSystemInformation& info = system.Info;
    info.Difrac = difracChecked ? 1 : 0;
    // Only the first nine characters are read; null or text that does not start with a number
    // gives 0.
    info.Nd = TruncToInt(std::atof(std::string(ndText ? ndText : "").substr(0, 9).c_str()));
    if (info.ExitPupilDiameter == 0) {
        MessageBox(nullptr, "Check, please pupils parameters.\nExit aperture diameter cannot by zero", "Warning",
                   MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    int result = 1;
    const double cur = info.Discrete;
    const int D = info.Difrac;
    double rec = cur;
    int rD = D;
    if (psf::RecommendDiscrete(system, &rec, &rD, info.ShowRecommendation) == 0 && system.SurfaceCount() > 0) {
        double proposed = 0;
        const std::string proposal = Proposal(cur, D, rec, rD, proposed);
        // With ask at 0 a proposal is dropped silently: the settings stay and the result is still
        // 1.
        if (!proposal.empty() && ask) {
            if (question(proposal + "Change it?")) {
                info.Discrete = proposed;
                info.Difrac = rD;
            } else {
                result = 0;
                // Declining keeps the old step, but a zero is replaced by the full recommendation,
                // not the halved proposal.
                info.Discrete = cur == 0 ? rec : cur;
                info.Difrac = D;
            }
        }
    }
    // Still zero when no advice was given or no question was asked.
    if (info.Discrete == 0)
        system.ComputeDiscrete();
    return result;
}

/*
 * Settles the DOE page's choices and defaults as plain functions over values, with no window and
 * no state kept between calls. CorrectHologram changes the record it is given; the others only
 * read their arguments or build a new value.
 */
#include "dialogs/doe_values.h"

#include "model/surface.h"

namespace dialogs {

DoeKind DoeKindOf(const TSurface& s)
{
    if (s.Grating)
        return GratingKind;
    if (s.HOE)
        return HoeKind;
    return s.Hologram ? HologramKind : HoeKind;
}

// Stops at the first zero, so the values 2, 0, 5 give 1 and the 5 isn't counted. A count of 0
// gives 0 without reading values.
int LeadingCoefficients(const double* values, int count)
{
    int n = 0;
    while (n < count && values[n] != 0)
        ++n;
    return n;
}

THologramParameters NewHologram()
{
    THologramParameters h;
    h.Object = {0, 0, 0};
    h.Reference = {0, 0, 0};
    h.LambdaConstr = 0;
    h.nOrder = 1;
    h.OIndex = 1.0;
    h.RIndex = 1.0;
    h.LambdaRatio = 1.0;
    return h;
}

namespace {

bool IsZero(const DPOINT3& p) { return p.x * p.x + p.y * p.y + p.z * p.z == 0; }

}  // namespace

std::string CorrectHologram(THologramParameters& h, double lambdaW)
{
    std::string message;
    if (h.LambdaConstr == 0) {
        message += "Lambda Construction can't be zero.";
        h.LambdaConstr = lambdaW;
    }
    if (IsZero(h.Object)) {
        message += "\nObject vector can't be zero.";
        h.Object = {1, 0, 0};
    }
    if (IsZero(h.Reference)) {
        message += "\nReference vector can't be zero.";
        h.Reference = {1, 0, 0};
    }
    return message;
}

}  // namespace dialogs

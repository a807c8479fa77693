#pragma once
// The algebra of a singlet in air given by its focal length: the thick-lens
// power, the bending, and the solves that keep the radii consistent when
// the focus, a radius or the thickness is edited, or the lens is bent.
// Curvatures are 1/R with 0 for a plane; n is the glass's index.

#include <optional>
#include <utility>

namespace lensmath {

// |e| below this counts as 0: the edited surface leaves no solution.
inline constexpr double Tiny = 8.43e-37;

// 1/x, 0 for 0.
double Reciprocal(double x);

// P = (n - 1)(c1 - c2) + (n - 1)^2 / n * d * c1 * c2.
double LensPower(double n, double c1, double c2, double d);
// q = (c1 + c2) / (c2 - c1), 0 when c1 = c2.
double Bending(double c1, double c2);

// The slider position of bending q: round(2q), halves away from zero, plus
// the middle of the range; and the bending a position stands for.
int SliderPosition(double q, int minimum, int maximum);
double SliderBending(int position, int minimum, int maximum);

struct Radii {
    double R1 = 0, R2 = 0;
};

// What an edit gives: no lens fits (the focus shows "---"), nothing to
// change, or the new radii.
struct LensSolve {
    enum Kind { NoFit, Unchanged, Solved } kind = Unchanged;
    Radii radii;
};

// A new focal length: the radii scaled by new / old; from an old focal
// length of 0 an equiconvex lens; unchanged for n = 1.
LensSolve FocusEdited(double n, Radii radii, double oldFocus, double newFocus);
// R1 edited: R2 solved so that the power stays P.
LensSolve R1Edited(double n, Radii radii, double d, double P);
// R2 edited: R1 solved so that the power stays P.
LensSolve R2Edited(double n, Radii radii, double d, double P);
// A new thickness d: power and the ratio c2/c1 kept. Of two roots of one
// sign the one of smaller magnitude, else the one of the old c1's sign.
LensSolve ThicknessEdited(double n, Radii radii, double d, double P);

// The curvatures (c1, c2) of bending q at power P, thickness d and index n;
// none when n is not above 1 or no real root exists.
std::optional<std::pair<double, double>> Reshape(double q, double P, double d, double n);

}  // namespace lensmath

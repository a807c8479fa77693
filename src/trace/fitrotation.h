#pragma once
// Fitting the rotation angles that turn model directions onto directions of
// the optical system, for placing element models in the 3D view. The angles
// are those of M = Rx Ry Rz (core/rotator.h), found from random starts by a
// damped descent on the squared residual.

#include "core/dpoint.h"
#include "core/rotator.h"

// Residual evaluations of the last fit (each fit starts it at 0).
extern int RotationFitEvaluations;

// |M a - b|^2, and its forward-difference gradient in the three angles.
// Each residual counts one evaluation, each gradient four.
double RotationResidual(const DANGLE3& angles, const DPOINT3& a, const DPOINT3& b);
void RotationResidualGradient(const DANGLE3& angles, const DPOINT3& a, const DPOINT3& b, double gradient[3]);
// |M a1 - b1|^2 + |M a2 - b2|^2 and its gradient.
double RotationResidual2(const DANGLE3& angles, const DPOINT3& a1, const DPOINT3& b1, const DPOINT3& a2,
                         const DPOINT3& b2);
void RotationResidual2Gradient(const DANGLE3& angles, const DPOINT3& a1, const DPOINT3& b1, const DPOINT3& a2,
                               const DPOINT3& b2, double gradient[3]);

// Angles that turn the direction of a onto that of b (any lengths): 1 when
// the residual fell below 1e-4, 0 when the budget of 1000 evaluations ran
// out (angles then hold the best accepted so far). The angles lie in
// (-2 pi, 2 pi). A zero vector gives the angles 0 and the result 0.
int FitRotationAngles(const DPOINT3& a, const DPOINT3& b, DANGLE3& angles);
DANGLE3 FitRotationAngles(DPOINT3 from, DPOINT3 to);
// The same for two pairs at once (a1 onto b1, a2 onto b2). A pair with a
// zero vector is left out.
int FitRotationAngles2(const DPOINT3& a1, const DPOINT3& b1, const DPOINT3& a2, const DPOINT3& b2,
                       DANGLE3& angles);

// A prism section with sides b and c about the apex angle theta, in the
// model's y-z plane: p1 of length b, p2 perpendicular to it of length b / 2,
// and p3.
void PrismTriangle(double b, double c, double theta, DPOINT3& p1, DPOINT3& p2, DPOINT3& p3);

// Placement of a prism model of section (b, c, theta): the rotation turns p1
// onto d1 and p2 onto d2, the shift then carries p3 onto P. A fit that does
// not converge is replaced by the exact rotation of the orthonormalised
// pairs.
void FitRotation(double b, double c, double theta, DPOINT3 d1, DPOINT3 d2, DPOINT3 P, DANGLE3& angles,
                 DSHIFT3& shift);

struct TRigidPlacement {
    DANGLE3 Angles;
    DSHIFT3 Shift;
};
// The same placement in terms of the element: face widths a and b about the
// apex angle gamma, the first surface's vertex and its frame's y and x axes
// (the first face runs along yAxis, its normal along xAxis).
TRigidPlacement FitRotation(double a, double b, double gamma, DPOINT3 vertex, DPOINT3 yAxis, DPOINT3 xAxis);

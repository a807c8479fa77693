#pragma once
// A dispersion prism of two plane faces in air: the chief ray's angles
// through it, the apex that gives a wanted deviation, and where the second
// face goes so that the prism is as small as the beam allows. Angles in
// radians; the incidence is measured from the first face's normal.

#include <optional>

#include "core/dpoint.h"

namespace prismmath {

// The angles of the last computation: incidence at the first face,
// refraction there, internal incidence at the second face, exit angle.
struct PrismRay {
    double theta1 = 0, r1 = 0, i2 = 0, theta2 = 0;
    double Deviation() const { return -theta1 + r1 + theta2 - i2; }
};

// The chief ray through a prism of index n (0 counts as 1) and apex A at
// incidence theta, or at the incidence of minimum deviation; none on total
// internal reflection.
std::optional<PrismRay> Deviation(double n, double apex, double theta, bool minDeviation);

struct ApexSolution {
    double apex = 0;
    PrismRay ray;
};

// The apex whose deviation is target, searched from apex by steps that
// halve and turn at each crossing; to 1e-6 rad. None when the start fails,
// after more than 10 failed evaluations, or after 200 steps without
// convergence.
std::optional<ApexSolution> SolveApex(double n, double apex, double theta, bool minDeviation, double target);

struct PrismFaces {
    double length = 0;       // from the first vertex to the second
    DPOINT3 secondVertex;
    double secondHalfY = 0;  // the second face's semi-aperture in y
    double tilt1 = 0, tilt2 = 0;
};

// The second face placed along the refracted chief ray (from the first
// vertex) so that the apex meets the edge of the beam's footprint of
// half-length h2 on the first face.
PrismFaces PrismGeometry(double theta1, double apex, double r1, double h2, DPOINT3 firstVertex);

}  // namespace prismmath

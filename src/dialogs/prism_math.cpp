/*
 * Traces a ray through the two faces of a prism and inverts that trace to find an apex. SolveApex
 * calls Deviation again for each apex it tries; PrismGeometry needs the angles of a ray already
 * traced.
 */
#include "dialogs/prism_math.h"

#include <cmath>

namespace prismmath {

std::optional<PrismRay> Deviation(double n, double apex, double theta, bool minDeviation)
{
    if (n == 0)
        n = 1.0;
    if (minDeviation) {
        // At minimum deviation the ray crosses symmetrically, with r1 = -apex / 2. For n = 1.5 and
        // an apex of 60 degrees, s is 0.75, theta -48.59 and the deviation 37.18 degrees.
        const double s = n * std::sin(apex / 2);
        if (std::fabs(s) >= 1)
            return std::nullopt;
        theta = -std::asin(s);
    }
    PrismRay ray;
    ray.theta1 = theta;
    ray.r1 = std::asin(std::sin(theta) / n);
    ray.i2 = apex + ray.r1;
    const double s2 = n * std::sin(ray.i2);
    if (std::fabs(s2) >= 1)
        return std::nullopt;
    ray.theta2 = std::asin(s2);
    return ray;
}

std::optional<ApexSolution> SolveApex(double n, double apex, double theta, bool minDeviation, double target)
{
    constexpr int MaxFailures = 10, MaxSteps = 200;
    std::optional<PrismRay> ray = Deviation(n, apex, theta, minDeviation);
    if (!ray)
        return std::nullopt;
    double step = (target - ray->Deviation()) * 0.1;
    double sign = step < 0 ? -1 : 1;
    int failures = 0;
    for (int steps = 0; steps < MaxSteps; ++steps) {
        apex += step;
        ray = Deviation(n, apex, theta, minDeviation);
        if (!ray) {
            // Failures count over the whole search, not in a row. The apex moves on by the same
            // step.
            if (++failures > MaxFailures)
                return std::nullopt;
            continue;
        }
        const double miss = target - ray->Deviation();
        if (std::fabs(miss) < 1e-6)
            return ApexSolution{apex, *ray};
        if ((miss < 0 ? -1 : 1) != sign) {
            sign = -sign;
            // A step of 0.02 that crosses the target becomes -0.01.
            step = -step / 2;
        }
    }
    return std::nullopt;
}

PrismFaces PrismGeometry(double theta1, double apex, double r1, double h2, DPOINT3 firstVertex)
{
    PrismFaces faces;
    // An apex of 60 degrees, r1 of -30 and h2 of 10 give a length and a secondHalfY of 10.
    faces.length = std::fabs(std::sin(apex) * h2 / std::cos(apex + r1));
    faces.secondVertex = {firstVertex.x + faces.length * std::cos(theta1 - r1),
                          firstVertex.y + faces.length * std::sin(theta1 - r1), firstVertex.z};
    faces.secondHalfY = h2 * std::cos(r1) / std::cos(apex + r1);
    faces.tilt1 = theta1;
    faces.tilt2 = theta1 + apex;
    return faces;
}

}  // namespace prismmath

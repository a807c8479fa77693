// Diffraction at a surface by a holographic phase polynomial (HOE), a
// hologram given by its recording geometry and a ruled grating: each adds a
// tangential change of direction and a share of optical path to the
// refraction or reflection, and the two holographic kinds a first-order
// power. A record that defines no phase (no coefficients, a zero radius or
// wavelength, a recording point at the vertex) adds nothing.

#include <cmath>

#include "model/surface.h"

namespace {

bool Defines(const THOEParameters& h)
{
    return h.Active && h.Wlh > 0 && h.Mhxy != 0 && h.Vh.rows * h.Vh.cols > 0;
}

bool Defines(const THologramParameters& h)
{
    return h.Active && h.LambdaConstr > 0 && h.ObjectInvDistance > 0 && h.ReferenceInvDistance > 0;
}

// The tangential vector (k . N = 0) whose projections on the surface's y
// and z tangent directions are the phase derivatives gy and gz. For a unit
// normal this is the projection of (0, gy, gz) on the tangent plane.
DPOINT3 Tangential(const DPOINT3& N, double gy, double gz)
{
    const double along = gy * N.y + gz * N.z;
    return {-along * N.x, gy - along * N.y, gz - along * N.z};
}

// The media around the surface: n in front, n' behind.
struct TMedia {
    double mu;       // n / n'
    double inFront;  // n
    double behind;   // n'
};

// What one structure does at the hit: W falls by `lowering`, n t grows by
// n `path`, and the direction gains Dk.
struct TDiffraction {
    double lowering = 0;
    double path = 0;
    DPOINT3 Dk;
};

// A holographic phase Phi with derivatives (gy, gz) along the surface,
// given for the wavelength ratio.
TDiffraction Holographic(double phi, double gy, double gz, double ratio, const DPOINT3& N, const DPOINT3& d,
                         const TMedia& m)
{
    const double D = ratio / m.behind;
    const DPOINT3 k = Tangential(N, gy, gz);
    return {Dot(k, k) * D * D + 2 * D * m.mu * Dot(d, k), phi * ratio / m.inFront, D * k};
}

// Phase polynomial pD (Vh[0] u + Vh[1] u^2 + ...) in u = (y^2 + z^2) / Mhxy^2.
TDiffraction PhasePolynomial(const THOEParameters& h, const DPOINT3& P, const DPOINT3& N, const DPOINT3& d,
                             const TMedia& m)
{
    const double scale = 1 / (h.Mhxy * h.Mhxy), u = (P.y * P.y + P.z * P.z) * scale;
    double phase = 0, slope = 0;  // slope: d(phase)/du
    for (int j = h.Vh.rows * h.Vh.cols - 1; j >= 0; j--) {
        slope = slope * u + (j + 1) * h.Vh.data[j];
        phase = phase * u + h.Vh.data[j];
    }
    phase *= h.pD * u;
    slope *= 2 * h.pD * scale;
    return Holographic(phase, slope * P.y, slope * P.z, h.LambdaRatio, N, d, m);
}

// The recorded hologram: the difference of the optical paths from the
// object and the reference point, each counted from the vertex.
TDiffraction Recording(const THologramParameters& h, const DPOINT3& P, const DPOINT3& N, const DPOINT3& d,
                       const TMedia& m)
{
    // The surface's slopes dx/dy and dx/dz.
    const double r2 = Dot(P, P), p = -N.y / N.x, q = -N.z / N.x;
    double phi = 0, gy = 0, gz = 0;
    // The point at inverse distance c in the unit direction a, counted with
    // index n and sign: n (|P - S| - |S|) in a form that keeps its digits
    // as c goes to 0, and its derivatives along the surface.
    const auto add = [&](double c, const DPOINT3& a, double n, double sign) {
        const double aP = Dot(a, P), s = std::sqrt(1 - 2 * c * aP + c * c * r2), w = sign * n / s;
        phi += sign * n * (c * r2 - 2 * aP) / (1 + s);
        gy += w * ((c * P.y - a.y) + (c * P.x - a.x) * p);
        gz += w * ((c * P.z - a.z) + (c * P.x - a.x) * q);
    };
    add(h.ObjectInvDistance, h.ObjectDirection, h.OIndex, 1);
    add(h.ReferenceInvDistance, h.ReferenceDirection, h.RIndex, -1);
    return Holographic(h.nOrder * phi, h.nOrder * gy, h.nOrder * gz, h.LambdaRatio, N, d, m);
}

// Rulings equally spaced along the frame's y: the tangential vector k is the
// unit projection of the y axis on the tangent plane, (-Ny Nx, q, -Ny Nz) / s
// with q = Nx^2 + Nz^2 and s = sqrt(q), and D = m g lambda s / n'. D k and
// D^2 need no root; only the path share does.
TDiffraction Ruled(const TGratingParameters& g, const DPOINT3& P, const DPOINT3& N, const DPOINT3& d,
                   const TMedia& m)
{
    const double mgl = g.nOrder * g.Spacing * (0.001 * g.Lambda);  // the wavelength in mm
    const double q = N.x * N.x + N.z * N.z, scale = mgl / m.behind;
    const DPOINT3 Dk = scale * DPOINT3{-N.y * N.x, q, -N.y * N.z};
    return {2 * m.mu * Dot(d, Dk) + scale * scale * q, P.y * mgl * std::sqrt(q) / m.inFront, Dk};
}

}  // namespace

int TSurface::DiffractionTerms(DPOINT3 P, DPOINT3 N, DPOINT3 d, double mu, double& W, double& t,
                               DPOINT3& Dk) const
{
    const TMedia media{mu, General.IndexInFront, General.IndexBehind};
    int added = 0;
    // Every structure lowers W and lengthens the path; the direction takes
    // the tangential term of the last one. A term that is not finite (a hit
    // on a recording point, a normal at right angles to the axis) is left
    // out.
    const auto add = [&](const TDiffraction& term) {
        if (!std::isfinite(term.lowering + term.path + term.Dk.x + term.Dk.y + term.Dk.z))
            return;
        W -= term.lowering;
        t += term.path;
        Dk = term.Dk;
        added = 1;
    };
    if (HOE && Defines(*HOE))
        add(PhasePolynomial(*HOE, P, N, d, media));
    if (Hologram && Defines(*Hologram))
        add(Recording(*Hologram, P, N, d, media));
    if (Grating)
        add(Ruled(*Grating, P, N, d, media));
    return added;
}

// Converging for a positive value. A phase polynomial whose first
// coefficient is positive diverges (its real rays say so); a recording
// replaces it when both exist. A grating has no first-order power.
double TSurface::DiffractivePower() const
{
    double phi = 0;
    if (HOE && Defines(*HOE))
        phi = -2 * HOE->pD * HOE->Vh.data[0] / (HOE->Mhxy * HOE->Mhxy) * HOE->LambdaRatio;
    if (Hologram && Defines(*Hologram)) {
        const THologramParameters& h = *Hologram;
        phi = -h.LambdaRatio * h.nOrder *
              (h.ObjectInvDistance * h.OIndex - h.ReferenceInvDistance * h.RIndex +
               (h.OIndex - h.RIndex) * General.Curvature);
    }
    return phi;
}

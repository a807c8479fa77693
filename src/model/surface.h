#pragma once
// TSurface: one optical surface of a system, with its general parameters,
// shape coefficients, tilt matrix and the optional structures that hang off
// it (holographic phase polynomial, hologram recording, ruled grating,
// raster zones, light pipe, aperture mesh).
//
// Frame of a surface: x along its axis (origin at the vertex), y meridional,
// z sagittal. An aperture's "X" size and offset run along z, its "Y" ones
// along y. Lengths in mm, tilt angles in radians, wavelengths in um.

#include <cstdint>
#include <memory>

#include "core/dpoint.h"
#include "core/mem.h"
#include "core/refptr.h"
#include "core/str.h"
#include "model/raster.h"
#include "model/rays.h"
#include "model/region.h"
#include "model/trimesh.h"

class TSurface;
class TPipeSurface;

// Surface types: 0 plane, 1 sphere, 2 conic (Ex), 3 polynomial implicit in
// x, 4 x as a polynomial in y^2 + z^2, 5 even asphere, 6 cylinder, 7 toroid,
// 8 ring toroid, 9 Fresnel (FrenelHeight).
// Aperture kinds (BoundTypeExt, BoundTypeInt): 0 round, 1 square, 2 ellipse,
// 3 rectangle.
class TGeneralParameters {
public:
    int Type = 1;
    int Reflect = 0;  // mirror (glass "refl")
    double R = 0;     // radius of curvature, 0 flat
    double Curvature = 0;  // 1/R, 0 when R is 0
    double Ex = 0;
    int BoundTypeExt = 0;
    double HalfDextX = 0;  // outer aperture half-widths
    double HalfDextY = 0;
    double BoundPosXExt = 0;  // offsets of the outer aperture's centre
    double BoundPosYExt = 0;
    int BoundTypeInt = 0;
    double HalfDintX = 0;  // inner obscuration half-widths
    double HalfDintY = 0;
    double BoundPosXInt = 0;
    double BoundPosYInt = 0;
    STRING Glass;              // reference of the medium behind the surface
    double IndexBehind = 1.0;  // signed refractive indices of the two media
    double IndexInFront = 1.0;
    double Tau = 0;  // mirror reflectance, else absorption of the medium in front
    double FrenelHeight = 0;
    DPOINT3 Vertex;  // system coordinates
    DPOINT3 Tilt;    // AlfaX, AlfaY, AlfaZ
};

// Phase polynomial of a holographic element.
class THOEParameters {
public:
    double Mhxy = 0;  // normalising radius
    double Wlh = 0;   // wavelength of the polynomial, um
    double LambdaRatio = 1.0;  // current wavelength / Wlh
    Mem<double> Vh;   // phase coefficients
    int pD = 1;       // diffraction order
    int Quantum = 2;
    int Extra = 0;    // kept for the table editor's HOE pages
    int Active = 1;   // 0: unusable (Wlh 0); traced as absent

    // Sum of Vh[k] b^(k+1) with b = (r / Mhxy)^2; 0 without coefficients or
    // with Mhxy 0.
    double PhaseAt(double r) const;
    // TSurface::GetHOEParameters(out) of the surface.
    static int AssignFrom(const TSurface& surface, THOEParameters* out);
};

// Recording geometry of a hologram; the points are in surface axes.
class THologramParameters {
public:
    DPOINT3 Object;
    DPOINT3 Reference;
    double LambdaConstr = 0;  // recording wavelength, um
    int nOrder = 1;
    double OIndex = 1.0;
    double RIndex = 1.0;
    double LambdaRatio = 1.0;  // current wavelength / LambdaConstr
    // Derived from the points before use.
    double ObjectInvDistance = 0;
    DPOINT3 ObjectDirection;
    double ReferenceInvDistance = 0;
    DPOINT3 ReferenceDirection;
    int Active = 1;  // 0: a recording point at the vertex; traced as absent
};

class TGratingParameters {
public:
    std::int32_t Spacing = 0;  // lines per mm
    std::int32_t nOrder = 0;
    double Lambda = 1.0;  // current wavelength, um
};

// The editor's record of a surface.
class TEditSurfaceData {
public:
    std::unique_ptr<Region> HitRegion;  // outline on the canvas, none at first
    int Selected = 0;
    int Enabled = 1;  // not read by the model
};

// The tilt matrix M = Z(angles.z) Y(angles.y) X(angles.x), stored column by
// column (element (i, j) at i + 3j), as a surface keeps its rotation.
void MakeTiltMatrix(const DPOINT3& angles, double m[9]);

class TSurface {
public:
    std::unique_ptr<TEditSurfaceData> EditData;
    TGeneralParameters General;
    std::unique_ptr<THOEParameters> HOE;
    std::unique_ptr<THologramParameters> Hologram;
    std::unique_ptr<TGratingParameters> Grating;
    Mem<TRasterZone> RasterZones;  // non-empty: a raster surface
    oRefPtr<oTriMesh> Mesh;        // shared; built by the pupil geometry
    std::unique_ptr<TPipeSurface> Pipe;  // light pipe beginning here
    int Rotated = 0;     // 1 when a tilt angle is not 0; Rotation exists then
    Mem<double> Rotation;  // 3 x 3, system axes into surface axes
    int Special = 0;     // 1: intersected by the iterative search
    Mem<double> AsCoef;  // shape coefficients, one column

    TSurface() : TSurface(0, 0, 0) {}
    TSurface(double x, double y, double z);
    TSurface(const TSurface&) = delete;
    // Virtual so that the editor's and the pipe's surfaces are destroyed
    // whole through a TSurface pointer.
    virtual ~TSurface();

    // Deep copy of everything but the curvature, the editor record, the mesh
    // and the pipe, which stay the destination's own.
    TSurface& operator=(const TSurface& source);

    // Sets R, the curvature and, by type, AsCoef[0] (when there is one).
    void SetRadius(double R);
    double GetCurvature() const { return General.Curvature; }

    // 0 without an HOE record; else copies it into out (when given) and
    // returns the number of leading non-zero coefficients.
    int GetHOEParameters(THOEParameters* out) const;
    // Creates the HOE record when missing and copies source into it; n > 0
    // takes n coefficients (zeros past the source's), n = 0 all of them.
    void SetHOEParameters(const THOEParameters& source, int n);

    void SetPosition(double x, double y, double z) { General.Vertex = {x, y, z}; }
    DPOINT3 GetPosition() const { return General.Vertex; }

    // Copies g but for the curvature and FrenelHeight, then rebuilds the
    // rotation from the tilt.
    void SetGeneralParameters(const TGeneralParameters* g);
    TGeneralParameters GetGeneralParameters() const { return General; }

    // Stores the tilt and rebuilds the rotation M = Z(AlfaZ) Y(AlfaY)
    // X(AlfaX); all three exactly 0 frees it.
    void SetAngles(double AlfaX, double AlfaY, double AlfaZ);
    DPOINT3 GetAngles() const { return General.Tilt; }

    // back 0: system axes into surface axes (M v); back 1: the way back
    // (M^T v). No translation; unchanged without a rotation. Inline: ray
    // set-up and the probes turn vectors with it per ray.
    DPOINT3 Rotate(const DPOINT3& v, int back) const
    {
        if (Rotation.rows != 3 || Rotation.cols != 3)
            return v;
        const double* m = Rotation.data;  // element (i, j) at i + 3j
        if (back)
            return {m[0] * v.x + m[1] * v.y + m[2] * v.z, m[3] * v.x + m[4] * v.y + m[5] * v.z,
                    m[6] * v.x + m[7] * v.y + m[8] * v.z};
        return {m[0] * v.x + m[3] * v.y + m[6] * v.z, m[1] * v.x + m[4] * v.y + m[7] * v.z,
                m[2] * v.x + m[5] * v.y + m[8] * v.z};
    }
    DPOINT3 RotateVector(const DPOINT3& v, int back) const { return Rotate(v, back); }

    // Carries the ray (system coordinates in and out) across the surface:
    // intersection, aperture test, refraction or reflection, with the signed
    // segment length. Returns 1 when the ray's stop flag is clear on return,
    // else its status. Allocates nothing.
    int TraceRay(TCurrentRay& ray);
    // First-order step: the ray moves to the vertex plane and its slopes are
    // refracted; backwards swaps the two media. Returns 1, or -1 for a ray
    // parallel to the vertex plane (handed back unchanged).
    int TraceParaxial(TCurrentRay& ray, int backwards);
    // Tests a hit point of the surface frame (x unused) against the outer and
    // the inner bound and marks the ray (-1 outside, -2 obscured). Returns 1
    // when the ray's status is 1 afterwards.
    int InAperture(TCurrentRay& ray, double x, double y, double z) const;
    // Iterative hit of the special and raster surfaces, in the surface frame
    // (d.x >= 0): on success p becomes the hit, normal the unit normal, 1.
    int IntersectNewton(DPOINT3& p, const DPOINT3& d, DPOINT3& normal);
    // Raster surface against the ray p + s d: 1 with the unit normal n and
    // the distance t, otherwise a miss (t then says where the ray stops).
    int IntersectRaster(const DPOINT3& p, const DPOINT3& d, DPOINT3& n, double& t);
    // The steps of a raster hit. Carrier and base surface: 1 with t, 0 when
    // missed. Zone coordinates (u, v) of a carrier hit go to l.y, l.z (1
    // placed, 0 not); up to four candidate cells; a cell's frame is an
    // origin and a row-major rotation m whose rows are the element's axes.
    int IntersectRasterCarrier(const DPOINT3& p, const DPOINT3& d, double& t) const;
    int IntersectRasterBase(DPOINT3 p, const DPOINT3& d, int zone, double& t) const;
    int RasterZoneCoordinates(int zone, const DPOINT3& h, DPOINT3& l) const;
    void RasterCandidateCells(int zone, const DPOINT3& l, DPOINT3 cells[4], int& count) const;
    void RasterCellFrame(int zone, const DPOINT3& cell, DPOINT3& origin, double m[9]) const;
    static void ToCellFrame(const DPOINT3& w, DPOINT3& out, const double m[9]);
    static void FromCellFrame(const DPOINT3& w, DPOINT3& out, const double m[9]);
    // The zone's micro-surface against the ray q + dt e of a cell frame: 1
    // with the local unit normal n and dt (the caller sets dt to 0), 0 a miss.
    int IntersectMicroSurface(int zone, const DPOINT3& q, const DPOINT3& e, DPOINT3& n, double& dt,
                              const DPOINT3& cell) const;
    // a[0] x + a[1] x^2 + ... + a[count-1] x^count, its derivative in slope.
    static double EvaluateAxialPolynomial(const double a[], int count, double x, double& slope);
    // The gratings' and holographic elements' share of a refraction at hit
    // P with unit normal N, incident direction d and mu = n / n': lowers W,
    // lengthens t and gives the tangential term Dk of the new direction.
    // Returns 0 when the surface adds nothing.
    int DiffractionTerms(DPOINT3 P, DPOINT3 N, DPOINT3 d, double mu, double& W, double& t, DPOINT3& Dk) const;
    // First-order power of the holographic structures for a forward step
    // (a backward step takes it with the opposite sign).
    double DiffractivePower() const;

    // Shape probes (traced by TraceRay). PointAt: system (x, y) of the
    // surface at height h of its frame; PointAt3D: the system point above
    // (y, z). hit (when given) is 0 on a miss.
    DPOINT PointAt(double h, int* hit = nullptr);
    DPOINT3 PointAt3D(double y, double z, int* hit = nullptr);
    // count points from the upper to the lower edge (side >= 0) or back;
    // halfWidth 0 takes the outer aperture and its offset; offset.y is the
    // centre, offset.x unused. 0 when count <= 1.
    int GetProfile(int count, DPOINT* out, int side, double halfWidth, DPOINT offset);
    int GetProfile(int count, DPOINT* out, int side, double halfWidth, double unused, double centre)
    {
        return GetProfile(count, out, side, halfWidth, DPOINT{unused, centre});
    }
    // Midpoint of two probe hits at opposite aperture edges, (0, 0, 0) on a
    // miss; radius receives the aperture's radius.
    DPOINT3 MidHitPoint(double* radius);
    // Type and shape from a coefficient list; 0 (nothing changed) when
    // refused. Missing coefficients count as 0.
    int SetShape(int type, const double* coef, int count);
    // The number of coefficients, copied into out when given.
    int GetCoefficients(double* out) const;
    int GetType() const { return General.Type; }
    // Sets the index behind from the glass reference at the wavelength and
    // the diffraction records' derived values; 1 when the glass is usable.
    int CheckGlass(double lambda, double temperature, double pressure);
    // A new copy of the surface (not its editor record, mesh or pipe).
    TSurface* Clone() const;
};

// A light pipe: the side wall of the glass between two consecutive surfaces,
// a cone (cylinder for equal widths) about the line joining their vertices.
// Its TSurface part is the first surface's, with the outside index in front,
// the wall's start half-width as outer Y half-size and the axis as tilt.
class TPipeSurface : public TSurface {
public:
    int Active = 0;       // 1 once Setup found a usable axis
    double Taper = 0;     // change of the wall's half-width per unit length
    double StartSag = 0;  // axial position in the pipe frame where the wall begins
    double Length = 0;    // axial position where it ends
    TSurface* First = nullptr;   // not owned
    TSurface* Second = nullptr;  // not owned; the pipe belongs to it

    void Setup(TSurface* first, TSurface* second, double outsideIndex);
    // Carries the ray to the wall: -3 reflected there, 1 it reaches the far
    // end first, -4 it meets no wall (both unchanged), 0 stopped.
    int TraceRay(TCurrentRay& ray);
};

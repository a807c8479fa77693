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
    // (M^T v). No translation; unchanged without a rotation.
    DPOINT3 Rotate(const DPOINT3& v, int back) const;
    DPOINT3 RotateVector(const DPOINT3& v, int back) const { return Rotate(v, back); }
};

// A light pipe that begins at a surface.
class TPipeSurface : public TSurface {};

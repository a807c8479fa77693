#pragma once
// The extended light source of image synthesis: nested luminous zones
// (ellipsoids of revolution about the x axis) or a solid of triangles grouped
// into objects with temperatures. Both carry limits on the emission points,
// opaque disc screens, a spectral weighting table and a comment.
// Coordinates are millimetres, x along the optical axis.

#include "core/dpoint.h"
#include "core/mem.h"
#include "core/str.h"
#include "core/vecmat.h"
#include "model/system.h"

class TDrv3D;
class TPaint3D;
class TWindow;

// One face of the solid. Only ObjectIndex and the vertices are data; the
// rest is derived before sampling.
class TTriangle {
public:
    int ObjectIndex = 0;
    Vector VertexA{3}, VertexB{3}, VertexC{3};
    Vector Edge1{3}, Edge2{3};  // B - A, C - A
    Vector Normal{3};           // unit(Edge1 x Edge2)
    Vector InPlaneU{3};         // unit(Edge1)
    Vector InPlaneW{3};         // Normal x InPlaneU
    double Area = 0;
    double Cumulative = 0;  // cumulative area weight of its list, last 32767
    double Dot11 = 0, Dot22 = 0, Dot12 = 0;
    double Det = 0;  // Dot11 * Dot22 - Dot12^2
    int Unobstructed = 0;  // 1: rays from it need no blocking test

    // The derived fields from the vertices; Unobstructed back to 0.
    void Prepare();
    // Uniform over the triangle.
    DPOINT3 RandomPoint() const;
    // Lambertian: cosine-weighted over the hemisphere on the normal's side.
    DPOINT3 RandomDirection() const;
    // False when the ray from p along d meets the triangle, edges and corners
    // included, at a distance of at least 1e-9; a point on the triangle's own
    // plane is not hit.
    bool IsNotHit(const DPOINT3& d, const DPOINT3& p) const;
};

// One zone: the ellipsoid spanning x from Z to Z + Az with diameter Ay.
class TLightSourceZone {
public:
    double Z = 0;
    double Az = 0;
    double Ay = 0;
    double Bright = 0;
    double Cumulative = 0;  // cumulative sampling weight, last 32767

    // t^2 + u^2 + v^2 < 1 for the point's scaled coordinates.
    bool Inside(double x, double y, double z) const;
    // Uniform in the zone's ellipsoid.
    DPOINT3 RandomPoint() const;
};

// A limit on one value of an emission point (which one: its list position).
class TLimitLoc {
public:
    int Active = 0;  // derived: 1 once Min < Max was seen
    double Min = -1e20;
    double Max = 1e20;

    bool Contains(double value) const { return Min <= value && value <= Max; }
};

// An opaque disc of radius H across the axis at x = Z.
class TLimitDir {
public:
    double Z = 0;
    double H = 0;
    double H2 = 0;  // derived: H * H

    // True when the ray from p along d misses the disc, touches its rim, has
    // the disc behind it or runs parallel to its plane.
    bool Passes(const Vector& d, const Vector& p) const;
    bool Passes(const DPOINT3& d, const DPOINT3& p) const;
};

// Positions in LocationLimits and the value each bounds.
enum TLimitPosition { LimitX, LimitY, LimitZ, LimitAxisDistance, LimitOriginDistance, LimitPositions };

class TLightSource {
public:
    int Type = 0;  // 0 zones, 1 solid
    Mem<STRING> ObjectNames;
    Mem<float> Temperatures;  // kelvin, one per object
    Mem<TTriangle> Triangles;
    Mem<TTriangle> VisibleTriangles;  // derived, not stored
    Mem<TLightSourceZone> Zones;      // outermost first
    Mem<TLimitLoc> LocationLimits;
    Mem<TLimitDir> Screens;
    Mem<TSpectralInfo> WaveLengths;  // ascending wavelength (um)
    STRING Comment;
    int Initialized = 0;  // 1 once the solid's initialisation ran to its end
    double CosMin = -1.0;
    double CosMax = 1.0;

    // Zone weights, screen radii and limit activity, recomputed each time;
    // the solid's initialisation while it has not run to its end.
    void Prepare();
    void PrepareZones();
    // The solid's one-time initialisation: the triangles seen from the +x
    // side and the area weights, with progress on ImageGauge. Sets
    // Initialized to 1 when it ran to its end (not after Esc).
    void Initialize();
    // False while the prepared element list cannot be sampled (empty, or
    // without positive weight).
    bool CanSample() const { return Samplable; }

    bool CheckLocation(const Vector& p) const;
    bool CheckLocation(const DPOINT3& p) const;
    bool CheckScreens(const Vector& d, const Vector& p) const;
    bool CheckScreens(const DPOINT3& d, const DPOINT3& p) const;

    void GetBounds(double& xmin, double& xmax, double& ymin, double& ymax, double& zmin, double& zmax) const;
    void GetBoundsBox(DPOINT3& min, DPOINT3& max) const;
    // Planck factor of the object's temperature (solid only) times the
    // spectral table's weight at lambda (um).
    double SpectralWeight(double lambda, int object) const;
    // Cone of zone rays towards a target point (px, py, pz) of radius r.
    void SetDirectionRange(double px, double py, double pz, double r);

    // The .srl file: true when the file was read, or written completely.
    // A failed read leaves the source unchanged.
    bool Read(STRING fileName);
    bool Write(STRING fileName) const;
    // Triangles and objects from the 3D faces and layers of a DXF drawing;
    // false (after a message box) when the file cannot be opened or ends
    // inside an entry, and then the source is unchanged.
    bool ImportDxf(STRING fileName);

    // The samplers of a prepared source. Each is false at once when its list
    // cannot be sampled, and false after MaxSampleAttempts refused attempts.
    // A ray: unit direction, emission point and object (-1 for zones).
    bool GenerateRay(DPOINT3& direction, DPOINT3& point, int& object) const;
    bool SampleZonesRay(Vector& direction, Vector& point) const;
    bool SampleSolidRay(Vector& direction, Vector& point, int& object) const;
    // A point of a triangle visible from +x, with its normal and object;
    // screens are not consulted. Shows "Incorrect limitations!!" when it
    // gives up.
    bool SampleVisiblePoint(Vector& point, Vector& normal, int& object) const;
    // A point of the zones and the innermost zone containing it (-1: none).
    bool SampleZonesPoint(Vector& point, int& zone) const;
    // True when no triangle of Triangles blocks the ray.
    bool IsUnblocked(const DPOINT3& d, const DPOINT3& p) const;

    // The 3D view "Light Source" opened at the right edge of beside (the
    // screen's origin without it): the solid shaded by object, or a cloud of
    // zone points coloured by zone, with three axis lines. The window lives
    // on by itself; null when it could not be made.
    TPaint3D* Show3D(TWindow* beside);
    void Show3DSolid(TPaint3D& window, TDrv3D& image);
    void Show3DZones(TPaint3D& window, TDrv3D& image);

private:
    bool Samplable = false;

    bool DrawZonesRay(DPOINT3& direction, DPOINT3& point) const;
    bool DrawSolidRay(DPOINT3& direction, DPOINT3& point, int& object) const;
};

// Number of elements of a list.
template <class T>
int ListCount(const Mem<T>& list)
{
    return list.rows * list.cols;
}

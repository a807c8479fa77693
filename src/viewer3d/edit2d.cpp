/*
 * Turns an optical document into solids and polylines in a viewer scene, and opens or refills the
 * window that shows them. BuildSystemScene first traces one reference ray, whose directions tell
 * the body builders which way a solid must face. A builder sets the scene's placement and then
 * adds its element, in that order. Beam rays come last and use the document's own beam set as
 * scratch space. Building appends to the scene, so ShowSystem3D clears a reused viewer beforehand.
 */
#include "viewer3d/edit2d.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/codepage.h"
#include "editor/optical_editor.h"
#include "model/document.h"
#include "model/surface.h"
#include "platform/user/cursor.h"
#include "trace/fitrotation.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// A plane is stored as R = 0, which the sag formulas would misread, so it becomes a very large
// sphere: at diameter 20 its sag is about 100 / 20000 = 0.005.
constexpr double kPlaneRadius = 10000;
constexpr int kAxisColour = 7;

double Sign(double v) { return v == 0 ? 1 : v / std::fabs(v); }

double RadiusOf(const TSurface& s) { return s.General.R == 0 ? kPlaneRadius : s.General.R; }

// The index changes sign at a mirror, for example 1 in front and -1 behind; 1 and 1.5 mean
// refraction.
bool Reflects(const TSurface& s) { return Sign(s.General.IndexBehind) != Sign(s.General.IndexInFront); }

bool HasRotation(const TSurface& s) { return s.Rotation.rows == 3 && s.Rotation.cols == 3; }

DPOINT3 XAxis(const TSurface& s) { return HasRotation(s) ? s.Rotate({1, 0, 0}, 1) : DPOINT3{1, 0, 0}; }

DPOINT3 YAxis(const TSurface& s) { return HasRotation(s) ? s.Rotate({0, 1, 0}, 1) : DPOINT3{0, 0, 0}; }

// The reference path through the pupil centre of the axial field point.
struct TReferencePath {
    Mem<TIntersectionPoint> path;
    int entries = 0;
    // The path ends at the entry whose x is PathStopX; the bound n covers a path filled to its
    // last row.
    explicit TReferencePath(TSystemImage& doc)
    {
        TCurrentRay ray = doc.SetupRay(0, 0, 0, 0);
        doc.TraceRay(ray, 1, &path, 0);
        const int n = path.rows * path.cols;
        while (entries < n && path.data[entries].Point.x != PathStopX)
            ++entries;
    }
    // Whether surface g's reference entry exists (the ray reached it), and
    // whether the axis then points against the ray arriving there.
    bool Testable(int g) const { return g >= 1 && g - 1 < entries; }
    // An axis (1, 0, 0) and a ray going (-1, 0, 0) give -1, which counts as against; a
    // perpendicular axis gives 0 and does not. Surface 0 has no entry before it, so the answer
    // there is false.
    bool Against(int g, const DPOINT3& axis) const
    {
        if (!Testable(g))
            return false;
        const DPOINT3& d = path.data[g - 1].Direction;
        return axis.x * d.x + axis.y * d.y + axis.z * d.z < 0;
    }
};

DPOINT3 Negated(const DPOINT3& p) { return {-p.x, -p.y, -p.z}; }

// Turns the solid's own z axis onto the given axis and moves its origin to the vertex, for the
// elements added next.
void Place(TViewerScene& scene, const DPOINT3& axis, const DPOINT3& vertex)
{
    scene.SetPlacement(FitRotationAngles({0, 0, 1}, axis), DSHIFT3(vertex.x, vertex.y, vertex.z));
}

bool Rectangular(const TSurface& s) { return s.General.BoundTypeExt == 1 || s.General.BoundTypeExt == 3; }

double HoleX(const TSurface& s) { return s.General.HalfDintY != 0 ? 2 * s.General.HalfDintX : 0; }

double HoleY(const TSurface& s) { return s.General.HalfDintY != 0 ? 2 * s.General.HalfDintY : 0; }

void AddSingleSurface(TViewerScene& scene, const TSurface& s, int g, const TReferencePath& ref)
{
    const TGeneralParameters& p = s.General;
    DPOINT3 axis = XAxis(s);
    double R = RadiusOf(s);
    // Turning the axis reverses the sense of the radius, so both change sign together and the
    // surface keeps its shape in space.
    if (ref.Against(g, axis))
        axis = Negated(axis), R = -R;
    Place(scene, axis, p.Vertex);
    const double D = 2 * p.HalfDextY, d = 2 * p.HalfDintY, e = ConicEccentricity(p.Ex);
    const double Wx = 2 * p.HalfDextX, Wy = 2 * p.HalfDextY;
    if (!Reflects(s)) {
        // A refracting surface becomes a thin plate with one radius for both sides: D = 0.2 gives
        // T = 0.005, D = 20 the cap of 0.01.
        const double T = std::min(0.025 * D, 0.01);
        if (p.BoundTypeExt == 0)
            scene.AddRoundElement(R, D, d, 0, 0, 0, R, D, d, 0, 0, 0, T, e, 0);
        else if (Rectangular(s))
            scene.AddRectElement(R, Wx, Wy, HoleX(s), HoleY(s), 0, 0, 0, R, Wx, Wy, HoleX(s), HoleY(s), 0, 0, 0, T);
        return;
    }
    const double T = D / 15;
    // rim is the sag at the edge. A substrate no thicker than that gets a back with the front's
    // radius, a thicker one a flat back. With D = 30 and T = 2, R = 50 gives rim 2.30 and a curved
    // back, R = 100 gives 1.13 and a flat one. The inner fabs keeps the root real when D / 2
    // exceeds |R|.
    const double rim = std::fabs(std::fabs(R) - std::sqrt(std::fabs(R * R - D * D / 4)));
    const double back = T <= rim ? R : kPlaneRadius, bevel = std::min(0.4 * T, 0.5);
    if (p.BoundTypeExt == 0)
        scene.AddRoundElement(R, D, d, bevel, 0, 1, back, D, d, bevel, 0, 2, T, e, 0);
    else if (Rectangular(s))
        scene.AddRectElement(R, Wx, Wy, HoleX(s), HoleY(s), bevel, 0, 1, back, Wx, Wy, HoleX(s), HoleY(s), bevel, 0,
                             2, T);
}

// Two planes count as a prism when tilted to each other about y or z; a parallel pair is left to
// AddLensBody. The range check comes first because the angles are read between g and g + 1.
bool IsPrism(TSystemImage& doc, const TOpticalElement& element, int g)
{
    if (element.SurfaceCount() != 2 || g + 1 >= doc.SurfaceCount())
        return false;
    if (element.Surfaces.data[0]->General.R != 0 || element.Surfaces.data[1]->General.R != 0)
        return false;
    const DPOINT3 tilt = doc.GetSurfaceAngles(g, g + 1, 0);
    return tilt.y != 0 || tilt.z != 0;
}

void AddPrismBody(TSystemImage& doc, TViewerScene& scene, const TOpticalElement& element, int g,
                  const TReferencePath& ref)
{
    const TSurface& s1 = *element.Surfaces.data[0];
    const TSurface& s2 = *element.Surfaces.data[1];
    const double a = 2 * s1.General.HalfDextY, b = 2 * s2.General.HalfDextY, L = std::min(a, b);
    const DPOINT3 vertex = doc.GetSurfacePosition(g, 0, 1);
    const double gamma = doc.GetSurfaceAngles(g + 1, g, 0).z;
    DPOINT3 xAxis = XAxis(s1);
    if (ref.Against(g, xAxis))
        xAxis = Negated(xAxis);
    const TRigidPlacement placement = FitRotation(a, b, gamma, vertex, YAxis(s1), xAxis);
    scene.SetPlacement(placement.Angles, placement.Shift);
    scene.AddPrism(a, b, L, gamma, 0, 0, 0);
}

// The sag at rim diameter Dr of a face of radius R, signed towards the
// medium behind.
double RimSag(double R, double Dr, double indexBehind)
{
    // R = 50, Dr = 20 and index 1.5 give 50 - sqrt(2500 - 100) = 1.01; R = -50 gives -1.01, and a
    // negative index reverses the sign again.
    return (std::fabs(R) - std::sqrt(std::fabs(R * R - Dr * Dr / 4))) * Sign(R * indexBehind);
}

void AddLensBody(TSystemImage& doc, TViewerScene& scene, const TSurface& s1, const TSurface& s2, int g,
                 const TReferencePath& ref)
{
    double R1 = RadiusOf(s1), R2 = RadiusOf(s2);
    DPOINT3 axis = XAxis(s1);
    // A reflecting front surface turns the body too, whatever its axis says, provided the
    // reference ray reached it.
    const bool flip = ref.Against(g, axis) || (Reflects(s1) && ref.Testable(g));
    if (flip)
        axis = Negated(axis), R1 = -R1, R2 = -R2;
    const TGeneralParameters &p1 = s1.General, &p2 = s2.General;
    const double D1 = 2 * p1.HalfDextY, d1 = 2 * p1.HalfDintY, D2 = 2 * p2.HalfDextY, d2 = 2 * p2.HalfDintY;
    // The last surface has no follower, so h falls back to g and keeps the lookups below in range.
    const int h = g + 1 < doc.SurfaceCount() ? g + 1 : g;
    const double T = std::fabs(doc.GetSurfacePosition(h, g, 0).x);
    const double Dr = std::max(D1, D2);
    // The edge is the centre thickness less what the faces take away at the larger rim. T = 5, R1
    // = 50, R2 = -50, Dr = 20 and index 1.5 give 5 - 1.01 - 1.01 = 2.98, so the bevel meets its
    // cap of 0.5. T = 2.5 leaves 0.48, a quarter of which is 0.12, and the bevel is dropped.
    const double edge = T - RimSag(R1, Dr, p1.IndexBehind) + RimSag(R2, Dr, p1.IndexBehind);
    double bevel = std::min(0.25 * edge, 0.5);
    if (bevel < 0.2)
        bevel = 0;
    const int kind1 = Reflects(s1) ? 1 : 0, kind2 = Reflects(s2) ? 1 : 0;
    Place(scene, axis, p1.Vertex);
    // The first surface alone decides for a round body. A rectangular one needs both s1 and
    // surface h to be rectangular; other combinations add nothing.
    if (p1.BoundTypeExt == 0) {
        scene.AddRoundElement(R1, D1, d1, bevel, 0, kind1, R2, D2, d2, bevel, 0, kind2, T,
                              ConicEccentricity(p1.Ex), ConicEccentricity(p2.Ex));
        return;
    }
    const TSurface& sh = *doc.Surfaces.data[h];
    if (Rectangular(s1) && Rectangular(sh))
        scene.AddRectElement(R1, 2 * sh.General.HalfDextX, 2 * sh.General.HalfDextY, HoleX(sh), HoleY(sh), bevel, 0,
                             kind1, R2, 0, 0, 0, 0, bevel, 0, kind2, T);
}

void AddBodies(TSystemImage& doc, TViewerScene& scene, const TReferencePath& ref)
{
    for (int k = 0; k < doc.ElementCount(); ++k) {
        const TOpticalElement& element = doc.Elements.data[k];
        const int count = element.SurfaceCount();
        if (count == 0)
            continue;
        const int g = doc.IndexOfSurface(element.Surfaces.data[0]);
        if (g < 0)
            continue;
        // The prism test must precede the lens branch, which would take two planes as well. An
        // element of three surfaces gives two lens bodies that share the middle surface.
        if (count == 1)
            AddSingleSurface(scene, *element.Surfaces.data[0], g, ref);
        else if (IsPrism(doc, element, g))
            AddPrismBody(doc, scene, element, g, ref);
        else
            for (int i = 0; i + 1 < count; ++i)
                AddLensBody(doc, scene, *element.Surfaces.data[i], *element.Surfaces.data[i + 1],
                            doc.IndexOfSurface(element.Surfaces.data[i]), ref);
    }
}

void AddAxis(TSystemImage& doc, TViewerScene& scene)
{
    std::vector<DPOINT3> points;
    for (int i = 0; i < doc.SurfaceCount(); ++i)
        points.push_back(doc.Surfaces.data[i]->General.Vertex);
    scene.AddRays(points, kAxisColour);
}

// Each beam's fan of 51 meridional rays gives the rim radius of the ring of
// m rays that replaces it.
void MakeRings(TSystemImage& doc, int m)
{
    TBeamsPar& beams = doc.BeamSet;
    const double x1 = doc.Surfaces.data[0]->General.Vertex.x;
    const bool finite = doc.Info.ObjectFinite != 0;
    // For a finite object, ray heights are compared in the plane of the second surface, otherwise
    // at the first.
    const double x2 = finite && doc.SurfaceCount() > 1 ? doc.Surfaces.data[1]->General.Vertex.x : x1;
    beams.Init(51, -1);
    doc.SetupBeams(doc.Info.AlfaM, beams);
    const Mem<double>& fields = doc.Info.AlfaM;
    for (int b = 0; b < beams.Beams.rows * beams.Beams.cols; ++b) {
        TRaysPar& beam = beams.Beams.data[b];
        // These starting values also cover a beam with no ray getting through: 0.8 * -1000 is
        // below 1000, so r becomes (1000 - 1000) / 2 = 0.
        double hmin = 1000, hmax = -1000;
        for (int i = 0; i < beam.Rays.rows * beam.Rays.cols; ++i) {
            TCurrentRay ray = beam.Rays.data[i];
            double h = ray.Point.y;
            if (finite && ray.Direction.x != 0)
                h += (x2 - x1) * ray.Direction.y / ray.Direction.x;
            if (doc.TraceRay(ray, 1, nullptr, 0))
                hmin = std::min(hmin, std::fabs(h)), hmax = std::max(hmax, std::fabs(h));
        }
        // The ring sits at 80% of the greatest height unless that falls inside a blocked centre:
        // heights of 0 to 10 give 8, while 9 to 10 give 9.5, halfway across the open zone.
        const double r = 0.8 * hmax < hmin ? (hmin + hmax) / 2 : 0.8 * hmax;
        const double field = b < fields.rows * fields.cols ? fields.data[b] : 0;
        beam.Rays.Resize(m, 1);
        for (int j = 0; j < m; ++j) {
            const double phi = j * 2 * kPi / m;
            TCurrentRay ray;
            // With the object at infinity the field is an angle in degrees and the rays run
            // parallel from the ring; otherwise it is a height, and the rays go from that point to
            // the ring at x2.
            if (!finite) {
                const double alpha = field * kPi / 180;
                ray.Point = {x1, r * std::sin(phi), r * std::cos(phi)};
                ray.Direction = {std::cos(alpha), std::sin(alpha), 0};
            } else {
                ray.Point = {x1, field, 0};
                DPOINT3 d{x2 - x1, r * std::cos(phi) - field, r * std::sin(phi)};
                const double length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
                ray.Direction = length > 0 ? DPOINT3{d.x / length, d.y / length, d.z / length} : DPOINT3{1, 0, 0};
            }
            beam.Rays.data[j] = ray;
        }
    }
}

// A lone beam is drawn in 12; several cycle through the table, so beam 6 has colour 14 again.
int BeamColour(int beam, int beamCount)
{
    static constexpr int kColours[6] = {14, 10, 12, 11, 13, 9};
    return beamCount == 1 ? 12 : kColours[beam % 6];
}

void AddBeamRays(TSystemImage& doc, TViewerScene& scene)
{
    TBeamsPar& beams = doc.BeamSet;
    // Read before MakeRings, whose Init(51, -1) sets the beams up for the fan; the closing Init
    // hands n back.
    const int n = beams.RaysPerBeam;
    if (beams.GetMode() != 1) {
        beams.Init(0, -1);
        return;
    }
    MakeRings(doc, 2 * n);
    const DPOINT3 start = doc.Surfaces.data[0]->General.Vertex;
    Mem<TIntersectionPoint> path(doc.SurfaceCount() + 1, 1);
    const int beamCount = beams.Beams.rows * beams.Beams.cols;
    std::vector<DPOINT3> points;
    for (int b = 0; b < beamCount; ++b) {
        TRaysPar& beam = beams.Beams.data[b];
        for (int i = 0; i < beam.Rays.rows * beam.Rays.cols; ++i) {
            TCurrentRay ray = beam.Rays.data[i];
            ray.Point = {start.x, start.y + ray.Point.y, start.z + ray.Point.z};
            ray.IgnoreApertures = doc.Info.DrawAllRays ? 1 : 0;
            points.assign(1, ray.Point);
            doc.TraceRay(ray, 1, &path, 0);
            for (int k = 0; k < path.rows * path.cols && path.data[k].Point.x != PathStopX; ++k)
                points.push_back(path.data[k].Point);
            // A ray with no path entry leaves just its start point, which makes no line.
            if (points.size() > 1)
                scene.AddRays(points, BeamColour(b, beamCount));
        }
    }
    beams.Init(n, -1);
}

}  // namespace

double ConicEccentricity(double Ex) { return Ex > 0 ? std::sqrt(Ex) : 0; }

void BuildSystemScene(TSystemImage& document, TViewerScene& scene)
{
    if (document.SurfaceCount() == 0)
        return;
    const TReferencePath reference(document);
    AddBodies(document, scene, reference);
    AddAxis(document, scene);
    if (document.Options.ShowCourseBeam)
        AddBeamRays(document, scene);
}

DEFINE_RESPONSE_TABLE1(TOpticalViewer3DForEdit2D, TOpticalViewer3D)
    EV_WM_DESTROY,
END_RESPONSE_TABLE;

// The editor is told when this is the viewer it holds, so an older window closing leaves a newer
// one registered.
void TOpticalViewer3DForEdit2D::EvDestroy()
{
    TOpticalViewer3D::EvDestroy();
    if (MainEditor && MainEditor->Viewer3D == this)
        MainEditor->Viewer3DClosed();
}

TOpticalViewer3D* ShowSystem3D(TOpticalEditor& editor, TSystemImage& document, TOpticalViewer3D* viewer)
{
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
    TPoint corner(2, 2);
    editor.ClientToScreen(corner);
    const STRING caption = "Optical Viewer-3D - " + core::LowerCp1251(document.Name);
    const bool animating = document.Options.BeamAnimationRunning || document.Options.LensAnimationRunning;
    // Messages are processed here just while an animation runs; progress drawing is off when
    // ProcessMessages then returns true.
    const int showProgress = !animating || !editor.MessageQueue.ProcessMessages() ? 1 : 0;
    const bool fresh = viewer == nullptr;
    if (fresh) {
        viewer = new TOpticalViewer3DForEdit2D(&editor, caption.c_str(), TSize(550, 410), corner, TSize(550, 410));
        viewer->Create();
        viewer->UpdateWindow();
    } else {
        viewer->ClearObjects();
        viewer->ClearRays();
        viewer->SetCaption(caption.c_str());
    }
    // Set after Create, because SetupWindow resets ShowProgress to 1.
    viewer->ShowProgress = showProgress;
    if (fresh)
        viewer->SetOrigin(275, 205);
    // The scale is a starting value that Redraw refits, except during a recording. Origin and
    // rotation are set for a new viewer alone, so a reused one keeps the user's view.
    viewer->SetScale(5.0);
    if (fresh)
        viewer->ApplyViewTransform(DANGLE3(-kPi / 2, 0, kPi), DSHIFT3());
    BuildSystemScene(document, *viewer);
    viewer->Redraw(1);
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    return viewer;
}

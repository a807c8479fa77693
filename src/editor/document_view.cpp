/*
 * Draws an optical system on a canvas and keeps its mouse selection. Draw fits the view, paints
 * the elements into the canvas image, adds scales, axis, rays and cardinal planes, and shows the
 * result once at the end. HitTest and SelectInRect mark elements or surfaces, MoveSelected shifts
 * and frames what is marked, and ClearSelection paints it back in the normal colours. They work
 * together through the document: its selection flags, the current element and surface, and the
 * drag start that HitTest stores. Hit testing relies on the regions kept with the elements and
 * surfaces, in canvas image pixels.
 */
#include "editor/document_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <list>

#include "editor/edit_surfaces.h"
#include "editor/element_outline.h"
#include "editor/optical_editor.h"
#include "platform/user/cursor.h"
#include "ui/note_window.h"

const char* const RaysDoNotPassText =
    "            Rays does not pass!\n\n            Recommendation:\n1. Check parameters of optical "
    "surfaces.\n2. Check 'General Info' settings.";

namespace {

constexpr COLORREF LightGrey = RGB(192, 192, 192);
constexpr COLORREF Yellow = RGB(255, 255, 0);
constexpr COLORREF Blue = RGB(0, 0, 255);
// DrawBeams takes these in turn by beam number modulo 6, so the seventh beam has the colour of the
// first.
constexpr COLORREF BeamColours[6] = {RGB(255, 255, 0), RGB(0, 255, 0),   RGB(255, 0, 0),
                                     RGB(0, 255, 255), RGB(255, 0, 255), RGB(128, 128, 255)};
// Draw leaves vertices beyond this distance in x or y out of the axis line, so that a very remote
// surface does not stretch it.
constexpr double VertexLimit = 100000;
// Below this, ObjectPrincipalPlane takes two ray directions as parallel and does not divide by the
// result.
constexpr double Tiny = 8.43e-37;

TNoteRecord lastNote;

COLORREF Contrast(const TEditGraph& canvas) { return ContrastColor(canvas.GetBackgroundColor()); }

// A note window on the canvas at the screen point (x, y); the window keeps
// a pointer to its text, so the texts live as long as the program.
void ShowNote(TEditGraph& canvas, const std::string& text, COLORREF background, int x, int y, int mode)
{
    // A list, because adding to it leaves the earlier strings where they are; a growing vector
    // could move them and break the pointers held by open note windows.
    static std::list<std::string> texts;
    texts.push_back(text);
    lastNote.text = text;
    lastNote.background = background;
    lastNote.at = POINT{x, y};
    lastNote.mode = mode;
    ++lastNote.count;
    // The record above is filled in first, so LastNote reports the note even when the canvas has
    // no window to show it on.
    if (!canvas.GetHandle())
        return;
    auto* note = new TYellowWindow(0, &canvas, texts.back().c_str(), TColor(background), x, y, 0, mode);
    note->TextFormat = 0;
    note->Placement = 9;
    note->Create();
}

// Turns the wait cursor on for the lifetime of the object unless quiet.
class TWaitCursor {
public:
    explicit TWaitCursor(bool quiet) : on_(!quiet)
    {
        if (on_)
            previous_ = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    }
    ~TWaitCursor()
    {
        // SetCursor returns null when there was no cursor before; the arrow then stands in for it.
        if (on_)
            SetCursor(previous_ ? previous_ : LoadCursor(nullptr, IDC_ARROW));
    }

private:
    bool on_;
    HCURSOR previous_ = nullptr;
};

bool Quiet(const TSystemImage& doc, const TEditGraph& canvas)
{
    return doc.Options.BeamAnimationRunning || doc.Options.LensAnimationRunning || canvas.Silent;
}

void SetCanvasCursor(const char* name) { SetCursor(LoadCursor(nullptr, name)); }

// There is no range check: i must lie in 0..SurfaceCount() - 1. CardinalMarks asks for at least
// three surfaces, which keeps the indices 1, n - 2 and n - 1 of its helpers valid.
TSurface& SurfaceAt(const TSystemImage& doc, int i) { return *doc.Surfaces.data[i]; }

DPOINT XY(const DPOINT3& p) { return DPOINT{p.x, p.y}; }

// The segment across a plane through centre perpendicular to the unit
// direction u, of the given half-length.
void Across(const DPOINT& centre, const DPOINT3& u, double half, DPOINT& a, DPOINT& b)
{
    // This is u turned by 90 degrees: for u = (1, 0) the normal is (0, 1), so a lies half above
    // the centre and b half below it.
    const DPOINT normal{-u.y, u.x};
    a = DPOINT{centre.x + normal.x * half, centre.y + normal.y * half};
    b = DPOINT{centre.x - normal.x * half, centre.y - normal.y * half};
}

// The label of a vertical-ish mark at its lower end (dy > 0) or upper end.
TCardinalMark Mark(const DPOINT& a, const DPOINT& b, COLORREF colour, const char* label, int dy, unsigned align)
{
    // World y grows upwards, whereas dy is added to a pixel row, which grows downwards. A positive
    // dy therefore moves the label away from the lower end and a negative one away from the upper
    // end.
    const bool aUpper = a.y >= b.y;
    const DPOINT upper = aUpper ? a : b, lower = aUpper ? b : a;
    return TCardinalMark{a, b, colour, label, dy > 0 ? lower : upper, dy, align};
}

// A pupil's mark: the segment of diameter D about (px, py) in the frame of
// surface s, carried into system axes.
TCardinalMark PupilMark(const TSurface& s, double D, const DPOINT3& pupil, COLORREF colour, const char* label,
                        int dy, unsigned align)
{
    const DPOINT3 vertex = s.General.Vertex;
    // Each end is turned first and then shifted by the vertex, because the pupil's coordinates are
    // relative to the vertex in the turned frame.
    auto end = [&](double sign) {
        const DPOINT3 p = s.Rotate(DPOINT3{pupil.x, pupil.y + sign * D / 2, 0}, 1);
        return DPOINT{p.x + vertex.x, p.y + vertex.y};
    };
    return Mark(end(1), end(-1), colour, label, dy, align);
}

double HalfLength(const TSystemImage& doc, const TWorldWindow& visible)
{
    // The pupil's radius, but at most 70 % of half the visible height: a view 50 high and a pupil
    // of 20 give the smaller of 17.5 and 10, so 10.
    return std::fmin(0.7 * (visible.ymax - visible.ymin) / 2, doc.Info.EntrancePupilDiameter / 2);
}

// H': from the chief ray's direction after the last optical surface.
bool ImagePrincipalPlane(TSystemImage& doc, const TWorldWindow& visible, TCardinalMark& mark)
{
    const int n = doc.SurfaceCount();
    const double f = doc.Info.FocalLength;
    // With object and image both at infinity, or without a focal length, there is no plane to
    // place.
    if ((!doc.Info.ObjectFinite && !doc.Info.ImageFinite) || f == 0)
        return false;
    TCurrentRay ray = doc.SetupRay(doc.Info.AlfaM.data[0], 0, 0, 0);
    ray.IgnoreApertures = 1;
    Mem<TIntersectionPoint> path;
    doc.TraceRay(ray, 1, &path, 0);
    // A path that ended early has no record of the last optical surface to rely on, so no mark is
    // made.
    if (path.rows * path.cols < n)
        return false;
    const DPOINT3 u = path.data[n - 2].Direction;
    // Surface n - 1 is the image, so n - 2 is the last optical one. The focus lies a back focal
    // distance after its vertex, and H' a focal length before the focus: with 90 and 100 along x,
    // H' falls 10 before the vertex.
    const DPOINT3 focus = SurfaceAt(doc, n - 2).General.Vertex + u * doc.Info.BackFocalDistance;
    const DPOINT3 h = focus - u * f;
    DPOINT a, b;
    Across(XY(h), u, HalfLength(doc, visible), a, b);
    mark = Mark(a, b, RGB(255, 0, 0), "H'", -5, TA_CENTER | TA_BASELINE);
    return true;
}

// H: two paraxial rays traced backwards from the last surface, one along
// the axis and one parallel to it; where their lines meet is the front
// focus. The lines are intersected as lines, so that object-side rays along
// y (a fold before the lens) meet as well as any others.
bool ObjectPrincipalPlane(TSystemImage& doc, const TWorldWindow& visible, TCardinalMark& mark)
{
    const int n = doc.SurfaceCount();
    if (!doc.Info.ObjectFinite && !doc.Info.ImageFinite)
        return false;
    // One percent of the half-aperture keeps the second ray close to the axis.
    const double h = 0.01 * SurfaceAt(doc, n - 2).General.HalfDextY;
    TIntersectionPoint records[2], onLens[2];
    const double heights[2] = {0, h};
    for (int k = 0; k < 2; ++k) {
        TCurrentRay ray = doc.SetupRayToSurface(-(n - 1), heights[k], 0, heights[k], 0, 0);
        Mem<TIntersectionPoint> path;
        // The backward path starts at the last optical surface, so record n - 3 belongs to surface
        // 1 and record n - 2 to the plane before it. Both must be there.
        if (!doc.TraceParaxialRay(ray, n - 2, 0, &path) || path.rows * path.cols < n - 1)
            return false;
        records[k] = path.data[n - 2];
        onLens[k] = path.data[n - 3];
    }
    const DPOINT3 A{records[0].Point.x, records[0].Point.y, 0}, B{records[1].Point.x, records[1].Point.y, 0};
    const DPOINT3 dA{records[0].Direction.x, records[0].Direction.y, 0};
    const DPOINT3 dB{records[1].Direction.x, records[1].Direction.y, 0};
    const DPOINT3 vertex = SurfaceAt(doc, 1).General.Vertex;
    double e = 0;
    const double cross = Cross(dA, dB).z;
    if (std::fabs(cross) >= Tiny) {
        // Solves A + t dA = B + s dB for t by cross products. With A = (0, 0), dA along (1, 0), B
        // = (0, 1) and dB along (10, -1), t is -10 / -1 = 10 and the focus is (10, 0).
        const DPOINT3 focus = A + dA * (Cross(B - A, dB).z / cross);
        const double dx = focus.x - vertex.x, dy = focus.y - vertex.y;
        const double distance = std::sqrt(dx * dx + dy * dy);
        // The distance from the first optical vertex gets a sign: positive when the focus lies
        // ahead along dA, negative when it lies behind.
        e = dx * dA.x + dy * dA.y >= 0 ? distance : -distance;
    }
    // Whether the rays converge is read where they leave the first optical
    // surface: at the reference plane they may already meet (a focus there).
    const DPOINT3 lensA{onLens[0].Point.x, onLens[0].Point.y, 0}, lensB{onLens[1].Point.x, onLens[1].Point.y, 0};
    const double c = Dot(dA, dB);
    double f = 0;
    // The size is h times the cotangent of the angle between the rays: h = 0.1 and a tangent of
    // 0.001 give 100. The sign is positive when the rays approach each other and negative when
    // they part. Parallel rays leave f at 0, and no plane is drawn.
    if (1 - c * c >= Tiny)
        f = (Dot(dB - dA, lensA - lensB) < 0 ? -1 : 1) * h * c / std::sqrt(1 - c * c);
    if (f == 0)
        return false;
    // From the vertex to the focus, then back by the focal length: e = 95 and f = 100 put H 5 from
    // the vertex, against dA.
    const DPOINT3 H = DPOINT3{vertex.x, vertex.y, 0} + dA * e - dA * f;
    DPOINT a, b;
    Across(XY(H), dA, HalfLength(doc, visible), a, b);
    mark = Mark(a, b, RGB(255, 0, 0), "H", 5, TA_CENTER | TA_TOP);
    return true;
}

// The two strokes that continue the aperture stop outwards.
void StopMarks(TSystemImage& doc, const TWorldWindow& visible, std::vector<TCardinalMark>& marks)
{
    const int s = doc.Info.StopSurface;
    if (s < 0 || s >= doc.SurfaceCount())
        return;
    TSurface& stop = SurfaceAt(doc, s);
    // The surface's own half-aperture serves when the stop is surface 0 or the traced ray does not
    // reach it.
    double r = stop.General.HalfDextY;
    if (s > 0) {
        TCurrentRay ray = doc.SetupRay(0, 0, doc.Info.EntrancePupilDiameter / 2, 0);
        ray.IgnoreApertures = 1;
        Mem<TIntersectionPoint> path;
        doc.TraceRay(ray, 1, &path, 0);
        // The ray starts at the edge of the entrance pupil, so its distance from the stop's axis
        // is the radius that the beam really fills there. The size test comes first because a
        // short path has no record s.
        if (path.rows * path.cols > s && !IsStopRecord(path.data[s])) {
            const DPOINT3 p = doc.ToSurfaceFrame(s, path.data[s]).Point;
            r = std::sqrt(p.y * p.y + p.z * p.z);
        }
    }
    DPOINT A = stop.PointAt(r), B = stop.PointAt(-r);
    // With a radius of 0 both points coincide and give no direction, so the ends of the vertical
    // aperture through the vertex are used instead.
    if (A.x == B.x && A.y == B.y) {
        const DPOINT3 v = stop.General.Vertex;
        A = DPOINT{v.x, v.y + stop.General.HalfDextY};
        B = DPOINT{v.x, v.y - stop.General.HalfDextY};
    }
    const double theta = std::atan2(A.y - B.y, A.x - B.x);
    // Each stroke is 2.5 % of the visible width long, 5 in a view 200 wide, and runs away from the
    // other end of the stop.
    const double L = 0.025 * (visible.xmax - visible.xmin);
    const DPOINT step{L * std::cos(theta), L * std::sin(theta)};
    const DPOINT outerA{A.x + step.x, A.y + step.y}, outerB{B.x - step.x, B.y - step.y};
    const bool aUpper = outerA.y >= outerB.y;
    // One of the two strokes, the one ending higher, carries the label; the other gets an empty
    // one, which DrawCardinalPlanes skips.
    marks.push_back(TCardinalMark{B, outerB, Yellow, aUpper ? "" : "Apert", outerB, -3, TA_CENTER | TA_BOTTOM});
    marks.push_back(TCardinalMark{A, outerA, Yellow, aUpper ? "Apert" : "", outerA, -3, TA_CENTER | TA_BOTTOM});
}

// The pupils of a system, saved and put back.
struct TPupils {
    explicit TPupils(TOpticalSystemInformation& info)
        : info_(info), entranceD_(info.EntrancePupilDiameter), entrance_(info.EntrancePupil),
          exitD_(info.ExitPupilDiameter), exit_(info.ExitPupil)
    {
    }
    // Runs on every return from CardinalMarks, so that drawing the marks leaves the document's
    // pupils as they were. The reference means that the system information must outlive this
    // object.
    ~TPupils()
    {
        info_.EntrancePupilDiameter = entranceD_;
        info_.EntrancePupil = entrance_;
        info_.ExitPupilDiameter = exitD_;
        info_.ExitPupil = exit_;
    }

private:
    TOpticalSystemInformation& info_;
    double entranceD_;
    DPOINT3 entrance_;
    double exitD_;
    DPOINT3 exit_;
};

void DrawSegment(TEditGraph& canvas, const DPOINT& a, const DPOINT& b)
{
    // The last argument tells a move (false) from a stroke (true).
    canvas.LineTo(a.x, a.y, false);
    canvas.LineTo(b.x, b.y, true);
}

// The pixel bounding box of the outlines' end points of s.
void Frame(TSurface& s, TEditGraph& canvas, RECT& box)
{
    std::vector<POINT> points(OutlineDrawCount(s));
    int n = int(points.size());
    if (!GetOutlinePoints(s, canvas, 1, points.data(), n, 1) || n <= 2)
        return;
    // The box can only grow, so one box can gather several surfaces; the caller starts it
    // inverted. An outline of two points or fewer leaves it alone.
    for (const POINT& p : {points[0], points[n - 1]}) {
        box.left = std::min<LONG>(box.left, p.x);
        box.top = std::min<LONG>(box.top, p.y);
        box.right = std::max<LONG>(box.right, p.x);
        box.bottom = std::max<LONG>(box.bottom, p.y);
    }
}

bool SurfaceHit(const TSurface& s, const POINT& pixel)
{
    // A surface without edit data or without a region counts as missed, so after a hit the caller
    // may use EditData without testing it.
    return s.EditData && s.EditData->HitRegion && s.EditData->HitRegion->Contains(pixel);
}

void SetupLightPipes(TSystemImage& doc)
{
    // Starts at 1 because a pipe is set up between its own surface and the one before.
    // MoveSelected calls this after every shift, before painting, since either neighbour may have
    // moved.
    for (int i = 1; i < doc.SurfaceCount(); ++i)
        if (TSurface& s = SurfaceAt(doc, i); s.Pipe)
            s.Pipe->Setup(&SurfaceAt(doc, i - 1), &s, doc.Info.N1);
}

std::string Format(const char* format, double x, double y, int a = 0, int b = 0)
{
    char text[160];
    // Arguments that the format does not use are ignored, which lets one helper serve status texts
    // with two, three or four values. Longer text is cut to fit the buffer.
    std::snprintf(text, sizeof text, format, x, y, a, b);
    return text;
}

}  // namespace

COLORREF ContrastColor(TColor background)
{
    // Only pure white gets black; any other background, however light, gets white.
    return COLORREF(background) == RGB(255, 255, 255) ? RGB(0, 0, 0) : RGB(255, 255, 255);
}

const TNoteRecord& LastNote() { return lastNote; }

void ShowStatusText(const char* text)
{
    if (MainEditor)
        MainEditor->SetHintText(text);
}

TWorldWindow FitView(TSystemImage& doc, int w, int h)
{
    // The default extent is written into the document, not just into the returned view, so later
    // readers of its extent see it too.
    if (doc.Xmin == doc.Xmax) {
        doc.Xmin = -10;
        doc.Xmax = 100;
    }
    if (doc.Ymin == doc.Ymax) {
        doc.Ymin = -25;
        doc.Ymax = 25;
    }
    TWorldWindow view{doc.Xmin, doc.Xmax, doc.Ymin, doc.Ymax};
    // Without a client size there is no scale to work out, and dividing by it must be avoided.
    if (w <= 0 || h <= 0)
        return view;
    const double sx = (doc.Xmax - doc.Xmin) / w, sy = (doc.Ymax - doc.Ymin) / h;
    // The axis needing more units per pixel sets the scale for both, and the other is widened
    // about its centre. For x 0..100 and y 0..50 on 400 x 100 pixels, sx = 0.25 and sy = 0.5, so x
    // becomes -50..150 and y stays.
    if (sy > sx) {
        const double c = (doc.Xmin + doc.Xmax) / 2;
        view.xmin = c - w * sy / 2;
        view.xmax = c + w * sy / 2;
    } else {
        const double c = (doc.Ymin + doc.Ymax) / 2;
        view.ymin = c - h * sx / 2;
        view.ymax = c + h * sx / 2;
    }
    return view;
}

std::vector<TCardinalMark> CardinalMarks(TSystemImage& doc, const TWorldWindow& visible)
{
    std::vector<TCardinalMark> marks;
    const int n = doc.SurfaceCount();
    // Fewer than three surfaces leave no optical surface between the first and the last.
    if (n < 3 || doc.ElementCount() == 0)
        return marks;
    const TPupils saved(doc.Info);
    if (doc.Info.AlfaM.rows * doc.Info.AlfaM.cols == 0)
        return marks;
    SystemModified = 1;
    // Recomputed for the first field, and before the marks: the pupil marks and the helpers below
    // read the values in doc.Info, which go back to the saved ones on return.
    doc.Recompute(doc.Info.AlfaM.data[0], 0);
    marks.push_back(PupilMark(SurfaceAt(doc, 0), doc.Info.EntrancePupilDiameter, doc.Info.EntrancePupil,
                              RGB(0, 255, 255), "P", 5, TA_CENTER | TA_TOP));
    marks.push_back(PupilMark(SurfaceAt(doc, n - 1), doc.Info.ExitPupilDiameter, doc.Info.ExitPupil,
                              RGB(0, 255, 0), "P'", -5, TA_CENTER | TA_BASELINE));
    TCardinalMark mark;
    if (ImagePrincipalPlane(doc, visible, mark))
        marks.push_back(mark);
    if (ObjectPrincipalPlane(doc, visible, mark))
        marks.push_back(mark);
    StopMarks(doc, visible, marks);
    return marks;
}

void SetupView(TSystemImage& doc, TEditGraph& canvas, int drawScales)
{
    const COLORREF contrast = Contrast(canvas);
    canvas.SetPen(PS_INSIDEFRAME, 1, TColor(contrast));
    const bool bars = canvas.ScrollBarsShown();
    // Visible scroll bars cover part of the canvas, so the right and bottom margins grow by their
    // size.
    const int sx = bars ? GetSystemMetrics(SM_CXHSCROLL) : 0, sy = bars ? GetSystemMetrics(SM_CYVSCROLL) : 0;
    canvas.SetPlotArea(22, 5, -5 - sx, -17 - sy, 1, 0);
    const TSize image = canvas.GetImageSize();
    const TWorldWindow view = FitView(doc, image.cx, image.cy);
    canvas.SetWorldWindow(view.xmin, view.xmax, view.ymin, view.ymax);
    if (!drawScales)
        return;
    canvas.SetTextColor(TColor(contrast));
    LOGFONT system{};
    GetObject(GetStockObject(SYSTEM_FONT), sizeof system, &system);
    // The scale font has 70 % of the system font's height: 16 gives 11.2, cut to 11.
    TOFont font("MS Serif", int(0.7 * system.lfHeight), 0, false);
    const TWorldWindow visible = canvas.GetWorldWindow();
    const bool automatic = doc.Options.AutoScaleSteps != 0;
    // A step of 0 asks for an automatic one. The step actually used is stored back, so the grid
    // below falls on the same marks as the scale.
    doc.Options.XScaleStep = canvas.DrawXScale(visible.ymin, automatic ? 0 : doc.Options.XScaleStep, 2, font);
    doc.Options.YScaleStep = canvas.DrawYScale(visible.xmin, automatic ? 0 : doc.Options.YScaleStep, 2, font);
    if (doc.Options.GridAxes) {
        canvas.SetPenColor(TColor(LightGrey));
        canvas.DrawXGrid(doc.Options.XScaleStep, 0);
        canvas.DrawYGrid(doc.Options.YScaleStep, 0);
    }
    // An empty document still shows its optical axis, a line at height 0 across the view.
    if (doc.SurfaceCount() == 0) {
        canvas.SetPenColor(TColor(Yellow));
        canvas.LineTo(visible.xmin, 0, false);
        canvas.LineTo(visible.xmax, 0, true);
    }
}

void Draw(TSystemImage& doc, TEditGraph& canvas, TColor c1, TColor c2, TColor c3, int full)
{
    canvas.SetDocument(&doc);
    const TWaitCursor wait(Quiet(doc, canvas));
    // Everything up to the end goes to the image alone, so the user does not see the picture being
    // built up.
    canvas.SetDrawTargets(gwDrawImage);
    const COLORREF contrast = Contrast(canvas);
    if (full) {
        canvas.SetPenColor(TColor(contrast));
        canvas.Clear();
        // Sets the world window before the elements are painted, since their pixel positions
        // depend on it. The second call, with scales, comes after them so that scales and grid lie
        // on top.
        SetupView(doc, canvas, 0);
    }
    // On white, the first two colours passed in give way to black; the fill colour c3 is kept.
    if (COLORREF(canvas.GetBackgroundColor()) == RGB(255, 255, 255))
        c1 = c2 = TColor(RGB(0, 0, 0));
    for (int i = 0; i < doc.ElementCount(); ++i)
        Paint(doc.Elements.data[i], canvas, doc, c1, c2, c3);
    if (full)
        SetupView(doc, canvas, 1);
    if (doc.SurfaceCount() > 0) {
        canvas.SetPen(PS_INSIDEFRAME, 1, TColor(LightGrey));
        bool first = true;
        for (int i = 0; i < doc.SurfaceCount(); ++i) {
            const DPOINT3 v = SurfaceAt(doc, i).General.Vertex;
            // While vertices are skipped, first stays true, so the line starts at the first one
            // within the limit. A skipped vertex further on is bridged by a straight stroke
            // between its neighbours.
            if (std::fabs(v.x) > VertexLimit || std::fabs(v.y) > VertexLimit)
                continue;
            canvas.LineTo(v.x, v.y, !first);
            first = false;
        }
    }
    if (doc.Options.ShowCourseBeam) {
        DrawBeams(doc, canvas, doc.BeamSet);
        canvas.SetPenColor(TColor(contrast));
    }
    if (doc.Options.ShowCardinalPlanes) {
        DrawCardinalPlanes(doc, canvas);
        canvas.SetPenColor(TColor(contrast));
    }
    // Later drawing goes to image and screen again; whoever calls Draw and wants the image alone
    // must set that anew, as MoveSelected does.
    canvas.SetDrawTargets(gwDrawImage | gwDrawScreen);
    canvas.ShowImage();
}

void DrawBeams(TSystemImage& doc, TEditGraph& canvas, TBeamsPar& beams)
{
    canvas.SetDocument(&doc);
    if (!doc.Options.ShowCourseBeam || doc.ElementCount() == 0)
        return;
    Mem<double>& fields = doc.Info.AlfaM;
    // A document without fields gets a single field of 0, which stays in it. In Draw this happens
    // before the cardinal planes, which need a first field.
    if (fields.rows * fields.cols == 0) {
        fields.Resize(1, 1);
        fields.data[0] = 0;
    }
    beams.Init(beams.RaysPerBeam, doc.Info.ObjectFinite ? 1 : 0);
    doc.SetupBeams(fields, beams);
    const unsigned beamCount = unsigned(beams.Beams.rows * beams.Beams.cols);
    unsigned traced = 0, failed = 0;
    Mem<TIntersectionPoint> path;
    for (unsigned b = 0; b < beamCount; ++b) {
        const Mem<TCurrentRay>& rays = beams.Beams.data[b].Rays;
        for (int r = 0; r < rays.rows * rays.cols; ++r) {
            // Traced as a copy, so the rays in the beam set stay as SetupBeams left them.
            TCurrentRay ray = rays.data[r];
            const int passed = doc.TraceRay(ray, 1, &path, 0);
            ++traced;
            const int points = path.rows * path.cols;
            if (points < 2 || !passed)
                ++failed;
            // A ray that fails on its way is still drawn as far as it got when all rays are wanted
            // or pipes are enabled; it counts as failed either way.
            if (points < 2 || !(doc.Info.DrawAllRays || doc.Info.EnablePipe || passed))
                continue;
            canvas.SetPen(ray.Status == 1 ? PS_INSIDEFRAME : PS_DOT, 1, TColor(BeamColours[b % 6]));
            canvas.LineTo(path.data[0].Point.x, path.data[0].Point.y, false);
            // The stroke ends before the first stop record, which is not a point to draw to.
            for (int k = 1; k < points && !IsStopRecord(path.data[k]); ++k)
                canvas.LineTo(path.data[k].Point.x, path.data[k].Point.y, true);
        }
    }
    // The note appears when fewer rays pass than there are beams: with 3 beams of 5 rays, 15 are
    // traced and 13 failures, leaving 2, bring it up.
    if (failed > traced - beamCount) {
        TRect r = MainEditor ? MainEditor->GetWindowRect() : canvas.GetWindowRect();
        ShowNote(canvas, RaysDoNotPassText, RGB(255, 220, 220), (r.left + r.right) / 2, (r.top + r.bottom) / 2, 1);
    }
}

void DrawCardinalPlanes(TSystemImage& doc, TEditGraph& canvas)
{
    if (!doc.Options.ShowCardinalPlanes)
        return;
    for (const TCardinalMark& m : CardinalMarks(doc, canvas.GetWorldWindow())) {
        canvas.SetPen(PS_INSIDEFRAME, 2, TColor(m.colour));
        DrawSegment(canvas, m.a, m.b);
        if (m.label.empty())
            continue;
        // The offset dy is in pixels, so the label keeps its distance from the mark at any zoom.
        const TPoint at = canvas.WorldToPixel(m.anchor.x, m.anchor.y);
        canvas.TextOut(at.x, at.y + m.dy, m.label.c_str(), m.align);
    }
}

void DrawRays(TSystemImage& doc, TEditGraph& canvas)
{
    // With beams or planes switched on, ClearSelection draws them but leaves showing the image to
    // its caller.
    ClearSelection(doc, canvas);
    canvas.ShowImage();
}

int FindElementAt(const TSystemImage& doc, const POINT& pixel)
{
    // Where elements overlap, the first in document order wins.
    for (int i = 0; i < doc.ElementCount(); ++i) {
        const TOpticalElement& e = doc.Elements.data[i];
        if (!e.Region || !e.Region->Contains(pixel))
            continue;
        // An element of one surface must be hit on the surface's own region; lying within the
        // element's region is not enough.
        if (e.SurfaceCount() == 1 && !SurfaceHit(*e.First(), pixel))
            continue;
        return i;
    }
    return -1;
}

int FindSurfaceAt(const TSystemImage& doc, const POINT& pixel)
{
    const int e = FindElementAt(doc, pixel);
    if (e < 0)
        return -1;
    const TOpticalElement& element = doc.Elements.data[e];
    for (int i = 0; i < element.SurfaceCount(); ++i)
        if (SurfaceHit(*element.Surfaces.data[i], pixel))
            return i;
    return -1;
}

void HitTest(TSystemImage& doc, TEditGraph& canvas, const POINT& pixel)
{
    canvas.SetDocument(&doc);
    // The old selection goes first, on elements and on surfaces, so that at most the element or
    // surface now under the cursor stays marked.
    if (doc.SelectionActive) {
        for (int i = 0; i < doc.ElementCount(); ++i) {
            TOpticalElement& e = doc.Elements.data[i];
            e.Selected = 0;
            for (int k = 0; k < e.SurfaceCount(); ++k)
                if (e.Surfaces.data[k]->EditData)
                    e.Surfaces.data[k]->EditData->Selected = 0;
        }
        doc.SelectionActive = 0;
    }
    double x = 0, y = 0;
    canvas.PixelToWorld(pixel.x + 1, pixel.y + 1, x, y);
    const int found = FindElementAt(doc, pixel);
    if (found < 0) {
        for (int i = 0; i < doc.ElementCount(); ++i)
            doc.Elements.data[i].Selected = 0;
        doc.SelectionActive = 0;
        doc.CurrentElement = doc.CurrentSurface = -1;
        ShowStatusText(Format("Cursor:%8.4g, %8.4g;", x, y).c_str());
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        return;
    }
    TOpticalElement& e = doc.Elements.data[found];
    doc.CurrentElement = found;
    e.Selected = 1;
    doc.SelectionActive = 1;
    const int surface = FindSurfaceAt(doc, pixel);
    if (surface >= 0) {
        TSurface& s = *e.Surfaces.data[surface];
        s.EditData->Selected = 1;
        // A single surface is selected in place of its element. CurrentSurface, 0 or more, then
        // tells MoveSelected to shift this surface alone.
        e.Selected = 0;
        doc.CurrentSurface = surface;
        ShowStatusText(Format("Cursor:%8.4g, %8.4g;    Element #%d, Surface #%d", x, y, found,
                              doc.IndexOfSurface(&s) + 1)
                           .c_str());
        SetCanvasCursor("SelectSurface_Cur");
    } else {
        for (int k = 0; k < e.SurfaceCount(); ++k) {
            TSurface& s = *e.Surfaces.data[k];
            if (!s.EditData)
                s.EditData = std::make_unique<TEditSurfaceData>();
            s.EditData->Selected = 1;
        }
        // The value -1 makes MoveSelected shift whole elements, found by their Selected flag.
        doc.CurrentSurface = -1;
        ShowStatusText(Format("Cursor:%8.4g, %8.4g;    Element #%d", x, y, found).c_str());
        SetCanvasCursor("SelectLens_Cur");
    }
    // MoveSelected measures its shift from this pixel. A miss returns earlier and leaves the old
    // start.
    doc.DragStartX = pixel.x;
    doc.DragStartY = pixel.y;
}

void SelectInRect(TSystemImage& doc, TEditGraph& canvas, const RECT& r)
{
    canvas.SetDocument(&doc);
    const TPoint topLeft = canvas.OffsetFromPixel(r.left, r.top);
    const TPoint bottomRight = canvas.OffsetFromPixel(r.right, r.bottom);
    // Sorting the corners lets the user drag the rectangle in any direction.
    const RECT pixels{std::min(topLeft.x, bottomRight.x), std::min(topLeft.y, bottomRight.y),
                      std::max(topLeft.x, bottomRight.x), std::max(topLeft.y, bottomRight.y)};
    for (int i = 0; i < doc.ElementCount(); ++i) {
        TOpticalElement& e = doc.Elements.data[i];
        if (!e.Region || !e.Region->Meets(pixels))
            continue;
        const RECT box = e.Region->BoundingBox();
        // Touching is enough sideways, but the element must fit in height: for rows 100 to 200, a
        // box with its top at 90 is left out.
        if (box.top < pixels.top || box.bottom > pixels.bottom)
            continue;
        // Adds to what is already selected, and leaves CurrentSurface as it was; MoveSelected
        // takes these elements only while that is below 0.
        e.Selected = 1;
        for (int k = 0; k < e.SurfaceCount(); ++k) {
            TSurface& s = *e.Surfaces.data[k];
            if (!s.EditData)
                s.EditData = std::make_unique<TEditSurfaceData>();
            s.EditData->Selected = 1;
        }
        doc.SelectionActive = 1;
    }
}

void MoveSelected(TSystemImage& doc, TEditGraph& canvas, int allowMove, const POINT& pixel, TColor c1, TColor c2,
                  TColor c3, int redraw)
{
    canvas.SetDocument(&doc);
    if (!doc.SelectionActive)
        return;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    canvas.PixelToWorld(doc.DragStartX, doc.DragStartY, x0, y0);
    canvas.PixelToWorld(pixel.x, pixel.y, x1, y1);
    // With allowMove at 0 or below the shift is 0, and the selection is just painted and framed.
    // Otherwise a drag from world (10, 0) to (15, 2) gives (5, 2). The drag start is not advanced
    // here, so a caller moving in steps must renew it or earlier steps are added again.
    const double dx = allowMove > 0 ? x1 - x0 : 0, dy = allowMove > 0 ? y1 - y0 : 0;
    const bool moves = dx != 0 || dy != 0;
    canvas.EnableSelection(false);
    canvas.SetDrawTargets(gwDrawImage);
    std::vector<int> moved;
    if (doc.CurrentSurface < 0) {
        for (int i = 0; i < doc.ElementCount(); ++i) {
            TOpticalElement& e = doc.Elements.data[i];
            if (!e.Selected)
                continue;
            if (moves) {
                // Erased before the move, while the element still has the position at which it was
                // painted.
                Erase(e, canvas, doc);
                e.MoveTo(e.Origin.x + dx, e.Origin.y + dy, e.Origin.z);
            }
            moved.push_back(i);
        }
    } else {
        if (doc.CurrentElement < 0 || doc.CurrentElement >= doc.ElementCount() ||
            doc.CurrentSurface >= doc.Elements.data[doc.CurrentElement].SurfaceCount()) {
            doc.CurrentElement = doc.CurrentSurface = -1;
            doc.SelectionActive = 0;
            return;
        }
        TOpticalElement& e = doc.Elements.data[doc.CurrentElement];
        TSurface& s = *e.Surfaces.data[doc.CurrentSurface];
        if (moves)
            Erase(e, canvas, doc);
        const DPOINT3 v = s.GetPosition();
        s.SetPosition(v.x + dx, v.y + dy, v.z);
        if (!s.EditData)
            s.EditData = std::make_unique<TEditSurfaceData>();
        s.EditData->Selected = 1;
        moved.push_back(doc.CurrentElement);
    }
    SetupLightPipes(doc);
    const COLORREF contrast = Contrast(canvas);
    if (redraw) {
        Draw(doc, canvas, TColor(contrast), TColor(contrast), TColor(Blue), redraw);
        // Draw ends with the screen switched on as a target, so the image is chosen again for the
        // painting below.
        canvas.SetDrawTargets(gwDrawImage);
    }
    // Inverted on purpose: the first point that Frame adds sets all four sides.
    RECT box{10000, 10000, 0, 0};
    for (int i : moved) {
        TOpticalElement& e = doc.Elements.data[i];
        // With rays shown, the selection is not painted over them, and the frame alone marks it.
        if (!doc.Options.ShowCourseBeam)
            Paint(e, canvas, doc, c1, c2, c3);
        if (doc.CurrentSurface >= 0) {
            Frame(*e.Surfaces.data[doc.CurrentSurface], canvas, box);
            continue;
        }
        for (int k = 0; k < e.SurfaceCount(); ++k)
            Frame(*e.Surfaces.data[k], canvas, box);
    }
    canvas.SetDrawTargets(gwDrawImage | gwDrawScreen);
    if (redraw)
        canvas.ShowImage();
    // Leaves 2 pixels around the outlines, and converts from image to client pixels for the
    // selection frame.
    const TPoint topLeft = canvas.OffsetToPixel(box.left - 2, box.top - 2);
    const TPoint bottomRight = canvas.OffsetToPixel(box.right + 2, box.bottom + 2);
    canvas.SetSelectionRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
}

void ClearSelection(TSystemImage& doc, TEditGraph& canvas)
{
    canvas.SetDocument(&doc);
    const TColor contrast(Contrast(canvas));
    for (int i = 0; i < doc.ElementCount(); ++i) {
        TOpticalElement& e = doc.Elements.data[i];
        for (int k = 0; k < e.SurfaceCount(); ++k) {
            TEditSurfaceData* data = e.Surfaces.data[k]->EditData.get();
            if (!data)
                continue;
            // A surface selected by itself has its element's flag at 0; raising it here gets the
            // whole element repainted in normal colours.
            if (data->Selected)
                e.Selected = 1;
            data->Selected = 0;
        }
        if (e.Selected) {
            Paint(e, canvas, doc, contrast, contrast, TColor(Blue));
            e.Selected = 0;
        }
    }
    doc.SelectionActive = 0;
    doc.CurrentElement = doc.CurrentSurface = -1;
    // Painting the elements may have covered rays and planes, so they are drawn again on top.
    if (doc.Options.ShowCourseBeam)
        DrawBeams(doc, canvas, doc.BeamSet);
    if (doc.Options.ShowCardinalPlanes)
        DrawCardinalPlanes(doc, canvas);
    if (canvas.IsSelectionEnabled())
        canvas.EnableSelection(false);
    if (!doc.Options.ShowCourseBeam && !doc.Options.ShowCardinalPlanes)
        canvas.ShowImage();
}

void ShowElementInfo(TSystemImage& doc, TEditGraph& canvas)
{
    if (!doc.SelectionActive)
        return;
    const TRect band = canvas.GetSelection();
    const std::string text = doc.ElementInfoText().c_str();
    // The note is anchored 2 pixels above the middle of the selection's top edge: a band from 100
    // to 200 with its top at 40 gives (150, 38) before conversion.
    TPoint at = canvas.OffsetFromPixel((band.left + band.right) / 2, band.top - 2);
    at = at - canvas.GetScrollPosition();
    // ShowNote takes a screen point, and converting to one needs a window.
    if (canvas.GetHandle())
        canvas.ClientToScreen(at);
    ShowNote(canvas, text, RGB(255, 255, 220), at.x, at.y, 0);
}

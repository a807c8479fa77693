// Edits of a document's surface list as a whole: inserting a component along
// the chief ray, flipping the selection, turning the system, folding a copy
// at a surface, and the focal-length summary of the selection.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/codepage.h"
#include "model/document.h"
#include "model/glassref.h"
#include "platform/user/msgbox.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

// The result lies between -Pi and Pi, 0 along +x and Pi/2 along +y, so the difference of two such
// angles can exceed half a turn.
double AngleInPlane(const DPOINT3& d) { return std::atan2(d.y, d.x); }

// The chief ray of the first field value, traced with apertures ignored;
// the path holds one record per surface reached.
void TraceChiefRay(TOpticalSystem& system, Mem<TIntersectionPoint>& path)
{
    const Mem<double>& fields = system.Info.AlfaM;
    // Without field values the ray starts at field 0, which also keeps an empty table from being
    // read.
    TCurrentRay ray = system.SetupRay(fields.rows * fields.cols > 0 ? fields.data[0] : 0, 0, 0, 0);
    ray.IgnoreApertures = 1;
    system.TraceRay(ray, 1, &path, 0);
}

// Path record i, or null when the ray did not get that far.
const TIntersectionPoint* PathPoint(const Mem<TIntersectionPoint>& path, int i)
{
    if (i < 0 || i >= path.rows)
        return nullptr;
    // A stop record at or before i means the ray ended there, so record i says nothing about
    // surface i even though the array is long enough to hold it.
    for (int k = 0; k <= i; ++k)
        if (IsStopRecord(path.data[k]))
            return nullptr;
    return &path.data[i];
}

// Whether the user goes on with glasses that do not cover the spectrum.
bool AcceptGlasses(const TOpticalSystem& component)
{
    const STRING bad = FindNonTransparentGlasses(component);
    if (bad.empty())
        return true;
    MessageBeep(MB_SIMPLEBEEP);
    const std::string text = core::LowerCp1251(bad) + "\n\nContinue?";
    return MessageBox(nullptr, text.c_str(), "Warning: bad glass", MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
}

}  // namespace

// Clones the component's surfaces into places after + 1 to after + m, then turns them onto the
// chief ray. With followBeam the surfaces behind are carried along as well. The ray is traced
// twice: before the insertion for the direction to follow, and afterwards for what the component
// does to the beam.
void TSystemImage::InsertComponent(TOpticalSystem* component, int after, DPOINT3 offset, int followBeam)
{
    if (!component)
        return;
    Prepare();
    BuildElements(0);
    if (!AcceptGlasses(*component))
        return;

    Mem<TIntersectionPoint> path;
    TraceChiefRay(*this, path);
    // Taken before anything is inserted. With after = -1, or a ray that stopped earlier, there is
    // no record and theta stays 0, so the component keeps its own orientation.
    const TIntersectionPoint* leaving = PathPoint(path, after);
    const double theta = leaving ? AngleInPlane(leaving->Direction) : 0;

    const int m = component->SurfaceCount();
    for (int i = 0; i < m; ++i) {
        TSurface* s = component->Surfaces.data[i]->Clone();
        s->CheckGlass(Info.LambdaW, Info.Temperature, Info.Pressure);
        // An index magnitude below 1, such as 0, is replaced by air. The exact 1.0 matters because
        // BuildElements ends an element only at that value.
        if (std::fabs(s->General.IndexBehind) < 1) {
            s->General.Glass = "1";
            s->General.IndexBehind = 1.0;
        }
        const int at = after + 1 + i;
        InsertSurface(s, at);
        // Indices of opposite sign on the two sides mean that the light turns back, for example
        // 1.0 in front and -1.0 behind, so the surface is marked as a mirror.
        if (s->General.IndexBehind * s->General.IndexInFront < 0)
            s->General.Reflect = 1;
        // Positions are absolute here, and the z of offset is dropped. The angles are then set
        // about this same vertex, so tilting a surface does not displace it.
        const DPOINT3 vertex = component->GetSurfacePosition(i, 0, 1) + DPOINT3{offset.x, offset.y, 0};
        SetSurfacePosition(at, 0, vertex, 1);
        SetSurfaceAngles(at, 0, vertex, component->GetSurfaceAngles(i, 0, 1), 1);
    }
    // The component turns as a whole about its first vertex so that its axis
    // follows the chief ray.
    const DPOINT3 p0 = GetSurfacePosition(after + 1, 0, 1);
    for (int at = after + 1; at <= after + m; ++at) {
        DPOINT3 angles = GetSurfaceAngles(at, 0, 1);
        angles.z += theta;
        SetSurfaceAngles(at, 0, p0, angles, 1);
    }
    Prepare();
    BuildElements(0);
    if (!followBeam)
        return;

    const int last = after + m;
    TraceChiefRay(*this, path);
    const TIntersectionPoint* a = PathPoint(path, after);
    const TIntersectionPoint* b = PathPoint(path, after + 1);
    const TIntersectionPoint* e = PathPoint(path, last);
    // If the ray does not cross the whole component, or nothing stands behind it, the component
    // stays inserted and the rest of the system is left where it was.
    if (!a || !b || !e || last + 1 >= SurfaceCount())
        return;
    // The surfaces behind move by the ray's path between the component's first and last surface:
    // from (10, 0) to (15, 2) gives a shift of (5, 2). The turn that follows is the change of ray
    // direction across the component.
    ShiftSurfaces(last + 1, -1, e->Point.x - b->Point.x, e->Point.y - b->Point.y, 0, 0);
    double delta = AngleInPlane(e->Direction) - AngleInPlane(a->Direction);
    // A half turn, as behind a single mirror, is replaced by a value just short of Pi with the
    // same sign.
    if (std::fabs(std::fabs(delta) - Pi) < 1e-7)
        delta = delta < 0 ? -3.1415926 : 3.1415926;
    RotateSurfacesAbout(last + 1, -1, last, DPOINT3{0, 0, delta});
    BuildElements(0);
}

// Works on one unbroken run, from the first selected element to the last, so unselected elements
// between them are flipped too. One selected surface is enough to bring in its whole element.
void TSystemImage::FlipSelected(DocumentView* view)
{
    if (view)
        view->SetDocument(this);
    int d = -1, e = -1;
    for (int k = 0; k < ElementCount(); ++k) {
        const TOpticalElement& element = Elements.data[k];
        bool selected = element.Selected != 0;
        for (int j = 0; j < element.SurfaceCount(); ++j)
            selected = selected || IsSurfaceSelected(element.Surfaces.data[j]);
        if (!selected)
            continue;
        if (d < 0)
            d = IndexOfSurface(element.First());
        e = IndexOfSurface(element.Last());
    }
    if (d < 0 || e < d)
        return;
    // Half a turn about the midpoint of the end vertices exchanges them: with ends at x = 10 and
    // 14 the centre is 12, and the surface at 10 lands at 14. Reversing the list afterwards
    // restores its order along the axis.
    const DPOINT3 centre = (GetSurfacePosition(d, 0, 1) + GetSurfacePosition(e, 0, 1)) * 0.5;
    std::vector<STRING> glasses;
    std::vector<DPOINT3> tilts;
    // Saved before the turn changes the angles and the reversal changes the places.
    for (int i = d; i <= e; ++i) {
        glasses.push_back(Surfaces.data[i]->General.Glass);
        tilts.push_back(Surfaces.data[i]->GetAngles());
    }
    RotateSurfacesAboutPoint(d, e, centre, DPOINT3{0, 0, 3.1415926535892});
    std::reverse(Surfaces.data + d, Surfaces.data + e + 1);
    for (int j = 0; j <= e - d; ++j) {
        TSurface& s = *Surfaces.data[d + j];
        const int old = e - d - j;  // its place in the run before
        // The old tilt replaces the one the half turn left, and the negated radius expresses the
        // flip instead. A glass belongs to the space behind its surface, so each surface takes the
        // glass that used to be in front of it: glasses A, B, 1 become B, A, 1.0.
        s.SetAngles(tilts[old].x, tilts[old].y, tilts[old].z);
        s.SetRadius(-s.General.R);
        s.General.Glass = old > 0 ? glasses[old - 1] : STRING("1.0");
    }
    SystemModified = 1;
    BuildElements(0);
    Prepare();
    SaveUndoStep("Flip selected elements");
}

// Every configuration is turned separately from the same unturned base, because Reverse changes
// the surface list itself. The results gather in table and replace the rows only at the end.
int TSystemImage::TurnSystem()
{
    const int c = CurrentConfiguration;
    const int keptCoord = Info.Coord;
    Info.Coord = 1;
    // The document as its file would hold it: the surfaces of the base
    // configuration with absolute positions, and every configuration's row.
    StoreConfiguration(-1);
    SelectConfiguration(0);
    TOpticalSystem base;
    Copy(base, *this, 0);
    SelectConfiguration(c);
    // A copy is needed, since the loop overwrites Configurations on each pass.
    const Mem<TConfigurationParameters> rows = Configurations;
    const int n = ConfigurationCount();
    Mem<TConfigurationParameters> table(n, 1);
    for (int i = 0; i < n; ++i) {
        RestoreFrom(base, rows);
        SelectConfiguration(i);
        Reverse();
        TOpticalSystem::Prepare(0, 1, 1);
        BuildElements(0);
        // RestoreFrom has brought back the unturned row 0. The offsets of configuration i must be
        // measured from the turned base, so that row is put in place before storing.
        if (i > 0)
            Configurations.data[0] = table.data[0];
        StoreConfiguration(-1);
        table.data[i] = Configurations.data[i];
    }
    Configurations = table;
    SelectConfiguration(c);
    Info.Coord = keptCoord;
    return 1;
}

// Builds the path to a mirror and back: for k = 2 the surfaces run 0, 1, 2, 1, 0. When
// Info.TurnSystem is 0 the copy is turned first, and k then counts in the turned list.
TSystemImage* TSystemImage::CopyUpToSurface(int k)
{
    auto* copy = new TSystemImage();
    copy->Assign(*this, 0);
    if (copy->Info.TurnSystem == 0)
        copy->TurnSystem();
    copy->Info.ObjectFinite = 1;
    copy->Info.ImageFinite = 1;
    const int n = copy->SurfaceCount();
    if (n > 0) {
        k = std::clamp(k, 0, n - 1);
        // Deleting from the end keeps the remaining indices valid.
        for (int i = n - 1; i > k; --i)
            copy->DeleteSurface(i);
        copy->Surfaces.data[k]->General.Reflect = 1;
        for (int i = k - 1; i >= 0; --i) {
            TSurface* s = copy->Surfaces.data[i]->Clone();
            // On the way back the light leaves surface i into the space that was in front of it,
            // so the clone takes the glass of surface i - 1, and air after surface 0.
            s->General.Glass = i > 0 ? copy->Surfaces.data[i - 1]->General.Glass : STRING("1.");
            copy->AddSurface(s);
        }
    }
    copy->Info.Naper = 0;
    copy->Info.Dentr = 0;
    copy->Prepare();
    copy->BuildElements(0);
    return copy;
}

STRING TSystemImage::ElementInfoText()
{
    if (!SelectionActive)
        return STRING();
    // From here on the old clipboard is gone, even if the selection turns out to hold no surfaces.
    TSystemImage& clip = RenewElementClipboard();
    CopySelected(clip);
    const int n = clip.SurfaceCount();
    if (n == 0)
        return STRING();
    // Reference planes in air 1 mm before and behind the selection.
    auto* front = new TEditSurface("1.");
    auto* back = new TEditSurface("1.");
    clip.InsertSurface(front, 0);
    clip.AddSurface(back);
    // With the front plane at index 0 the selection occupies 1 to n and the back plane n + 1.
    const TSurface& first = *clip.Surfaces.data[1];
    const TSurface& last = *clip.Surfaces.data[n];
    front->General.HalfDextY = first.General.HalfDextY;
    back->General.HalfDextY = last.General.HalfDextY;
    clip.SetSurfacePosition(0, 0, clip.GetSurfacePosition(1, 0, 1) - DPOINT3{1, 0, 0}, 1);
    clip.SetSurfacePosition(n + 1, 0, clip.GetSurfacePosition(n, 0, 1) + DPOINT3{1, 0, 0}, 1);
    clip.TOpticalSystem::Prepare(clip.Info.LambdaW, 1, 1);

    const TOpticalSystemInformation& info = clip.Info;
    char focal[64] = "Infinite", back_focal[64] = "Infinite";
    // A focal length of 0 stands for a system without focus, and both distances then read
    // "Infinite".
    if (info.FocalLength != 0) {
        std::snprintf(focal, sizeof focal, "%9.2f", info.FocalLength);
        std::snprintf(back_focal, sizeof back_focal, "%9.2f", info.BackFocalDistance);
    }
    char text[512];
    std::snprintf(text, sizeof text,
                  "Focal length: %s\nBack focal length: %s\nEntrance aperture diameter: %6.1f\nExit aperture diameter: %6.1f",
                  focal, back_focal, info.EntrancePupilDiameter, info.ExitPupilDiameter);
    // The back plane goes first, because removing index 0 would shift it. The clipboard is left
    // with the selection alone.
    clip.DeleteSurface(n + 1);
    clip.DeleteSurface(0);
    return STRING(text);
}

#pragma once
// Where a new or pasted element goes: TInsertedElementInfo, the record the
// interactive placement fills and hands to the insert-element folder, and
// the window-free half of the placement: the placeholder surfaces put in
// across the chief ray and sized to the beam that reaches them.

#include <memory>

#include "core/dpoint.h"
#include "model/rays.h"

class TSystemImage;
class TWindow;

// A window its holder owns and deletes. A copy of the holder starts without
// one: the window stays with its owner, so nothing is deleted twice.
class TOwnedWindow {
public:
    TOwnedWindow() = default;
    TOwnedWindow(const TOwnedWindow&) {}
    TOwnedWindow& operator=(const TOwnedWindow&) { return *this; }
    ~TOwnedWindow();

    std::unique_ptr<TWindow> Window;
};

// Lengths in mm. The ray points are relative to Position, in the frame of
// the placeholder surface; ChiefRayPath is the chief ray's hit there in
// system coordinates.
class TInsertedElementInfo {
public:
    TSystemImage* SystemSnapshot = nullptr;  // none from the editor
    TOwnedWindow AttachedObject;             // the folder's preview window
    int Spare = 0;
    int PrecedingSurface = -1;  // the element goes after this surface
    DPOINT3 Position;           // the clicked top (x, y, 0)
    TIntersectionPoint ChiefRay;
    TIntersectionPoint UpperRay;  // the ray of largest local height
    TIntersectionPoint LowerRay;  // the ray of smallest local height
    TIntersectionPoint ChiefRayPath;
    double Aperture = 0;  // the beam's diameter on the placeholder
    double TopZ = 0, TopY = 0;
    int Symmetry = 1;  // relative to the chief ray
    int AutoAlign = 1;
    int View = 0;
    int AlignElement = 1;
};

// Puts |kind| placeholder surfaces after surface p (0 <= p < surface count)
// at the point (x, y): each with the glass of p, the radius of p (0 for a
// negative kind, the sign alternating from the second on) and twice p's
// outer semi-aperture as aperture, tilted to stand across the chief ray of
// the first field behind p. The document is prepared and its elements
// rebuilt; the first placeholder's editor record and element are selected;
// the pupils stay those of the system as it was, found for the first
// field. Fills the record's preceding surface, position and aperture, then
// measures the beam (MeasureBeam).
void InsertPlaceholderSurfaces(TSystemImage& doc, int kind, int p, double x, double y, TInsertedElementInfo& info);

// The chief ray and the fans of the document's beams (at least one beam of
// at least 51 rays over the entrance pupil) traced to surface s, whose
// outer aperture is taken off meanwhile so that it cuts no ray: s gets the
// largest local height of the rays that pass as its outer semi-aperture,
// and the record the beam's diameter and its chief, upper and lower rays.
// When no ray passes, s and the record keep their apertures. Returns the
// number of rays that passed.
int MeasureBeam(TSystemImage& doc, int s, TInsertedElementInfo& info);

#pragma once
// The lens-arrays page without a window: which packings and micro-surface
// kinds each carrier offers, which fields and labels each kind uses, the
// checks of a zone before it is stored and the moves of the zone list.

#include <string>
#include <vector>

#include "core/mem.h"
#include "model/raster.h"

class TSurface;

namespace dialogs {

inline constexpr int kPackingKinds = 7;
inline constexpr int kMicroKinds = 9;
inline constexpr int kMicroFields = 10;

inline constexpr const char* kPackingNames[kPackingKinds] = {"Line OX", "Line OY",     "Rectangle", "Hexagon",
                                                              "Ring",    "Radial", "Radial-Ring"};
inline constexpr const char* kMicroNames[kMicroKinds] = {
    "Plane", "Cylinder OX",    "Cylinder OY",      "Asphere 2 order", "Asphere polinomial",
    "Tor",   "Diaphragm Rect", "Diaphragm Ellips", "Fresnel"};

// The fields of a packing: [0] along y or the radius, [1] along x or in
// angle; a zero period in a used row is refused.
struct PackingLayout {
    bool row[2];        // period fields 407, 408 enabled
    bool aperture[2];   // aperture fields 101, 106 enabled
    const char* label[2];  // labels 906, 905
};
inline constexpr PackingLayout kPackingLayouts[kPackingKinds] = {
    {{false, true}, {false, true}, {"", "x"}},         {{true, false}, {true, false}, {"y", ""}},
    {{true, true}, {true, true}, {"y", "x"}},          {{true, false}, {true, true}, {"y", ""}},
    {{true, false}, {true, false}, {"r", ""}},         {{false, true}, {false, true}, {"", "fi °"}},
    {{true, true}, {true, false}, {"r", "fi °"}}};

// The coefficient fields 409 onward that a micro kind uses, the labels of
// its five rows (907 to 911) and the superscript 915.
struct MicroLayout {
    int fields;
    const char* label[5];
    const char* superscript;
};
inline constexpr MicroLayout kMicroLayouts[kMicroKinds] = {
    {0, {"", "", "", "", ""}, ""},
    {2, {"R    e", "", "", "", ""}, "2"},
    {2, {"R    e", "", "", "", ""}, "2"},
    {2, {"R    e", "", "", "", ""}, "2"},
    {10, {"R    e", "Ax  Ay", "c 4, 6", "c 8, 10", "c12,14"}, "2"},
    {1, {"R", "", "", "", ""}, ""},
    {4, {"Ox  Oy", "Inx Iny", "", "", ""}, ""},
    {4, {"Ox  Oy", "Inx Iny", "", "", ""}, ""},
    {10, {"R    e", "Ax  Ay", "c 4, 6", "c 8, 10", "c12,14"}, "2"}};

// The micro kinds offered on a carrier for the packings of a bit mask.
struct MicroOffer {
    int carrier;
    unsigned packings;  // bit k: packing kind k
    int count;
    int kinds[6];
};
inline constexpr MicroOffer kMicroOffers[] = {
    {0, 1u << 0, 6, {0, 2, 4, 6, 7, 8}},
    {0, 1u << 1, 6, {0, 1, 4, 6, 7, 8}},
    {0, (1u << 2) | (1u << 3) | (1u << 6), 6, {0, 3, 4, 6, 7, 8}},
    {0, 1u << 4, 1, {5}},
    {0, 1u << 5, 3, {2, 6, 7}},
    {1, (1u << 0) | (1u << 1) | (1u << 4), 1, {5}},
    {1, (1u << 2) | (1u << 3) | (1u << 6), 5, {0, 3, 4, 6, 7}},
    {1, 1u << 5, 2, {1, 5}},
    {2, (1u << 4) | (1u << 5), 1, {5}},
    {2, 1u << 6, 5, {0, 3, 4, 6, 7}},
    {6, 1u << 0, 3, {3, 4, 5}},
    {6, 1u << 1, 3, {0, 1, 4}},
    {6, (1u << 2) | (1u << 3), 5, {0, 3, 4, 6, 7}}};

// Plane, sphere, conic and cylinder carry zones.
bool CarrierTakesZones(int type);
// "PLANE", "SPHERE", "ASPHERE 2", "CYLINDER"; "" for another type.
const char* CarrierLabel(int type);
std::vector<int> PackingsOf(int carrier);
std::vector<int> MicroKindsOf(int carrier, int packing);
// The index of the whole text among the names, -1 when absent.
int KindOfName(const char* const* names, int count, const std::string& text);

// True for kind 1 on a sphere with radial packing: the micro radius is the
// carrier's and e2 is 0, neither editable.
bool MicroFollowsCarrier(int carrier, int packing, int micro);

// One message box of a zone's check.
struct ZoneMessage {
    const char* text;
    const char* caption;
    bool error;  // stop icon; otherwise the exclamation icon
};
struct ZoneCheck {
    std::vector<ZoneMessage> messages;
    bool refused = false;
};
// The checks of a zone read from the page, all of them, in order.
ZoneCheck CheckZone(const TRasterZone& zone);

int ZoneCount(const TSurface& s);

// The zone list's moves; c is the current zone, -1 with none. Add and
// Insert put z (already checked) in place and make it current.
void AddZone(Mem<TRasterZone>& zones, int& c, const TRasterZone& z);
void InsertZone(Mem<TRasterZone>& zones, int& c, const TRasterZone& z);
void DeleteZone(Mem<TRasterZone>& zones, int& c);
void DeleteAllZones(Mem<TRasterZone>& zones, int& c);
// step -1 swaps c with the zone before it, +1 with the one after; c follows.
void ShiftZone(Mem<TRasterZone>& zones, int& c, int step);

struct ZoneButtons {
    bool deleteButtons;  // "Delete" and "Delete All"
    bool spinners;       // the zone spinner and "Shift Zone"
    bool focusInsert;
};
ZoneButtons ZoneButtonStates(int n);

// The 3D view's samples for quality 0 ("Lower") to 3 ("Best").
struct Grid3D {
    int u, v;
};
Grid3D Raster3DGrid(int quality);

}  // namespace dialogs

/*
 * Decides what the lens-arrays page offers and accepts, from the constant tables of kinds and
 * layouts, and edits the zone list without a window. The list functions keep the caller's index c
 * in step: given a valid position they leave a valid one, or -1 once the list is empty. Adding,
 * inserting and deleting one zone go through Rebuild, which replaces the array. CheckZone changes
 * nothing in the zone and only returns messages and a verdict.
 */
#include "dialogs/raster_tables.h"

#include <utility>

#include "model/surface.h"

namespace dialogs {

bool CarrierTakesZones(int type) { return type == 0 || type == 1 || type == 2 || type == 6; }

const char* CarrierLabel(int type)
{
    switch (type) {
    case 0: return "PLANE";
    case 1: return "SPHERE";
    case 2: return "ASPHERE 2";
    case 6: return "CYLINDER";
    default: return "";
    }
}

// The page fills its list in this order and then selects the third entry, so a carrier that takes
// zones needs at least three.
std::vector<int> PackingsOf(int carrier)
{
    switch (carrier) {
    case 0:
    case 1: return {0, 1, 2, 3, 4, 5, 6};
    case 2: return {4, 5, 6};
    case 6: return {0, 1, 2, 3};
    default: return {};
    }
}

std::vector<int> MicroKindsOf(int carrier, int packing)
{
    if (packing < 0 || packing >= kPackingKinds)
        return {};
    // Packing 3 on a plane tests the bit of value 8; the third entry's mask is 4 + 8 + 64 = 76, so
    // its six kinds are returned.
    for (const MicroOffer& offer : kMicroOffers)
        if (offer.carrier == carrier && (offer.packings & (1u << packing)))
            return std::vector<int>(offer.kinds, offer.kinds + offer.count);
    return {};
}

int KindOfName(const char* const* names, int count, const std::string& text)
{
    for (int k = 0; k < count; ++k)
        if (text == names[k])
            return k;
    return -1;
}

bool MicroFollowsCarrier(int carrier, int packing, int micro) { return carrier == 1 && packing == 5 && micro == 1; }

namespace {

// Coefficients beyond the end of a trimmed array read as zero.
double Coef(const TRasterZone& z, int k) { return k < z.MicroCoef.rows * z.MicroCoef.cols ? z.MicroCoef.data[k] : 0.0; }

bool ZeroPeriod(const TRasterZone& z)
{
    if (z.Packing < 0 || z.Packing >= kPackingKinds)
        return false;
    // Only periods the packing enables are tested, so the blank field of an unused row can't
    // refuse a zone.
    const PackingLayout& layout = kPackingLayouts[z.Packing];
    return (layout.row[0] && z.PackCoef.data[0] == 0) || (layout.row[1] && z.PackCoef.data[1] == 0);
}

bool NeedsRadius(int micro) { return (micro >= 1 && micro <= 5) || micro == 8; }

}  // namespace

ZoneCheck CheckZone(const TRasterZone& z)
{
    ZoneCheck check;
    auto refuse = [&check](const char* text) {
        check.messages.push_back({text, "Error", true});
        check.refused = true;
    };
    if (ZeroPeriod(z))
        refuse("Period should be positive.");
    if (z.MicroType == 4 && Coef(z, 2) == 0 && Coef(z, 3) == 0)
        refuse("Ax and Ay should be non zero simultaneously.");
    if (NeedsRadius(z.MicroType) && Coef(z, 0) == 0)
        refuse("Radius Micro Surface should be non zero.");
    if ((z.MicroType == 6 || z.MicroType == 7) && (Coef(z, 0) == 0 || Coef(z, 1) == 0))
        check.messages.push_back({"Bx and By Micro Diapfragm should be positive.", "Warning", false});
    // Written as not greater, so equal limits warn too.
    if (!(z.LimitUpper.data[1] > z.LimitLower.data[1]) || !(z.LimitUpper.data[2] > z.LimitLower.data[2]))
        check.messages.push_back({"Upper limit should be greater than low limit.", "Warning", false});
    return check;
}

int ZoneCount(const TSurface& s) { return s.RasterZones.rows * s.RasterZones.cols; }

namespace {

int Count(const Mem<TRasterZone>& zones) { return zones.rows * zones.cols; }

// The zones with `inserted` placed at `at` (or without zone `at`).
void Rebuild(Mem<TRasterZone>& zones, int at, const TRasterZone* inserted)
{
    const int n = Count(zones);
    Mem<TRasterZone> out(inserted ? n + 1 : n - 1, 1);
    int j = 0;
    // Runs to n inclusive so that at == n appends. With A B C and at 1, inserting X gives A X B C
    // and deleting gives A C.
    for (int i = 0; i <= n; ++i) {
        if (i == at && inserted)
            out.data[j++] = *inserted;
        if (i < n && !(i == at && !inserted))
            out.data[j++] = zones.data[i];
    }
    if (out.rows == 0)
        out = Mem<TRasterZone>();
    zones = std::move(out);
}

}  // namespace

void AddZone(Mem<TRasterZone>& zones, int& c, const TRasterZone& z)
{
    c = Count(zones);
    Rebuild(zones, c, &z);
}

void InsertZone(Mem<TRasterZone>& zones, int& c, const TRasterZone& z)
{
    if (Count(zones) == 0 || c < 0) {
        AddZone(zones, c, z);
        return;
    }
    Rebuild(zones, c, &z);
}

void DeleteZone(Mem<TRasterZone>& zones, int& c)
{
    const int n = Count(zones);
    if (n == 0 || c < 0 || c >= n)
        return;
    Rebuild(zones, c, nullptr);
    // Of three zones, deleting index 2 moves c to 1, while deleting index 1 keeps c, now on the
    // former third. Deleting the only zone leaves -1.
    if (c == n - 1)
        --c;
}

void DeleteAllZones(Mem<TRasterZone>& zones, int& c)
{
    zones = Mem<TRasterZone>();
    c = -1;
}

void ShiftZone(Mem<TRasterZone>& zones, int& c, int step)
{
    const int other = c + step;
    if (c < 0 || other < 0 || other >= Count(zones))
        return;
    std::swap(zones.data[c], zones.data[other]);
    c = other;
}

ZoneButtons ZoneButtonStates(int n) { return {n >= 1, n >= 2, n == 0}; }

Grid3D Raster3DGrid(int quality)
{
    // Quality 0 to 3 gives m of 1, 4, 9 and 16, so from 20 by 120 samples up to 320 by 1920.
    const int m = (quality + 1) * (quality + 1);
    return {20 * m, 120 * m};
}

}  // namespace dialogs

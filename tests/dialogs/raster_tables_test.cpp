// The lens-arrays page's work without a window: the offers of each carrier,
// the checks of a zone and the moves of the zone list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/raster_tables.h"

namespace {

using namespace dialogs;

// Turns the kinds offered into their names, in the order offered, so that a failed comparison
// prints readable lists. A pair that offers nothing gives an empty list.
std::vector<std::string> MicroNames(int carrier, int packing)
{
    std::vector<std::string> names;
    for (int kind : MicroKindsOf(carrier, packing))
        names.push_back(kMicroNames[kind]);
    return names;
}

TEST(RasterTables, PackingsPerCarrier)
{
    // The carrier type alone decides which packings are offered. Types 0 and 1 take all seven, 2
    // takes the last three and 6 the first four. Type 3 gets an empty list, in line with
    // CarrierTakesZones being false for it.
    EXPECT_EQ(PackingsOf(0), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(PackingsOf(1), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(PackingsOf(2), (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(PackingsOf(6), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_TRUE(PackingsOf(3).empty());
    for (int type : {0, 1, 2, 6})
        EXPECT_TRUE(CarrierTakesZones(type)) << type;
    for (int type : {3, 4, 5, 7, 8, 9})
        EXPECT_FALSE(CarrierTakesZones(type)) << type;
    EXPECT_STREQ(CarrierLabel(2), "ASPHERE 2");
}

TEST(RasterTables, MicroKindsPerCarrierAndPacking)
{
    using V = std::vector<std::string>;
    // The two line lists differ in one entry, the cylinder axis: packing 0 offers "Cylinder OY"
    // and packing 1 "Cylinder OX". The sphere list below is the plane list without "Fresnel".
    const V lineOX{"Plane", "Cylinder OY", "Asphere polinomial", "Diaphragm Rect", "Diaphragm Ellips", "Fresnel"};
    const V lineOY{"Plane", "Cylinder OX", "Asphere polinomial", "Diaphragm Rect", "Diaphragm Ellips", "Fresnel"};
    const V planeGrid{"Plane", "Asphere 2 order", "Asphere polinomial", "Diaphragm Rect", "Diaphragm Ellips",
                      "Fresnel"};
    const V sphereGrid{"Plane", "Asphere 2 order", "Asphere polinomial", "Diaphragm Rect", "Diaphragm Ellips"};
    const V tor{"Tor"};
    // Each row names the packings that share one list, and together the rows cover all seven
    // packings of the four carriers. The empty lists belong to the pairs that PackingsOf does not
    // offer, such as carrier 2 with packing 0.
    struct Case {
        int carrier;
        std::vector<int> packings;
        V kinds;
    } cases[] = {
        {0, {0}, lineOX},
        {0, {1}, lineOY},
        {0, {2, 3, 6}, planeGrid},
        {0, {4}, tor},
        {0, {5}, {"Cylinder OY", "Diaphragm Rect", "Diaphragm Ellips"}},
        {1, {0, 1, 4}, tor},
        {1, {2, 3, 6}, sphereGrid},
        {1, {5}, {"Cylinder OX", "Tor"}},
        {2, {4, 5}, tor},
        {2, {6}, sphereGrid},
        {2, {0, 1, 2, 3}, {}},
        {6, {0}, {"Asphere 2 order", "Asphere polinomial", "Tor"}},
        {6, {1}, {"Plane", "Cylinder OX", "Asphere polinomial"}},
        {6, {2, 3}, sphereGrid},
        {6, {4, 5, 6}, {}},
    };
    for (const Case& c : cases)
        for (int packing : c.packings)
            EXPECT_EQ(MicroNames(c.carrier, packing), c.kinds) << c.carrier << " " << packing;
}

TEST(RasterTables, FieldsAndLabelsOfEachKind)
{
    // Packing: period rows used, aperture rows used, labels.
    const char* expected[kPackingKinds] = {"01 01 |x", "10 10 y|", "11 11 y|x", "10 11 y|",
                                           "10 10 r|", "01 01 |fi °", "11 10 r|fi °"};
    for (int k = 0; k < kPackingKinds; ++k) {
        // Packs one layout into a short text so that a table of strings can check it whole. The
        // use flags become digits through '0' + flag; "10 11 y|" means the first period row, both
        // aperture rows, and a label for the first row only.
        const PackingLayout& p = kPackingLayouts[k];
        const std::string text = std::string{char('0' + p.row[0]), char('0' + p.row[1]), ' ',
                                             char('0' + p.aperture[0]), char('0' + p.aperture[1]), ' '} +
                                 p.label[0] + "|" + p.label[1];
        EXPECT_EQ(text, expected[k]) << kPackingNames[k];
    }
    // Number of coefficients each kind uses. Labels stand for pairs of them, so ten coefficients
    // need five labels and label[1] covers coefficients 2 and 3.
    const int fields[kMicroKinds] = {0, 2, 2, 2, 10, 1, 4, 4, 10};
    for (int k = 0; k < kMicroKinds; ++k)
        EXPECT_EQ(kMicroLayouts[k].fields, fields[k]) << kMicroNames[k];
    EXPECT_STREQ(kMicroLayouts[4].label[1], "Ax  Ay");
    EXPECT_STREQ(kMicroLayouts[8].label[4], "c12,14");
    EXPECT_STREQ(kMicroLayouts[6].label[1], "Inx Iny");
    EXPECT_STREQ(kMicroLayouts[5].superscript, "");
    EXPECT_EQ(KindOfName(kPackingNames, kPackingKinds, "Hexagon"), 3);
    // Names are matched exactly: the trailing blank makes "Tor " unknown, and unknown names give
    // -1.
    EXPECT_EQ(KindOfName(kMicroNames, kMicroKinds, "Tor "), -1);
    EXPECT_TRUE(MicroFollowsCarrier(1, 5, 1));
    EXPECT_FALSE(MicroFollowsCarrier(0, 5, 1));
}

TEST(RasterTables, GridOfTheQuality)
{
    // Both directions grow by the same factor, 16 from quality 0 to quality 3, so the grid keeps
    // six steps in v for each one in u.
    EXPECT_EQ(Raster3DGrid(0).u, 20);
    EXPECT_EQ(Raster3DGrid(0).v, 120);
    EXPECT_EQ(Raster3DGrid(3).u, 320);
    EXPECT_EQ(Raster3DGrid(3).v, 1920);
}

// ---- zone checks -------------------------------------------------------------

TRasterZone Zone(int packing, int micro, std::vector<double> coef)
{
    // All other members keep the values of a new TRasterZone, which pass CheckZone as the
    // "defaults" case shows. A message can therefore come only from the packing, kind or
    // coefficients given here, or from what a test changes afterwards.
    TRasterZone z;
    z.Packing = packing;
    z.MicroType = micro;
    // The array has exactly as many entries as are passed, possibly none. CheckZone has to treat
    // the missing ones as zero: a tor with an empty list is refused for its radius.
    z.MicroCoef = Mem<double>(int(coef.size()), 1);
    for (size_t k = 0; k < coef.size(); ++k)
        z.MicroCoef.data[k] = coef[k];
    return z;
}

std::vector<std::string> Texts(const ZoneCheck& check)
{
    std::vector<std::string> texts;
    for (const ZoneMessage& m : check.messages)
        texts.push_back(m.text);
    return texts;
}

TEST(RasterZones, ChecksInOrderRefusalsAndWarnings)
{
    const std::string period = "Period should be positive.", axay = "Ax and Ay should be non zero simultaneously.",
                      radius = "Radius Micro Surface should be non zero.",
                      diaphragm = "Bx and By Micro Diapfragm should be positive.",
                      limits = "Upper limit should be greater than low limit.";
    // Packing 2 uses both period rows, so a zero in the second one is refused. The same zero under
    // packing 1 lies in a row that is not used and must pass without a message.
    TRasterZone zeroPeriod = Zone(2, 3, {20});
    zeroPeriod.PackCoef.data[1] = 0;
    TRasterZone unusedZero = Zone(1, 3, {20});  // "Line OY" uses the y period only
    unusedZero.PackCoef.data[1] = 0;
    // Two faults that only warn: the first half size is 0, and the lower limit 100 lies above the
    // upper limit 50. Both texts are listed, yet `refused` stays false.
    TRasterZone badLimits = Zone(6, 7, {0, 1});
    badLimits.LimitLower.data[1] = 100;
    badLimits.LimitUpper.data[1] = 50;
    // Breaks three rules at once: a zero period, no Ax or Ay, and a zero radius. Checking goes on
    // after the first refusal, so all three texts must appear, in this order.
    TRasterZone everything = Zone(4, 4, {0});
    everything.PackCoef.data[0] = 0;
    struct Case {
        const char* what;
        TRasterZone zone;
        std::vector<std::string> texts;
        bool refused;
    } cases[] = {
        {"defaults", TRasterZone(), {}, false},
        {"zero period", zeroPeriod, {period}, true},
        {"unused period", unusedZero, {}, false},
        {"polynomial without Ax, Ay", Zone(2, 4, {5}), {axay}, true},
        {"polynomial with Ax", Zone(2, 4, {5, 0, 1}), {}, false},
        {"tor without radius", Zone(4, 5, {}), {radius}, true},
        {"fresnel without radius", Zone(2, 8, {0, 0, 1}), {radius}, true},
        {"plane micro", Zone(2, 0, {}), {}, false},
        {"diaphragm and limits warn", badLimits, {diaphragm, limits}, false},
        {"all refusals one after another", everything, {period, axay, radius}, true},
    };
    for (const Case& c : cases) {
        const ZoneCheck check = CheckZone(c.zone);
        EXPECT_EQ(Texts(check), c.texts) << c.what;
        EXPECT_EQ(check.refused, c.refused) << c.what;
    }
    EXPECT_EQ(CheckZone(zeroPeriod).messages[0].caption, std::string("Error"));
    EXPECT_EQ(CheckZone(badLimits).messages[0].caption, std::string("Warning"));
}

// Zones told apart by their inter-lens depth.
Mem<TRasterZone> Zones(std::vector<double> depths)
{
    // One column with a row for each depth. An empty list gives a block without rows, the state in
    // which the list operations use -1 as the current index.
    Mem<TRasterZone> zones(int(depths.size()), 1);
    for (size_t k = 0; k < depths.size(); ++k)
        zones.data[k].HMikroLens = depths[k];
    return zones;
}

std::vector<double> Depths(const Mem<TRasterZone>& zones)
{
    std::vector<double> d;
    for (int k = 0; k < zones.rows * zones.cols; ++k)
        d.push_back(zones.data[k].HMikroLens);
    return d;
}

TEST(RasterZones, ListOperations)
{
    // The depth 9 marks the zone handed to the operations, so its place in the result shows where
    // it was put.
    TRasterZone edited;
    edited.HMikroLens = 9;
    // `c` is the current index before the operation and `cAfter` the one after it, with -1 for an
    // empty list. InsertZone and AddZone fit the pointer type directly; the others take different
    // arguments and are wrapped in lambdas without captures, which convert to it.
    struct Case {
        const char* what;
        std::vector<double> before;
        int c;
        void (*op)(Mem<TRasterZone>&, int&, const TRasterZone&);
        std::vector<double> after;
        int cAfter;
    } cases[] = {
        {"delete the last", {1, 2, 3}, 2, [](Mem<TRasterZone>& z, int& c, const TRasterZone&) { DeleteZone(z, c); },
         {1, 2}, 1},
        {"delete the first", {1, 2, 3}, 0, [](Mem<TRasterZone>& z, int& c, const TRasterZone&) { DeleteZone(z, c); },
         {2, 3}, 0},
        {"delete the only", {1}, 0, [](Mem<TRasterZone>& z, int& c, const TRasterZone&) { DeleteZone(z, c); }, {},
         -1},
        {"delete all", {1, 2}, 1, [](Mem<TRasterZone>& z, int& c, const TRasterZone&) { DeleteAllZones(z, c); },
         {}, -1},
        {"insert at the second", {1, 2, 3}, 1, InsertZone, {1, 9, 2, 3}, 1},
        {"insert into none adds", {}, -1, InsertZone, {9}, 0},
        {"add", {1, 2}, 0, AddZone, {1, 2, 9}, 2},
        {"shift up", {1, 2, 3}, 1, [](Mem<TRasterZone>& z, int& c, const TRasterZone&) { ShiftZone(z, c, -1); },
         {2, 1, 3}, 0},
        {"shift down at the end", {1, 2, 3}, 2,
         [](Mem<TRasterZone>& z, int& c, const TRasterZone&) { ShiftZone(z, c, 1); }, {1, 2, 3}, 2},
    };
    // The current index has to stay inside the list: deleting the last of three moves it from 2 to
    // 1, while deleting the first leaves it at 0 on the zone that moved up. A shift takes the
    // index along, except at the end, where nothing moves.
    for (const Case& c : cases) {
        Mem<TRasterZone> zones = Zones(c.before);
        // A copy, because the operations change the index through a reference and the cases are
        // constant.
        int current = c.c;
        c.op(zones, current, edited);
        EXPECT_EQ(Depths(zones), c.after) << c.what;
        EXPECT_EQ(current, c.cAfter) << c.what;
    }
}

TEST(RasterZones, ButtonStates)
{
    // Deleting needs one zone and shifting needs two, as a single zone has no place to go. With no
    // zone at all the focus is sent to the Insert button.
    const ZoneButtons none = ZoneButtonStates(0), one = ZoneButtonStates(1), two = ZoneButtonStates(2);
    EXPECT_FALSE(none.deleteButtons);
    EXPECT_FALSE(none.spinners);
    EXPECT_TRUE(none.focusInsert);
    EXPECT_TRUE(one.deleteButtons);
    EXPECT_FALSE(one.spinners);
    EXPECT_TRUE(two.deleteButtons);
    EXPECT_TRUE(two.spinners);
    EXPECT_FALSE(two.focusInsert);
}

}  // namespace

// The property pages' work without windows: the number list of the field
// values, the object's conversions, the spectrum's cleaning, the surface
// positions and tilts, and the aspheric coefficients.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dialogs/aspheric_values.h"
#include "dialogs/number_list.h"
#include "dialogs/object_values.h"
#include "dialogs/position_values.h"
#include "dialogs/spectral_values.h"
#include "model/system.h"

namespace {

using namespace dialogs;

// ---- number list ---------------------------------------------------------------

TEST(NumberList, ReadsSeparatorsSignsAndLetters)
{
    // Each row pairs a text with the exact numbers it must yield. Every character that can't begin
    // a number but isn't a separator counts as a zero of its own, so "0, abc" gives the 0 and
    // three more for the letters. A minus sign still belongs to its number across a blank, and a
    // trailing comma adds nothing.
    struct Case {
        const char* text;
        std::vector<double> values;
    } cases[] = {
        {"30, -60", {30, -60}},
        {"0;5;10", {0, 5, 10}},
        {"0, abc", {0, 0, 0, 0}},
        {"", {}},
        {"   ", {}},
        {"- 5", {-5}},
        {"1e-3/2", {0.001, 2}},
        {"1 . 2", {1, 0, 2}},  // a point that begins no number
        {"...", {0, 0, 0}},
        {"2.5 ,", {2.5}},
    };
    for (const Case& c : cases) {
        // Starting with a stray 99 shows that the parser replaces the list: for an empty text the
        // size must drop to 0.
        std::vector<double> values{99};
        EXPECT_EQ(ParseNumberList(c.text, values), c.values.size()) << c.text;
        // The loop below indexes both lists, so a wrong size has to end the test here.
        ASSERT_EQ(values.size(), c.values.size()) << c.text;
        for (size_t i = 0; i < values.size(); ++i)
            EXPECT_DOUBLE_EQ(values[i], c.values[i]) << c.text << " #" << i;
    }
}

TEST(NumberList, KeepsAtMostTheLimit)
{
    std::string text;
    // Thirty numbers overrun the default limit of twenty. Since they count up from 1, a last value
    // of 20 proves that the first twenty are kept and the rest dropped.
    for (int i = 1; i <= 30; ++i)
        text += std::to_string(i) + ", ";
    std::vector<double> values;
    EXPECT_EQ(ParseNumberList(text, values), 20u);
    ASSERT_EQ(values.size(), 20u);
    EXPECT_EQ(values.back(), 20);
    EXPECT_EQ(ParseNumberList(text, values, 3), 3u);
}

TEST(NumberList, FormatsScaledValues)
{
    const double values[] = {0.5, -1.0, 0.125};
    // The last argument multiplies each value: 0.5 * 60 = 30, -1 * 60 = -60 and 0.125 * 60 = 7.5.
    EXPECT_EQ(FormatNumberList(values, 3, 60), "30, -60, 7.5");
    EXPECT_EQ(FormatNumberList(values, 0, 1), "");
}

// ---- object --------------------------------------------------------------------

class ObjectPage : public ::testing::Test {
protected:
    void Add(DPOINT3 v)
    {
        TSurface* s = new TSurface(v.x, v.y, v.z);
        s->General.Type = 0;
        system.AddSurface(s);
    }
    // Returns a copy, so a test has to call it again after each move to see the new place.
    DPOINT3 Vertex(int i) const { return system.Surfaces.data[i]->General.Vertex; }
    TOpticalSystem system;
};


TEST_F(ObjectPage, MinutesAreStoredAsDegrees)
{
    TOpticalSystemInformation info;
    TBeamsPar beams(1);
    // Unit 1 means the page shows minutes while AlfaM holds degrees, so the typed 30 is stored as
    // 30 / 60 = 0.5.
    info.Unit = 1;
    std::vector<double> shown;
    ParseNumberList("30, -60", shown);
    StoreFieldValues(info, beams, shown);
    ASSERT_EQ(info.AlfaM.rows, 2);
    EXPECT_DOUBLE_EQ(info.AlfaM.data[0], 0.5);
    EXPECT_DOUBLE_EQ(info.AlfaM.data[1], -1.0);
    // The beams follow the field list: one row per value, with the stored degrees, not the typed
    // minutes, in Start.y.
    ASSERT_EQ(beams.Beams.rows, 2);
    EXPECT_DOUBLE_EQ(beams.Beams.data[1].Start.y, -1.0);
    EXPECT_EQ(FieldValuesText(info), "30, -60");
    // Changing the unit alters only the text. The stored 0.5 and -1 are now shown unscaled.
    info.Unit = 0;
    EXPECT_EQ(FieldValuesText(info), "0.5, -1");
}

TEST_F(ObjectPage, NoValueIsOneFieldPointAtZero)
{
    TOpticalSystemInformation info;
    TBeamsPar beams(1);
    // Three stale sevens make any leftover visible: the list must shrink to one cell as well as be
    // zeroed.
    info.AlfaM.Resize(3, 1);
    info.AlfaM.Fill(7);
    StoreFieldValues(info, beams, {});
    ASSERT_EQ(info.AlfaM.rows * info.AlfaM.cols, 1);
    EXPECT_EQ(info.AlfaM.data[0], 0);
    EXPECT_EQ(beams.Beams.rows, 1);
}

TEST_F(ObjectPage, ConvertsFieldsBetweenInfiniteAndFiniteObjects)
{
    TOpticalSystemInformation info;
    info.Unit = 0;
    // Written without a Resize, which relies on a new TOpticalSystemInformation already having one
    // field value.
    info.AlfaM.data[0] = 5;
    info.StopSurface = 3;
    FieldsToFiniteObject(info, -100);
    EXPECT_EQ(info.Unit, 2);
    // The height is -tan(angle) * distance. With the object at -100, 5 degrees give -0.087489 *
    // -100 = +8.7489, so a positive angle becomes a positive height. The plain number on the next
    // line guards the sign apart from the formula.
    EXPECT_NEAR(info.AlfaM.data[0], -std::tan(5 * M_PI / 180) * -100, 1e-12);
    EXPECT_NEAR(info.AlfaM.data[0], 8.7489, 1e-4);
    EXPECT_EQ(info.StopSurface, 3);  // a stop elsewhere stays

    // The way back with the same distance must restore the angle, and Unit goes from 2, heights,
    // to 0, degrees.
    FieldsToInfiniteObject(info, -100);
    EXPECT_EQ(info.Unit, 0);
    EXPECT_NEAR(info.AlfaM.data[0], 5, 1e-12);

    info.Unit = 2;
    info.AlfaM.Resize(2, 1);
    // At distance 0 a height has no angle, as the quotient would divide by zero. The two values
    // therefore collapse into a single field point at 0.
    FieldsToInfiniteObject(info, 0);
    EXPECT_EQ(info.Unit, 0);
    ASSERT_EQ(info.AlfaM.rows * info.AlfaM.cols, 1);
    EXPECT_EQ(info.AlfaM.data[0], 0);
}

TEST_F(ObjectPage, FiniteObjectTakesTheStopOffTheObject)
{
    TOpticalSystemInformation info;
    info.Unit = 2;
    info.AlfaM.data[0] = 3;
    // Surface 0 is the object itself. A finite object can't carry the stop, so it moves on to
    // surface 1 and Naper becomes 2.
    info.StopSurface = 0;
    FieldsToFiniteObject(info, -100);
    EXPECT_EQ(info.StopSurface, 1);
    EXPECT_EQ(info.Naper, 2);
    EXPECT_EQ(info.AlfaM.data[0], 3);  // already heights
}

TEST_F(ObjectPage, MovesAllSurfacesAlongTheOldDirection)
{
    // A 3-4-5 triangle: (30, 40) lies 50 from the object. Going to 250 along the same direction
    // puts surface 1 at (150, 200), a shift of (120, 160), and surface 2 takes that same shift to
    // (180, 200). Surface 0 is the reference and stays.
    Add({0, 0, 0});
    Add({30, 40, 0});
    Add({60, 40, 0});
    EXPECT_DOUBLE_EQ(ObjectDistance(system), 50);
    SetObjectDistance(system, 250);
    EXPECT_NEAR(Vertex(1).x, 150, 1e-9);
    EXPECT_NEAR(Vertex(1).y, 200, 1e-9);
    EXPECT_NEAR(Vertex(2).x, 180, 1e-9);
    EXPECT_NEAR(Vertex(2).y, 200, 1e-9);
    EXPECT_EQ(Vertex(0).x, 0);
    EXPECT_NEAR(ObjectDistance(system), 250, 1e-9);
}

TEST_F(ObjectPage, CoincidentVerticesMoveAlongX)
{
    // The first two vertices coincide, so there is no old direction to follow and x is used.
    // Surface 1 goes to 10 + 250 = 260, and surface 2 keeps its gap of 5 behind it.
    Add({10, 0, 0});
    Add({10, 0, 0});
    Add({15, 0, 0});
    SetObjectDistance(system, 250);
    EXPECT_NEAR(Vertex(1).x, 260, 1e-9);
    EXPECT_NEAR(Vertex(2).x, 265, 1e-9);
}

// ---- spectrum ------------------------------------------------------------------

TOpticalSystemInformation WithLines(std::initializer_list<double> lambdas)
{
    TOpticalSystemInformation info;
    // Drops the lines a new object starts with, so that an empty list really gives a spectrum
    // without lines.
    info.Spectrum.Resize(0, 0);
    info.Spectrum.Resize(unsigned(lambdas.size()), 1);
    int k = 0;
    for (double lambda : lambdas) {
        info.Spectrum.data[k] = TSpectralInfo{lambda, 1.0 + k};  // weights 1, 2, ...
        ++k;
    }
    return info;
}

TEST(SpectralPage, DuplicatesKeepTheFirstAndEmptyWeightsBecomeOne)
{
    TOpticalSystemInformation info;
    SpectralEntries e;
    // Entries 0 and 2 share 0.5, and the first one's weight of 2 wins over the later 3. Entry 1
    // has a wavelength but weight 0, which is stored as 1.
    e.lambda[0] = 0.5, e.weight[0] = 2;
    e.lambda[1] = 0.6, e.weight[1] = 0;
    e.lambda[2] = 0.5, e.weight[2] = 3;
    // Lies above the stored range of 0.5 to 0.6, so the main wavelength is pulled to the nearer
    // end, 0.6.
    info.LambdaW = 0.7;
    ApplySpectralEntries(info, e, false);
    ASSERT_EQ(info.Spectrum.rows, 2);
    EXPECT_EQ(info.Spectrum.data[0].Lambda, 0.5);
    EXPECT_EQ(info.Spectrum.data[0].Weight, 2);
    EXPECT_EQ(info.Spectrum.data[1].Lambda, 0.6);
    EXPECT_EQ(info.Spectrum.data[1].Weight, 1);
    EXPECT_EQ(e.lambda[2], 0);  // cleared in the table
    EXPECT_EQ(info.LambdaW, 0.6);
    EXPECT_EQ(info.MonochromeSystem, 0);
}

TEST(SpectralPage, TheTenthLineCountsForTheRange)
{
    TOpticalSystemInformation info;
    SpectralEntries e;
    e.lambda[0] = 0.5;
    e.lambda[9] = 0.9;
    info.LambdaW = 1.2;
    ApplySpectralEntries(info, e, true);
    ASSERT_EQ(info.Spectrum.rows, 2);
    EXPECT_EQ(info.Spectrum.data[1].Lambda, 0.9);
    EXPECT_EQ(info.LambdaW, 0.9);
    EXPECT_EQ(info.MonochromeSystem, 1);
}

TEST(SpectralPage, MainWavelengthStaysWithinTheStoredLines)
{
    // An empty table is one line of 0.54 um, and the main wavelength goes
    // there rather than to 0.
    TOpticalSystemInformation info;
    SpectralEntries empty;
    info.LambdaW = 0.7;
    ApplySpectralEntries(info, empty, false);
    ASSERT_EQ(info.Spectrum.rows, 1);
    EXPECT_EQ(info.Spectrum.data[0].Lambda, 0.54);
    EXPECT_EQ(info.Spectrum.data[0].Weight, 1.0);
    // The default line is written back into the entries too, so the table and the spectrum agree
    // afterwards.
    EXPECT_EQ(empty.lambda[0], 0.54);
    EXPECT_EQ(info.LambdaW, 0.54);

    SpectralEntries e;  // entry 0 empty must not hold the range's minimum at 0
    e.lambda[1] = 0.5;
    e.lambda[2] = 0.6;
    // Below the smallest real line, 0.5. With a minimum of 0 this value would count as inside the
    // range and stay.
    info.LambdaW = 0.45;
    ApplySpectralEntries(info, e, false);
    EXPECT_EQ(info.Spectrum.rows, 2);
    EXPECT_EQ(info.LambdaW, 0.5);
}

TEST(SpectralPage, FillsTheFirstTenLinesAndFindsTheNearest)
{
    TOpticalSystemInformation info =
        WithLines({0.40, 0.45, 0.50, 0.55, 0.60, 0.65, 0.70, 0.75, 0.80, 0.85, 0.90, 0.95});
    info.LambdaW = 0.61;
    SpectralEntries e;
    // The result is the index of the line nearest to LambdaW: 0.61 is closest to 0.60, which is
    // index 4. Only ten of the twelve lines fit the entries, so the last one is 0.85 with weight 1
    // + 9 = 10.
    EXPECT_EQ(FillSpectralEntries(info, e), 4);
    EXPECT_EQ(e.lambda[9], 0.85);
    EXPECT_EQ(e.weight[9], 10);
    EXPECT_EQ(info.Spectrum.rows, 12);  // the document keeps its lines

    // Binary fractions hold 0.25, 0.5 and 0.75 exactly, so both distances are truly equal and the
    // first line must win.
    TOpticalSystemInformation tie = WithLines({0.25, 0.75});
    tie.LambdaW = 0.5;
    EXPECT_EQ(FillSpectralEntries(tie, e), 0);

    // The entries still hold 0.25 and 0.75 from the call before. A zero in the second one shows
    // that filling clears old values, while the spectrum itself gains the default line.
    TOpticalSystemInformation none = WithLines({});
    EXPECT_EQ(FillSpectralEntries(none, e), 0);
    ASSERT_EQ(none.Spectrum.rows, 1);
    EXPECT_EQ(e.lambda[0], 0.54);
    EXPECT_EQ(e.lambda[1], 0);
}

TEST(SpectralPage, CellsNameTheirLine)
{
    EXPECT_EQ(SpectralLineOfCell(2, 0, 5), 2);  // wavelength 3
    EXPECT_EQ(SpectralLineOfCell(2, 1, 5), 2);  // its weight
    EXPECT_EQ(SpectralLineOfCell(1, 3, 10), 6);
    EXPECT_EQ(SpectralLineOfCell(4, 0, 3), 2);  // past the last line
}

// ---- position ------------------------------------------------------------------

class PositionPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (double x : {0.0, 10.0, 20.0, 30.0, 45.0}) {
            TSurface* s = new TSurface(x, 0, 0);
            s->General.Type = 0;
            system.AddSurface(s);
        }
    }
    DPOINT3 Vertex(int i) const { return system.Surfaces.data[i]->General.Vertex; }
    DPOINT3 Tilt(int i) const { return system.Surfaces.data[i]->General.Tilt; }
    TOpticalSystem system;
};

TEST_F(PositionPage, SequenceMovesTheFollowingSurfacesAbsoluteOnlyOne)
{
    // Mode 0 shows the offset from the preceding surface, 20 - 10 = 10. Applying 11 moves surface
    // 2 to 21 and carries 3 and 4 along by the same 1.
    DPOINT3 p = ShownPosition(system, 2, 0);
    EXPECT_EQ(p.x, 10);
    p.x += 1;
    ApplySurfaceOffsets(system, 2, 0, p);
    const double sequence[] = {0, 10, 21, 31, 46};
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(Vertex(i).x, sequence[i], 1e-12) << i;

    // Mode 1 shows the vertex itself, and applying 22 leaves the surfaces after it where they are.
    p = ShownPosition(system, 2, 1);
    EXPECT_EQ(p.x, 21);
    p.x += 1;
    ApplySurfaceOffsets(system, 2, 1, p);
    const double absolute[] = {0, 10, 22, 31, 46};
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(Vertex(i).x, absolute[i], 1e-12) << i;
}

TEST_F(PositionPage, SequenceTiltTurnsTheFollowingSurfacesAboutTheVertex)
{
    const double degrees = 10;
    ApplySurfaceAngles(system, 2, 0, {0, degrees, 0});
    // The turn about y as the surfaces' frames make it: (x, z) goes to
    // (x cos a - z sin a, x sin a + z cos a) about the pivot.
    const double a = degrees * kDegreeToRadian;
    const double m[2][2] = {{std::cos(a), -std::sin(a)}, {std::sin(a), std::cos(a)}};
    const DPOINT3 pivot{20, 0, 0};
    const double xs[] = {0, 10, 20, 30, 45};
    for (int i = 0; i < 5; ++i) {
        const double dx = xs[i] - pivot.x;
        // All vertices start at z = 0, so only the first column of the matrix matters. Surface 3
        // has dx = 10 and lands at x = 20 + 9.848, z = 1.736. Surfaces before the pivot keep their
        // places.
        const DPOINT3 expected = i < 2 ? DPOINT3{xs[i], 0, 0} : DPOINT3{pivot.x + m[0][0] * dx, 0, m[1][0] * dx};
        EXPECT_NEAR(Vertex(i).x, expected.x, 1e-9) << i;
        EXPECT_NEAR(Vertex(i).z, expected.z, 1e-9) << i;
        EXPECT_NEAR(Tilt(i).y, i < 2 ? 0 : a, 1e-12) << i;
    }
    // Surface 2 is shown against the untilted surface 1, hence the full 10 degrees. Surface 3
    // turned along with surface 2, so its relative tilt stays 0 while its absolute one is 10.
    EXPECT_NEAR(ShownTilt(system, 2, 0).y, degrees, 1e-9);
    EXPECT_NEAR(ShownTilt(system, 3, 0).y, 0, 1e-9);  // relative to surface 3
    EXPECT_NEAR(ShownTilt(system, 3, 1).y, degrees, 1e-9);
}

TEST_F(PositionPage, AbsoluteTiltTurnsOneSurfaceAndConvertsAtTheHouseFactor)
{
    ApplySurfaceAngles(system, 3, 1, {0, 0, 90});
    // Compared exactly on purpose: the factor is pi / 180 cut after fourteen decimals, and the
    // full-precision value would give a different double.
    EXPECT_EQ(Tilt(3).z, 90 * 0.01745329251994);
    EXPECT_EQ(Tilt(4).z, 0);
    EXPECT_EQ(Vertex(3).x, 30);
}

TEST_F(PositionPage, TinyComponentsShowAsZeroAndTheFirstSurfaceIsAbsolute)
{
    // The limit for showing 0 lies between these two sizes: 4e-6 vanishes, while 2e-5 is kept with
    // its sign.
    system.Surfaces.data[1]->General.Vertex = {10, 4e-6, -2e-5};
    const DPOINT3 p = ShownPosition(system, 1, 1);
    EXPECT_EQ(p.y, 0);
    EXPECT_EQ(p.z, -2e-5);
    system.Surfaces.data[0]->General.Vertex = {-5, 1, 0};
    // Surface 0 has no predecessor to be measured from, so both modes must read and write its
    // plain vertex. Each pass puts -5 back for the next one.
    for (int mode : {0, 1}) {
        EXPECT_EQ(ShownPosition(system, 0, mode).x, -5) << mode;
        ApplySurfaceOffsets(system, 0, mode, {-6, 1, 0});
        EXPECT_EQ(Vertex(0).x, -6) << mode;
        ApplySurfaceOffsets(system, 0, mode, {-5, 1, 0});
    }
}

// ---- aspheric ------------------------------------------------------------------

void Shape(TSurface& s, int type, std::vector<double> coefficients)
{
    // The list is this function's own copy, so the pointer is good only for the duration of the
    // call.
    s.SetShape(type, coefficients.data(), int(coefficients.size()));
}

TEST(AsphericPage, TypesShowTheirCoefficientsCellsAndHeaders)
{
    // The first shown value comes from the radius where there is one: -2R for type 3 (-50 at R
    // 25), 1 / (2R) for type 4 (0.02), 1 / R for types 5 and 9 (0.1 at R 10). With R 0 type 4
    // falls back to the stored 9. Types 7 and 8 show R, then the stored list from its second value
    // on, filled up with zeros to three.
    struct Case {
        int type;
        std::vector<double> list;
        double R, Ex;
        std::vector<double> shown;
        // May differ from the number of values shown: type 7 shows three but lets only two be
        // edited.
        int editable;
        const char* headers[5];
    } cases[] = {
        {0, {}, 0, 0, {}, 0, {"", "", "", "", ""}},
        {1, {}, 40, 0, {40}, 1, {"R", "", "", "", ""}},
        {2, {}, 40, -1, {40, -1}, 2, {"R", "e2", "", "", ""}},
        {3, {1, 2, 3}, 25, 0, {-50, 2, 3}, 20, {"1", "2", "3", "4", "5"}},
        {4, {9, 2}, 25, 0, {0.02, 2}, 20, {"1", "2", "3", "4", "5"}},
        {4, {9, 2}, 0, 0, {9, 2}, 20, {"1", "2", "3", "4", "5"}},
        {5, {}, 0, 0, {0}, 20, {"1", "2", "3", "4", "5"}},
        {5, {1, 2, 3, 4, 5, 6, 7}, 50, 0, {0.02, 2, 3, 4, 5, 6, 7}, 20, {"1", "2", "3", "4", "5"}},
        {6, {}, 30, 0, {30}, 1, {"R", "", "", "", ""}},
        {7, {}, 30, 0, {30, 0, 0}, 2, {"Rm", "Rs", "", "", ""}},
        {8, {1, 2}, 30, 0, {30, 2, 0}, 3, {"Rm", "R0", "e2", "", ""}},
        {9, {1, 2}, 10, 0, {0.1, 2}, 20, {"1", "2", "3", "4", "5"}},
    };
    for (const Case& c : cases) {
        TSurface s;
        // Written straight into AsCoef, not through SetShape, so that a row can hold a first
        // coefficient that disagrees with R and show which of them wins.
        s.AsCoef = Mem<double>(int(c.list.size()), 1);
        for (size_t k = 0; k < c.list.size(); ++k)
            s.AsCoef.data[k] = c.list[k];
        s.General.R = c.R;
        s.General.Ex = c.Ex;
        const ShownShape shown = ShownCoefficients(s, c.type);
        ASSERT_EQ(shown.count, int(c.shown.size())) << c.type;
        for (int k = 0; k < shown.count; ++k)
            EXPECT_DOUBLE_EQ(shown.values[k], c.shown[k]) << c.type << " #" << k;
        EXPECT_EQ(EditableCells(c.type), c.editable) << c.type;
        for (int column = 0; column < 5; ++column)
            EXPECT_STREQ(ColumnHeader(c.type, column), c.headers[column]) << c.type << " col " << column;
    }
    EXPECT_STREQ(kSurfaceTypeNames[3], "Aspheric of heigh power (type 1)");
    EXPECT_STREQ(kSurfaceTypeNames[8], "Tor (ring)");
}

// Always a full set of cells, because ApplyCoefficientTexts gets only a pointer to the first.
// Cells a test doesn't name stay empty strings.
struct Texts {
    std::string cells[kAsphericCells];
};

Texts TextsOf(std::initializer_list<const char*> list)
{
    Texts t;
    int k = 0;
    for (const char* text : list)
        t.cells[k++] = text;
    return t;
}

TEST(AsphericPage, CountIsTheLeadingFilledCellsAndTheRadiusFollowsTheType)
{
    // The reverse of the shown values: type 3 gives R = -(-40) / 2 = 20, type 4 gives 1 / (2 *
    // 0.01) = 50, types 5 and 9 give 1 / c. A first value of 0 gives R 0 instead of a division by
    // zero. In the first row the empty third cell ends the list, so the 5 after it is lost.
    struct Case {
        int type;
        std::initializer_list<const char*> texts;
        int count;  // of the stored list
        double R;
    } cases[] = {
        {3, {"-40", "2", "", "5"}, 2, 20},
        {4, {"0.01", "1"}, 2, 50},
        {4, {"0", "1"}, 2, 0},
        {5, {"0.02"}, 1, 50},
        {9, {"0.05", "1", "2"}, 3, 20},
        {7, {"60", "70", "1"}, 3, 60},
        {8, {"60", "70", "0.5"}, 3, 60},
        {2, {"80", "-1"}, 0, 80},
    };
    for (const Case& c : cases) {
        TSurface s;
        const Texts t = TextsOf(c.texts);
        EXPECT_TRUE(ApplyCoefficientTexts(s, c.type, t.cells, "1")) << c.type;
        EXPECT_EQ(s.General.Type, c.type);
        // Called with a null pointer to ask only for the number of stored coefficients. Type 2
        // keeps its values in General, hence a count of 0.
        EXPECT_EQ(s.GetCoefficients(nullptr), c.count) << c.type;
        EXPECT_DOUBLE_EQ(s.General.R, c.R) << c.type;
    }
    TSurface all;
    Texts twenty;
    for (int k = 0; k < kAsphericCells; ++k)
        twenty.cells[k] = std::to_string(k + 1);
    ApplyCoefficientTexts(all, 5, twenty.cells, "");
    ASSERT_EQ(all.GetCoefficients(nullptr), 20);
    EXPECT_EQ(all.AsCoef.data[19], 20);
}

TEST(AsphericPage, TorusWithOnlyRmGetsRsEqualToIt)
{
    TSurface s;
    // The temporary Texts lives until the end of the full expression, so its cells are valid
    // throughout the call.
    EXPECT_TRUE(ApplyCoefficientTexts(s, 7, TextsOf({"60"}).cells, ""));
    ASSERT_EQ(s.GetCoefficients(nullptr), 3);
    EXPECT_EQ(s.AsCoef.data[0], 60);
    EXPECT_EQ(s.AsCoef.data[1], 60);
    EXPECT_EQ(s.General.R, 60);
}

TEST(AsphericPage, EmptiedSphereIsRefusedAndBecomesAPlane)
{
    TSurface s;
    Shape(s, 1, {40});
    // Without a radius there is no sphere: the call returns false, yet it does change the surface,
    // to type 0 with R 0.
    EXPECT_FALSE(ApplyCoefficientTexts(s, 1, TextsOf({}).cells, ""));
    EXPECT_EQ(s.General.Type, 0);
    EXPECT_EQ(s.General.R, 0);

    TSurface conic;
    Shape(conic, 2, {40, -1});
    // Here the refusal concerns a change to type 5 with no coefficients, and unlike the emptied
    // sphere the surface keeps its type.
    EXPECT_FALSE(ApplyCoefficientTexts(conic, 5, TextsOf({}).cells, ""));
    EXPECT_EQ(conic.General.Type, 2);  // the old type stays
}

TEST(AsphericPage, FresnelHeightHasAFloor)
{
    TSurface s;
    ApplyCoefficientTexts(s, 9, TextsOf({"0.05"}).cells, "0");
    EXPECT_EQ(s.General.FrenelHeight, 1e-6);
    // The same surface again: a height above the floor is taken as typed, and the earlier 1e-6
    // doesn't stick.
    ApplyCoefficientTexts(s, 9, TextsOf({"0.05"}).cells, "0.25");
    EXPECT_EQ(s.General.FrenelHeight, 0.25);
}

}  // namespace

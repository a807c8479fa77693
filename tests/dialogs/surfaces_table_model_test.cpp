/*
 * Checks how the columns of the surfaces table are filled from an optical document and how edited
 * columns are written back. A test builds its surfaces, calls FillColumns to get one array entry
 * per row, and in the editing cases changes entries and lets ApplyColumns carry them into the
 * document. Filling comes first because it sizes the arrays that the edits index. Rows, surfaces
 * and configurations count from zero, while the titles in the table start at 1. The mode argument
 * of FillColumns and ApplyColumns selects glass names (0) or refractive indices (1).
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "dialogs/surfaces_table_model.h"
#include "model/document.h"

namespace {

using dialogs::SurfaceColumns;

// One surface of a test system: the vertex on the x axis, the radius with 0 standing for a plane,
// the glass text with "refl" for a mirror, and the full outer diameter, which the document keeps
// halved.
struct SurfaceSpec {
    double x, r;
    const char* glass;
    double dext;
};

// A document of the given surfaces on the x axis, prepared, with elements.
void Build(TSystemImage& doc, std::initializer_list<SurfaceSpec> specs)
{
    for (const SurfaceSpec& spec : specs) {
        TSurface* s = dialogs::NewTableSurface(spec.x, 0, spec.glass, spec.dext);
        // Type 0 is the plane and 1 the curved surface, so type and radius have to agree here just
        // as they do after an Apply.
        s->General.Type = spec.r == 0 ? 0 : 1;
        s->SetRadius(spec.r);
        s->General.Reflect = std::string(spec.glass) == "refl";
        doc.AddSurface(s);
    }
    doc.Prepare();
    doc.BuildElements(1);
}

// A lens 5 thick with radii 50 and -50, then a plane 95 behind it that has no diameter.
void Singlet(TSystemImage& doc) { Build(doc, {{0, 50, "1.5", 20}, {5, -50, "1.", 20}, {100, 0, "1.", 0}}); }

DPOINT3 Vertex(const TSystemImage& doc, int i) { return doc.Surfaces.data[i]->General.Vertex; }

// Compares each coordinate within 1e-9, since moved vertices carry rounding errors. A failure is
// reported at these lines, not at the caller's.
void ExpectNear(DPOINT3 a, DPOINT3 b)
{
    EXPECT_NEAR(a.x, b.x, 1e-9);
    EXPECT_NEAR(a.y, b.y, 1e-9);
    EXPECT_NEAR(a.z, b.z, 1e-9);
}

TEST(SurfacesTableModel, FillsTheSingletIntoTenRows)
{
    TSystemImage doc;
    Singlet(doc);
    // With no stop surface the titles are plain numbers; a stop row would carry a prefix such as
    // "Ap 2".
    doc.Info.StopSurface = -1;
    SurfaceColumns columns;
    dialogs::FillColumns(doc, 0, columns);
    ASSERT_EQ(columns.Rows(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(columns.titles[i], std::to_string(i + 1));
    // Radii are right-aligned to 15 characters with four decimals, so the leading blanks are part
    // of the expected text.
    EXPECT_EQ(columns.radiusTexts[0], "        50.0000");
    EXPECT_EQ(columns.radiusTexts[1], "       -50.0000");
    EXPECT_EQ(columns.radiusTexts[2], "Infinite");
    EXPECT_EQ(columns.glassTexts[0], doc.Surfaces.data[0]->General.Glass);
    EXPECT_DOUBLE_EQ(columns.thickness[0], 5);
    EXPECT_DOUBLE_EQ(columns.thickness[1], 95);
    EXPECT_EQ(columns.thickness[2], 0);  // the last surface has no gap
    EXPECT_DOUBLE_EQ(columns.dext[0], 20);
    EXPECT_EQ(columns.dext[2], 1e-5);  // no aperture: kept as the missing mark
    // The table has at least ten rows; those behind the three surfaces hold a title but no radius
    // and no diameter.
    for (int i = 3; i < 10; ++i) {
        EXPECT_EQ(columns.radiusTexts[i], "");
        EXPECT_EQ(columns.dext[i], 0);
    }
}

TEST(SurfacesTableModel, ArraysGrowWithTheSystemAndClearFreedRows)
{
    TSystemImage doc;
    // More surfaces than the ten rows of a small table, so the arrays have to grow to one row per
    // surface.
    for (int i = 0; i < 120; ++i)
        doc.AddSurface(dialogs::NewTableSurface(i, 0, "1.", 10));
    SurfaceColumns columns;
    dialogs::FillColumns(doc, 0, columns);
    EXPECT_EQ(columns.Rows(), 120);
    EXPECT_EQ(dialogs::UsedRowCount(columns), 120);
    doc.DeleteSurface(119);
    dialogs::FillColumns(doc, 0, columns);
    EXPECT_EQ(columns.Rows(), 120);  // never shrinks
    EXPECT_EQ(columns.titles[119], "120");
    // Row 119 keeps its title but no longer counts as used. Contents left over there would look
    // like a surface to be added at the next Apply.
    EXPECT_EQ(dialogs::UsedRowCount(columns), 119);
}

TEST(SurfacesTableModel, ALargeSystemAppliesOnlyTheChangedRow)
{
    TSystemImage doc;
    for (int i = 0; i < 120; ++i)
        doc.AddSurface(dialogs::NewTableSurface(i, 0, "1.", 10));
    doc.Prepare();
    SurfaceColumns columns;
    dialogs::FillColumns(doc, 0, columns);
    columns.radiusTexts[115] = "40";
    // Each row has a Dext here and the result is 1; ApplyStoresGlassMirrorAndDiameters shows the 0
    // for a missing one.
    EXPECT_EQ(dialogs::ApplyColumns(doc, 0, columns, 0), 1);
    ASSERT_EQ(doc.SurfaceCount(), 120);
    // The edit of row 115 must leave the other radii at 0 and each vertex at x = i, because no
    // thickness was changed.
    for (int i = 0; i < 120; ++i) {
        EXPECT_EQ(doc.Surfaces.data[i]->General.R, i == 115 ? 40 : 0) << i;
        ExpectNear(Vertex(doc, i), DPOINT3{double(i), 0, 0});
    }
}

TEST(SurfacesTableModel, PropertyCodesFollowTheirOrder)
{
    TSystemImage doc;
    Build(doc, {{0, 0, "1.", 10}, {5, 0, "1.", 10}});
    TSurface& s = *doc.Surfaces.data[1];
    // Seven properties are set from here to the decentring by y = 1, and they give seven letters.
    // Surface 0 has none of them, so its string is empty.
    s.HOE = std::make_unique<THOEParameters>();
    s.Grating = std::make_unique<TGratingParameters>();
    s.Hologram = std::make_unique<THologramParameters>();
    s.General.Type = 5;
    s.RasterZones = Mem<TRasterZone>(1, 1);
    s.SetAngles(0, 0, 0.1);
    s.SetPosition(5, 1, 0);
    doc.Info.Coord = 0;
    EXPECT_EQ(dialogs::PropertyCodes(doc, 1), "BGHAMTD");
    EXPECT_EQ(dialogs::PropertyCodes(doc, 0), "");
}

TEST(SurfacesTableModel, StopRowTitleTellsHowThePupilIsSet)
{
    TSystemImage doc;
    Singlet(doc);
    doc.Info.StopSurface = 1;
    SurfaceColumns columns;
    // The prefix stands before the one-based number: "As" when the pupil parameters are set
    // automatically, "Ap" when they are not.
    for (int autoSet : {0, 1}) {
        doc.Info.AutoSetPupilParameters = autoSet;
        dialogs::FillColumns(doc, 0, columns);
        EXPECT_EQ(columns.titles[1], autoSet ? "As 2" : "Ap 2");
        EXPECT_EQ(columns.titles[0], "1");
    }
}

TEST(SurfacesTableModel, IndexModeShowsIndicesAndMirrorsStayRefl)
{
    TSystemImage doc;
    Build(doc, {{0, 0, "1.5", 10}, {5, 0, "refl", 10}, {-5, 0, "1.", 10}});
    SurfaceColumns columns;
    dialogs::FillColumns(doc, 1, columns);
    // An index is shown with six decimals and a trailing blank, which the comparison includes.
    EXPECT_EQ(columns.glassTexts[0], "1.500000 ");
    EXPECT_EQ(columns.glassTexts[1], "Refl");
    dialogs::FillColumns(doc, 0, columns);
    EXPECT_EQ(columns.glassTexts[1], "Refl");
    // In index mode the glass cell is locked, and the same cell can be edited when names are
    // shown.
    EXPECT_TRUE(dialogs::IsCellReadOnly(doc, 1, 0, dialogs::kGlassColumn));
    EXPECT_FALSE(dialogs::IsCellReadOnly(doc, 0, 0, dialogs::kGlassColumn));
}

TEST(SurfacesTableModel, OtherConfigurationsEditOnlyTheGapsInFrontOfElements)
{
    TSystemImage doc;
    Build(doc, {{0, 50, "1.5", 10}, {5, -50, "1.", 10}, {20, 50, "1.5", 10}, {25, -50, "1.", 10},
                {60, 0, "1.", 10}});
    // The elements are the two lenses and the last surface. The gaps in front of an element are
    // then 5 to 20 (row 1) and 25 to 60 (row 3). Rows 0 and 2 are lens thicknesses, which stay
    // locked outside configuration 0.
    ASSERT_EQ(doc.ElementCount(), 3);
    for (int configuration : {0, 1}) {
        doc.CurrentConfiguration = configuration;
        for (int row = 0; row < 10; ++row)
            for (int column = 0; column < dialogs::kSurfaceColumnCount; ++column) {
                const bool editable = configuration == 0 || (column == dialogs::kThicknessColumn &&
                                                             (row == 1 || row == 3));
                EXPECT_EQ(dialogs::IsCellReadOnly(doc, 0, row, column), !editable)
                    << configuration << " " << row << " " << column;
            }
    }
}

// A surface type and a typed radius, with the type and first coefficient expected after Apply.
struct RadiusCase {
    int type;
    const char* text;
    int typeAfter;
    double coefficientAfter;
};

TEST(SurfacesTableModel, ApplyTurnsTheRadiusIntoTypeAndFirstCoefficient)
{
    // For R = 20 the first coefficient becomes -2R = -40 in type 3, 1/(2R) = 0.025 in type 4 and
    // 1/R = 0.05 in type 5, while types 7 and 8 take R itself and type 2 keeps its old value. A
    // radius of 0 gives the coefficient 0 in types 4 and 9, and turns types 1 and 6 into a plane.
    // "Infinite" and blanks count as 0.
    const RadiusCase cases[] = {
        {1, "Infinite", 0, 0}, {1, "   ", 0, 0},  {0, "20", 1, 0},     {6, "0", 0, 0},     {6, "20", 6, 0},
        {3, "20", 3, -40},     {4, "20", 4, 0.025}, {4, "0", 4, 0},    {5, "20", 5, 0.05},
        {9, "0", 9, 0},        {7, "20", 7, 20},  {8, "-3", 8, -3},   {2, "20", 2, 7},
    };
    for (const RadiusCase& c : cases) {
        TSystemImage doc;
        Build(doc, {{0, 10, "1.", 10}, {5, 0, "1.", 10}});
        TSurface& s = *doc.Surfaces.data[0];
        s.General.Type = c.type;
        if (c.type > 1 && c.type != 6) {
            // The starting value 7 differs from each computed result, so it shows whether Apply
            // wrote the coefficient.
            s.AsCoef = Mem<double>(2, 1);
            s.AsCoef.data[0] = 7;
        }
        SurfaceColumns columns;
        dialogs::FillColumns(doc, 0, columns);
        columns.radiusTexts[0] = c.text;
        dialogs::ApplyColumns(doc, 0, columns, 0);
        EXPECT_EQ(s.General.Type, c.typeAfter) << c.type << " " << c.text;
        // Text that starts with neither a digit nor a minus is expected to be stored as radius 0.
        EXPECT_DOUBLE_EQ(s.General.R, std::isdigit(static_cast<unsigned char>(c.text[0])) || c.text[0] == '-'
                                          ? std::stod(c.text) : 0);
        if (s.AsCoef.rows > 0) {
            EXPECT_DOUBLE_EQ(s.AsCoef.data[0], c.coefficientAfter) << c.type << " " << c.text;
        }
    }
}

TEST(SurfacesTableModel, ApplyStoresGlassMirrorAndDiameters)
{
    TSystemImage doc;
    Build(doc, {{0, 0, "1.", 10}, {5, 0, "1.", 10}, {10, 0, "1.", 10}});
    TGeneralParameters& g0 = doc.Surfaces.data[0]->General;
    TGeneralParameters& g1 = doc.Surfaces.data[1]->General;
    TGeneralParameters& g2 = doc.Surfaces.data[2]->General;
    // Surface 1 gets an outer bound with its own X size and surface 2 an inner bound, so that the
    // diameters below meet both special cases.
    g1.BoundTypeExt = 2;
    g1.HalfDextX = 3;
    g2.BoundTypeInt = 1;
    g2.HalfDintX = 2;
    SurfaceColumns columns;
    dialogs::FillColumns(doc, 0, columns);
    columns.glassTexts[0] = " Fo O ";
    columns.glassTexts[1] = "rEfL";
    columns.dext[0] = 0;
    columns.dext[1] = 30;
    columns.dext[2] = 8;
    columns.dint[2] = 0;
    EXPECT_EQ(dialogs::ApplyColumns(doc, 0, columns, 0), 0);  // row 1 had no Dext
    // The name is stored in lower case without blanks, and the cleaned form also goes back into
    // the column.
    EXPECT_EQ(g0.Glass, "foo");
    EXPECT_EQ(columns.glassTexts[0], "foo");
    EXPECT_EQ(g0.Reflect, 0);
    EXPECT_EQ(g1.Reflect, 1);
    EXPECT_EQ(g1.Glass, "refl");
    // A missing diameter becomes the mark 1e-5 instead of 0, which halves to 0.5e-5 in the
    // document.
    EXPECT_EQ(columns.dext[0], 1e-5);
    EXPECT_EQ(g0.HalfDextY, 0.5e-5);
    EXPECT_EQ(g0.HalfDextX, g0.HalfDextY);  // round: X follows Y
    EXPECT_EQ(g1.HalfDextY, 15);
    EXPECT_EQ(g1.HalfDextX, 3);  // ellipse keeps its own X
    EXPECT_EQ(g2.HalfDextX, 4);
    EXPECT_EQ(g2.BoundTypeInt, 0);  // no inner size left
}

TEST(SurfacesTableModel, GlassNamesLoseBlanksAndCapitals)
{
    TSystemImage doc;
    Build(doc, {{0, 0, "1.", 10}, {5, 0, "1.", 10}});
    SurfaceColumns columns;
    dialogs::FillColumns(doc, 0, columns);
    // Blanks inside the name go as well as those around it, while the hyphen stays.
    columns.glassTexts[0] = " N-BK 7 ";
    dialogs::ApplyColumns(doc, 0, columns, 0);
    EXPECT_EQ(doc.Surfaces.data[0]->General.Glass, "n-bk7");
}

TEST(SurfacesTableModel, IndexModeLeavesTheGlassesAlone)
{
    TSystemImage doc;
    Build(doc, {{0, 0, "1.5", 10}, {5, 0, "1.", 10}});
    const STRING glass = doc.Surfaces.data[0]->General.Glass;
    SurfaceColumns columns;
    dialogs::FillColumns(doc, 1, columns);
    // In this mode the column holds indices, not names. Storing its text would replace the glass
    // names by numbers.
    columns.glassTexts[0] = "refl";
    dialogs::ApplyColumns(doc, 1, columns, 0);
    EXPECT_EQ(doc.Surfaces.data[0]->General.Glass, glass);
    EXPECT_EQ(doc.Surfaces.data[0]->General.Reflect, 0);
}

TEST(SurfacesTableModel, NewRowsAppendSurfacesTurnedBackAfterAMirror)
{
    TSystemImage doc;
    Build(doc, {{0, 0, "1.", 10}, {10, 0, "1.", 10}, {20, 0, "refl", 10}, {15, 0, "1.", 10}});
    SurfaceColumns columns;
    dialogs::FillColumns(doc, 0, columns);
    // The vertex goes from 20 back to 15, so the thickness behind the mirror is negative.
    EXPECT_DOUBLE_EQ(columns.thickness[2], -5);
    // Row 3 held the last surface, so its thickness takes effect only now that row 4 follows. The
    // typed 4 and 3 are positive, yet the new surfaces lie at -4 and -3 from their predecessors
    // because of the mirror in front.
    columns.thickness[3] = 4;
    for (int row : {4, 5}) {
        columns.dext[row] = 12;
        columns.thickness[row] = 3;
    }
    dialogs::ApplyColumns(doc, 0, columns, 0);
    ASSERT_EQ(doc.SurfaceCount(), 6);
    EXPECT_NEAR(doc.GetSurfacePosition(4, 3, 0).x, -4, 1e-9);
    EXPECT_NEAR(doc.GetSurfacePosition(5, 4, 0).x, -3, 1e-9);
    EXPECT_EQ(doc.Surfaces.data[5]->General.HalfDextY, 6);
}

TEST(SurfacesTableModel, AnEmptyRowEndsTheTable)
{
    TSystemImage doc;
    Build(doc, {{0, 0, "1.", 10}, {10, 0, "1.", 10}, {20, 0, "1.", 10}, {30, 0, "1.", 10}});
    SurfaceColumns columns;
    dialogs::FillColumns(doc, 0, columns);
    // Row 4 stays empty, so the used rows end there and the entries in row 5 add no surface.
    columns.radiusTexts[5] = "20";
    columns.dext[5] = 10;
    EXPECT_EQ(dialogs::UsedRowCount(columns), 4);
    dialogs::ApplyColumns(doc, 0, columns, 0);
    EXPECT_EQ(doc.SurfaceCount(), 4);
}

// Five surfaces, surface 2 tilted and decentred, gap 2 -> 3 of 10 mm along
// (0.8, 0.6, 0).
void TiltedStack(TSystemImage& doc)
{
    Build(doc, {{0, 0, "1.", 10}, {5, 0, "1.", 10}, {13, 0, "1.", 10}, {20, 0, "1.", 10}, {30, 0, "1.", 10}});
    const DPOINT3 vertices[] = {{0, 0, 0}, {5, 1, 0}, {13, 7, 0}, {20, 7, 0}, {30, 7, 0}};
    for (int i = 0; i < 5; ++i)
        doc.Surfaces.data[i]->SetPosition(vertices[i].x, vertices[i].y, vertices[i].z);
    // The tilt of 0.3 differs from the direction of the gap, about 0.64 radians, so a move along
    // the surface's axis would give other vertices than a move along the gap.
    doc.Surfaces.data[1]->SetAngles(0, 0, 0.3);
    doc.Prepare();
}

TEST(SurfacesTableModel, AThicknessChangeMovesTheFollowingSurfacesAlongTheGap)
{
    TSystemImage doc;
    TiltedStack(doc);
    SurfaceColumns columns;
    dialogs::FillColumns(doc, 0, columns);
    EXPECT_NEAR(columns.thickness[1], 10, 1e-9);
    columns.thickness[1] = 12;
    dialogs::ApplyColumns(doc, 0, columns, 0);
    ExpectNear(Vertex(doc, 1), {5, 1, 0});
    // The gap grows by 2, which along (0.8, 0.6, 0) is (1.6, 1.2, 0): 13 becomes 14.6 and 7
    // becomes 8.2. The surfaces behind shift by the same vector.
    ExpectNear(Vertex(doc, 2), {14.6, 8.2, 0});
    ExpectNear(Vertex(doc, 3), {21.6, 8.2, 0});
    ExpectNear(Vertex(doc, 4), {31.6, 8.2, 0});
}

TEST(SurfacesTableModel, UnchangedOrTinyThicknessChangesMoveNothing)
{
    // A shift of 0.0009 would be far above the 1e-9 tolerance of ExpectNear, so the check fails
    // unless Apply ignores the change.
    for (double change : {0.0, 0.0009}) {
        TSystemImage doc;
        TiltedStack(doc);
        SurfaceColumns columns;
        dialogs::FillColumns(doc, 0, columns);
        columns.thickness[1] += change;
        dialogs::ApplyColumns(doc, 0, columns, 0);
        ExpectNear(Vertex(doc, 2), {13, 7, 0});
        ExpectNear(Vertex(doc, 4), {30, 7, 0});
    }
}

TEST(SurfacesTableModel, CoincidentVerticesMoveAlongTheSurfaceAxis)
{
    TSystemImage doc;
    Build(doc, {{0, 0, "1.", 10}, {5, 0, "1.", 10}, {5, 0, "1.", 10}});
    doc.Surfaces.data[1]->SetAngles(0, 0, 0.5);
    doc.Prepare();
    // Coincident vertices give no direction for the gap, so the surface's own x axis has to supply
    // it. A thickness of 3 then moves surface 2 by three times this unit vector.
    const DPOINT3 axis = doc.Surfaces.data[1]->Rotate(DPOINT3{1, 0, 0}, 1);
    SurfaceColumns columns;
    dialogs::FillColumns(doc, 0, columns);
    columns.thickness[1] = 3;
    dialogs::ApplyColumns(doc, 0, columns, 0);
    ExpectNear(Vertex(doc, 2), DPOINT3{5, 0, 0} + 3 * axis);
    // Makes sure the tilt took effect, with sin 0.5 being about 0.48. With an untilted axis the
    // check above could not tell this move from one along x.
    EXPECT_GT(std::fabs(axis.y), 0.1);
}

}  // namespace

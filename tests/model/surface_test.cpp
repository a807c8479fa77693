/*
 * Checks TSurface and the parameter records it carries: defaults, the link between radius,
 * curvature and first coefficient, the HOE record, the tilt matrix, and copying. Fill gives a
 * surface values in all the records that assignment transfers, and ExpectSameCopiedFields compares
 * two such surfaces, handing their general block to ExpectSameGeneral. The tilt tests read the
 * rotation back through Rotate and compare it with a matrix product built here by hand. A surface
 * keeps its angles, its Rotated flag and its allocated matrix in step, so several tests check the
 * three together after a setter or an assignment.
 */
#include "model/surface.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "checks.h"

namespace {

// Every field of the general parameters but the curvature.
void ExpectSameGeneral(const TGeneralParameters& a, const TGeneralParameters& b)
{
    // Exact equality fits here even for doubles: a copy moves the values without computing on
    // them, so a difference in the last bit is already a failure.
    EXPECT_EQ(a.Type, b.Type);
    EXPECT_EQ(a.Reflect, b.Reflect);
    EXPECT_EQ(a.R, b.R);
    EXPECT_EQ(a.Ex, b.Ex);
    EXPECT_EQ(a.BoundTypeExt, b.BoundTypeExt);
    EXPECT_EQ(a.HalfDextX, b.HalfDextX);
    EXPECT_EQ(a.HalfDextY, b.HalfDextY);
    EXPECT_EQ(a.BoundPosXExt, b.BoundPosXExt);
    EXPECT_EQ(a.BoundPosYExt, b.BoundPosYExt);
    EXPECT_EQ(a.BoundTypeInt, b.BoundTypeInt);
    EXPECT_EQ(a.HalfDintX, b.HalfDintX);
    EXPECT_EQ(a.HalfDintY, b.HalfDintY);
    EXPECT_EQ(a.BoundPosXInt, b.BoundPosXInt);
    EXPECT_EQ(a.BoundPosYInt, b.BoundPosYInt);
    EXPECT_EQ(a.Glass, b.Glass);
    EXPECT_EQ(a.IndexBehind, b.IndexBehind);
    EXPECT_EQ(a.IndexInFront, b.IndexInFront);
    EXPECT_EQ(a.Tau, b.Tau);
    EXPECT_EQ(a.FrenelHeight, b.FrenelHeight);
    EXPECT_EQ(a.Vertex.x, b.Vertex.x);
    EXPECT_EQ(a.Vertex.y, b.Vertex.y);
    EXPECT_EQ(a.Vertex.z, b.Vertex.z);
    EXPECT_EQ(a.Tilt.x, b.Tilt.x);
    EXPECT_EQ(a.Tilt.y, b.Tilt.y);
    EXPECT_EQ(a.Tilt.z, b.Tilt.z);
}

// Everything operator= copies.
void ExpectSameCopiedFields(const TSurface& a, const TSurface& b)
{
    ExpectSameGeneral(a.General, b.General);
    EXPECT_EQ(a.Rotated, b.Rotated);
    EXPECT_EQ(List(a.Rotation), List(b.Rotation));
    EXPECT_EQ(a.Special, b.Special);
    EXPECT_EQ(List(a.AsCoef), List(b.AsCoef));
    // The shapes are asserted before the loop because it indexes both arrays with the size of a. A
    // failed ASSERT leaves this helper at once, but the calling test goes on.
    ASSERT_EQ(a.RasterZones.rows, b.RasterZones.rows);
    ASSERT_EQ(a.RasterZones.cols, b.RasterZones.cols);
    for (int k = 0; k < a.RasterZones.rows * a.RasterZones.cols; ++k)
        ExpectSameZone(a.RasterZones.data[k], b.RasterZones.data[k]);

    // Both records must be present or both absent. Since the assertion returns on a mismatch,
    // testing a alone is enough before b is dereferenced; the grating and hologram below follow
    // the same pattern.
    ASSERT_EQ(a.HOE == nullptr, b.HOE == nullptr);
    if (a.HOE) {
        EXPECT_EQ(a.HOE->Mhxy, b.HOE->Mhxy);
        EXPECT_EQ(a.HOE->Wlh, b.HOE->Wlh);
        EXPECT_EQ(a.HOE->LambdaRatio, b.HOE->LambdaRatio);
        EXPECT_EQ(List(a.HOE->Vh), List(b.HOE->Vh));
        EXPECT_EQ(a.HOE->pD, b.HOE->pD);
        EXPECT_EQ(a.HOE->Quantum, b.HOE->Quantum);
        EXPECT_EQ(a.HOE->Extra, b.HOE->Extra);
    }
    ASSERT_EQ(a.Grating == nullptr, b.Grating == nullptr);
    if (a.Grating) {
        EXPECT_EQ(a.Grating->Spacing, b.Grating->Spacing);
        EXPECT_EQ(a.Grating->nOrder, b.Grating->nOrder);
        EXPECT_EQ(a.Grating->Lambda, b.Grating->Lambda);
    }
    ASSERT_EQ(a.Hologram == nullptr, b.Hologram == nullptr);
    if (a.Hologram) {
        const THologramParameters &h = *a.Hologram, &g = *b.Hologram;
        EXPECT_EQ(h.Object.x, g.Object.x);
        EXPECT_EQ(h.Object.z, g.Object.z);
        EXPECT_EQ(h.Reference.y, g.Reference.y);
        EXPECT_EQ(h.LambdaConstr, g.LambdaConstr);
        EXPECT_EQ(h.nOrder, g.nOrder);
        EXPECT_EQ(h.OIndex, g.OIndex);
        EXPECT_EQ(h.RIndex, g.RIndex);
        EXPECT_EQ(h.LambdaRatio, g.LambdaRatio);
        EXPECT_EQ(h.ObjectInvDistance, g.ObjectInvDistance);
        EXPECT_EQ(h.ObjectDirection.y, g.ObjectDirection.y);
        EXPECT_EQ(h.ReferenceInvDistance, g.ReferenceInvDistance);
        EXPECT_EQ(h.ReferenceDirection.z, g.ReferenceDirection.z);
    }
}

// A surface with every copied field away from its default.
void Fill(TSurface& s)
{
    TGeneralParameters g;
    g.Type = 5;
    g.Reflect = 1;
    g.R = -40;
    // The reciprocal of R: 1 / -40 = -0.025. It is written by hand because a plain field
    // assignment to R does not compute it.
    g.Curvature = -0.025;
    g.Ex = 0.3;
    g.BoundTypeExt = 3;
    g.HalfDextX = 6;
    g.HalfDextY = 7;
    g.BoundPosXExt = 0.5;
    g.BoundPosYExt = -0.5;
    g.BoundTypeInt = 2;
    g.HalfDintX = 1;
    g.HalfDintY = 2;
    g.BoundPosXInt = 0.1;
    g.BoundPosYInt = -0.1;
    g.Glass = "bk7_schott";
    g.IndexBehind = -1.5;
    g.IndexInFront = 1.2;
    g.Tau = 0.9;
    g.FrenelHeight = 0.05;
    g.Vertex = {1, 2, 3};
    g.Tilt = {0.1, -0.2, 0.3};
    s.General = g;
    // Assigning General sets the tilt numbers but builds no matrix. SetAngles with the same three
    // numbers fills Rotation and raises Rotated, so that the surface is consistent.
    s.SetAngles(g.Tilt.x, g.Tilt.y, g.Tilt.z);
    s.Special = 1;
    SetList(s.AsCoef, {1, 2, 3});
    s.RasterZones.Resize(2, 3);
    // Zone 4 of the six is the one changed, so comparing the first zone alone would not notice a
    // lost array.
    s.RasterZones.data[4].Packing = 5;
    SetList(s.RasterZones.data[4].MicroCoef, {1, 2, 3, 4});
    s.HOE = std::make_unique<THOEParameters>();
    s.HOE->Mhxy = 10;
    s.HOE->Wlh = 0.6328;
    s.HOE->LambdaRatio = 0.9;
    // The zero between two nonzero coefficients matters to the HOE test, where counting stops at
    // the first zero although the list has three entries.
    SetList(s.HOE->Vh, {0.5, 0, 2});
    s.HOE->pD = -1;
    s.HOE->Quantum = 8;
    s.HOE->Extra = 3;
    s.Grating = std::make_unique<TGratingParameters>();
    s.Grating->Spacing = 600;
    s.Grating->nOrder = 2;
    s.Grating->Lambda = 0.55;
    s.Hologram = std::make_unique<THologramParameters>();
    s.Hologram->Object = {1, 2, 3};
    s.Hologram->Reference = {4, 5, 6};
    s.Hologram->LambdaConstr = 0.488;
    s.Hologram->nOrder = -1;
    s.Hologram->OIndex = 1.1;
    s.Hologram->RIndex = 1.2;
    s.Hologram->LambdaRatio = 1.3;
    s.Hologram->ObjectInvDistance = 0.25;
    s.Hologram->ObjectDirection = {0, 0.6, 0.8};
    s.Hologram->ReferenceInvDistance = 0.125;
    s.Hologram->ReferenceDirection = {0, 0.8, 0.6};
}

TEST(SurfaceRecord, Defaults)
{
    // The three constructor arguments are the vertex position, hence y = 2 below.
    TSurface s(1, 2, 3);
    EXPECT_EQ(s.General.Type, 1);
    EXPECT_EQ(s.General.IndexBehind, 1.0);
    EXPECT_EQ(s.General.IndexInFront, 1.0);
    EXPECT_EQ(s.GetPosition().y, 2);
    EXPECT_EQ(s.Rotated, 0);
    EXPECT_EQ(s.Rotation.data, nullptr);
    // The condition is false just when all four pointers are empty, so one line covers the
    // optional records and the pipe.
    EXPECT_FALSE(s.HOE || s.Hologram || s.Grating || s.Pipe);
    // The editor record, unlike the optional ones, exists from construction. The assertion
    // protects the dereferences that follow.
    ASSERT_TRUE(s.EditData);
    EXPECT_EQ(s.EditData->Selected, 0);
    EXPECT_EQ(s.EditData->Enabled, 1);
    EXPECT_EQ(s.EditData->HitRegion, nullptr);
    THologramParameters h;
    EXPECT_EQ(h.nOrder, 1);
    EXPECT_EQ(h.OIndex, 1.0);
    EXPECT_EQ(h.LambdaRatio, 1.0);
    EXPECT_EQ(TGratingParameters().Lambda, 1.0);
}

// SetRadius stores R, sets the curvature to 1/R and, for some types, rewrites the first
// coefficient. With R = 50 the table expects -2R = -100 for type 3, 1/(2R) = 0.01 for type 4, 1/R
// = 0.02 for types 5 and 9, and R itself for 7 and 8. Types 0, 1, 2 and 6 leave the coefficient
// alone.
TEST(SurfaceShape, SetRadiusByType)
{
    struct Case {
        int type;
        double at50, at0;  // AsCoef[0] after SetRadius(50) and SetRadius(0)
    };
    // A marker that differs from every computed value in the table, so an untouched coefficient
    // can be told from a rewritten one.
    const double kept = 7;
    const Case cases[] = {
        {0, kept, kept}, {1, kept, kept}, {2, kept, kept}, {3, -100, 0},  {4, 0.01, 0},
        {5, 0.02, 0},    {6, kept, kept}, {7, 50, 0}, {8, 50, 0},    {9, 0.02, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        TSurface s;
        s.General.Type = c.type;
        SetList(s.AsCoef, {kept, 3});
        s.SetRadius(50);
        EXPECT_EQ(s.General.R, 50);
        EXPECT_DOUBLE_EQ(s.GetCurvature(), 0.02);
        EXPECT_DOUBLE_EQ(s.AsCoef.data[0], c.at50);
        // Put back before the second call, so that a 0 found afterwards was written by
        // SetRadius(0) and a 7 shows that the coefficient was left alone.
        s.AsCoef.data[0] = kept;
        // Radius 0 stands for a flat surface: the curvature becomes 0 instead of a division by
        // zero, and the dependent coefficients become 0 as well.
        s.SetRadius(0);
        EXPECT_EQ(s.GetCurvature(), 0);
        EXPECT_EQ(s.AsCoef.data[0], c.at0);
        EXPECT_EQ(s.AsCoef.data[1], 3);  // only the first coefficient depends on R

        // With no coefficient list there is nothing to rewrite. SetRadius must still set R and the
        // curvature, and must neither write through the empty array nor allocate one.
        TSurface bare;
        bare.General.Type = c.type;
        bare.SetRadius(50);
        EXPECT_EQ(bare.General.R, 50);
        EXPECT_DOUBLE_EQ(bare.GetCurvature(), 0.02);
        EXPECT_EQ(bare.AsCoef.rows * bare.AsCoef.cols, 0);
    }
}

TEST(SurfaceShape, GetHOEParametersCountsLeadingCoefficients)
{
    TSurface s;
    THOEParameters out;
    // Without a HOE record both calls report 0 coefficients.
    EXPECT_EQ(s.GetHOEParameters(&out), 0);
    EXPECT_EQ(THOEParameters::AssignFrom(s, &out), 0);

    Fill(s);  // Vh (0.5, 0, 2)
    // A marker: Extra is not among the transferred fields, so 99 has to survive the call.
    out.Extra = 99;
    // The output pointer may be null when just the count is wanted. The count covers the nonzero
    // coefficients before the first zero, so (0.5, 0, 2) gives 1.
    EXPECT_EQ(s.GetHOEParameters(nullptr), 1);
    EXPECT_EQ(THOEParameters::AssignFrom(s, &out), 1);
    EXPECT_EQ(out.Mhxy, 10);
    EXPECT_EQ(out.Wlh, 0.6328);
    EXPECT_EQ(out.LambdaRatio, 0.9);
    // The whole list is transferred, including the entries behind the zero that ended the count.
    EXPECT_EQ(List(out.Vh), (std::vector<double>{0.5, 0, 2}));
    EXPECT_EQ(out.pD, -1);
    EXPECT_EQ(out.Quantum, 8);
    EXPECT_EQ(out.Extra, 99);

    // Now (0, 0, 2): a leading zero makes the count 0, whatever comes after it. The list (1, 2)
    // below has no zero and counts in full.
    s.HOE->Vh.data[0] = 0;
    EXPECT_EQ(s.GetHOEParameters(&out), 0);
    SetList(s.HOE->Vh, {1, 2});
    EXPECT_EQ(s.GetHOEParameters(&out), 2);
}

TEST(SurfaceShape, SetHOEParametersCreatesAndSizesTheRecord)
{
    THOEParameters source;
    source.Mhxy = 5;
    source.Wlh = 0.5;
    source.LambdaRatio = 1.1;
    source.pD = 2;
    source.Quantum = 4;
    source.Extra = 7;
    SetList(source.Vh, {1, 2, 3});

    struct Case {
        int n;
        std::vector<double> vh;
    };
    // The second argument sizes the stored list. 0 keeps the length of the source, 2 cuts the list
    // after two entries, and 5 pads it with zeros.
    const Case cases[] = {{0, {1, 2, 3}}, {2, {1, 2}}, {5, {1, 2, 3, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        TSurface s;
        s.SetHOEParameters(source, c.n);
        ASSERT_TRUE(s.HOE);
        EXPECT_EQ(s.HOE->Mhxy, 5);
        EXPECT_EQ(s.HOE->Wlh, 0.5);
        EXPECT_EQ(s.HOE->LambdaRatio, 1.1);
        EXPECT_EQ(s.HOE->pD, 2);
        EXPECT_EQ(s.HOE->Quantum, 4);
        // The source holds 7 here, but Extra is not transferred and the new record keeps its 0.
        EXPECT_EQ(s.HOE->Extra, 0);
        EXPECT_EQ(List(s.HOE->Vh), c.vh);
        EXPECT_EQ(s.HOE->Vh.cols, 1);
    }

    // The surface's own record as the source.
    TSurface s;
    s.SetHOEParameters(source, 0);
    // Source and destination are the same record, and the list has to grow from three entries to
    // four. Resizing before the old values are read would lose 1, 2, 3.
    s.SetHOEParameters(*s.HOE, 4);
    EXPECT_EQ(List(s.HOE->Vh), (std::vector<double>{1, 2, 3, 0}));
}

TEST(SurfaceShape, PhaseAt)
{
    THOEParameters hoe;
    hoe.Mhxy = 2;
    SetList(hoe.Vh, {1, 2, 3});
    // The phase is a sum of even powers of r / Mhxy. At r = 2 the ratio is 1 and the coefficients
    // simply add up to 6. At r = 1 it is 0.5, giving 1 * 0.25 + 2 * 0.0625 + 3 * 0.015625 =
    // 0.421875.
    EXPECT_DOUBLE_EQ(hoe.PhaseAt(2), 6);
    EXPECT_DOUBLE_EQ(hoe.PhaseAt(1), 0.421875);
    EXPECT_EQ(hoe.PhaseAt(0), 0);
    // A zero Mhxy would make the ratio a division by zero; the phase is then 0, as it is for an
    // empty coefficient list.
    hoe.Mhxy = 0;
    EXPECT_EQ(hoe.PhaseAt(1), 0);
    hoe.Mhxy = 2;
    hoe.Vh = Mem<double>();
    EXPECT_EQ(hoe.PhaseAt(1), 0);
}

using Matrix3 = std::array<std::array<double, 3>, 3>;

Matrix3 Product(const Matrix3& a, const Matrix3& b)
{
    // The braces zero the matrix, which the += in the inner loop relies on.
    Matrix3 c{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                c[i][j] += a[i][k] * b[k][j];
    return c;
}

// Reads the matrix through the public Rotate instead of the storage, so the tests do not depend on
// how Rotation is laid out. Direction 1 applies the transpose, from surface axes to system axes,
// and direction 0 applies M itself.
Matrix3 MatrixOf(const TSurface& s)
{
    Matrix3 m{};
    for (int i = 0; i < 3; ++i) {
        const DPOINT3 row = s.Rotate(DPOINT3{i == 0 ? 1.0 : 0, i == 1 ? 1.0 : 0, i == 2 ? 1.0 : 0}, 1);
        m[i] = {row.x, row.y, row.z};  // M^T e_i is row i of M
    }
    return m;
}

TEST(SurfaceTilt, MatrixIsZTimesYTimesX)
{
    // The fixed seed makes the angles repeat from run to run, and the trace message prints them if
    // a check fails.
    std::mt19937 generator(20240611);
    std::uniform_real_distribution<double> angle(-3.0, 3.0);
    for (int trial = 0; trial < 3; ++trial) {
        const double ax = angle(generator), ay = angle(generator), az = angle(generator);
        SCOPED_TRACE(testing::Message() << ax << " " << ay << " " << az);
        TSurface s;
        s.SetAngles(ax, ay, az);
        ASSERT_EQ(s.Rotated, 1);
        ASSERT_EQ(s.Rotation.rows, 3);
        ASSERT_EQ(s.Rotation.cols, 3);

        const double cx = std::cos(ax), sx = std::sin(ax), cy = std::cos(ay), sy = std::sin(ay);
        const double cz = std::cos(az), sz = std::sin(az);
        // One factor per axis. In the product Z * (Y * X) the x tilt acts first on a system vector
        // and the z tilt last; another order gives another matrix as soon as two angles are
        // nonzero.
        const Matrix3 X = {{{1, 0, 0}, {0, cx, sx}, {0, -sx, cx}}};
        const Matrix3 Y = {{{cy, 0, sy}, {0, 1, 0}, {-sy, 0, cy}}};
        const Matrix3 Z = {{{cz, sz, 0}, {-sz, cz, 0}, {0, 0, 1}}};
        const Matrix3 zyx = Product(Z, Product(Y, X));
        const Matrix3 m = MatrixOf(s);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                EXPECT_NEAR(m[i][j], zyx[i][j], 1e-15) << i << j;

        // The component formulas, against Rotate into the surface axes.
        const DPOINT3 v{0.3, -1.7, 2.2};
        const DPOINT3 r = s.Rotate(v, 0);
        // The same product written out per component, which catches a mistake shared by Product
        // and the factors above. The tolerance is wider than for the matrix elements because v has
        // components above 1 and three terms are summed.
        EXPECT_NEAR(r.x, cy * cz * v.x + (cx * sz - sx * sy * cz) * v.y + (sx * sz + cx * sy * cz) * v.z, 1e-14);
        EXPECT_NEAR(r.y, -cy * sz * v.x + (cx * cz + sx * sy * sz) * v.y + (sx * cz - cx * sy * sz) * v.z, 1e-14);
        EXPECT_NEAR(r.z, -sy * v.x - sx * cy * v.y + cx * cy * v.z, 1e-14);

        // The second factor is the transpose of m. A product equal to the identity shows that the
        // transpose is the inverse, which direction 1 of Rotate depends on.
        const Matrix3 mmt = Product(m, {{{m[0][0], m[1][0], m[2][0]}, {m[0][1], m[1][1], m[2][1]},
                                          {m[0][2], m[1][2], m[2][2]}}});
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                EXPECT_NEAR(mmt[i][j], i == j ? 1.0 : 0.0, 1e-15);

        // Into the surface axes and back must return the vector, up to a few rounding errors.
        const DPOINT3 back = s.Rotate(s.Rotate(v, 0), 1);
        EXPECT_NEAR(back.x, v.x, 1e-15 * 4);
        EXPECT_NEAR(back.y, v.y, 1e-15 * 4);
        EXPECT_NEAR(back.z, v.z, 1e-15 * 4);
        EXPECT_EQ(s.RotateVector(v, 1).x, s.Rotate(v, 1).x);
    }
}

TEST(SurfaceTilt, PositiveAnglesTurnTheLocalAxes)
{
    const double a = 0.2;
    struct Case {
        DPOINT3 tilt;
        int axis;      // local axis looked at: 0 x, 1 y
        DPOINT3 towards;  // where it turns, in system axes
    };
    // A positive z tilt turns local x towards y, a positive y tilt turns local x towards z, and a
    // positive x tilt turns local y towards z. The y case has the opposite sense to the right-hand
    // rule in right-handed axes, so a standard rotation matrix would fail it.
    const Case cases[] = {
        {{0, 0, a}, 0, {std::cos(a), std::sin(a), 0}},
        {{0, a, 0}, 0, {std::cos(a), 0, std::sin(a)}},
        {{a, 0, 0}, 1, {0, std::cos(a), std::sin(a)}},
    };
    for (const Case& c : cases) {
        TSurface s;
        s.SetAngles(c.tilt.x, c.tilt.y, c.tilt.z);
        const DPOINT3 local{c.axis == 0 ? 1.0 : 0, c.axis == 1 ? 1.0 : 0, 0};
        const DPOINT3 inSystem = s.Rotate(local, 1);
        EXPECT_NEAR(inSystem.x, c.towards.x, 1e-15);
        EXPECT_NEAR(inSystem.y, c.towards.y, 1e-15);
        EXPECT_NEAR(inSystem.z, c.towards.z, 1e-15);
    }
}

TEST(SurfaceTilt, ZeroAnglesFreeTheMatrix)
{
    TSurface s(5, 5, 5);
    // Any nonzero angle counts as a tilt, however small: the test for zero is exact, without a
    // tolerance.
    s.SetAngles(0, 1e-300, 0);
    EXPECT_EQ(s.Rotated, 1);
    EXPECT_EQ(s.Rotation.rows * s.Rotation.cols, 9);
    EXPECT_EQ(s.GetAngles().y, 1e-300);

    s.SetAngles(0.5, 0, 0);
    const DPOINT3 origin = s.Rotate(DPOINT3{0, 0, 0}, 0);  // no translation by the vertex
    EXPECT_EQ(origin.x, 0);
    EXPECT_EQ(origin.y, 0);
    EXPECT_EQ(origin.z, 0);

    // All three angles at zero drop the matrix and clear the flag. Rotate then has no matrix to
    // read and returns the vector unchanged.
    s.SetAngles(0, 0, 0);
    EXPECT_EQ(s.Rotated, 0);
    EXPECT_EQ(s.Rotation.data, nullptr);
    const DPOINT3 v = s.Rotate(DPOINT3{1, 2, 3}, 0);
    EXPECT_EQ(v.y, 2);
}

TEST(SurfaceCopy, CopiesAllButCurvatureEditorRecordMeshAndPipe)
{
    TSurface source;
    Fill(source);
    // Makes the two editor records differ, so the 0 expected in the destination shows that the
    // flag was not copied.
    source.EditData->Selected = 1;

    TSurface destination;
    destination.General.Curvature = 0.125;
    TEditSurfaceData* ownRecord = destination.EditData.get();
    // Holds a reference to the block, so that after the assignment the test can tell whether the
    // destination still uses the same mesh.
    const oRefPtr<oTriMesh> ownMesh = destination.Mesh;
    destination.Pipe = std::make_unique<TPipeSurface>();
    TPipeSurface* ownPipe = destination.Pipe.get();

    destination = source;
    ExpectSameCopiedFields(destination, source);
    EXPECT_EQ(destination.General.Curvature, 0.125);
    EXPECT_EQ(destination.EditData.get(), ownRecord);
    EXPECT_EQ(destination.EditData->Selected, 0);
    EXPECT_TRUE(destination.Mesh.SharesBlockWith(ownMesh));
    EXPECT_EQ(destination.Pipe.get(), ownPipe);
    // Equal contents at different addresses: the copy owns its records and arrays, so changing or
    // destroying one surface leaves the other intact.
    EXPECT_NE(destination.HOE.get(), source.HOE.get());
    EXPECT_NE(destination.RasterZones.data, source.RasterZones.data);
}

TEST(SurfaceCopy, RecordsFollowTheSource)
{
    TSurface source;
    source.Grating = std::make_unique<TGratingParameters>();
    source.Grating->Spacing = 1200;
    source.Grating->nOrder = -2;

    TSurface destination;
    Fill(destination);  // a tilted surface with HOE, grating and hologram
    // The destination already has a grating, and the assignment must write into that record
    // instead of replacing it. Its address therefore stays the same while the contents change.
    TGratingParameters* ownGrating = destination.Grating.get();
    destination = source;
    EXPECT_EQ(destination.Grating.get(), ownGrating);
    EXPECT_EQ(destination.Grating->Spacing, 1200);
    EXPECT_EQ(destination.Grating->nOrder, -2);
    // The 0.55 from Fill is overwritten by the default of the source, so fields that the source
    // never set are copied too.
    EXPECT_EQ(destination.Grating->Lambda, 1.0);
    // A record missing in the source is removed from the destination, so nothing of the old
    // surface stays behind.
    EXPECT_FALSE(destination.HOE);
    EXPECT_FALSE(destination.Hologram);
    EXPECT_EQ(destination.Rotated, 0);
    EXPECT_EQ(destination.Rotation.data, nullptr);  // no stale matrix
    EXPECT_EQ(destination.RasterZones.rows, 0);
}

TEST(SurfaceCopy, SelfAssignmentKeepsEverything)
{
    TSurface s;
    Fill(s);
    // A second surface filled the same way supplies the expected values, since s cannot be
    // compared with its own earlier state. An assignment that released the destination's arrays
    // before reading the source would empty s.
    TSurface reference;
    Fill(reference);
    s.General.Curvature = 0.5;
    TSurface& alias = s;
    s = alias;
    ExpectSameCopiedFields(s, reference);
    EXPECT_EQ(s.General.Curvature, 0.5);
}

TEST(SurfaceCopy, SetGeneralParameters)
{
    TSurface s;
    Fill(s);
    s.General.Curvature = 0.75;
    TGeneralParameters g;
    g.R = 80;
    g.Curvature = 1 / 80.0;
    g.FrenelHeight = 3;
    g.Glass = "1.5";
    g.Vertex = {0, 0, 9};
    // Takes over the block except for two fields: the curvature stays at 0.75 although g holds
    // 0.0125, and FrenelHeight stays at the 0.05 from Fill although g holds 3. The zero tilt in g
    // also frees the matrix that Fill had built.
    s.SetGeneralParameters(&g);
    EXPECT_EQ(s.Rotated, 0);
    EXPECT_EQ(s.Rotation.data, nullptr);
    EXPECT_EQ(s.General.Curvature, 0.75);
    EXPECT_EQ(s.General.FrenelHeight, 0.05);
    EXPECT_EQ(s.General.R, 80);
    EXPECT_EQ(s.General.Glass, "1.5");
    // Defaults in g count as values: Reflect was 1 after Fill and becomes 0.
    EXPECT_EQ(s.General.Reflect, 0);
    EXPECT_EQ(s.GetPosition().z, 9);

    g.Tilt = {0, 0, 0.1};
    // The tilt arrives as a plain field of g, and the setter has to build the matrix from it.
    s.SetGeneralParameters(&g);
    EXPECT_EQ(s.Rotated, 1);
    EXPECT_EQ(s.Rotation.rows, 3);

    const TGeneralParameters out = s.GetGeneralParameters();
    EXPECT_EQ(out.Curvature, 0.75);
    EXPECT_EQ(out.FrenelHeight, 0.05);
    EXPECT_EQ(out.Tilt.z, 0.1);

    // A null pointer is accepted and changes nothing.
    s.SetGeneralParameters(nullptr);
    EXPECT_EQ(s.General.R, 80);
}

}  // namespace

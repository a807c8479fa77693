// The batched trace against the scalar one, ray by ray: the sample systems,
// every closed-form surface kind tilted and decentred with every kind of
// bound, iterative surfaces among closed-form ones; clipped, obscured and
// reflected rays; batches of 1, 7 and 10,000 rays; modes 1, -1 and 3.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "expect.h"
#include "fixture.h"
#include "model/osfile_fixture.h"
#include "model/system.h"
#include "trace/raybatch.h"

namespace {

// Both routes keep the scalar order of operations and contract nothing, so
// on x86-64 they give the same bits; elsewhere the figures they promise.
#if defined(__x86_64__)
constexpr double kPointTol = 0, kDirectionTol = 0;
#else
constexpr double kPointTol = 1e-12, kDirectionTol = 1e-14;
#endif

void LoadSample(TOpticalSystem& system, const char* file)
{
    ASSERT_EQ(system.ReadFile(ostest::Sample(file).c_str(), 0), 1) << file;
}

// Every closed-form kind once, tilted and decentred, with every kind of
// outer and inner bound, a mirror among them.
void BuildClosedFormKinds(TOpticalSystem& system)
{
    BuildSystem(system, {{.Thickness = 10, .HalfAperture = 30},
                         {.R = 40, .Type = 1, .Index = 1.6, .Thickness = 6, .HalfAperture = 12,
                          .Tilt = {0.01, 0.02, -0.03}},
                         {.R = -60, .Type = 2, .Ex = -0.7, .Thickness = 8, .HalfAperture = 12},
                         {.R = 80, .Type = 2, .Ex = 1, .Index = 1.5, .Thickness = 5, .HalfAperture = 11,
                          .Tilt = {0, 0.05, 0}},
                         {.R = -90, .Type = 2, .Ex = 2.5, .Thickness = 7, .HalfAperture = 11},
                         {.R = 50, .Type = 6, .Index = 1.7, .Thickness = 4, .HalfAperture = 10,
                          .Tilt = {0.2, 0, 0.04}},
                         {.R = 0, .Type = 1, .Thickness = 30, .HalfAperture = 10},
                         {.R = -150, .Type = 2, .Ex = 0.4, .Index = -1, .Thickness = -40, .HalfAperture = 14,
                          .Tilt = {0, 0, 0.02}},
                         {.R = 0, .Type = 0, .Index = -1, .HalfAperture = 100}});
    TSurface* const* s = system.Surfaces.data;
    s[1]->General.Vertex.y = 0.3;  // decentred
    s[2]->General.Vertex.z = -0.2;
    s[2]->General.BoundTypeExt = 1;  // square
    s[3]->General.BoundTypeExt = 2;  // ellipse
    s[3]->General.HalfDextX = 8;
    s[4]->General.BoundTypeExt = 3;  // rectangle, off the axis
    s[4]->General.HalfDextX = 7;
    s[4]->General.BoundPosYExt = 0.5;
    s[4]->General.BoundPosXExt = -0.4;
    s[5]->General.BoundTypeExt = 4;  // no outer bound
    s[1]->General.HalfDintY = s[1]->General.HalfDintX = 1.5;  // round obscuration
    s[2]->General.BoundTypeInt = 1;
    s[2]->General.HalfDintY = s[2]->General.HalfDintX = 1;
    s[3]->General.BoundTypeInt = 2;
    s[3]->General.HalfDintY = 1;
    s[3]->General.HalfDintX = 2;
    s[6]->General.BoundTypeInt = 3;
    s[6]->General.HalfDintY = 0.5;
    s[6]->General.HalfDintX = 1;
    s[6]->General.BoundPosYInt = 1;
    s[7]->General.Tau = 0.9;  // a mirror that loses a tenth
    s[2]->General.Tau = 0.01;  // an absorbing glass behind
}

// A dense flint prism face at a steep angle: total internal reflection.
void BuildReflectingPrism(TOpticalSystem& system)
{
    BuildSystem(system, {{.Thickness = 5, .HalfAperture = 30},
                         {.Index = 1.9, .Thickness = 10, .HalfAperture = 30},
                         {.Thickness = 10, .HalfAperture = 30, .Tilt = {0, 0, 0.6}},
                         {.HalfAperture = 100}});
}

// The Cooke triplet with an even asphere and a toroid among its spheres.
void BuildMixedTriplet(TOpticalSystem& system)
{
    BuildCookeTriplet(system);
    TSurface& asphere = *system.Surfaces.data[1];
    const double even[] = {1 / 37.40, 0, 1e-6, -2e-9};
    ASSERT_EQ(asphere.SetShape(5, even, 4), 1);
    asphere.SetRadius(asphere.General.R);
    TSurface& toroid = *system.Surfaces.data[7];
    const double torus[] = {-37.05, -40};
    ASSERT_EQ(toroid.SetShape(7, torus, 2), 1);
    toroid.SetRadius(toroid.General.R);
}

struct BatchCase {
    const char* name;
    std::function<void(TOpticalSystem&)> build;
    int count;
};

const BatchCase kBatchCases[] = {
    {"singlet", [](TOpticalSystem& s) { LoadSample(s, "singlet.os"); }, 300},
    {"doublet", [](TOpticalSystem& s) { LoadSample(s, "doublet.os"); }, 300},
    {"triplet", [](TOpticalSystem& s) { LoadSample(s, "cooke-triplet.os"); }, 10000},
    {"mirror", [](TOpticalSystem& s) { LoadSample(s, "mirror.os"); }, 300},
    {"fold", [](TOpticalSystem& s) { LoadSample(s, "fold.os"); }, 300},
    {"closed_form_kinds", BuildClosedFormKinds, 2000},
    {"reflecting_prism", BuildReflectingPrism, 300},
    {"mixed_triplet", BuildMixedTriplet, 1000},
    {"one_ray", BuildCookeTriplet, 1},
    {"seven_rays", BuildClosedFormKinds, 7},
};

// Rays from a plane 5 before the first vertex, spread over 1.3 times the
// first aperture and up to 0.25 in slope: some pass, some are clipped.
TRayBatch RandomRays(const TOpticalSystem& system, int count, unsigned seed)
{
    std::mt19937 random(seed);
    const TGeneralParameters& g = system.Surfaces.data[1]->General;
    const double reach = 1.3 * g.HalfDextY;
    std::uniform_real_distribution<double> height(-reach, reach), slope(-0.25, 0.25);
    TRayBatch batch;
    batch.Resize(count);
    const double x = system.Surfaces.data[0]->General.Vertex.x - 5;
    for (int i = 0; i < count; ++i) {
        const double y = height(random), z = height(random);
        batch.Set(i, MakeRay({x, y, z}, {1, slope(random), slope(random)}));
    }
    return batch;
}

// The first difference between the batch's ray i and the scalar trace of
// the same ray, or empty.
std::string Difference(TOpticalSystem& system, const TRayBatch& in, const TRayBatch& out, int i, int mode)
{
    TCurrentRay ray = in.Ray(i);
    const int result = system.TraceRay(ray, mode, nullptr, 0);
    std::ostringstream text;
    text.precision(17);
    const auto differs = [](double a, double b, double tol) { return !(std::fabs(a - b) <= tol); };
    const DPOINT3 p = out.Point(i), d = out.Direction(i);
    if (out.Passed[i] != result)
        text << "result " << out.Passed[i] << " against " << result;
    else if (out.Status[i] != ray.Status || out.Stopped[i] != ray.Stopped || out.FailedSurface[i] != ray.FailedSurface)
        text << "status " << out.Status[i] << "/" << out.Stopped[i] << "/" << out.FailedSurface[i] << " against "
             << ray.Status << "/" << ray.Stopped << "/" << ray.FailedSurface;
    else if (differs(p.x, ray.Point.x, kPointTol) || differs(p.y, ray.Point.y, kPointTol) ||
             differs(p.z, ray.Point.z, kPointTol) || differs(out.SegmentLength[i], ray.SegmentLength, kPointTol))
        text << "point " << p.x << " " << p.y << " " << p.z << " against " << ray.Point.x << " " << ray.Point.y << " "
             << ray.Point.z;
    else if (differs(d.x, ray.Direction.x, kDirectionTol) || differs(d.y, ray.Direction.y, kDirectionTol) ||
             differs(d.z, ray.Direction.z, kDirectionTol))
        text << "direction " << d.x << " " << d.y << " " << d.z << " against " << ray.Direction.x << " "
             << ray.Direction.y << " " << ray.Direction.z;
    else if ((mode == 3 || mode == -3) &&
             (differs(out.PathDifference[i], system.TraceResult.PathDifference, kPointTol) ||
              differs(out.Transmission[i], system.TraceResult.Transmission, kDirectionTol)))
        text << "path difference " << out.PathDifference[i] << " against " << system.TraceResult.PathDifference
             << ", transmission " << out.Transmission[i] << " against " << system.TraceResult.Transmission;
    if (!text.str().empty())
        text << " (ray " << i << ")";
    return text.str();
}

// Traces the batch both ways; the number of rays that differ and the first
// difference.
void ExpectSameAsScalar(TOpticalSystem& system, const TRayBatch& in, int mode)
{
    TRayBatch out = in;
    const int passed = system.TraceRays(out, mode, 0);
    int expectedPassed = 0, differing = 0;
    std::string first;
    for (int i = 0; i < in.Count(); ++i) {
        const std::string d = Difference(system, in, out, i, mode);
        expectedPassed += out.Passed[i];
        if (!d.empty() && differing++ == 0)
            first = d;
    }
    EXPECT_EQ(differing, 0) << first;
    EXPECT_EQ(passed, expectedPassed);
}

class BatchTrace : public ::testing::TestWithParam<BatchCase> {
protected:
    ostest::SharedCatalogs catalogs;
};

TEST_P(BatchTrace, EveryRayAsTheScalarTrace)
{
    const BatchCase& c = GetParam();
    TOpticalSystem system;
    c.build(system);
    const TRayBatch rays = RandomRays(system, c.count, 19);
    TCurrentRay reference = MakeRay(system.Surfaces.data[0]->General.Vertex - DPOINT3{5, 0, 0}, {1, 0, 0});
    system.TraceRay(reference, 2, nullptr, 0);
    for (int setting = 0; setting < 3; ++setting) {
        system.Info.DrawAllRays = setting == 1;
        TRayBatch batch = rays;
        batch.IgnoreApertures = setting == 2;
        for (int mode : {1, -1, 3}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", setting " << setting);
            ExpectSameAsScalar(system, batch, mode);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Systems, BatchTrace, ::testing::ValuesIn(kBatchCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The cases above reach every way a ray can end.
TEST(BatchTraceCases, RaysAreClippedObscuredAndReflected)
{
    TOpticalSystem kinds, prism;
    BuildClosedFormKinds(kinds);
    BuildReflectingPrism(prism);
    TRayBatch a = RandomRays(kinds, 2000, 19), b = RandomRays(prism, 300, 19);
    kinds.TraceRays(a, 1, 0);
    prism.TraceRays(b, 1, 0);
    std::vector<int> seen(8);
    for (const TRayBatch* batch : {&a, &b})
        for (int i = 0; i < batch->Count(); ++i)
            ++seen[1 - batch->Status[i]];
    for (int status : {1, -1, -2, -3})
        EXPECT_GT(seen[1 - status], 0) << status;
}

// Mode 3 leaves the trace record as the scalar trace of the last ray does.
TEST(BatchTraceCases, RecordKeepsTheLastRay)
{
    TOpticalSystem system;
    BuildCookeTriplet(system);
    TCurrentRay chief = MakeRay({-15, 0, 0}, {1, 0, 0});
    system.TraceRay(chief, 2, nullptr, 0);
    TRayBatch batch = RandomRays(system, 9, 3);
    system.TraceRays(batch, 3, 0);
    const double difference = system.TraceResult.PathDifference, transmission = system.TraceResult.Transmission;
    TCurrentRay last = RandomRays(system, 9, 3).Ray(8);
    system.TraceRay(last, 3, nullptr, 0);
    EXPECT_EQ(difference, system.TraceResult.PathDifference);
    EXPECT_EQ(transmission, system.TraceResult.Transmission);
}

// The rays of a field point set up together are those set up one by one:
// object at infinity, finite object, tilted first surface.
TEST(BatchSetup, PupilPointsAsSetupRay)
{
    for (int objectFinite : {0, 1}) {
        for (double tilt : {0.0, 0.05}) {
            SCOPED_TRACE(testing::Message() << "finite " << objectFinite << ", tilt " << tilt);
            TOpticalSystem system;
            BuildCookeTriplet(system);
            system.Surfaces.data[0]->SetAngles(0, tilt, tilt / 2);
            system.Info.ObjectFinite = objectFinite;
            const double field = objectFinite ? 3 : 7;
            system.FindChiefRay(field, 1);
            std::vector<double> ys, zs;
            for (int i = 0; i < 11; ++i) {
                ys.push_back(-6 + 1.2 * i);
                zs.push_back(4 - 0.8 * i);
            }
            TRayBatch batch;
            system.SetupRays(field, 1, ys.data(), zs.data(), 11, batch);
            ASSERT_EQ(batch.Count(), 11);
            for (int i = 0; i < 11; ++i) {
                const TCurrentRay one = system.SetupRay(field, 1, ys[i], zs[i]), many = batch.Ray(i);
                EXPECT_POINT_NEAR(many.Point, one.Point, 0);
                EXPECT_POINT_NEAR(many.Direction, one.Direction, 0);
                EXPECT_EQ(many.Status, 1);
                EXPECT_EQ(many.FailedSurface, 0);
            }
        }
    }
}

// A pupil row traced in mode 3 against the chief ray of its field.
TEST(BatchSetup, PupilRowAsRayByRay)
{
    TOpticalSystem system;
    BuildCookeTriplet(system);
    ASSERT_EQ(system.FindChiefRay(5, 0), 1);
    TCurrentRay chief = system.SetupRay(5, 0, 0, 0);
    system.TraceRay(chief, 2, nullptr, 0);
    TRayBatch row;
    const double y = 3, z0 = -16, dz = 0.5;
    const int passed = system.TracePupilRow(5, 0, y, z0, dz, 65, row);
    ASSERT_EQ(row.Count(), 65);
    int expected = 0;
    for (int i = 0; i < 65; ++i) {
        TCurrentRay ray = system.SetupRay(5, 0, y, z0 + i * dz);
        const int result = system.TraceRay(ray, 3, nullptr, 0);
        expected += result;
        EXPECT_EQ(row.Passed[i], result) << i;
        EXPECT_EQ(row.Y[i], ray.Point.y) << i;
        EXPECT_EQ(row.PathDifference[i], system.TraceResult.PathDifference) << i;
        EXPECT_EQ(row.Transmission[i], system.TraceResult.Transmission) << i;
    }
    EXPECT_EQ(passed, expected);
    EXPECT_GT(passed, 0);
    EXPECT_LT(passed, 65);  // the row runs past the pupil's edge
}

// The rows of one beam worked out once trace as each ray alone and set up
// as SetupRay: object at infinity and finite, first surface tilted, light
// pipes on; a longer row after a shorter one in the same batch.
TEST(BatchSetup, PupilRowsAsRayByRay)
{
    for (int objectFinite : {0, 1}) {
        for (int pipes : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "finite " << objectFinite << ", pipes " << pipes);
            TOpticalSystem system;
            BuildCookeTriplet(system);
            system.Surfaces.data[0]->SetAngles(0, 0.05, 0.025);
            system.Info.ObjectFinite = objectFinite;
            system.Info.EnablePipe = pipes;
            const double field = objectFinite ? 3 : 5;
            system.FindChiefRay(field, 0);
            TCurrentRay chief = system.SetupRay(field, 0, 0, 0);
            system.TraceRay(chief, 2, nullptr, 0);
            const TPupilRows rows(system, field, 0);
            TRayBatch many;
            for (const int count : {9, 65}) {
                const double y = 3, z0 = -16, dz = 32.0 / count;
                const int passed = rows.Trace(y, z0, dz, count, many);
                EXPECT_GT(passed, 0);
                TRayBatch start;
                TFieldRays(system, field, 0).Row(y, z0, dz, count, start);
                int expected = 0;
                for (int i = 0; i < count; ++i) {
                    TCurrentRay ray = system.SetupRay(field, 0, y, z0 + i * dz);
                    EXPECT_POINT_NEAR(start.Point(i), ray.Point, 0);
                    EXPECT_POINT_NEAR(start.Direction(i), ray.Direction, 0);
                    const int result = system.TraceRay(ray, 3, nullptr, 0);
                    expected += result;
                    EXPECT_EQ(many.Passed[i], result) << i;
                    if (result != 1)
                        continue;
                    EXPECT_POINT_NEAR(many.Point(i), ray.Point, 0);
                    EXPECT_EQ(many.PathDifference[i], system.TraceResult.PathDifference) << i;
                    EXPECT_EQ(many.Transmission[i], system.TraceResult.Transmission) << i;
                }
                EXPECT_EQ(passed, expected);
            }
        }
    }
}

// The best-plane search traces its fans in batches; its figures are those
// it had ray by ray.
TEST(BatchUsers, BestImagePlaneOfTheTriplet)
{
    const ostest::SharedCatalogs catalogs;
    TOpticalSystem system;
    LoadSample(system, "cooke-triplet.os");
    system.SetBestImagePlane(nullptr, nullptr);
    const DPOINT3 vertex = system.Surfaces.data[system.SurfaceCount() - 1]->General.Vertex;
    EXPECT_DOUBLE_EQ(vertex.x, 136.25438213825504);
    EXPECT_DOUBLE_EQ(vertex.y, -0.00035924647044394657);
    EXPECT_EQ(vertex.z, 0);
}

}  // namespace

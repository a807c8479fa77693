// The evaluation of the target functions against a plain trace of the test's
// own, its faults and its run queue.
#include "optimize/functions.h"

#include "platform/user/queue.h"
#include "platform/user/wndproc.h"
#include "samples.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using samples::Ray2;

// A window to take the keyboard input of a test.
HWND InputWindow()
{
    static const bool registered = [] {
        WNDCLASS c{};
        c.lpfnWndProc = &DefWindowProc;
        c.lpszClassName = "EvaluationInput";
        return RegisterClass(&c) != 0;
    }();
    EXPECT_TRUE(registered);
    const HWND window = CreateWindow("EvaluationInput", "input", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr,
                                     nullptr, nullptr, nullptr);
    PumpMessages();
    return window;
}
using samples::RunQueue;

// The document with its default functions; beam 0 gets weighted transverse
// aberrations of n rays, the other beams are switched off.
class Evaluation : public ::testing::Test {
protected:
    void Open(const char* name, int rays = 3)
    {
        ASSERT_EQ(samples::Load(doc, name), 1) << name;
        functions.AttachSystem(&doc);
        for (int b = 1; b < functions.Beams(); ++b)
            functions.Element(0, b).Wbeam = 0;
        TFunctionsParameters& E = functions.Element(0, 0);
        E.NrayInBeam = rays;
        E.AberT.Resize(1, 1);
        E.AberT.data[0].Weight = 1;
        E.Focus.data[0].Weight = 1;
        functions.AdjustToSystem();
    }
    TFunctionsParameters& Beam(int b = 0, int c = 0) { return functions.Element(c, b); }

    TSystemImage doc;
    TOptimizationFunctions functions;
};

TEST_F(Evaluation, MarginalAberrationAndFocalLengthMatchAPlainTrace)
{
    Open("singlet.os");
    RunQueue run;
    ASSERT_EQ(functions.Evaluate(), 1);
    const double D = doc.Info.EntrancePupilDiameter;
    ASSERT_EQ(D, 20.0);
    const auto lens = samples::LensOf(doc);
    const double image = doc.Surfaces.data[3]->General.Vertex.x;
    Ray2 marginal, low;
    ASSERT_TRUE(samples::TraceParallel(D / 2, lens, image, marginal));
    EXPECT_NEAR(Beam().AberT.data[0].Value, marginal.y, 1e-9);
    EXPECT_NEAR(Beam().AberT.data[2].Value, -marginal.y, 1e-9);
    EXPECT_EQ(Beam().AberT.data[1].Value, 0.0);
    // The focal length of the first-order data: a real ray at 1 % of the
    // first surface's semi-aperture. The data take the ray angle's sine from
    // its cosine, which costs them about seven digits.
    ASSERT_TRUE(samples::TraceParallel(0.1, lens, image, low));
    EXPECT_NEAR(Beam().Focus.data[0].Value, 0.1 * low.dx / std::fabs(low.dy), 1e-7);
    EXPECT_NEAR(Beam().Focus.data[0].Value, samples::ParaxialFocalLength(lens), 1e-3);

    // An image at infinity gives angles in milliradians.
    doc.Info.ImageFinite = 0;
    ASSERT_EQ(functions.Evaluate(), 1);
    EXPECT_NEAR(Beam().AberT.data[0].Value, 1000 * std::atan(marginal.dy / marginal.dx), 1e-9);
}

TEST_F(Evaluation, FiniteObjectAndImageGiveMillimetres)
{
    Open("singlet-finite.os");
    RunQueue run;
    ASSERT_EQ(functions.Evaluate(), 1);
    // The stop is the rim of the first surface: the ray from the axial
    // object point to it, traced by the test.
    const double h = doc.Info.EntrancePupilDiameter / 2;
    ASSERT_EQ(h, 10.0);
    const auto lens = samples::LensOf(doc);
    const double sag = 100 - std::sqrt(100.0 * 100 - h * h);
    Ray2 r{0, 0, 200 + sag, h};
    const double length = std::hypot(r.dx, r.dy);
    r.dx /= length;
    r.dy /= length;
    double n = 1;
    for (const auto& s : lens) {
        ASSERT_TRUE(samples::Refract(r, s, n));
        n = s.n;
    }
    const double image = doc.Surfaces.data[3]->General.Vertex.x;
    const double y = r.y + (image - r.x) * r.dy / r.dx;
    EXPECT_NEAR(Beam().AberT.data[0].Value, y, 1e-9);
}

TEST_F(Evaluation, OnAxisDistortionIsZeroAndStrehlVanishesForLargeVariances)
{
    Open("singlet.os", 7);
    doc.Surfaces.data[1]->General.HalfDextY = 2;  // an f/25 beam: nearly perfect
    Beam().Distor.data[0].Weight = 1;
    Beam().Strehl.data[0].Weight = 1;
    functions.AdjustToSystem();
    RunQueue run;
    ASSERT_EQ(functions.Evaluate(), 1);
    EXPECT_EQ(Beam().Distor.data[0].Value, 0.0);
    const double focused = Beam().Strehl.data[0].Value;
    EXPECT_GT(focused, 0.0);
    EXPECT_LT(focused, 1.0);
    // 20 mm out of focus the wave aberration spreads over many wavelengths.
    doc.SetSurfacePosition(3, 3, doc.GetSurfacePosition(3, 3, 1) + DPOINT3{20, 0, 0}, 1);
    ASSERT_EQ(functions.Evaluate(), 1);
    EXPECT_EQ(Beam().Strehl.data[0].Value, 0.0);
}

TEST_F(Evaluation, AnUntracedBeamGetsItsDistortionOnlyAsBeamZero)
{
    Open("singlet.os");
    for (int b = 0; b < 2; ++b) {
        Beam(b).Ybeam = 5;
        Beam(b).Wbeam = 0;
        Beam(b).Distor.data[0] = {0.0, 1.0, -1.0};
    }
    functions.AdjustToSystem();
    RunQueue run;
    ASSERT_EQ(functions.Evaluate(), 1);
    EXPECT_GT(Beam(0).Distor.data[0].Value, 0.0);
    EXPECT_LT(Beam(0).Distor.data[0].Value, 1.0);  // percent
    EXPECT_EQ(Beam(1).Distor.data[0].Value, -1.0);  // skipped
}

TEST_F(Evaluation, TotalInternalReflectionFailsAfterFillingEveryBeam)
{
    Open("tir.os", 21);
    Beam(1).Wbeam = 1;
    Beam(1).AberT = Beam().AberT;
    functions.AdjustToSystem();
    for (int b = 0; b < 2; ++b)
        for (int r = 0; r < 21; ++r)
            Beam(b).AberT.data[r].Value = 1234;
    RunQueue run;
    EXPECT_EQ(functions.Evaluate(), 0);
    EXPECT_EQ(functions.Faults.InternalReflection, 1);
    EXPECT_EQ(functions.Faults.NoIntersection, 0);
    EXPECT_EQ(functions.Faults.ChiefRayFails, 0);
    // Pupil heights 10, 9, ..., -10: from 9 mm on the rays are reflected
    // and their aberration is the height less the chief ray's position (0).
    ASSERT_EQ(doc.Info.EntrancePupilDiameter, 20.0);
    EXPECT_EQ(functions.Faults.FailingHeight, 9.0);
    EXPECT_EQ(functions.Faults.PassingHeight, 8.0);
    for (int r = 0; r < 21; ++r) {
        const double h = 10 - r;
        if (std::fabs(h) >= 9) {
            EXPECT_EQ(Beam().AberT.data[r].Value, h) << r;
        } else if (h != 0) {
            EXPECT_NE(Beam().AberT.data[r].Value, h) << r;  // traced to the image
        }
        EXPECT_NE(Beam(1).AberT.data[r].Value, 1234) << r;
    }
}

TEST(OptimizationFaults, HeightsAreKeptToHundredthsButTheFirstFailure)
{
    struct Case {
        std::vector<double> failing, passing;
        double failingHeight, passingHeight;
    };
    const Case cases[] = {
        {{3.456}, {}, 3.456, 0},
        {{3.456, 2.349}, {}, 2.34, 0},
        {{-3.456, 4.0, -2.349}, {}, 2.34, 0},
        {{}, {4.567}, 0, 4.56},
        {{}, {4.567, -2.0, -4.999}, 0, 4.99},
    };
    for (const Case& c : cases) {
        TOptimizationFaults faults;
        for (double h : c.failing) faults.NoteFailingHeight(h);
        for (double h : c.passing) faults.NotePassingHeight(h);
        EXPECT_EQ(faults.FailingHeight, c.failingHeight);
        EXPECT_EQ(faults.PassingHeight, c.passingHeight);
        EXPECT_EQ(faults.PupilDecrease(), c.failingHeight + c.passingHeight);
        EXPECT_EQ(faults.HasFault(), 0);
    }
}

TEST_F(Evaluation, RunsOnlyWithAnActiveQueueThatIsNotStopped)
{
    Open("singlet.os");
    ActiveRunQueue = nullptr;
    EXPECT_EQ(functions.Evaluate(), 0);
    EXPECT_EQ(Beam().Focus.data[0].Value, 0.0);  // nothing computed

    plat::test::ResetQueue();
    const HWND window = InputWindow();
    RunQueue run;
    plat::test::PostInput(WM_KEYDOWN, WPARAM(27));
    EXPECT_EQ(functions.Evaluate(), 0);
    EXPECT_EQ(Beam().Focus.data[0].Value, 0.0);
    EXPECT_EQ(run.queue.Count(), 0);
    EXPECT_EQ(functions.Evaluate(), 0);  // stopped: every later call fails
    DestroyWindow(window);
    plat::test::ResetQueue();
}

}  // namespace

// Initialisation and sampling of light sources: the visible triangles, the
// weighted choice, the hit test, the progress of the initialisation, the
// samplers' way out, the distributions of the draws and a golden ray list.
#include "lightsource/sampling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/progress.h"
#include "lightsource/fixture.h"
#include "lightsource/light_source.h"
#include "platform/system/clock.h"
#include "platform/user/msgbox.h"

namespace {

// Fills in only the corners and the object index. Area, normal and dot products come from
// Prepare(), which has to run before a test uses them. The corner order matters: the normal points
// along (b - a) x (c - a).
TTriangle Triangle(Vector a, Vector b, Vector c, int object = 0)
{
    TTriangle t;
    t.VertexA = a, t.VertexB = b, t.VertexC = c;
    t.ObjectIndex = object;
    return t;
}

// A triangle in the plane x = at facing +x (or -x when flipped), covering
// y, z from -size to size about (0, 0).
TTriangle FacingX(double at, double size = 1, bool flipped = false)
{
    // The corners (y, z) are (-size, -size), (size, -size) and (-size, size), which is half of the
    // square, with area 2 * size * size and its centroid at -size / 3 in both y and z. Swapping b
    // and c reverses the cross product and so turns the normal to -x.
    Vector b = V(at, size, -size), c = V(at, -size, size);
    if (flipped)
        std::swap(b, c);
    return Triangle(V(at, -size, -size), b, c);
}

// Builds a solid of one object at one temperature, so the triangles should keep the default object
// index 0. Prepare() is left to the caller, because several tests look at what it does.
TLightSource Solid(std::initializer_list<TTriangle> triangles)
{
    TLightSource source;
    source.Type = 1;
    source.ObjectNames.Add(STRING("body"));
    source.Temperatures.Add(273.0f);
    for (const TTriangle& t : triangles)
        source.Triangles.Add(t);
    return source;
}

// A list whose Cumulative values are the running sums of weights, scaled.
Mem<TLightSourceZone> Weighted(const std::vector<double>& weights)
{
    Mem<TLightSourceZone> list;
    double sum = 0;
    for (double w : weights) {
        TLightSourceZone zone;
        // For the weights 1, 2, 0, 1 the sums are 1, 3, 3, 4, which scale to about 8192, 24575,
        // 24575 and 32767. An element of zero weight repeats the value before it, so no draw falls
        // to it.
        zone.Cumulative = sum += w;
        list.Add(zone);
    }
    ScaleWeights(list);
    return list;
}

// The solid samplers hand out Vector while IsNotHit takes DPOINT3, so points and directions pass
// through here on their way to the hit test.
DPOINT3 Point3(const Vector& v)
{
    return DPOINT3{v.data[0], v.data[1], v.data[2]};
}

double Norm(const DPOINT3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// The mean of n values must lie within 5 standard errors of expected.
void ExpectMean(const std::vector<double>& values, double expected, const char* what)
{
    // The spread is estimated from the sample itself as the mean of the squares less the square of
    // the mean. Rounding can make that slightly negative for nearly constant values, hence the max
    // before the root; the 1e-12 keeps a spread of zero from demanding exact equality. The list
    // must not be empty, as n divides.
    double sum = 0, squares = 0;
    for (double v : values)
        sum += v, squares += v * v;
    const double n = static_cast<double>(values.size());
    const double mean = sum / n;
    const double sd = std::sqrt(std::max(0.0, squares / n - mean * mean));
    EXPECT_NEAR(mean, expected, 5 * sd / std::sqrt(n) + 1e-12) << what;
}

// Sets how tight the statistical checks are: for a probability of 0.25, five standard errors are 5
// * sqrt(0.25 * 0.75 / 200000), or about 0.005.
constexpr int Draws = 200000;

// A gauge that records what the initialisation shows; it reports Esc from
// the value numbered escAt (0 first) on.
class RecordingGauge : public ProgressGauge {
public:
    // A negative number means that Esc is never reported.
    int escAt = -1;
    std::vector<double> values;
    std::vector<std::string> texts;
    double min = 0, max = 0;
    int abortLevels = 0;

    // The gauge registers itself in the global ImageGauge, and the destructor sets that to null
    // instead of restoring an earlier gauge. Only one may therefore live at a time, which is why
    // the tests put each in a block of its own.
    RecordingGauge() { ImageGauge = this; }
    ~RecordingGauge() override { ImageGauge = nullptr; }

    void SetRange(double lo, double hi) override { min = lo, max = hi; }
    void GetRange(double& lo, double& hi) const override { lo = min, hi = max; }
    void BeginAbortCheck() override { ++abortLevels; }
    void EndAbortCheck(bool all) override { abortLevels = all ? 0 : abortLevels - 1; }
    bool SetValueAndCheck(double value) override
    {
        // The value is recorded before the answer is worked out, so the refused one is in the list
        // too. With escAt = 1 the first call sees size 1 and goes on, the second sees size 2 and
        // returns false.
        values.push_back(value);
        return escAt < 0 || static_cast<int>(values.size()) <= escAt;
    }
    bool ProcessMessages() override { return true; }
    void SetStageText(const char* text) override { texts.push_back(text); }
};

// Records the message boxes shown while it lives.
class BoxRecorder {
public:
    std::vector<std::string> boxes;
    BoxRecorder()
    {
        // The answerer captures this, so the recorder must stay where it is until its destructor
        // removes the answerer. Returning IDOK lets the code under test run on without a user.
        // Caption and text are joined by a bar, so " |text" stands for a caption of one space.
        plat::test::SetMessageBoxAnswerer([this](const plat::MessageBoxCall& call) {
            boxes.push_back(call.caption + "|" + call.text);
            return IDOK;
        });
    }
    ~BoxRecorder() { plat::test::SetMessageBoxAnswerer(nullptr); }
};

TEST(TrianglePrepare, DerivesEdgesNormalFrameAndDots)
{
    TTriangle t = Triangle(V(1, 0, 0), V(1, 2, 0), V(1, 0, 3));
    // Set beforehand so that the last check proves Prepare() clears the mark and does not merely
    // leave it alone.
    t.Unobstructed = 1;
    t.Prepare();
    // The edges from A are (0, 2, 0) and (0, 0, 3): area 2 * 3 / 2 = 3, squared lengths 4 and 9,
    // product 0 and determinant 4 * 9 - 0 = 36. Such small whole numbers are exact in floating
    // point, so the test compares with EXPECT_EQ.
    EXPECT_EQ(t.Area, 3.0);
    const double normal[3] = {1, 0, 0}, u[3] = {0, 1, 0}, w[3] = {0, 0, 1};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(t.Normal.data[k], normal[k]);
        EXPECT_EQ(t.InPlaneU.data[k], u[k]);
        EXPECT_EQ(t.InPlaneW.data[k], w[k]);
    }
    EXPECT_EQ(t.Dot11, 4.0);
    EXPECT_EQ(t.Dot22, 9.0);
    EXPECT_EQ(t.Dot12, 0.0);
    EXPECT_EQ(t.Det, 36.0);
    EXPECT_EQ(t.Unobstructed, 0);
}

TEST(WeightedChoice, IsTheFirstElementAboveTheDrawAndNeverOneOfZeroWeight)
{
    // The lists cover a single element, a zero in the middle, zeros at both ends and in a row, and
    // a longer list without zeros.
    for (auto weights : {std::vector<double>{1}, {1, 2, 0, 1}, {0, 5, 0, 0, 3, 0}, {3, 1, 4, 1, 5, 9, 2, 6}}) {
        const Mem<TLightSourceZone> list = Weighted(weights);
        ASSERT_TRUE(HasWeights(list));
        EXPECT_EQ(list.data[weights.size() - 1].Cumulative, 32767.0);
        // Every draw from 0 to 32767 is tried, so the boundaries between elements are covered
        // without luck.
        for (int r = 0; r <= 32767; ++r) {
            // A plain linear search serves as the reference: it stops at the first element whose
            // Cumulative is above r, or at the last one. For the weights 1, 2, 0, 1 the draw 8191
            // gives element 0 and 8192 gives element 1.
            int first = 0;
            while (first < static_cast<int>(weights.size()) - 1 && list.data[first].Cumulative <= r)
                ++first;
            // Nothing lies above 32767, so that draw leaves the search at the last element, which
            // may have zero weight. In 0, 5, 0, 0, 3, 0 both elements 4 and 5 stand at 32767, and
            // stepping back from 5 finds 4, the one with weight 3.
            while (first > 0 && list.data[first - 1].Cumulative == 32767.0)
                --first;  // r = 32767: the first element reaching the top
            const int chosen = WeightedChoice(list, r);
            ASSERT_EQ(chosen, first) << "r = " << r;
            ASSERT_GT(weights[chosen], 0) << "r = " << r;
        }
    }
}

TEST(WeightedChoice, BadListsCannotBeWeighed)
{
    Mem<TLightSourceZone> empty;
    // An empty list has no last sum to scale by, and a list of zeros has a total of zero that no
    // factor can bring up to 32767.
    EXPECT_FALSE(ScaleWeights(empty));
    Mem<TLightSourceZone> zero = Weighted({0, 0});
    EXPECT_FALSE(HasWeights(zero));
}

TEST(IsNotHit, EdgesAndCornersHitTheOwnPlaneDoesNot)
{
    // The triangle x = 0, corners (0,0,0), (0,1,0), (0,0,1); rays along +x.
    TTriangle t = Triangle(V(0, 0, 0), V(0, 1, 0), V(0, 0, 1));
    // The hit test relies on the values Prepare() derives from the corners.
    t.Prepare();
    // The table gives the point before the direction, but IsNotHit takes the direction first. A
    // point of the triangle has y + z <= 1, so "just outside" misses with 0.6 + 0.5 = 1.1. The
    // oblique ray moves by (1, 1, 0) from y = -0.8 and meets the plane at (0, 0.2, 0.2), inside.
    // Not hitting its own plane keeps a ray from being blocked by the triangle it starts on.
    const struct {
        const char* what;
        DPOINT3 p, d;
        bool notHit;
    } cases[] = {
        {"inside", {-1, 0.2, 0.2}, {1, 0, 0}, false},
        {"through an edge", {-1, 0.5, 0}, {1, 0, 0}, false},
        {"through the long edge", {-1, 0.5, 0.5}, {1, 0, 0}, false},
        {"through a corner", {-1, 1, 0}, {1, 0, 0}, false},
        {"just outside", {-1, 0.6, 0.5}, {1, 0, 0}, true},
        {"from the own plane", {0, 0.2, 0.2}, {1, 0, 0}, true},
        {"plane behind", {1, 0.2, 0.2}, {1, 0, 0}, true},
        {"parallel", {-1, 0.2, 0.2}, {0, 1, 0}, true},
        {"oblique", {-1, -0.8, 0.2}, {1, 1, 0}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(t.IsNotHit(c.d, c.p), c.notHit) << c.what;
    // All three corners lie on the y axis. The ray runs straight through the middle one and still
    // counts as a miss, so a triangle without area blocks nothing.
    TTriangle flat = Triangle(V(0, 0, 0), V(0, 1, 0), V(0, 2, 0));
    flat.Prepare();
    EXPECT_TRUE(flat.IsNotHit({1, 0, 0}, {-1, 1, 0})) << "zero area";
}

TEST(Initialize, OneTriangleFacingXIsVisibleAndAlwaysDrawn)
{
    TLightSource source = Solid({FacingX(0)});
    source.Prepare();
    EXPECT_EQ(source.Initialized, 1);
    EXPECT_TRUE(source.CanSample());
    ASSERT_EQ(ListCount(source.VisibleTriangles), 1);
    // The only triangle carries the whole weight, so its running sum is the top value and each
    // draw below picks element 0. Both lists are checked because the mark and the weight must
    // appear in the full list as well as in the visible one.
    EXPECT_EQ(source.VisibleTriangles.data[0].Cumulative, 32767.0);
    EXPECT_EQ(source.Triangles.data[0].Cumulative, 32767.0);
    EXPECT_EQ(source.VisibleTriangles.data[0].Unobstructed, 1);
    EXPECT_EQ(source.Triangles.data[0].Unobstructed, 1);
    for (int r : {0, 16384, 32767})
        EXPECT_EQ(WeightedChoice(source.VisibleTriangles, r), 0);
}

TEST(Initialize, BackFacesEdgeOnFacesAndZeroAreasAreNeverVisible)
{
    // Visible means seen from +x. The second triangle has the normal (0, 0, 1), whose x part is 0;
    // the corners of the third lie on one line and give no normal at all.
    const struct {
        const char* what;
        TTriangle t;
    } cases[] = {
        {"normal to -x", FacingX(0, 1, true)},
        {"normal across the axis", Triangle(V(0, 0, 0), V(1, 0, 0), V(0, 1, 0))},
        {"zero area", Triangle(V(0, 0, 0), V(0, 1, 1), V(0, 2, 2))},
    };
    for (const auto& c : cases) {
        TLightSource source = Solid({c.t});
        source.Prepare();
        // Having nothing visible does not make the initialisation fail: it completes with an empty
        // visible list, and the sampler of visible points then returns false.
        EXPECT_EQ(source.Initialized, 1) << c.what;
        EXPECT_EQ(ListCount(source.VisibleTriangles), 0) << c.what;
        EXPECT_EQ(source.Triangles.data[0].Unobstructed, 0) << c.what;
        Vector p, n;
        int object = -2;
        EXPECT_FALSE(source.SampleVisiblePoint(p, n, object)) << c.what;
    }
}

TEST(Initialize, AZeroAreaTriangleIsNeverChosen)
{
    const TTriangle flat = Triangle(V(0, 0, 0), V(0, 1, 1), V(0, 2, 2));
    // Both orders matter. With the flat triangle first the sums are 0 and 32767; with it last they
    // are 32767 twice, and the draw 32767 must still pick the first. The loop takes each source by
    // value so that Prepare() can change it.
    for (TLightSource source : {Solid({flat, FacingX(0)}), Solid({FacingX(0), flat})}) {
        source.Prepare();
        const int facing = source.Triangles.data[0].Area > 0 ? 0 : 1;
        for (int r : {0, 32766, 32767})
            EXPECT_EQ(WeightedChoice(source.Triangles, r), facing);
    }
}

TEST(Initialize, OnlyTheFrontOfTwoParallelTrianglesIsVisibleAndMarked)
{
    // The back triangle's centroid is at y = z = -1/3, and a line from there along +x passes
    // through the larger triangle at x = 1, so the one behind is hidden.
    TLightSource source = Solid({FacingX(0), FacingX(1, 2)});
    source.Prepare();
    ASSERT_EQ(ListCount(source.VisibleTriangles), 1);
    EXPECT_EQ(source.VisibleTriangles.data[0].VertexA.data[0], 1.0);
    EXPECT_EQ(source.Triangles.data[0].Unobstructed, 0);
    EXPECT_EQ(source.Triangles.data[1].Unobstructed, 1);
    // The back triangle still emits, but never through the front one.
    ResetRandomForTest();
    int fromBack = 0;
    for (int i = 0; i < 2000; ++i) {
        Vector d, p;
        int object = -1;
        ASSERT_TRUE(source.SampleSolidRay(d, p, object));
        // A point on the back triangle has x exactly 0, which tells it from the front one at x =
        // 1. Such a ray has to miss the front triangle.
        if (p.data[0] == 0) {
            ++fromBack;
            EXPECT_TRUE(source.Triangles.data[1].IsNotHit(Point3(d), Point3(p)));
        }
    }
    EXPECT_GT(fromBack, 0);
}

TEST(Initialize, TheBoxPreTestFindsWhatTheFullTestFinds)
{
    // A soup of random triangles, many of them overlapping.
    ResetRandomForTest(7);
    TLightSource source;
    source.Type = 1;
    for (int i = 0; i < 300; ++i) {
        // C++ leaves the order in which these arguments are evaluated open, so another compiler
        // may build another soup from the same seed. The expected result is worked out from the
        // triangles themselves and holds for either.
        Vector a = V(RandomUniform(0, 10), RandomUniform(-5, 5), RandomUniform(-5, 5));
        source.Triangles.Add(Triangle(a, a + V(RandomUniform(-2, 2), RandomUniform(-2, 2), RandomUniform(-2, 2)),
                                      a + V(RandomUniform(-2, 2), RandomUniform(-2, 2), RandomUniform(-2, 2))));
    }
    source.Prepare();
    const int n = ListCount(source.Triangles);
    int visible = 0;
    for (int i = 0; i < n; ++i) {
        const TTriangle& t = source.Triangles.data[i];
        // The reference tries every pair without any box test: a triangle is seen if it faces +x,
        // has an area, and the ray from its centroid along +x misses all the others. The inner
        // loop ends at the first hit, as seen then turns false.
        bool seen = t.Normal.data[0] >= 1e-6 && t.Area != 0;
        const DPOINT3 centroid = Point3((t.VertexA + t.VertexB + t.VertexC) / 3);
        for (int j = 0; j < n && seen; ++j)
            seen = j == i || source.Triangles.data[j].IsNotHit({1, 0, 0}, centroid);
        EXPECT_EQ(t.Unobstructed, seen ? 1 : 0) << "triangle " << i;
        visible += seen;
    }
    EXPECT_EQ(ListCount(source.VisibleTriangles), visible);
    // These bounds keep the comparison from passing on a soup in which nearly nothing or nearly
    // everything is visible.
    EXPECT_GT(visible, 10);
    EXPECT_LT(visible, 150);
}

TEST(Initialize, ShowsProgressForEveryTriangleBelow200AndStopsAtEsc)
{
    // A clock that stands still makes both times in the stage text 00:00, however slow the machine
    // is.
    plat::test::SetClock([] { return plat::ClockReading{}; });
    {
        RecordingGauge gauge;
        TLightSource source = Solid({FacingX(0), FacingX(1), FacingX(2)});
        source.Prepare();
        EXPECT_EQ(gauge.max, 3.0);
        // The gauge gets the number of the triangle, counted from 1, and its range ends at the
        // number of triangles.
        EXPECT_EQ(gauge.values, (std::vector<double>{1, 2, 3}));
        ASSERT_EQ(gauge.texts.size(), 3u);
        EXPECT_EQ(gauge.texts[0], "Source init. Times: elapsed- 00:00, estimated- 00:00");
        EXPECT_EQ(gauge.abortLevels, 0);
    }
    {
        RecordingGauge gauge;
        // The first value passes and the second is refused, so two values are recorded and the
        // source stays uninitialised. GenerateRay then returns false instead of using half-made
        // lists.
        gauge.escAt = 1;
        TLightSource source = Solid({FacingX(0), FacingX(1), FacingX(2)});
        source.Prepare();
        EXPECT_EQ(source.Initialized, 0);
        EXPECT_FALSE(source.CanSample());
        EXPECT_EQ(gauge.values.size(), 2u);
        EXPECT_EQ(gauge.abortLevels, 1) << "the computation that prepared the source ends the check";
        DPOINT3 d, p;
        int object;
        EXPECT_FALSE(source.GenerateRay(d, p, object));

        // An interrupted source can be prepared again. The second run goes through to the end and
        // finds only the triangle at x = 2 visible, as it hides the two behind it.
        gauge.escAt = -1;
        source.Prepare();
        EXPECT_EQ(source.Initialized, 1);
        EXPECT_EQ(ListCount(source.VisibleTriangles), 1);
        EXPECT_TRUE(source.GenerateRay(d, p, object));
    }
    {
        RecordingGauge gauge;
        TLightSource source;
        source.Type = 1;
        // With 450 triangles the gauge moves on by 2 at a time, showing 1, 3, 5 and so on up to
        // 449, which makes 225 texts.
        for (int i = 0; i < 450; ++i)
            source.Triangles.Add(FacingX(i));
        source.Prepare();
        EXPECT_EQ(gauge.texts.size(), 225u) << "every second triangle";
        EXPECT_EQ(gauge.values[1], 3.0);
    }
    plat::test::SetClock(nullptr);
}

TEST(ProgressTimes, EstimateIsTheWholeRunInFloatingPoint)
{
    std::int64_t nowMs = 0;
    // The clock reads nowMs through a reference, so assigning it in the loop moves the time. The
    // start is taken while it is still 0, which makes each case's time the elapsed time.
    plat::test::SetClock([&] { return plat::ClockReading{nowMs * 1000, 0}; });
    const std::uint32_t start = GetTickCount();
    const char* format = "%02d:%02d %02d:%02d";
    // The estimate is elapsed * total / done on whole seconds: 125 s for 5 of 20 gives 500 s, or
    // 08:20. Dividing 3 s by 10 items in integers would give 0. Minutes are not carried into
    // hours, hence 60:00 and 120:00.
    const struct {
        std::int64_t elapsedMs;
        long long done, total;
        const char* text;
    } cases[] = {
        {125400, 5, 20, "02:05 08:20"},
        {3999, 10, 100, "00:03 00:30"},  // 3 s of 10 items: 30 s, not 0
        {0, 1, 1000, "00:00 00:00"},
        {3600000, 1, 2, "60:00 120:00"},
    };
    for (const auto& c : cases) {
        nowMs = c.elapsedMs;
        EXPECT_EQ(ProgressTimesText(format, start, c.done, c.total), c.text);
    }
    plat::test::SetClock(nullptr);
}

TEST(Samplers, GiveUpOnceWhenTheLimitsRefuseEverything)
{
    BoxRecorder recorder;
    // The sources here are about ten units in size, so no point of theirs can fall between these
    // bounds and each try is refused.
    TLimitLoc nowhere;
    nowhere.Min = 1e9, nowhere.Max = 2e9;

    TLightSource zones = Zones({Zone(0, 10, 4, 1)});
    zones.LocationLimits.Add(nowhere);
    zones.Prepare();
    Vector d, p, n;
    int object = 0, zone = 0;
    DPOINT3 dd, pp;
    EXPECT_FALSE(zones.SampleZonesRay(d, p));
    EXPECT_FALSE(zones.SampleZonesPoint(p, zone));
    EXPECT_FALSE(zones.GenerateRay(dd, pp, object));

    TLightSource solid = Solid({FacingX(0)});
    solid.LocationLimits.Add(nowhere);
    solid.Prepare();
    EXPECT_FALSE(solid.SampleSolidRay(d, p, object));
    // Checked just before the last sampler to show that the others give up silently. Only
    // SampleVisiblePoint reports the limits, and with a single box.
    EXPECT_TRUE(recorder.boxes.empty());
    EXPECT_FALSE(solid.SampleVisiblePoint(p, n, object));
    EXPECT_EQ(recorder.boxes, (std::vector<std::string>{" |Incorrect limitations!!"}));
}

TEST(Samplers, ScreensThatBlockEveryRayMakeTheRaySamplersGiveUp)
{
    // A cosine of at least 0.5 keeps rays within 60 degrees of the axis. Over the 100 units to the
    // wall they stray by at most 100 * tan 60, about 173, far less than its height.
    TLimitDir wall;
    wall.Z = 100, wall.H = 1e9;
    TLightSource zones = Zones({Zone(0, 10, 4, 1)});
    zones.Screens.Add(wall);
    zones.CosMin = 0.5;  // every ray heads for the wall
    zones.Prepare();
    Vector d, p;
    EXPECT_FALSE(zones.SampleZonesRay(d, p));
    int zone = -2;
    EXPECT_TRUE(zones.SampleZonesPoint(p, zone)) << "screens are not consulted";
}

TEST(Samplers, EmptyOrDarkListsReturnAtOnce)
{
    BoxRecorder recorder;
    // The four are a default source, zones whose weights are all zero, a solid without triangles,
    // and a type that none of the other tests use. Each goes through all five samplers, including
    // those meant for another kind of source, and no box may appear, unlike when limits refuse the
    // points.
    TLightSource empty, dark = Zones({Zone(0, 10, 4, 0), Zone(1, 5, 2, 0)}), noTriangles, unset;
    noTriangles.Type = 1;
    unset.Type = 7;
    for (TLightSource* source : {&empty, &dark, &noTriangles, &unset}) {
        source->Prepare();
        Vector d, p, n;
        int object = 0, zone = 0;
        DPOINT3 dd, pp;
        EXPECT_FALSE(source->SampleZonesRay(d, p));
        EXPECT_FALSE(source->SampleZonesPoint(p, zone));
        EXPECT_FALSE(source->SampleSolidRay(d, p, object));
        EXPECT_FALSE(source->SampleVisiblePoint(p, n, object));
        EXPECT_FALSE(source->GenerateRay(dd, pp, object));
    }
    EXPECT_TRUE(recorder.boxes.empty());
}

TEST(Samplers, ZonesPointReportsTheInnermostZoneHoldingIt)
{
    // Along the axis the zones span 0 to 10, 2 to 6 and 3 to 4, so here the higher index is the
    // inner zone. A point inside zone 2 lies in all three and must be reported as 2, which the
    // loop checks by testing the zones above the reported one.
    TLightSource source = Zones({Zone(0, 10, 4, 1), Zone(2, 4, 2, 3), Zone(3, 1, 1, 5)});
    source.Prepare();
    ResetRandomForTest();
    std::vector<int> counts(3);
    for (int i = 0; i < 5000; ++i) {
        Vector p;
        int zone = -2;
        ASSERT_TRUE(source.SampleZonesPoint(p, zone));
        ASSERT_GE(zone, 0);  // every point lies in zone 0 at least
        EXPECT_TRUE(source.Zones.data[zone].Inside(p.data[0], p.data[1], p.data[2]));
        for (int k = zone + 1; k < 3; ++k)
            EXPECT_FALSE(source.Zones.data[k].Inside(p.data[0], p.data[1], p.data[2]));
        ++counts[zone];
    }
    EXPECT_GT(counts[2], 0);
}

TEST(Directions, ConeOfCosineOneIsTheAxisAndMinusOneToOneTheSphere)
{
    // With both cosines 1 there is only one direction left, so the result is compared exactly and
    // not within a tolerance.
    const DPOINT3 axis = RandomDirectionInCone(1, 1);
    EXPECT_EQ(axis.x, 1.0);
    EXPECT_EQ(axis.y, 0.0);
    EXPECT_EQ(axis.z, 0.0);
    ResetRandomForTest();
    std::vector<double> xs, ys;
    double lowest = 1, highest = -1;
    for (int i = 0; i < Draws; ++i) {
        const DPOINT3 d = RandomDirectionInCone(-1, 1);
        ASSERT_NEAR(Norm(d), 1, 1e-12);
        xs.push_back(d.x), ys.push_back(d.y);
        lowest = std::min(lowest, d.x), highest = std::max(highest, d.x);
    }
    ExpectMean(xs, 0, "x");
    ExpectMean(ys, 0, "y");
    // On a uniform sphere x is spread evenly from -1 to 1, so about 0.0005 of the draws, or 100 of
    // 200000, lie beyond 0.999 at either end.
    EXPECT_LT(lowest, -0.999);
    EXPECT_GT(highest, 0.999);
}

TEST(Distributions, TrianglePointsAverageToTheCentroid)
{
    // The corners average to (5/3, 2, 2/3). Points that crowded towards one corner would pull the
    // mean away from it.
    TTriangle t = Triangle(V(1, 2, 3), V(4, -1, 2), V(0, 5, -3));
    t.Prepare();
    ResetRandomForTest(11);
    std::vector<double> coordinate[3];
    for (int i = 0; i < Draws; ++i) {
        const DPOINT3 p = t.RandomPoint();
        coordinate[0].push_back(p.x), coordinate[1].push_back(p.y), coordinate[2].push_back(p.z);
    }
    for (int k = 0; k < 3; ++k)
        ExpectMean(coordinate[k], (t.VertexA.data[k] + t.VertexB.data[k] + t.VertexC.data[k]) / 3, "coordinate");
}

TEST(Distributions, TriangleDirectionsAreLambertian)
{
    TTriangle t = Triangle(V(0, 0, 0), V(1, 2, 0), V(-1, 0, 3));
    t.Prepare();
    ResetRandomForTest(12);
    std::vector<double> cosines;
    for (int i = 0; i < Draws; ++i) {
        const DPOINT3 d = t.RandomDirection();
        ASSERT_NEAR(Norm(d), 1, 1e-12);
        // When the density follows the cosine to the normal, the mean cosine is 2/3; a uniform
        // hemisphere would give 1/2. The small negative allowance is for rounding in rays that
        // graze the surface.
        cosines.push_back(d.x * t.Normal.data[0] + d.y * t.Normal.data[1] + d.z * t.Normal.data[2]);
        ASSERT_GE(cosines.back(), -1e-12);
    }
    ExpectMean(cosines, 2.0 / 3, "cos theta");
}

TEST(Distributions, ZonePointsFillTheEllipsoidUniformly)
{
    const TLightSourceZone zone = Zone(2, 6, 3, 1);
    ResetRandomForTest(13);
    int within[2] = {};
    const double radii[2] = {0.5, 0.8};
    for (int i = 0; i < Draws; ++i) {
        const DPOINT3 p = zone.RandomPoint();
        // Maps the ellipsoid onto the unit sphere. For this zone x runs from 2 to 8 and y and z
        // from -1.5 to 1.5, and each becomes -1 to 1.
        const double t = 2 * (p.x - zone.Z) / zone.Az - 1, u = 2 * p.y / zone.Ay, v = 2 * p.z / zone.Ay;
        const double r = std::sqrt(t * t + u * u + v * v);
        ASSERT_LE(r, 1 + 1e-12);
        for (int k = 0; k < 2; ++k)
            within[k] += r <= radii[k];
    }
    for (int k = 0; k < 2; ++k) {
        // Uniform filling puts a share of r cubed within radius r: 0.125 for 0.5 and 0.512 for
        // 0.8. The tolerance is five binomial standard errors.
        const double p = std::pow(radii[k], 3);
        EXPECT_NEAR(within[k] / double(Draws), p, 5 * std::sqrt(p * (1 - p) / Draws)) << "r <= " << radii[k];
    }
}

TEST(Distributions, WeightedChoiceFollowsTheWeights)
{
    const Mem<TLightSourceZone> list = Weighted({1, 2, 0, 1});
    ResetRandomForTest(14);
    int counts[4] = {};
    for (int i = 0; i < Draws; ++i)
        ++counts[WeightedChoice(list, RandomDraw())];
    const double expected[4] = {0.25, 0.5, 0, 0.25};
    for (int k = 0; k < 4; ++k) {
        // For the element of zero weight p is 0 and the tolerance only 1e-12, so a single hit, 1 /
        // 200000, already fails.
        const double p = expected[k];
        EXPECT_NEAR(counts[k] / double(Draws), p, 5 * std::sqrt(p * (1 - p) / Draws) + 1e-12) << "element " << k;
    }
}

TEST(Determinism, TenRaysOfTheCubeAreTheGoldenList)
{
    BoxRecorder recorder;
    TLightSource cube;
    ASSERT_TRUE(cube.ImportDxf((std::filesystem::path(__FILE__).parent_path() / "data" / "cube.dxf").string()));
    cube.Type = 1;
    cube.Prepare();
    // The sequence is reset after Prepare(), so draws made while preparing cannot shift the list.
    // A change in the number or order of the draws per ray changes every line after it, and then
    // the golden text has to be made anew.
    ResetRandomForTest();
    std::string rays;
    for (int i = 0; i < 10; ++i) {
        DPOINT3 d, p;
        int object = -2;
        ASSERT_TRUE(cube.GenerateRay(d, p, object));
        char line[200];
        // The space flag leaves room for a sign before positive numbers, so the spaces are part of
        // the expected text.
        std::snprintf(line, sizeof line, "%d % .10f % .10f % .10f % .10f % .10f % .10f\n", object, d.x, d.y, d.z, p.x,
                      p.y, p.z);
        rays += line;
    }
    // object, direction, point; the front face x = 10 is object 1.
    EXPECT_EQ(rays, R"(1  0.5964258097  0.7851993787  0.1665478586  10.0000000000 -1.6087832270 -1.6484572893
0 -0.9746379461 -0.2129813314 -0.0687009936  0.0000000000 -3.0422376171  2.3274941252
0 -0.7512311743 -0.5913897921  0.2931037982  0.0000000000  0.5327005829 -0.5571153905
1  0.8742980652 -0.1912664695 -0.4461166112  10.0000000000  4.8065126499  3.1548509171
0 -0.0696134632 -0.2062746008 -0.9760147308  8.2103946043 -4.5953245643 -5.0000000000
0 -0.5991636615  0.1903893982  0.7776598124  2.6584673605 -3.1090731529  5.0000000000
0 -0.7784530381  0.3375738651  0.5292019965  8.5110019227  5.0000000000 -0.9971922971
0 -0.7045155139 -0.7007880239  0.1120447952  7.9268776513 -5.0000000000  1.7125461592
0  0.9019298948  0.4240460563 -0.0818987605  1.3126010926  5.0000000000  2.8676717429
0 -0.3084895845 -0.8034282755 -0.5092515904  6.9478438673 -5.0000000000  3.5848567156
)");
}

}  // namespace

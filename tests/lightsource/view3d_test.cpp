// The light source's 3D view, drawn off-screen: the solid's colours by
// temperature, its scale from the origin, the zone cloud under limits, and
// the sources it can show only the axes of.
#include <set>

#include "fixture.h"
#include "graphics/paint3d.h"
#include "lightsource/view3d.h"
#include "support/golden.h"
#include "window_fixture.h"

namespace {

using namespace lstest;

constexpr std::uint32_t Black = 0x000000, White = 0xFFFFFF;

struct Look {
    int lit = 0;    // pixels that are neither background nor axis
    int axis = 0;   // white pixels
    std::set<std::uint32_t> colours;
};

class View3D : public WindowTest {
protected:
    Look Draw(TLightSource& source)
    {
        TPaint3D* window = source.Show3D(host);
        EXPECT_NE(window, nullptr);
        Look look;
        if (!window)
            return look;
        const golden::Image image = golden::FromDib(*window->Image());
        for (std::uint32_t p : image.pixels) {
            if (p == White)
                ++look.axis;
            else if (p != Black) {
                ++look.lit;
                look.colours.insert(p);
            }
        }
        delete window;
        return look;
    }
};

TTriangle Face(double x, double y0, double z0, int object)
{
    TTriangle t;
    t.ObjectIndex = object;
    t.VertexA = V(x, y0, z0);
    t.VertexB = V(x, y0 + 10, z0);
    t.VertexC = V(x, y0, z0 + 10);
    return t;
}

// Two faces side by side, one per object, shifted along the axis by x.
TLightSource TwoObjects(float t0, float t1, double x = 0)
{
    TLightSource source;
    source.Type = 1;
    for (float t : {t0, t1}) {
        source.ObjectNames.Add("part");
        source.Temperatures.Add(t);
    }
    source.Triangles.Add(Face(x, 0, 0, 0));
    source.Triangles.Add(Face(x, -10, -10, 1));
    return source;
}

TEST_F(View3D, ObjectsShareAColourExactlyWhenTheirTemperaturesAreEqual)
{
    const Mem<int> index = ObjectColorIndices(TwoObjects(300, 300.5f).Temperatures);
    EXPECT_EQ(index.data[1], 1);
    Mem<float> three(3, 1);
    three.data[0] = 300, three.data[1] = 300.5f, three.data[2] = 300;
    EXPECT_EQ(ObjectColorIndices(three).data[2], 0);

    TLightSource same = TwoObjects(300, 300), different = TwoObjects(300, 300.5f);
    const Look one = Draw(same), two = Draw(different);
    ASSERT_GT(one.lit, 0);
    EXPECT_EQ(one.colours.size(), 1u);
    EXPECT_EQ(two.colours.size(), 2u);
    EXPECT_GT(one.axis, 0);
}

TEST_F(View3D, ASourceFarFromTheOriginIsDrawnSmaller)
{
    TLightSource near = TwoObjects(300, 300), far = TwoObjects(300, 300, 100);
    const Look a = Draw(near), b = Draw(far);
    EXPECT_GT(b.lit, 0);
    EXPECT_LT(b.lit * 4, a.lit);
}

TEST_F(View3D, ZonePointsKeepToTheLimits)
{
    TLightSource free = Zones({Zone(0, 10, 6, 1), Zone(2, 6, 3, 2)});
    TLightSource limited = free;
    TLimitLoc nearAxis;
    nearAxis.Min = 0, nearAxis.Max = 1;
    for (int i = 0; i < LimitAxisDistance; ++i)
        limited.LocationLimits.Add(TLimitLoc{0, 0, 0});
    limited.LocationLimits.Add(nearAxis);
    const Look a = Draw(free), b = Draw(limited);
    EXPECT_GE(a.colours.size(), 2u);  // two zones, two colours
    EXPECT_GT(b.lit, 0);
    EXPECT_LT(b.lit * 2, a.lit);
    EXPECT_TRUE(Boxes.empty());
}

TEST_F(View3D, ZoneColoursRunFromRedToWhiteBeyondTheTable)
{
    EXPECT_EQ(ZoneColor(0), RGB(255, 0, 0));
    EXPECT_EQ(ZoneColor(13), RGB(0, 0, 255));
    EXPECT_EQ(ZoneColor(21), RGB(255, 255, 255));
    EXPECT_EQ(ZoneColor(40), RGB(255, 255, 255));
}

// Nothing to scale by: a solid without triangles, zones whose outer zone has
// no length; nothing to draw: no zones (said), limits that refuse all (said).
TEST_F(View3D, SourcesWithoutExtentShowOnlyTheAxes)
{
    TLightSource empty;
    empty.Type = 1;
    TLightSource flat = Zones({Zone(0, 0, 4, 1)});
    TLightSource none = Zones({});
    TLightSource refused = Zones({Zone(0, 10, 4, 1)});
    refused.LocationLimits.Add(TLimitLoc{0, 100, 200});
    for (TLightSource* source : {&empty, &flat}) {
        const Look look = Draw(*source);
        EXPECT_EQ(look.lit, 0);
        EXPECT_GT(look.axis, 0);
    }
    EXPECT_TRUE(Boxes.empty());
    const Look nothing = Draw(none);
    EXPECT_EQ(nothing.lit + nothing.axis, 0);
    EXPECT_EQ(Boxes, std::vector<std::string>{"Quantity zones equal zerro!!"});
    Boxes.clear();
    EXPECT_EQ(Draw(refused).lit, 0);
    EXPECT_EQ(Boxes, std::vector<std::string>{"Incorrect limitations!!"});
}

}  // namespace

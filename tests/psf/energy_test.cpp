// The energy-concentration curve from the summed-area table.

#include <cmath>
#include <functional>
#include <vector>

#include "fixture.h"
#include "psf/energy.h"

namespace {

// Fills the image column by column, with the element of row r and column c at r + c * n, the
// layout the peak's x (row) and y (column) are checked against.
Mem<float> Image(int n, const std::function<double(int, int)>& value)
{
    Mem<float> image(n, n);
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < n; ++r)
            image.data[r + c * n] = static_cast<float>(value(r, c));
    return image;
}

struct Curve {
    DPOINT3 peak;
    Mem<float> table;
    Mem<DPOINT3> curve;
};

// The order matters: the first call fills the peak and the table, and the second reads both to
// make the curve.
Curve Concentrate(const Mem<float>& image)
{
    Curve c;
    BuildCumulativePSF(c.peak, image, c.table);
    ComputeEnergyConcentration(c.table, c.peak, c.curve);
    return c;
}

TEST(EnergyConcentration, AllLightInOnePixel)
{
    const Curve c = Concentrate(Image(16, [](int r, int c) { return r == 5 && c == 11 ? 3.0 : 0.0; }));
    EXPECT_EQ(c.peak.x, 5);
    EXPECT_EQ(c.peak.y, 11);
    EXPECT_EQ(c.peak.z, 3);
    // A 16 x 16 image gives 16 / 2 = 8 window sizes. Even the smallest window holds the lit pixel,
    // so the fraction is 1 from the start.
    ASSERT_EQ(c.curve.rows, 8);
    for (int s = 0; s < 8; ++s) {
        EXPECT_EQ(c.curve.data[s].x, 5) << s;
        EXPECT_EQ(c.curve.data[s].y, 11) << s;
        EXPECT_DOUBLE_EQ(c.curve.data[s].z, 1) << s;
    }
}

TEST(EnergyConcentration, UniformImage)
{
    const int n = 11;
    const Curve c = Concentrate(Image(n, [](int, int) { return 1.0; }));
    // The last table element is the sum of the whole image, here 11 * 11 = 121.
    EXPECT_EQ(c.table.data[n * n - 1], n * n);
    EXPECT_EQ(c.curve.data[0].x, 0);
    EXPECT_EQ(c.curve.data[0].y, 0);
    EXPECT_DOUBLE_EQ(c.curve.data[0].z, 1.0 / (n * n));
    ASSERT_EQ(c.curve.rows, n / 2);
    // A window of half-width s has (2s + 1)^2 pixels, so s = 1 gives 9 / 121. The full count is
    // expected although the peak is in the corner (0, 0), so the window must move inward rather
    // than be cut off at the edge.
    for (int s = 1; s < n / 2; ++s)
        EXPECT_DOUBLE_EQ(c.curve.data[s].z, (2.0 * s + 1) * (2 * s + 1) / (n * n)) << s;
}

// In a product of a row and a column function, the sum over a window is the product of two
// one-dimensional sums, which gives the expected fraction without a table.
TEST(EnergyConcentration, SeparableGaussianGivesTheProductOfItsSums)
{
    const int n = 32, r0 = 13, c0 = 18;
    const auto g = [](int d) { return std::exp(-d * d / 8.0); };
    const Curve c = Concentrate(Image(n, [&](int r, int c) { return g(r - r0) * g(c - c0); }));
    double rows = 0, cols = 0;
    for (int i = 0; i < n; ++i) {
        rows += g(i - r0);
        cols += g(i - c0);
    }
    for (int s = 0; s < n / 2; ++s) {
        double inRows = 0, inCols = 0;
        for (int d = -s; d <= s; ++d) {
            // Rows and columns outside the image add nothing: with c0 = 18 and s = 14 the window
            // would reach column 32, one past the last.
            inRows += r0 + d >= 0 && r0 + d < n ? g(d) : 0;
            inCols += c0 + d >= 0 && c0 + d < n ? g(d) : 0;
        }
        // Further out the tails are below the table's float rounding.
        if (s <= 8) {
            EXPECT_EQ(c.curve.data[s].x, r0) << s;
            EXPECT_EQ(c.curve.data[s].y, c0) << s;
        }
        EXPECT_NEAR(c.curve.data[s].z, inRows / rows * (inCols / cols), 1e-5) << s;
    }
}

TEST(EnergyConcentration, TiesGoToTheFirstInColumnScan)
{
    // The two equal pixels lie at 6 + 2 * 8 = 22 and 1 + 5 * 8 = 41, so the scan meets (6, 2)
    // first although its row is higher.
    const Curve c = Concentrate(Image(8, [](int r, int c) { return (r == 6 && c == 2) || (r == 1 && c == 5) ? 1.0 : 0.0; }));
    EXPECT_EQ(c.peak.x, 6);
    EXPECT_EQ(c.peak.y, 2);
}

TEST(EnergyConcentration, NoLightOrNoImage)
{
    psftest::BoxRecorder boxes;
    Curve c;
    // The curve starts with known contents, so the checks below can show that a dark image leaves
    // the old curve untouched and only warns.
    c.curve = Mem<DPOINT3>(2, 1);
    c.curve.data[1] = {1, 2, 3};
    BuildCumulativePSF(c.peak, Image(8, [](int, int) { return 0.0; }), c.table);
    EXPECT_EQ(c.peak.z, 0);
    ComputeEnergyConcentration(c.table, c.peak, c.curve);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0], "Warning|Not enough information|" + std::to_string(MB_OK | MB_ICONEXCLAMATION));
    EXPECT_EQ(c.curve.rows, 2);
    EXPECT_EQ(c.curve.data[1].z, 3);

    // A single pixel gives 1 / 2 = 0 window sizes, and a 4 x 3 image is not square. Both empty the
    // old curve, unlike the dark image.
    for (const Mem<float>& image : {Image(1, [](int, int) { return 1.0; }), Mem<float>(4, 3)}) {
        Curve one;
        one.curve = Mem<DPOINT3>(2, 1);
        BuildCumulativePSF(one.peak, image, one.table);
        ComputeEnergyConcentration(one.table, one.peak, one.curve);
        EXPECT_EQ(one.curve.rows * one.curve.cols, 0);
    }
    // The count is still the one from the dark image: the two cases above show no message.
    EXPECT_EQ(boxes.boxes.size(), 1u);
}

}  // namespace

// Compact number text: the fixed and exponent forms, rounding, the zero and
// infinity texts, the out index, and buffers that cannot overrun.
#include "graphics/number_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/numfmt.h"
#include "graphics/surface_plot.h"

namespace {

// Checks number formatting row by row: each row gives a value, a width and a number of digits with
// the exact text expected, and the buffer and static forms must agree on it. Further tests cut
// long texts to small buffers.
struct Case {
    double value;
    int width, digits;
    const char* text;
    // Index of the last character, so "3.142" gives 4. For the infinity texts it is the length
    // instead: 8 for "Infinity" and 3 for "Inf".
    int out;
};

TEST(NumberText, TableOfTexts)
{
    // An exponent follows the mantissa as a bare sign and digits, so "1.5+10" is 1.5e10. A leading
    // zero is dropped (".05"), as are trailing zeros, and rounding may add a digit: 9.9996 becomes
    // "10".
    const Case cases[] = {
        {0, 8, 3, "0", 0},
        {1e-9, 8, 3, "0", 0},
        {-0.0, 8, 3, "0", 0},
        {3.14159265, 8, 3, "3.142", 4},
        {-3.5, 8, 3, "-3.5", 3},
        {3.0, 8, 3, "3", 0},
        {9.9996, 8, 3, "10", 1},
        {1234.5678, 8, 3, "1234.568", 7},
        {123456789, 8, 3, "123456789", 8},
        {1.5e10, 8, 3, "1.5+10", 5},
        {12345678901.0, 8, 3, "1.234+10", 7},
        {0.05, 8, 3, ".05", 2},
        {0.0012, 8, 3, ".0012", 4},
        {-0.25, 8, 3, "-.25", 3},
        {0.00099, 8, 3, "9.9-4", 4},
        {0.001, 8, 3, "1-3", 2},
        {9.9999e9, 8, 3, "1+10", 3},
        {1e15, 8, 3, "Infinity", 8},
        {-2e15, 8, 3, "Infinity", 8},
        {1234.5678, 6, 2, "1234.57", 6},
        {123456789, 6, 2, "1.23+8", 5},
        {0.999, 6, 2, "1", 0},
        {1e15, 6, 2, "Inf", 3},
        {0.1, 8, 3, ".1", 1},
        {0.0999, 8, 2, ".1", 1},
    };
    for (const Case& c : cases) {
        char buffer[kNumberTextSize];
        // -1 is no valid index, so an out value that was never written would fail the check.
        int out = -1;
        // The last argument is the zero limit: 1e-9 lies below 1e-8 and gives "0".
        EXPECT_STREQ(FormatNumber(c.value, buffer, c.width, c.digits, &out, 1e-8), c.text) << c.value;
        EXPECT_EQ(out, c.out) << c.value;
        EXPECT_STREQ(FormatNumberStatic(c.value, c.width, c.digits, 1e-8), c.text) << c.value;
    }
}

TEST(NumberText, PowerOfTenIsCores)
{
    EXPECT_DOUBLE_EQ(PowerOfTen(-3), 0.001);
    EXPECT_EQ(PowerOfTen(0), 1.0);
    EXPECT_EQ(PowerOfTen(4), 10000.0);
}

// Wide texts are clamped to the static buffer; sized buffers and the plot
// label's 20 characters are cut, never overrun (the sanitizers watch).
TEST(NumberText, WideTextsStayInTheirBuffers)
{
    const std::string wide = FormatNumberStatic(-1.0 / 3, 200, 200, 1e-300);
    EXPECT_LE(wide.size(), 121u);
    EXPECT_EQ(wide.substr(0, 4), "-.33");

    char small[6];
    int out = -1;
    // Six bytes hold five characters and the terminator, so "1234.568" is cut to "1234." and out
    // names the last character kept, 4 instead of 7.
    EXPECT_STREQ(FormatNumber(1234.5678, small, sizeof small, 8, 3, &out, 1e-8), "1234.");
    EXPECT_EQ(out, 4);
    EXPECT_STREQ(FormatNumber(3.5, small, sizeof small, 8, 3, &out, 1e-8), "3.5");
    EXPECT_EQ(out, 2);

    char label[20];
    const std::string full = FormatPlotValue(-1.0 / 3e7, 30, 30);
    // The full text must be longer than the 19 characters that fit in label, or the next check
    // would not show a cut.
    ASSERT_GT(full.size(), 19u);
    EXPECT_EQ(FormatPlotValue(-1.0 / 3e7, 30, 30, label), full.substr(0, 19));
    EXPECT_EQ(FormatPlotValue(2.5, 5, 2), "2.5");
}

}  // namespace

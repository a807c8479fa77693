/*
 * Checks the conversion of numbers to compact text and back. One table of values and expected
 * texts drives both FormatDouble, which returns the text, and FormatDoubleInto, which fills the
 * caller's buffer and reports a length. Two sweeps over random and extreme arguments then check
 * the length limit, and the random one also reads suitable texts back with TextToDouble. The table
 * and the reading checks are plain functions, so the last test can run them again while a
 * DecimalCommaLocale object exists.
 */
#include "core/numfmt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "support/decimal_comma.h"

namespace {

// The text must fit the field by giving up decimals: 1234567.89 at width 8 becomes "1234568",
// since "1234567.9" would already take nine characters.
struct FormatCase {
    double value;
    int width;
    const char* text;
};

// Width 8, precision 3 and zero threshold 1e-8 unless the case says otherwise.
const FormatCase kFormatCases[] = {
    {1234.5678, 8, "1234.568"},
    {2.5, 8, "2.5"},
    {2.0, 8, "2"},
    {100, 8, "100"},
    {0.5, 8, ".5"},
    {-0.05, 8, "-.05"},
    {0.0123, 8, ".0123"},
    {0.0005, 8, "5-4"},
    {1.5e-5, 8, "1.5-5"},
    {1234567.89, 8, "1234568"},
    {123456789012, 8, "1.234+11"},
    {1e-9, 8, "0"},
    {-1e-9, 8, "0"},
    {2e14, 8, "Infinity"},
    {-2e14, 8, "Infinity"},
    {2e14, 5, "Inf"},
    {12345.678, 6, "12346"},
    {4.56e-7, 9, "4.56-7"},
    {0.001, 8, "1-3"},
    {-123456789, 8, "-1.235+8"},
    {1e5, 4, "1+5"},
    {0.99996, 8, "1"},
    {-0.99996, 8, "-1"},
    {9.9996, 8, "10"},
    {0.0, 8, "0"},
    {std::numeric_limits<double>::infinity(), 8, "Infinity"},
};

void ExpectFormatTable()
{
    for (const auto& c : kFormatCases) {
        EXPECT_STREQ(FormatDouble(c.value, c.width, 3, 1e-8), c.text) << c.value << " width " << c.width;
        char buffer[128];
        // Starts at -1, which no text length can equal, so a call that leaves the length unset
        // fails the check below.
        int length = -1;
        // Compares addresses, not text: the function must return the very buffer it was given.
        EXPECT_EQ(FormatDoubleInto(c.value, buffer, c.width, 3, &length, 1e-8), buffer);
        EXPECT_STREQ(buffer, c.text);
        EXPECT_EQ(length, static_cast<int>(std::strlen(c.text)));
    }
}

TEST(FormatDouble, Table) { ExpectFormatTable(); }

TEST(FormatDouble, NaNAndZeroThreshold)
{
    EXPECT_STREQ(FormatDouble(std::nan(""), 8, 3, 1e-8), "NaN");
    EXPECT_STREQ(FormatDouble(-std::nan(""), 8, 3, 1e-8), "NaN");
    EXPECT_STREQ(FormatDouble(0.0, 8, 3, 0.0), "0");
    // The last argument is the zero threshold: 5e-13 lies below 1e-12 and gives "0", while 5e-12
    // lies above it and keeps its digit.
    EXPECT_STREQ(FormatDouble(5e-13, 8, 3, 1e-12), "0");
    EXPECT_STREQ(FormatDouble(5e-12, 8, 3, 1e-12), "5-12");
}

TEST(FormatDouble, RoundingCarriesOverNinesAndThePoint)
{
    // A digit that comes out as 10 raises the digits to its left.
    EXPECT_STREQ(FormatDouble(0.0999999, 8, 2, 1e-8), ".1");
    EXPECT_STREQ(FormatDouble(0.00999999, 8, 2, 1e-8), ".01");
    EXPECT_STREQ(FormatDouble(-0.0995, 8, 1, 1e-8), "-.1");
    EXPECT_STREQ(FormatDouble(0.995, 8, 2, 1e-8), "1");
}

TEST(FormatDouble, DigitsTakesOnePrecisionOnly)
{
    char buffer[128];
    int length = 0;
    // The precision is not reduced until the text fits, as FormatDouble does for this value in the
    // table, so the buffer needs room beyond the width.
    FormatDoubleDigits(1234567.89, buffer, 8, 3, &length, 1e-8);
    EXPECT_STREQ(buffer, "1234567.9");  // one character past the width
    EXPECT_EQ(length, 9);
    FormatDoubleDigits(2.5, buffer, 8, -2, &length, 1e-8);  // negative precision counts as 0
    EXPECT_STREQ(buffer, "3");
}

TEST(FormatDouble, WideFieldsAreClamped)
{
    const std::string wide = FormatDouble(1.0 / 3, 500, 1 << 30, 1e-8);
    EXPECT_EQ(wide, FormatDouble(1.0 / 3, 120, 1 << 30, 1e-8));
    EXPECT_EQ(wide.substr(0, 6), ".33333");
    EXPECT_STREQ(FormatDouble(-123.25, 1 << 30, 3, 1e-8), "-123.25");
}

// Whatever the arguments, the text stays within the documented length and
// reads back close to the value when it is a number.
TEST(FormatDouble, StaysInItsBufferAndReadsBack)
{
    std::mt19937 gen(5);
    std::uniform_real_distribution<double> mantissa(-10, 10);
    std::uniform_int_distribution<int> exponent(-20, 16), width(-3, 24), precision(-2, 12);
    for (int i = 0; i < 20000; ++i) {
        // Magnitudes run from below the 1e-15 threshold to about 1e17, so the sweep also meets
        // values written as "0" and as infinity.
        const double x = mantissa(gen) * std::pow(10.0, exponent(gen));
        const int w = width(gen), p = precision(gen);
        char buffer[128];
        int length = 0;
        FormatDoubleInto(x, buffer, w, p, &length, 1e-15);
        ASSERT_EQ(length, static_cast<int>(std::strlen(buffer)));
        ASSERT_LE(length, std::max(w, 6) + 2) << x << " " << w << " " << p << " " << buffer;
        // Reads back just the texts that should be numbers of the value's size: not cut to zero,
        // not replaced by the infinity word, and not longer than the field.
        if (w >= 8 && p >= 2 && std::fabs(x) > 1e-15 && std::fabs(x) <= 1e14 && length <= w) {
            const double back = TextToDouble(buffer);
            // Six percent leaves room for two significant digits: 1.05 written as 1.1 is off by
            // just under five percent.
            ASSERT_NEAR(back, x, std::fabs(x) * 0.06) << x << " " << w << " " << p << " " << buffer;
        }
    }
}

TEST(FormatDouble, ExtremeArgumentsStayInTheBuffer)
{
    const double values[] = {5e-324, -1e-310, 2.2250738585072014e-308, 1e-300, 9.99999999999999e13, 1e14,
                             -std::numeric_limits<double>::max(), 0.1, 7.0};
    for (double x : values)
        for (int w : {-1000, 0, 1, 3, 7, 8, 20, 120, 130, 1 << 30})
            for (int p : {-5, 0, 3, 50, 1 << 30}) {
                char buffer[128];
                int length = 0;
                FormatDoubleInto(x, buffer, w, p, &length, 0.0);
                ASSERT_EQ(length, static_cast<int>(std::strlen(buffer)));
                // Widths count as 0 to 120 and at least 6 here, so the longest text allowed is 122
                // characters, which fits the buffer with its terminator.
                ASSERT_LE(length, std::max(std::clamp(w, 0, 120), 6) + 2) << x << " " << w << " " << p << " " << buffer;
            }
}

TEST(PowerOfTen, UsesPowersOfPointOneForNegativeExponents)
{
    EXPECT_EQ(PowerOfTen(0), 1.0);
    EXPECT_EQ(PowerOfTen(3), 1000.0);
    // 0.1 has no exact binary form, so its third power need not equal the literal 0.001; the exact
    // comparison fixes how the result is computed.
    EXPECT_EQ(PowerOfTen(-3), std::pow(0.1, 3));
}

TEST(IntToText, PlainDecimalText)
{
    EXPECT_STREQ(IntToText(0), "0");
    EXPECT_STREQ(IntToText(-42), "-42");
    EXPECT_STREQ(IntToText(-2147483647 - 1), "-2147483648");
}

TEST(IntToText, IntoBufferNeedsRoomForTheTerminator)
{
    char buffer[8];
    // The filler shows below that a refused call has not written a single byte.
    std::memset(buffer, 'x', sizeof buffer);
    int length = -1;
    IntToTextInto(12, buffer, 2, &length);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(std::string(buffer, sizeof buffer), std::string(8, 'x'));
    IntToTextInto(123, buffer, 2, &length);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(IntToTextInto(12, buffer, 3, &length), buffer);
    EXPECT_STREQ(buffer, "12");
    EXPECT_EQ(length, 2);
}

void ExpectTextToNumbers()
{
    EXPECT_DOUBLE_EQ(TextToDouble("1.5-5"), 1.5e-5);
    EXPECT_DOUBLE_EQ(TextToDouble("-1.23+8"), -1.23e8);
    EXPECT_EQ(TextToDouble(" 42 "), 42);
    EXPECT_EQ(TextToDouble("-7"), -7);
    EXPECT_EQ(TextToDouble("2.5e-3"), 2.5e-3);
    EXPECT_EQ(TextToDouble("1+2-3"), 1);  // both signs: nothing inserted
    EXPECT_EQ(TextToDouble(""), 0);
    EXPECT_EQ(TextToDouble("abc"), 0);
    EXPECT_EQ(TextToDouble("0x10"), 0);
    EXPECT_EQ(TextToInt("  -17x"), -17);
    EXPECT_EQ(TextToInt("+5"), 5);
    EXPECT_EQ(TextToInt("none"), 0);
}

TEST(TextToDouble, ReadsTheCompactExponent) { ExpectTextToNumbers(); }

TEST(DecimalCommaLocale, SameTexts)
{
    const DecimalCommaLocale comma;
    ASSERT_TRUE(comma.Require());
    ExpectFormatTable();
    ExpectTextToNumbers();
}

}  // namespace

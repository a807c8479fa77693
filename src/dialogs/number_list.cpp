/*
 * Turns typed text into numbers and numbers back into text. The parser makes a single pass in
 * which each step yields one value and moves on by at least one character, so it ends on any
 * input.
 */
#include "dialogs/number_list.h"

#include <cstdio>

#include "core/decimal.h"

namespace dialogs {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsSeparator(char c) { return c < '-' || c > '9' || c == '/'; }

}  // namespace

std::size_t ParseNumberList(std::string_view text, std::vector<double>& values, std::size_t max)
{
    values.clear();
    const std::string copy(text);  // the reader needs a terminated text
    const char* p = copy.c_str();
    const char* const end = p + copy.size();
    auto skipBlanks = [&] {
        while (p < end && IsBlank(*p))
            ++p;
    };
    // "30;-60" gives 30 and -60. "1,,2" gives 1, 0 and 2, while a separator at the very end adds
    // no value.
    while (true) {
        skipBlanks();
        if (p >= end)
            break;
        const char* const start = p;
        double sign = 1;
        if (*p == '-') {
            sign = -1;
            ++p;
            skipBlanks();
        }
        const char* after = p;
        const double value = p < end ? core::ReadDecimal(p, &after) : 0.0;
        p = after;
        // Numbers past max are still read, but dropped.
        if (values.size() < max)
            values.push_back(sign * value);
        skipBlanks();
        if (p < end && IsSeparator(*p))
            ++p;
        // A point that begins no number is neither read nor a separator.
        if (p == start)
            ++p;
    }
    return values.size();
}

std::string FormatNumberList(const double* values, int count, double scale)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        char number[32];
        // "%g" keeps six significant digits, so 12.345678 is written as 12.3457.
        std::snprintf(number, sizeof number, "%g", values[i] * scale);
        if (i > 0)
            text += ", ";
        text += number;
    }
    return text;
}

}  // namespace dialogs

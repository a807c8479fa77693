/*
 * Reads a number in two steps: a scan measures the unsigned decimal span, then std::from_chars
 * converts just that span, with the sign applied afterwards. A separate helper cuts doubles to
 * int.
 */
#include "core/decimal.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>

namespace core {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Length of the decimal number at s (no sign, no blanks), 0 when none.
size_t DecimalLength(const char* s)
{
    size_t i = 0, digits = 0;
    while (IsDigit(s[i])) ++i, ++digits;
    if (s[i] == '.') {
        ++i;
        while (IsDigit(s[i])) ++i, ++digits;
    }
    // Digits on either side of the point are enough: "5." and ".5" count, "." alone does not.
    if (digits == 0)
        return 0;
    if (s[i] == 'e' || s[i] == 'E') {
        size_t j = i + 1;
        if (s[j] == '+' || s[j] == '-') ++j;
        // Without a digit the exponent is not taken: "2e+" has length 1.
        if (IsDigit(s[j])) {
            while (IsDigit(s[j])) ++j;
            i = j;
        }
    }
    return i;
}

}  // namespace

double ReadDecimal(const char* text, const char** end)
{
    // Set first, so the early returns report nothing read, even after skipped blanks or a sign.
    if (end) *end = text;
    if (!text) return 0.0;
    const char* p = text;
    while (IsBlank(*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    const size_t length = DecimalLength(p);
    if (length == 0)
        return 0.0;
    double value = 0.0;
    const auto result = std::from_chars(p, p + length, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars leaves value untouched; tell overflow from underflow by
        // the exponent's sign, like strtod's HUGE_VAL / 0.
        const char* e = std::strpbrk(p, "eE");
        // strpbrk searches beyond the number, so an e past its length is ignored.
        const bool tiny = e && e < p + length && e[1] == '-';
        value = tiny ? 0.0 : HUGE_VAL;
    }
    if (end) *end = p + length;
    return negative ? -value : value;
}

int CutToInt(double value)
{
    if (std::isnan(value)) return 0;
    // Bounds come before the cast, which is undefined for values outside int.
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(value);
}

}  // namespace core

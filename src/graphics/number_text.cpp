/*
 * Wraps FormatDoubleDigits to produce label text and report where it ends; the sized and static
 * variants both go through the first function.
 */
#include "graphics/number_text.h"

#include <algorithm>
#include <cstring>

#include "core/numfmt.h"

char* FormatNumber(double value, char* buffer, int width, int digits, int* out, double zeroThreshold)
{
    int length = 0;
    FormatDoubleDigits(value, buffer, std::clamp(width, 0, 120), digits, &length, zeroThreshold);
    const bool infinite = std::strcmp(buffer, "Infinity") == 0 || std::strcmp(buffer, "Inf") == 0;
    if (out)
        *out = infinite ? length : length - 1;
    return buffer;
}

char* FormatNumber(double value, char* buffer, std::size_t size, int width, int digits, int* out,
                   double zeroThreshold)
{
    // The full text is built here first, so a small buffer only ever receives the part that fits.
    char text[kNumberTextSize];
    int last = 0;
    FormatNumber(value, text, width, digits, &last, zeroThreshold);
    if (size == 0)
        return buffer;
    const std::size_t n = std::min(std::strlen(text), size - 1);
    std::memcpy(buffer, text, n);
    buffer[n] = '\0';
    // A cut text reports its own last character: "1.5+10" in a buffer of 4 becomes "1.5" and gives
    // 2.
    if (out)
        *out = n < std::strlen(text) ? int(n) - 1 : last;
    return buffer;
}

const char* FormatNumberStatic(double value, int width, int digits, double zeroThreshold)
{
    static char text[kNumberTextSize];
    return FormatNumber(value, text, width, digits, nullptr, zeroThreshold);
}

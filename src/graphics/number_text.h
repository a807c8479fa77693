#pragma once
// Compact number text for labels where space is scarce: fixed point while
// the integer digits fit the width W, else a mantissa followed directly by
// the exponent's sign and digits (1.5+10); at most P digits after the point
// (significant digits below 1), no trailing zeros, no leading zero (.05),
// "0" at or below the zero threshold, "Infinity" (W >= 8) or "Inf" above
// 1e14. The decimal power is core's PowerOfTen (core/numfmt.h).

#include <cstddef>

// Smallest buffer that holds every text: W is clamped to 120.
constexpr std::size_t kNumberTextSize = 128;

// The text of value into buffer (kNumberTextSize characters); *out gets the
// position of the text's last character, or the length for "Infinity" and
// "Inf". Returns buffer.
char* FormatNumber(double value, char* buffer, int width, int digits, int* out, double zeroThreshold);
// The same into a buffer of size characters: the text is cut to size - 1
// characters and terminated (nothing is written when size is 0).
char* FormatNumber(double value, char* buffer, std::size_t size, int width, int digits, int* out,
                   double zeroThreshold);
// FormatNumber into one static buffer, overwritten by the next call.
const char* FormatNumberStatic(double value, int width, int digits, double zeroThreshold);

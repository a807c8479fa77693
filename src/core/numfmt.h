#pragma once
// Numbers as text for narrow fields, and back. The texts use '.' as the
// decimal point whatever the process locale is.
//
// FormatDouble writes fixed notation while it fits the width, otherwise a
// compact exponent form without the letter e: 1.234+11 for 1.234e11, 1.5-5
// for 1.5e-5. Magnitudes above 1e14 give "Infinity" (width >= 8) or "Inf",
// magnitudes not above the zero threshold "0", and NaN gives "NaN".

// 1 for a = 0, pow(10, a) for a > 0, pow(0.1, -a) for a < 0.
double PowerOfTen(int a);

// The text of x in at most `width` characters where possible: the precision
// (digits after the point) is lowered until the text fits; the text of
// precision 0 is returned even when it does not fit. The width is clamped to
// 0 .. 120 and a negative precision to 0. The text lives in a buffer of the
// formatter (one per thread), valid until its next call.
const char* FormatDouble(double x, int width, int precision, double zeroThreshold);

// FormatDouble's text copied into buffer, which must hold max(width, 6) + 3
// characters (128 always do); *length receives the text's length. Returns
// buffer.
char* FormatDoubleInto(double x, char* buffer, int width, int precision, int* length, double zeroThreshold);

// One attempt at exactly this precision (the text may be one character longer
// than the width, or two after a rounding carry); same buffer rule as
// FormatDoubleInto. Returns buffer.
char* FormatDoubleDigits(double x, char* buffer, int width, int precision, int* length, double zeroThreshold);

// Decimal text of v, in a buffer of the formatter (one per thread).
const char* IntToText(int v);

// Decimal text of v into buffer when it fits with its terminator (length + 1
// <= size); otherwise the buffer is left untouched and *length is 0.
char* IntToTextInto(int v, char* buffer, int size, int* length);

// Reads a number, also in the compact exponent form: without an 'e' or 'E'
// in the text, a single '+' or '-' after the first character starts the
// exponent. Blanks around the number are ignored; no number reads 0.
double TextToDouble(const char* text);

// Leading blanks, an optional sign and decimal digits; 0 when there are none.
long TextToInt(const char* text);

#pragma once
// The program's one text-to-number conversion: the longest leading decimal
// number of a text (blanks, sign, digits, point, digits, exponent), read in
// the C locale whatever the user's locale is. Hexadecimal numbers, "inf" and
// "nan" are not decimal numbers and read as 0.

namespace core {

// Reads the longest leading decimal number of text; 0 when there is none.
// When end is given it receives the first character after the number (text
// itself when nothing was read). Out-of-range values give +-HUGE_VAL or 0,
// as the standard conversion does.
double ReadDecimal(const char* text, const char** end = nullptr);

// The double cut toward zero, saturated to the int range; NaN gives 0.
int CutToInt(double value);

}  // namespace core

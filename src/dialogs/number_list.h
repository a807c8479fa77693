#pragma once
// The list of numbers a user types into one field ("0, 5, 10", "30;-60"):
// read into values and written back.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace dialogs {

// Reads the numbers of text into values (replaced), at most max of them,
// and returns their count. Each step skips blanks and a '-' with the blanks
// behind it (the sign), reads the longest decimal number there (0 when none
// begins there), then skips blanks and one separator: a character below
// '-', above '9', or '/'. A separator or letter where a number should begin
// so gives a 0; a step that advances over nothing skips one character.
std::size_t ParseNumberList(std::string_view text, std::vector<double>& values, std::size_t max = 20);

// Each value times scale as "%g", joined by ", ".
std::string FormatNumberList(const double* values, int count, double scale);

}  // namespace dialogs

// Windows-1251 text without regard to case: the lower-case table by which
// sorted list and combo boxes order their items and the core folds names.
#pragma once

#include <array>
#include <string_view>

namespace plat {

// Each byte's small letter: the capitals of ASCII and of the code page's
// Cyrillic letters (А-Я, Ё, and the Ukrainian, Belarusian and Serbian ones
// outside that block) map to their small letters, every other byte to itself.
const std::array<unsigned char, 256>& Cp1251LowerTable();

// Negative, zero or positive as a sorts before, with or after b: bytes
// compared after lower-casing, a text before the longer texts it begins.
int CompareNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);

}  // namespace plat

/*
 * Folds case one byte at a time through a 256-entry table that is built on first use and then
 * shared. CompareNoCase looks up both texts in it, and StartsWithNoCase cuts the text to the
 * prefix's length and leaves the rest to CompareNoCase.
 */
#include "platform/gdi/textcase.h"

#include <QChar>

#include <algorithm>

#include "platform/gdi/gdi.h"

namespace plat {

namespace {

// From the code page's Unicode chart and Unicode's own case mapping, so the
// table cannot disagree with what the screen shows.
std::array<unsigned char, 256> MakeLowerTable() {
  std::array<unsigned char, 256> table{};
  std::array<char32_t, 256> unicode{};
  for (int b = 0; b < 256; ++b) {
    table[b] = static_cast<unsigned char>(b);
    unicode[b] = Cp1251ToUnicode(static_cast<unsigned char>(b));
  }
  for (int b = 0; b < 256; ++b) {
    char32_t lower = QChar::toLower(unicode[b]);
    // A capital whose small letter is not in the code page keeps the mapping to itself from the
    // first loop.
    if (lower == unicode[b]) continue;
    for (int small = 0; small < 256; ++small)
      if (unicode[small] == lower) table[b] = static_cast<unsigned char>(small);
  }
  return table;
}

}  // namespace

const std::array<unsigned char, 256>& Cp1251LowerTable() {
  static const std::array<unsigned char, 256> table = MakeLowerTable();
  return table;
}

int CompareNoCase(std::string_view a, std::string_view b) {
  const auto& lower = Cp1251LowerTable();
  std::size_t n = std::min(a.size(), b.size());
  // The casts keep bytes from 0x80 up from becoming negative indexes where char is signed. The
  // order is that of the folded bytes: 'B' against 'a' gives 98 - 97 = 1.
  for (std::size_t i = 0; i < n; ++i)
    if (int d = int(lower[static_cast<unsigned char>(a[i])]) - int(lower[static_cast<unsigned char>(b[i])]))
      return d;
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && CompareNoCase(text.substr(0, prefix.size()), prefix) == 0;
}

}  // namespace plat

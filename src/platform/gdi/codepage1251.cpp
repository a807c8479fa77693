// Program text at the drawing boundary: UTF-8 when the string is plainly
// UTF-8 (file names in captions), otherwise Windows-1251.
#include "platform/gdi/text_internal.h"

namespace {
// Unicode of the bytes 0x80..0xBF of Windows-1251 (0xC0..0xFF are U+0410..U+044F).
const char16_t kHigh[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409,
    0x2039, 0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0,
    0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB,
    0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6,
    0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

// Length of the UTF-8 sequence at s (0 when invalid), its code point in *cp.
int Utf8Sequence(const unsigned char* s, int left, char32_t* cp) {
  unsigned char c = s[0];
  int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
  if (n == 0 || n > left) return 0;
  char32_t v = n == 1 ? c : c & (0x7F >> n);
  for (int i = 1; i < n; ++i) {
    if ((s[i] & 0xC0) != 0x80) return 0;
    v = (v << 6) | (s[i] & 0x3F);
  }
  static const char32_t minimum[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (v < minimum[n] || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
  *cp = v;
  return n;
}
}  // namespace

std::uint32_t plat::Cp1251ToUnicode(unsigned char b) {
  if (b < 0x80) return b;
  if (b >= 0xC0) return 0x0410 + (b - 0xC0);
  return kHigh[b - 0x80];
}

namespace plat::gdi {

bool IsUtf8Text(const char* text, int count) {
  auto* s = reinterpret_cast<const unsigned char*>(text);
  bool multibyte = false;
  for (int i = 0; i < count;) {
    char32_t cp;
    int n = Utf8Sequence(s + i, count - i, &cp);
    if (n == 0) return false;
    multibyte |= n > 1;
    i += n;
  }
  return multibyte;
}

std::u32string DecodeText(const char* text, int count, bool utf8) {
  std::u32string out;
  auto* s = reinterpret_cast<const unsigned char*>(text);
  for (int i = 0; i < count;) {
    char32_t cp = 0;
    int n = utf8 ? Utf8Sequence(s + i, count - i, &cp) : 0;
    if (n == 0) {
      cp = Cp1251ToUnicode(s[i]);
      n = 1;
    }
    out.push_back(cp);
    i += n;
  }
  return out;
}

}  // namespace plat::gdi

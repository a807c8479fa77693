// Texts of scripts: escapes, and UTF-8 to Windows-1251 through iconv.
#include <iconv.h>

#include <cerrno>
#include <cstdio>

#include "rescomp.h"

namespace rescomp {

namespace {

// Returns 0 to 15, or -1 for any other character, which lets the caller use -1 for a missing digit
// as well.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Splits the text at its \xNN escapes: plain runs go through convert, the
// escaped bytes are taken as they are.
template <class Convert>
bool Unescape(std::string_view in, std::string* out, std::string* error, Convert convert) {
  // Holds plain text not yet converted. Simple escapes such as \n join it too; only \x forces it
  // out early.
  std::string run;
  out->clear();
  auto flush = [&] {
    if (!convert(run, out, error)) return false;
    run.clear();
    return true;
  };
  for (std::size_t i = 0; i < in.size(); ++i) {
    char c = in[i];
    if (c != '\\') {
      run += c;
      continue;
    }
    // Steps onto the character after the backslash, so an escaped backslash or quote is not read a
    // second time.
    if (++i == in.size()) {
      *error = "a text ends in a lone backslash";
      return false;
    }
    switch (in[i]) {
      case 'n':
        run += '\n';
        break;
      case 't':
        run += '\t';
        break;
      case 'b':
        run += '\b';
        break;
      case '"':
        run += '"';
        break;
      case '\\':
        run += '\\';
        break;
      case 'x': {
        int hi = i + 1 < in.size() ? HexDigit(in[i + 1]) : -1;
        int lo = i + 2 < in.size() ? HexDigit(in[i + 2]) : -1;
        if (hi < 0 || lo < 0) {
          *error = "\\x needs two hexadecimal digits";
          return false;
        }
        // The pending run must go out first, or the raw byte would land ahead of the text before
        // it. Exactly two digits are taken: "a\x414" yields "a", the byte 0x41, then "4".
        if (!flush()) return false;
        *out += char(hi * 16 + lo);
        i += 2;
        break;
      }
      default:
        *error = std::string("unknown escape \\") + in[i];
        return false;
    }
  }
  if (!flush()) return false;
  // Checked on the finished bytes, so it also catches a zero written as \x00. On any failure *out
  // may hold part of the text.
  if (out->find('\0') != std::string::npos) {
    *error = "a text cannot hold the character 0";
    return false;
  }
  return true;
}

// The UTF-8 sequence starting at s[i], for messages.
std::string SequenceAt(const std::string& s, std::size_t i) {
  std::size_t n = 1;
  while (i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80) ++n;
  return s.substr(i, n);
}

// The length a UTF-8 lead byte announces; 0 for a byte that cannot lead.
std::size_t SequenceLength(char lead) {
  // Plain char may be signed, which would make lead bytes negative and break the comparisons.
  const auto c = static_cast<unsigned char>(lead);
  return c < 0x80                 ? 1
         : c >= 0xC2 && c <= 0xDF ? 2
         : c >= 0xE0 && c <= 0xEF ? 3
         : c >= 0xF0 && c <= 0xF4 ? 4
                                  : 0;
}

bool ToCp1251(const std::string& utf8, std::string* out, std::string* error) {
  // Back-to-back \x escapes flush empty runs, which need no converter.
  if (utf8.empty()) return true;
  iconv_t cd = iconv_open("CP1251", "UTF-8");
  if (cd == iconv_t(-1)) {
    *error = "the system has no UTF-8 to CP1251 conversion";
    return false;
  }
  // CP1251 uses one byte per character and UTF-8 at least one, so the input size is always enough.
  std::string buffer(utf8.size(), '\0');
  char* in = const_cast<char*>(utf8.data());
  std::size_t inLeft = utf8.size();
  char* dst = buffer.data();
  std::size_t outLeft = buffer.size();
  const std::size_t done = iconv(cd, &in, &inLeft, &dst, &outLeft);
  iconv_close(cd);
  if (done == std::size_t(-1)) {
    // iconv stops at the offending sequence, so the bytes left give its offset: 10 bytes with 4
    // left means offset 6.
    const std::size_t at = utf8.size() - inLeft;
    const std::string sequence = SequenceAt(utf8, at);
    if (errno == EILSEQ && sequence.size() == SequenceLength(utf8[at]))
      *error = "the character '" + sequence + "' is not in Windows-1251";
    else
      *error = "the text is not valid UTF-8";
    return false;
  }
  out->append(buffer.data(), buffer.size() - outLeft);
  return true;
}

// Stands in for ToCp1251 where the bytes should pass unconverted.
bool Keep(const std::string& run, std::string* out, std::string*) {
  *out += run;
  return true;
}

}  // namespace

bool DecodeText(std::string_view quoted, std::string* out, std::string* error) {
  return Unescape(quoted, out, error, ToCp1251);
}

bool DecodeEscapes(std::string_view quoted, std::string* out, std::string* error) {
  return Unescape(quoted, out, error, Keep);
}

}  // namespace rescomp

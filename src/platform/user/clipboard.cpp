/*
 * Carries text between the program's Windows-1251 with CR LF and a UTF-8 clipboard with LF. The
 * public calls convert and then go through ClipboardUtf8 and SetClipboardUtf8, which pick Qt's
 * clipboard or the local string on each call. Text put into the local string therefore does not
 * move over if an application is created later.
 */
#include "platform/user/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

#include <unordered_map>

#include "platform/gdi/gdi.h"
#include "platform/gdi/text_internal.h"

namespace {

// Picks one to four bytes by the size of c. U+0416 takes two: 0xC0 | 0x10 is D0, 0x80 | 0x16 is
// 96.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

char Cp1251Byte(char32_t c) {
  // The reverse table is built once, on first use, from the forward conversion, so the two
  // directions cannot drift apart.
  static const std::unordered_map<char32_t, char> table = [] {
    std::unordered_map<char32_t, char> t;
    for (int b = 0x80; b < 0x100; ++b) {
      char32_t u = plat::Cp1251ToUnicode(static_cast<unsigned char>(b));
      // U+FFFD marks a byte without a character; leaving it out makes that character come back as
      // '?'.
      if (u != 0xFFFD) t.emplace(u, char(b));
    }
    return t;
  }();
  if (c < 0x80) return char(c);
  auto it = table.find(c);
  return it == table.end() ? '?' : it->second;
}

// The stand-in when there is no desktop clipboard: UTF-8, as Qt's would hold.
std::string& LocalClipboard() {
  static std::string text;
  return text;
}

QClipboard* Desktop() {
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard()
                                                                      : nullptr;
}

}  // namespace

namespace plat {

std::string Cp1251ToUtf8Lines(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only a CR directly before LF is dropped; a lone CR, even at the end, is kept.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    AppendUtf8(out, Cp1251ToUnicode(static_cast<unsigned char>(text[i])));
  }
  return out;
}

std::string Utf8ToCp1251Lines(std::string_view text) {
  std::u32string chars = gdi::DecodeText(text.data(), int(text.size()), true);
  std::string out;
  out.reserve(chars.size());
  for (std::size_t i = 0; i < chars.size(); ++i) {
    // Dropping the CR here lets the next step add it for each LF, so "a\nb" and "a\r\nb" both give
    // "a\r\nb" with no doubled CR.
    if (chars[i] == U'\r' && i + 1 < chars.size() && chars[i + 1] == U'\n') continue;
    if (chars[i] == U'\n') out += '\r';
    out += Cp1251Byte(chars[i]);
  }
  return out;
}

void SetClipboardText(std::string_view cp1251) { test::SetClipboardUtf8(Cp1251ToUtf8Lines(cp1251)); }

std::string GetClipboardText() { return Utf8ToCp1251Lines(test::ClipboardUtf8()); }

bool ClipboardHasText() { return !test::ClipboardUtf8().empty(); }

}  // namespace plat

namespace plat::test {

std::string ClipboardUtf8() {
  if (QClipboard* c = Desktop()) return c->text().toStdString();
  return LocalClipboard();
}

void SetClipboardUtf8(std::string_view utf8) {
  if (QClipboard* c = Desktop())
    c->setText(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
  else
    LocalClipboard() = utf8;
}

}  // namespace plat::test

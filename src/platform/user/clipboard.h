// The text clipboard. The program's text is Windows-1251 with CR LF line
// ends; the desktop's is UTF-8 with LF. Text is converted at this boundary;
// characters that Windows-1251 cannot hold become '?'. Without a widget
// application (headless runs) an in-process clipboard stands in.
#pragma once

#include <string>
#include <string_view>

namespace plat {

// Puts cp1251 text on the clipboard.
void SetClipboardText(std::string_view cp1251);
// The clipboard's text as cp1251 with CR LF; empty when it holds no text.
std::string GetClipboardText();
bool ClipboardHasText();

// The conversions of the boundary: CR LF becomes LF one way, LF (alone or
// after CR) becomes CR LF the other way.
std::string Cp1251ToUtf8Lines(std::string_view cp1251);
std::string Utf8ToCp1251Lines(std::string_view utf8);

}  // namespace plat

namespace plat::test {
// The clipboard as the desktop sees it (UTF-8, LF), for tests.
std::string ClipboardUtf8();
void SetClipboardUtf8(std::string_view utf8);
}  // namespace plat::test

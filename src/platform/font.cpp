// Fonts and text through Qt's font engine.
#include <cstring>

#include "platform/gdi_internal.h"

namespace plat::gdi {
struct FontEngineData {};
FontObj::FontObj() : Object(Kind::Font) {}
FontObj::~FontObj() = default;
}  // namespace plat::gdi

using namespace plat::gdi;

// Only stores the description in a registered object; a null description gives a null handle.
HFONT CreateFontIndirect(const LOGFONT* log) {
  if (!log) return nullptr;
  auto f = std::make_unique<FontObj>();
  f->log = *log;
  return static_cast<HFONT>(Register(std::move(f)));
}
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight,
                 DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                 DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                 DWORD pitchAndFamily, LPCSTR face) {
  // The flag and quality arguments are narrowed to the low byte that LOGFONT holds. The empty
  // braces zero the face name, which the copy below depends on.
  LOGFONT lf{height, width, escapement, orientation, weight, BYTE(italic), BYTE(underline),
             BYTE(strikeOut), BYTE(charSet), BYTE(outPrecision), BYTE(clipPrecision),
             BYTE(quality), BYTE(pitchAndFamily), {}};
  // Copies at most LF_FACESIZE - 1 characters, so the last byte stays zero and a long name is cut
  // but still terminated.
  if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirect(&lf);
}
BOOL TextOut(HDC, int, int, LPCSTR, int) { return FALSE; }
BOOL ExtTextOut(HDC, int, int, UINT, const RECT*, LPCSTR, UINT, const int*) { return FALSE; }
BOOL GetTextExtentPoint32(HDC, LPCSTR, int, SIZE*) { return FALSE; }
int GetTextFace(HDC, int, LPSTR) { return 0; }

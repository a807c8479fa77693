// Inside of the text code: decoding of program text and the font engine
// bridge shared by TextOut, DrawText and the recording DC.
#pragma once

#include <string>
#include <vector>

#include "platform/gdi/gdi_internal.h"

namespace plat::gdi {

// True when the whole string is valid UTF-8 and holds a multibyte sequence.
bool IsUtf8Text(const char* text, int count);
std::u32string DecodeText(const char* text, int count, bool utf8);
inline std::u32string DecodeText(const char* text, int count) {
  return DecodeText(text, count, IsUtf8Text(text, count));
}

struct FontMetrics {
  int height, ascent, descent, internalLeading, externalLeading, aveWidth, maxWidth, weight;
  int underlinePos, strikeOutPos, lineWidth;  // offsets below (above) the baseline
  bool italic, underline, strikeOut, fixedPitch;
};

// A font as the DC's device sees it (heights in device pixels).
class FontEngine {
 public:
  virtual ~FontEngine() = default;
  virtual const FontMetrics& Metrics() const = 0;
  virtual int Advance(char32_t c) = 0;
  // Ink of a glyph: w x h bytes (non-zero = ink), its top-left at
  // (left, top) from the pen position on the baseline.
  struct Glyph {
    int left = 0, top = 0, w = 0, h = 0;
    std::vector<unsigned char> ink;
  };
  virtual const Glyph& Ink(char32_t c) = 0;
};
FontEngine& EngineOf(DcObj& dc);
// The installed family (UTF-8) that draws a face.
std::string FaceFamily(const LOGFONT& font);
int TextWidth(FontEngine& f, const std::u32string& s);

// Draws a decoded run with its reference point at device (x, y), with the
// DC's alignment (TA_UPDATECP excluded), colour, background mode and
// escapement; advances are device pixels per character (or measured).
// clip, when given, bounds the output (device rectangle).
void DrawRun(DcObj& dc, std::int64_t x, std::int64_t y, const std::u32string& s,
             const std::vector<int>* advances, UINT align, const RECT* clip, bool opaqueBox);

}  // namespace plat::gdi

// The record a recording DC keeps: each primitive in device units of the
// page, with the drawing state it was made with, for rasterising (tests) and
// for the printing back end to replay.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"

namespace plat {

struct RecordedOp {
  enum Kind {
    Pixel,      // points[0], colour
    Line,       // points[0] -> points[1] with the pen, dashPhase at the start
    Polyline,   // points with the pen
    Polygon,    // points, brush fill then pen outline
    Rectangle,  // rect, pen and brush
    Ellipse,    // rect, pen and brush
    FillRect,   // rect, colour; also FrameRect and InvertRect below
    FrameRect,
    InvertRect,
    FillRegion,  // rects (the region's bands), colour
    Blit,        // rect, rop; image (0x00RRGGBB, top-down) of imageWidth x imageHeight,
                 // stretched to rect; brush colour for the pattern
    Text         // points[0] reference, text, advances, align, opaque box; rect
                 // clips when hasRect
  };
  Kind kind = Pixel;
  std::vector<POINT> points;
  RECT rect{0, 0, 0, 0};
  bool hasRect = false;
  std::vector<RECT> rects;
  COLORREF colour = 0;
  DWORD rop = 0;
  std::vector<std::uint32_t> image;
  int imageWidth = 0, imageHeight = 0;
  std::u32string text;
  std::vector<int> advances;
  UINT align = 0;
  bool opaqueBox = false;

  // Drawing state, colours resolved to RGB, sizes in device units.
  LOGPEN pen{};
  LOGBRUSH brush{};
  LOGFONT font{};
  COLORREF bkColor = 0, textColor = 0;
  int bkMode = 0, rop2 = 0, polyFillMode = 0, stretchMode = 0;
  long dashPhase = 0;
  bool hasClip = false;
  std::vector<RECT> clip;  // device rectangles, when hasClip
};

struct Recording {
  RecordingCaps caps;
  std::vector<RecordedOp> ops;
};

}  // namespace plat

// The recording DC: printer capabilities, and a recorded page rasterised at
// scale 1 equals the same calls on a memory DC of the page size.
#include <cstring>

#include "platform/gdi/dib.h"
#include "platform/gdi/gdi_fixture.h"
#include "platform/gdi/recording.h"

namespace {

// Starts the font engine once for the whole suite, before DrawPage needs it for its text.
class Recording : public testing::Test {
 protected:
  static void SetUpTestSuite() { plat::EnsureFontEngine(); }
};

// A sheet of 220 x 170 with a margin of 10 on each side, which leaves the printable 200 x 150. All
// sizes are in device pixels.
plat::RecordingCaps Page() {
  plat::RecordingCaps caps;
  caps.horzRes = 200;
  caps.vertRes = 150;
  caps.logPixelsX = caps.logPixelsY = 300;
  caps.physicalWidth = 220;
  caps.physicalHeight = 170;
  caps.physicalOffsetX = caps.physicalOffsetY = 10;
  return caps;
}

// Makes one fixed series of calls on whichever DC it is given, so two results can be compared. The
// source must hold a 4 x 3 picture. The DC keeps the clip, mapping and text settings made here, so
// a second run on the same DC would draw something else.
void DrawPage(HDC dc, HDC source) {
  HPEN dot = CreatePen(PS_DOT, 1, RGB(0, 0, 255)), wide = CreatePen(PS_SOLID, 3, RGB(255, 0, 0));
  HBRUSH green = CreateSolidBrush(RGB(0, 160, 0));
  HFONT font = CreateFont(-14, 0, 0, 0, FW_BOLD, 0, 1, 0, 0, 0, 0, 0, 0, "Arial");
  HFONT up = CreateFont(-12, 0, 900, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Times New Roman");
  SelectObject(dc, dot);
  MoveToEx(dc, 2, 2, nullptr);
  LineTo(dc, 150, 2);
  LineTo(dc, 150, 40);
  SelectObject(dc, wide);
  SelectObject(dc, green);
  Rectangle(dc, 10, 10, 60, 40);
  Ellipse(dc, 70, 10, 120, 50);
  const POINT star[5] = {{160, 10}, {180, 60}, {140, 28}, {190, 28}, {150, 60}};
  SetPolyFillMode(dc, WINDING);
  Polygon(dc, star, 5);
  // White under XOR inverts, so the result depends on the pixels already there and the recording
  // must replay its calls in order.
  SetROP2(dc, R2_XORPEN);
  SelectObject(dc, GetStockObject(WHITE_PEN));
  MoveToEx(dc, 0, 45, nullptr);
  LineTo(dc, 199, 45);
  SetROP2(dc, R2_COPYPEN);
  SelectObject(dc, font);
  SetTextColor(dc, RGB(128, 0, 128));
  SetBkColor(dc, RGB(255, 255, 0));
  SetBkMode(dc, OPAQUE);
  TextOut(dc, 10, 60, "Page 1: Ab", 10);
  SetTextAlign(dc, TA_CENTER | TA_BASELINE);
  SetBkMode(dc, TRANSPARENT);
  TextOut(dc, 100, 100, "\xCF\xF0\xE8\xE2\xE5\xF2", 6);
  SetTextAlign(dc, TA_LEFT | TA_TOP);
  SelectObject(dc, up);
  TextOut(dc, 185, 140, "Up", 2);
  SelectObject(dc, font);
  RECT box{10, 110, 90, 145};
  DrawText(dc, "two\n&lines", -1, &box, DT_CENTER);
  RECT opaque{100, 110, 130, 120};
  ExtTextOut(dc, 100, 110, ETO_OPAQUE | ETO_CLIPPED, &opaque, "clipped text", 12, nullptr);
  HRGN rgn = CreateRectRgn(130, 70, 160, 90);
  FillRgn(dc, rgn, green);
  RECT inv{135, 75, 170, 100};
  InvertRect(dc, &inv);
  FrameRect(dc, &inv, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  // A clip and a scaled mapping for the rest.
  IntersectClipRect(dc, 0, 0, 100, 150);
  StretchBlt(dc, 60, 70, 40, 30, source, 0, 0, 4, 3, SRCCOPY);
  BitBlt(dc, 90, 75, 20, 20, source, 0, 0, SRCINVERT);
  TDib dib(2, 2, 0);
  dib.ScanLine(0)[0] = 255;  // bottom-left blue
  // Each pixel has three bytes in the order blue, green, red, so byte 5 is the red of the second
  // pixel.
  dib.ScanLine(1)[5] = 255;  // top-right red
  StretchDIBits(dc, 20, 90, 16, 16, 0, 0, 2, 2, dib.GetBits(), dib.GetInfo(), DIB_RGB_COLORS, SRCCOPY);
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, 10, 10, nullptr);
  // Everything after this is doubled: the point (2,70) lands on device pixel (4,140).
  SetViewportExtEx(dc, 20, 20, nullptr);
  SetPixel(dc, 2, 70, RGB(1, 2, 3));
  SelectObject(dc, GetStockObject(BLACK_PEN));
  MoveToEx(dc, 1, 60, nullptr);
  LineTo(dc, 40, 74);
  // Stock objects take the place of the ones made here, so that none is still selected when it is
  // deleted.
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  SelectObject(dc, GetStockObject(BLACK_PEN));
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  for (HGDIOBJ o : {HGDIOBJ(dot), HGDIOBJ(wide), HGDIOBJ(green), HGDIOBJ(font), HGDIOBJ(up), HGDIOBJ(rgn)})
    DeleteObject(o);
}

TEST_F(Recording, PrinterCapabilities) {
  HDC dc = plat::CreateRecordingDC(Page());
  EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 200);
  EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 150);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 300);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 220);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETY), 10);
  int caps = GetDeviceCaps(dc, RASTERCAPS);
  EXPECT_EQ(caps & (RC_STRETCHBLT | RC_STRETCHDIB), RC_STRETCHBLT | RC_STRETCHDIB);
  EXPECT_EQ(caps & RC_PALETTE, 0);
  RECT clip;
  // The clip of a new recording DC is the printable area, not the larger physical sheet.
  GetClipBox(dc, &clip);
  EXPECT_EQ(clip.right, 200);
  EXPECT_EQ(clip.bottom, 150);
  DeleteDC(dc);
}

TEST_F(Recording, PageAtScaleOneEqualsTheMemoryDc) {
  Surface source(4, 3);
  // Two marked pixels give the blits in DrawPage a picture that isn't uniform, so a flipped or
  // shifted copy would differ.
  SetPixel(source.dc, 0, 0, RGB(255, 0, 0));
  SetPixel(source.dc, 3, 2, RGB(0, 0, 0));
  Surface direct(200, 150);
  DrawPage(direct.dc, source.dc);
  HDC rec = plat::CreateRecordingDC(Page());
  DrawPage(rec, source.dc);
  const plat::Recording* record = plat::RecordingOf(rec);
  ASSERT_NE(record, nullptr);
  EXPECT_GT(record->ops.size(), 20u);
  // DrawPage has already deleted its pens, brushes and fonts, so the recording has to render
  // without those handles.
  HBITMAP page = plat::RenderRecording(record, 1);
  const std::uint32_t* a = plat::BitmapPixels32(page);
  const std::uint32_t* b = plat::BitmapPixels32(direct.bitmap);
  ASSERT_TRUE(a && b);
  int differ = 0;
  for (int i = 0; i < 200 * 150; ++i) differ += a[i] != b[i];
  EXPECT_EQ(differ, 0);
  // More than 2000 pixels must differ from white. Without this, two blank pages would pass the
  // comparison above.
  EXPECT_LT(direct.Count(RGB(255, 255, 255)), 200 * 150 - 2000);  // the page has content
  // At scale 2 the page doubles and keeps its content.
  HBITMAP twice = plat::RenderRecording(record, 2);
  BITMAP bm;
  GetObject(twice, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, 400);
  EXPECT_EQ(bm.bmHeight, 300);
  const std::uint32_t* t = plat::BitmapPixels32(twice);
  // Page pixel (20,20) becomes the block from (40,40) to (41,41) at scale 2. The index picks its
  // lower right pixel, in rows that are now 400 wide.
  EXPECT_EQ(t[(2 * 20 + 1) * 400 + 2 * 20 + 1], a[20 * 200 + 20]);  // inside the green rectangle
  DeleteObject(page);
  DeleteObject(twice);
  // The record was obtained from this DC, so the DC is deleted only after the last rendering.
  DeleteDC(rec);
}

}  // namespace

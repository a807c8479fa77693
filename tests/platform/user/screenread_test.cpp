// Reads through window and screen DCs see the composed screen: a window's
// own pixels while it shows, what covers a covered part, what lies behind a
// hidden window. Memory DCs keep reading their own bitmap.
#include <memory>
#include <vector>

#include "platform/gdi/gdi_fixture.h"
#include "platform/user/window_fixture.h"

#include "platform/user/paint.h"
#include "platform/user/screen.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255);

class ScreenReadTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // The upper window has a frame and a caption, so its client area is
    // not at its window corner.
    lower = Make(WS_POPUP | WS_VISIBLE, {100, 100, 300, 300});
    upper = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {200, 200, 400, 400});
    Drain();
    FillClient(lower, kRed);
    FillClient(upper, kGreen);
    ClientToScreen(upper, &client);
    ASSERT_NE(GetSysColor(COLOR_DESKTOP), kRed);
    ASSERT_NE(GetSysColor(COLOR_DESKTOP), kGreen);
  }

  // A copy of the w x h block of src at (sx, sy), on white.
  static std::unique_ptr<Surface> Grab(HDC src, int sx, int sy, int w, int h) {
    auto s = std::make_unique<Surface>(w, h);
    BitBlt(s->dc, 0, 0, w, h, src, sx, sy, SRCCOPY);
    return s;
  }
  // What the lower window and the desktop show at a screen point.
  static COLORREF Behind(int x, int y) {
    return x >= 100 && x < 300 && y >= 100 && y < 300 ? kRed : GetSysColor(COLOR_DESKTOP);
  }
  // The device bits of a bitmap.
  static std::vector<BYTE> Bits(HBITMAP bitmap) {
    BITMAP info{};
    GetObject(bitmap, sizeof info, &info);
    std::vector<BYTE> bits(std::size_t(info.bmWidthBytes) * std::size_t(info.bmHeight));
    GetBitmapBits(bitmap, LONG(bits.size()), bits.data());
    return bits;
  }

  HWND lower = nullptr, upper = nullptr;
  POINT client{0, 0};
};

TEST_F(ScreenReadTest, ClientDcReadsItsPixelsWhileShownAndWhatLiesBehindOnceHidden) {
  constexpr int kSize = 150;
  HDC dc = GetDC(upper);
  EXPECT_EQ(Grab(dc, 0, 0, kSize, kSize)->Count(kGreen), kSize * kSize);
  EXPECT_EQ(GetPixel(dc, 5, 5), kGreen);

  ShowWindow(upper, SW_HIDE);
  auto hidden = Grab(dc, 0, 0, kSize, kSize);
  int wrong = 0, wrongPixel = 0, red = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      COLORREF want = Behind(client.x + x, client.y + y);
      wrong += hidden->Pixel(x, y) != want;
      red += want == kRed;
      if (x % 7 == 0 && y % 7 == 0) wrongPixel += GetPixel(dc, x, y) != want;
    }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(wrongPixel, 0);
  EXPECT_GT(red, 0);
  EXPECT_LT(red, kSize * kSize);  // both the lower window and the desktop are seen
  ReleaseDC(upper, dc);
}

TEST_F(ScreenReadTest, WindowDcReadsTheWholeWindowNonClientIncluded) {
  HDC dc = GetWindowDC(upper);
  auto shown = Grab(dc, 0, 0, 200, 200);
  HBITMAP composed = plat::ComposeScreen(RECT{200, 200, 400, 400});
  EXPECT_EQ(Bits(shown->bitmap), Bits(composed));
  DeleteObject(composed);
  EXPECT_NE(shown->Pixel(100, client.y - 200 - 2), kGreen);  // the caption strip
  EXPECT_EQ(shown->Pixel(client.x - 200 + 1, client.y - 200 + 1), kGreen);

  ShowWindow(upper, SW_HIDE);
  auto hidden = Grab(dc, 0, 0, 200, 200);
  EXPECT_EQ(hidden->Pixel(0, 0), kRed);
  EXPECT_EQ(hidden->Pixel(99, 99), kRed);
  EXPECT_EQ(hidden->Pixel(100, 100), GetSysColor(COLOR_DESKTOP));
  EXPECT_EQ(GetPixel(dc, 0, 0), kRed);
  EXPECT_EQ(GetPixel(dc, 150, 150), GetSysColor(COLOR_DESKTOP));
  ReleaseDC(upper, dc);
}

TEST_F(ScreenReadTest, CoveredPartOfAWindowReadsWhatCoversIt) {
  HDC dc = GetDC(lower);
  EXPECT_EQ(GetPixel(dc, 50, 50), kRed);
  EXPECT_EQ(GetPixel(dc, 150, 150), kGreen);
  auto seen = Grab(dc, 0, 0, 200, 200);
  EXPECT_EQ(seen->Pixel(50, 50), kRed);
  EXPECT_EQ(seen->Pixel(150, 150), kGreen);
  ReleaseDC(lower, dc);
}

TEST_F(ScreenReadTest, ScreenDcsReadTheComposition) {
  TScreenDC screen;
  HDC shared = GetDC(nullptr);
  for (HDC dc : {HDC(screen), shared}) {
    EXPECT_EQ(GetPixel(dc, 150, 150), kRed);
    EXPECT_EQ(GetPixel(dc, 250, 250), kGreen);
    EXPECT_EQ(GetPixel(dc, 50, 50), GetSysColor(COLOR_DESKTOP));
    EXPECT_EQ(GetPixel(dc, -1, 0), CLR_INVALID);
    auto seen = Grab(dc, 140, 140, 120, 120);
    EXPECT_EQ(seen->Pixel(0, 0), kRed);
    EXPECT_EQ(seen->Pixel(110, 110), kGreen);
  }
  ShowWindow(upper, SW_HIDE);
  EXPECT_EQ(GetPixel(screen, 250, 250), kRed);
  EXPECT_EQ(Grab(shared, 250, 250, 1, 1)->Pixel(0, 0), kRed);
  ReleaseDC(nullptr, shared);
}

TEST_F(ScreenReadTest, ReadsOutsideTheWindowLeaveTheDestinationAndMirrorsKeepTheirEnds) {
  HDC dc = GetDC(lower);
  // Source pixels left of the window are not delivered.
  Surface out(20, 1);
  BitBlt(out.dc, 0, 0, 20, 1, dc, -10, 0, SRCCOPY);
  EXPECT_EQ(out.Pixel(9, 0), RGB(255, 255, 255));
  EXPECT_EQ(out.Pixel(10, 0), kRed);
  // A mirrored read covers the source from its end + 1 up to its start,
  // on a window DC as on a memory DC.
  Surface memory(10, 1, 32, kRed);
  for (HDC src : {dc, memory.dc}) {
    SetPixelV(src, 9, 0, kBlue);
    Surface mirrored(10, 1);
    StretchBlt(mirrored.dc, 0, 0, 10, 1, src, 9, 0, -10, 1, SRCCOPY);
    EXPECT_EQ(mirrored.Rows(), Rows{"brrrrrrrrr"});
  }
  ReleaseDC(lower, dc);
}

TEST_F(ScreenReadTest, MemoryDcsReadTheirOwnBitmapWhateverShowsOnTheScreen) {
  // The blue bitmap's pixels sit where the windows are on the screen.
  Surface memory(300, 300, 32, kBlue);
  EXPECT_EQ(Grab(memory.dc, 100, 100, 200, 200)->Count(kBlue), 200 * 200);
  EXPECT_EQ(GetPixel(memory.dc, 250, 250), kBlue);
  // So does a surface DC on a bitmap no window owns.
  HDC surface = plat::CreateSurfaceDC(memory.bitmap);
  EXPECT_EQ(Grab(surface, 240, 240, 20, 20)->Count(kBlue), 20 * 20);
  EXPECT_EQ(GetPixel(surface, 250, 250), kBlue);
  DeleteDC(surface);
}

}  // namespace

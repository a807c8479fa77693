// The layer's screen composition: windows in z-order over the desktop, a
// hidden window showing what lies behind it, and a child's unpainted
// non-client strip showing its parent's pixels.
#include "platform/user/window_fixture.h"

#include "platform/gdi/gdi.h"
#include "platform/user/paint.h"
#include "platform/user/screen.h"

namespace {

class ScreenTest : public WindowTest {
 protected:
  // The colour of one screen pixel.
  static COLORREF At(int x, int y) {
    HBITMAP bits = plat::ComposeScreen(RECT{x, y, x + 1, y + 1});
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bits);
    COLORREF c = GetPixel(dc, 0, 0);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bits);
    return c;
  }
};

TEST_F(ScreenTest, WindowsComposeInZOrderAndAHiddenOneShowsWhatIsBehind) {
  HWND below = Make(WS_POPUP | WS_VISIBLE, {100, 100, 300, 300});
  HWND above = Make(WS_POPUP | WS_VISIBLE, {200, 200, 400, 400});
  Drain();
  FillClient(below, RGB(255, 0, 0));
  FillClient(above, RGB(0, 255, 0));
  EXPECT_EQ(At(150, 150), RGB(255, 0, 0));
  EXPECT_EQ(At(250, 250), RGB(0, 255, 0));  // overlap: the upper one
  EXPECT_EQ(At(50, 50), GetSysColor(COLOR_DESKTOP));
  ShowWindow(above, SW_HIDE);
  EXPECT_EQ(At(250, 250), RGB(255, 0, 0));
  EXPECT_EQ(At(350, 350), GetSysColor(COLOR_DESKTOP));
  ShowWindow(above, SW_SHOWNA);
  SetWindowPos(below, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(At(250, 250), RGB(255, 0, 0));
}

TEST_F(ScreenTest, UnpaintedCaptionOfAChildShowsTheParentsWindowDcDrawing) {
  HWND folder = Make(WS_POPUP | WS_VISIBLE, {0, 0, 300, 200});
  HWND page = Make(WS_CHILD | WS_VISIBLE | WS_CAPTION, {10, 10, 210, 110}, folder, 1);
  // The page paints only the left half of its caption.
  On(page, WM_NCPAINT, [](HWND h, WPARAM, LPARAM) -> LRESULT {
    HDC dc = GetWindowDC(h);
    RECT half{0, 0, 100, 18};
    HBRUSH b = CreateSolidBrush(RGB(200, 0, 0));
    FillRect(dc, &half, b);
    DeleteObject(b);
    ReleaseDC(h, dc);
    return 0;
  });
  Drain();
  FillClient(folder, RGB(255, 255, 255));
  // The folder draws a tab through its window DC where the page leaves its strip.
  HDC dc = GetWindowDC(folder);
  RECT tab{120, 10, 200, 28};
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  FillRect(dc, &tab, blue);
  DeleteObject(blue);
  ReleaseDC(folder, dc);
  EXPECT_EQ(At(50, 15), RGB(200, 0, 0));   // the page's own part
  EXPECT_EQ(At(150, 15), RGB(0, 0, 255));  // the parent's tab through the strip
  EXPECT_EQ(At(250, 15), RGB(255, 255, 255));
}

}  // namespace

// Scrolled views: the picture a scroller-driven window shows stays right
// after any sequence of scrolls, partial repaints and resizes.
#include <gtest/gtest.h>

#include "platform/user/scroller.h"
#include "platform/user/window.h"
#include "platform/user/window_internal.h"

namespace {

COLORREF ImageAt(long x, long y) { return RGB(x & 255, y & 255, (x * 7 + y * 3) & 255); }

// Paints like a picture viewer with a private DC: the invalid part, read
// in the DC's logical coordinates before the paint, is moved by the change
// of the scroll position since the previous paint.
class TPictureView : public TWindow {
 public:
  TPictureView() : TWindow(nullptr, "picture") {
    Attr.Style = WS_OVERLAPPED | WS_VSCROLL | WS_HSCROLL | WS_VISIBLE;
    Attr.X = 10, Attr.Y = 10, Attr.W = 90, Attr.H = 70;
    SetScroller(new TScroller(this, 1, 1, 400, 300));
  }
  const char* GetClassName() override { return "TPictureView"; }
  void GetWindowClass(WNDCLASS& cls) override {
    TWindow::GetWindowClass(cls);
    cls.style = CS_OWNDC;
  }
  void EvPaint() {
    TRect r;
    GetUpdateRect(r);
    long sx = Scroller->XPos, sy = Scroller->YPos;
    r.Offset(int(sx - prevX), int(sy - prevY));
    prevX = sx, prevY = sy;
    TPaintDC dc(GetHandle());
    TRect ignored;
    Scroller->BeginView(dc, ignored);
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) SetPixelV(dc, x, y, ImageAt(x, y));
  }
  // Every client pixel (x, y) shows image point (x + sx, y + sy).
  int WrongPixels() const {
    auto* w = plat::win::Get(GetHandle());
    const std::uint32_t* px = plat::BitmapPixels32(w->clientBits);
    TRect c = GetClientRect();
    int bitmapWidth = c.Width();
    BITMAP bm;
    ::GetObject(w->clientBits, sizeof bm, &bm);
    bitmapWidth = bm.bmWidth;
    int wrong = 0;
    for (int y = 0; y < c.Height(); ++y)
      for (int x = 0; x < c.Width(); ++x) {
        COLORREF want = ImageAt(x + Scroller->XPos, y + Scroller->YPos);
        std::uint32_t rgb = px[std::size_t(y) * bitmapWidth + x];
        COLORREF got = RGB((rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255);
        if (got != want) ++wrong;
      }
    return wrong;
  }
  long prevX = 0, prevY = 0;
  DECLARE_RESPONSE_TABLE(TPictureView);
};
DEFINE_RESPONSE_TABLE1(TPictureView, TWindow)
  EV_WM_PAINT,
END_RESPONSE_TABLE;

TEST(ScrolledViewTest, ShowsTheImageAtTheScrollPositionThroughEverySequence) {
  auto* view = new TPictureView;
  ASSERT_TRUE(view->Create());
  view->UpdateWindow();
  EXPECT_EQ(view->WrongPixels(), 0);
  struct Step {
    const char* what;
    void (*run)(TPictureView&);
  } steps[] = {
      {"scroll right and down", [](TPictureView& v) { v.GetScroller()->ScrollTo(13, 7); }},
      {"partial repaint", [](TPictureView& v) {
         v.InvalidateRect(TRect(5, 5, 30, 20));
         v.UpdateWindow();
       }},
      {"scroll back a little", [](TPictureView& v) { v.GetScroller()->ScrollBy(-4, -3); }},
      {"grow", [](TPictureView& v) {
         TRect r = v.GetWindowRect();
         v.MoveWindow(r.left, r.top, r.Width() + 25, r.Height() + 15, true);
         v.UpdateWindow();
       }},
      {"far jump", [](TPictureView& v) { v.GetScroller()->ScrollTo(200, 150); }},
      {"line and page steps", [](TPictureView& v) {
         v.SendMessage(WM_VSCROLL, SB_LINEDOWN);
         v.SendMessage(WM_HSCROLL, SB_PAGERIGHT);
         v.UpdateWindow();
       }},
      {"hide and show", [](TPictureView& v) {
         v.ShowWindow(SW_HIDE);
         v.GetScroller()->ScrollBy(2, 2);
         v.ShowWindow(SW_SHOW);
         v.UpdateWindow();
       }},
  };
  for (const Step& s : steps) {
    s.run(*view);
    EXPECT_EQ(view->WrongPixels(), 0) << s.what;
  }
  delete view;
}

TEST(ScrollerTest, PositionsClampToTheRangeAndMoveTheBars) {
  auto* view = new TPictureView;
  ASSERT_TRUE(view->Create());
  TScroller& s = *view->GetScroller();
  s.ScrollTo(-5, 100000);
  EXPECT_EQ(s.XPos, 0);
  EXPECT_EQ(s.YPos, s.YRange - s.YPage);
  EXPECT_EQ(GetScrollPos(view->GetHandle(), SB_VERT), int(s.YPos));
  s.SetRange(0, 0);  // nothing to scroll: the bars go and the client grows
  EXPECT_FALSE(GetWindowLongPtr(view->GetHandle(), GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL));
  EXPECT_EQ(s.YPos, 0);
  delete view;
}

}  // namespace

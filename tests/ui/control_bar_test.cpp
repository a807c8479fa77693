// The control bar's timed hint note: when it comes, where it lies and how
// big it is, what removes it, the focus rule, and the bar's raised edge.
#include "ui/control_bar.h"

#include <cstdint>
#include <cstring>

#include "graphics/palette.h"
#include "platform/user/cursor.h"
#include "platform/system/clock.h"
#include "platform/user/decframe.h"
#include "ui_fixture.h"

namespace {

constexpr int kNoString = 902;

class ControlBar : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    client = new TWindow(nullptr, "client");
    frame = new TDecoratedFrame(nullptr, "Bar frame", client);
    frame->Attr.X = 100;
    frame->Attr.Y = 100;
    frame->Attr.W = 400;
    frame->Attr.H = 300;
    bar = new TOControlBar(frame);
    for (int id : {901, 0, kNoString, 903}) bar->Insert(*new TButtonGadget(nullptr, id, TButtonGadget::Command, true));
    bar->SetHintBaseId(100);
    bar->EnableHints(true);
    frame->Insert(*bar, TDecoratedFrame::Top);
    ASSERT_TRUE(frame->Create());
    frame->ShowWindow(SW_SHOWNORMAL);
    Drain();
    client->SetFocus();
  }
  void TearDown() override {
    delete frame;
    UiTest::TearDown();
  }
  // Puts the cursor inside the button with this id; its screen point.
  POINT RestOn(int id) {
    TPoint p = bar->GadgetWithId(id)->GetBounds().TopLeft().OffsetBy(5, 6);
    bar->ClientToScreen(p);
    SetCursorPos(p.x, p.y);
    return p;
  }
  // The tick on which a note first stands, or 0 within `limit` ticks.
  int TicksToNote(int limit) {
    for (int tick = 1; tick <= limit; ++tick) {
      bar->EvTimer(THintTimer::Id);
      if (bar->GetHintWindow()) return tick;
    }
    return 0;
  }
  static SIZE Extent(const char* text) {
    TOFont font("MS Sans Serif", 12, 0, false);
    font.Create();
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, *font.GetFont());
    SIZE s{};
    GetTextExtentPoint(dc, text, int(std::strlen(text)), &s);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return s;
  }
  static RECT Rect(HWND h) {
    RECT r;
    GetWindowRect(h, &r);
    return r;
  }

  TWindow* client = nullptr;
  TDecoratedFrame* frame = nullptr;
  TOControlBar* bar = nullptr;
};

TEST_F(ControlBar, TheNoteComesOnTheSeventhTickBelowThePointerWithItsShadow) {
  const char* text = "Open the system";
  bar->SetHintColors(TColor(0x3FFFFF), TColor(0x7F7F7F));
  const POINT at = RestOn(901);
  ASSERT_EQ(TicksToNote(20), 7);
  TShowHelpWnd& note = *bar->GetHintWindow();
  EXPECT_EQ(GetFocus(), client->GetHandle());
  EXPECT_STREQ(note.GetClassName(), "TShowHelpWnd");
  const SIZE s = Extent(text);
  const int len = int(std::strlen(text)), w = s.cx * (len + 2) / len, h = s.cy + 2;
  EXPECT_EQ(note.GetClientSize(), TSize(w, h));
  const RECT r = Rect(note.GetHandle()), shadow = Rect(note.GetShadow()->GetHandle());
  EXPECT_EQ(r.left, at.x - w / 2 + 13);
  EXPECT_EQ(r.top, at.y + 17);
  EXPECT_EQ(shadow.left, r.left + 4);
  EXPECT_EQ(shadow.top, r.top + 4);
  EXPECT_EQ(shadow.right - shadow.left, w);
  EXPECT_EQ(shadow.bottom - shadow.top, h);
  // The note lies over its shadow: its face inside, the shadow beyond its
  // bottom-right corner.
  Drain();
  golden::Image face = Screen(RECT{r.left + 2, r.bottom - 3, r.left + 3, r.bottom - 2});
  golden::Image dark = Screen(RECT{shadow.right - 1, shadow.bottom - 1, shadow.right, shadow.bottom});
  EXPECT_EQ(face.pixels[0] & 0xFFFFFF, 0xFFFF3Fu);
  EXPECT_EQ(dark.pixels[0] & 0xFFFFFF, 0x7F7F7Fu);
  // Further ticks keep the one note; moving to another button removes it.
  bar->EvTimer(THintTimer::Id);
  EXPECT_EQ(bar->GetHintWindow(), &note);
  RestOn(903);
  bar->EvTimer(THintTimer::Id);
  EXPECT_EQ(bar->GetHintWindow(), nullptr);
  ASSERT_EQ(TicksToNote(20), 6);  // this tick noticed the button already
  // Deleting the bar with its note showing deletes both windows once.
}

TEST_F(ControlBar, WithAPaletteTheNoteTakesItsNearestColours) {
  const PALETTEENTRY entries[] = {{250, 250, 0, 0}, {50, 50, 50, 0}, {0, 0, 255, 0}};
  TOPalette palette(entries, 3);
  bar->SetHintPalette(&palette);
  RestOn(901);
  ASSERT_NE(TicksToNote(20), 0);
  EXPECT_EQ(bar->GetHintWindow()->GetBackgroundColor(), TColor(250, 250, 0));
  EXPECT_EQ(bar->GetHintWindow()->GetShadow()->GetBackgroundColor(), TColor(50, 50, 50));
}

TEST_F(ControlBar, AButtonWithoutIdOrStringAndABarWithHintsOffShowNoNote) {
  for (int id : {0, kNoString}) {
    RestOn(id);
    EXPECT_EQ(TicksToNote(20), 0) << id;
  }
  bar->EnableHints(false);
  RestOn(901);
  EXPECT_EQ(TicksToNote(20), 0);
}

TEST_F(ControlBar, AClickRemovesTheNoteAndOnlyTheFullDelayBringsItBack) {
  const POINT at = RestOn(901);
  ASSERT_EQ(TicksToNote(20), 7);
  TPoint p(at.x, at.y);
  bar->ScreenToClient(p);
  bar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
  EXPECT_EQ(bar->GetHintWindow(), nullptr);
  bar->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
  EXPECT_EQ(TicksToNote(20), 6);
}

TEST_F(ControlBar, WithTheFocusElsewhereOnlyHintModeOneCounts) {
  TWindow other(nullptr, "other");
  other.Attr.Style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
  other.Attr.X = 600;
  other.Attr.Y = 500;
  other.Attr.W = 100;
  other.Attr.H = 80;
  ASSERT_TRUE(other.Create());
  other.SetFocus();
  ASSERT_EQ(GetFocus(), other.GetHandle());
  RestOn(901);
  EXPECT_EQ(TicksToNote(20), 0);
  bar->SetHintMode(1);
  EXPECT_NE(TicksToNote(20), 0);
}

TEST_F(ControlBar, TheNoteStaysOnTheScreen) {
  const int W = GetSystemMetrics(SM_CXSCREEN), H = GetSystemMetrics(SM_CYSCREEN);
  const char* text = "A rather long hint text for the edge";
  const SIZE s = Extent(text);
  const int len = int(std::strlen(text)), w = s.cx * (len + 2) / len;
  struct Case {
    POINT at;
    bool atRight, atBottom, atLeft;
  } cases[] = {
      {{W - 3, 200}, true, false, false},
      {{300, H - 3}, false, true, false},
      {{W - 1, H - 1}, true, true, false},
      {{2, 200}, false, false, true},
  };
  for (const Case& c : cases) {
    TShowHelpWnd note(owner, TPoint(c.at.x, c.at.y), text, TColor(0x40FFFF), TColor(0x404040), nullptr);
    ASSERT_TRUE(note.Create());
    const RECT r = Rect(note.GetHandle());
    EXPECT_GE(r.left, 0) << c.at.x;
    EXPECT_LE(r.right, W) << c.at.x;
    EXPECT_LE(r.bottom, H) << c.at.y;
    if (c.atRight) {
      EXPECT_EQ(r.right, W) << c.at.x;
    }
    if (c.atBottom) {
      EXPECT_EQ(r.bottom, H) << c.at.y;
    }
    if (c.atLeft) {
      EXPECT_EQ(r.left, 0);
    }
    if (!c.atRight && !c.atLeft) {
      EXPECT_EQ(r.left, c.at.x - w / 2 + 13);
    }
  }
  // An empty text makes no window at all.
  TShowHelpWnd none(owner, TPoint(100, 100), "", TColor(0x40FFFF), TColor(0x404040), nullptr);
  EXPECT_FALSE(none.Create());
  EXPECT_EQ(none.GetShadow(), nullptr);
}

// The hint timer wakes the program only while the pointer may be on a
// button: a tick that finds none stops it, the pointer over the bar starts
// it again, and a bar with hints off keeps it stopped.
TEST_F(ControlBar, TheHintTimerRunsOnlyWhileThePointerMayBeOnAButton) {
  std::int64_t now = plat::ReadClock().sinceBootMicros;
  plat::test::SetClock([&now] { return plat::ClockReading{now, now}; });
  const auto pass = [&](int ticks) {
    for (int k = 0; k < ticks; ++k) {
      now += 100'000;
      Drain();
    }
  };
  const auto running = [&] {
    const bool was = KillTimer(bar->GetHandle(), THintTimer::Id);
    if (was) SetTimer(bar->GetHandle(), THintTimer::Id, 100, nullptr);
    return was;
  };
  TPoint inside(client->GetClientRect().Width() / 2, client->GetClientRect().Height() / 2);
  client->ClientToScreen(inside);
  plat::test::PostInput(WM_MOUSEMOVE, 0, inside);
  pass(2);
  EXPECT_FALSE(running());
  const POINT on = RestOn(901);
  plat::test::PostInput(WM_MOUSEMOVE, 0, on);
  Drain();
  EXPECT_TRUE(running());
  pass(8);
  EXPECT_NE(bar->GetHintWindow(), nullptr);
  plat::test::PostInput(WM_MOUSEMOVE, 0, inside);
  pass(1);
  EXPECT_EQ(bar->GetHintWindow(), nullptr);
  EXPECT_FALSE(running());

  bar->EnableHints(false);
  plat::test::PostInput(WM_MOUSEMOVE, 0, on);
  pass(1);
  EXPECT_FALSE(running());
  plat::test::SetClock({});
}

TEST_F(ControlBar, TheRaisedEdgeIsWhiteAboveAndGreyBelow) {
  for (auto direction : {TGadgetWindow::Horizontal, TGadgetWindow::Vertical}) {
    bar->SetDirection(direction);
    bar->Invalidate();
    Drain();
    const TRect c = bar->GetClientRect();
    const bool across = direction == TGadgetWindow::Horizontal;
    // Beyond the buttons: the far end of a horizontal bar, the foot of a
    // vertical one.
    const int x = across ? c.right - 3 : 0, y = across ? 0 : c.bottom - 3;
    EXPECT_EQ(ClientPixel(bar->GetHandle(), x, y), RGB(255, 255, 255)) << direction;
    const int gx = across ? x : c.right - 1, gy = across ? c.bottom - 1 : y;
    EXPECT_EQ(ClientPixel(bar->GetHandle(), gx, gy), RGB(128, 128, 128)) << direction;
  }
}

}  // namespace

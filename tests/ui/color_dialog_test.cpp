// The coloured dialog: fixed colours for the face and the controls, a hook
// that recolours single controls, and the captured text.
#include "ui/color_dialog.h"

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/controls/edit.h"
#include "ui_fixture.h"

namespace {

// Shows the COLORS dialog and compares painted pixels with the colours its controls were given.
// For each request the dialog describes the asking control in its members and calls
// SetControlColors, which the logging subclass extends to record the request and to recolour one
// static. Requests come with painting, so the tests drain the message queue before they look at
// the log or the pictures.
class ColorDialog : public UiTest {};

// Logs each colour request; may colour one static and keep captured texts.
class TLoggingDlg : public TColorDlg {
 public:
  explicit TLoggingDlg(TWindow* parent, int redStatic = 0) : TColorDlg(parent, "COLORS"), red(redStatic) {}
  void SetControlColors() override {
    // The base call goes first: it sets the fixed colours, which would otherwise replace the red
    // chosen below.
    TColorDlg::SetControlColors();
    seen.emplace_back(ControlKind, ControlId);
    if (Capture) captured[ControlId] = TextBuffer;
    if (ControlId == red && ControlKind == 6) TextColor = RGB(128, 0, 0);
  }
  void SetCapture(bool on) { Capture = on ? 1 : 0; }
  int CountFor(int id) const {
    int n = 0;
    for (auto& s : seen) n += s.second == id;
    return n;
  }
  std::vector<std::pair<int, int>> seen;  // (kind, id)
  std::map<int, std::string> captured;
  int red;
};

int CountColour(const golden::Image& image, COLORREF c) {
  // A COLORREF keeps red in its lowest byte, the image's pixels keep it in the highest. RGB(128,
  // 0, 0) is 0x000080 as a COLORREF and is looked for as 0x800000.
  std::uint32_t want = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
  int n = 0;
  for (std::uint32_t v : image.pixels) n += v == want;
  return n;
}

HWND Show(TColorDlg& d) {
  // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to return
  // a handle.
  EXPECT_TRUE(d.Create());
  d.ShowWindow(SW_SHOW);
  UiTest::Drain();
  return d.GetHandle();
}

TEST_F(ColorDialog, PlainDialogShowsTheFixedColours) {
  TLoggingDlg d(owner);
  HWND h = Show(d);
  const COLORREF silver = RGB(192, 192, 192), white = RGB(255, 255, 255);
  struct Case {
    int id;
    POINT at;  // a client pixel of the control without text
    COLORREF colour;
  } cases[] = {{101, {100, 8}, white}, {102, {60, 40}, white}, {103, {5, 5}, silver},
               {104, {85, 6}, silver}, {105, {110, 6}, silver}};
  for (const Case& c : cases) EXPECT_EQ(ClientPixel(GetDlgItem(h, c.id), c.at.x, c.at.y), c.colour) << c.id;
  EXPECT_EQ(ClientPixel(h, 250, 170), silver);
  // Asks for a fair number of black pixels, not an exact picture, so that the shapes of the
  // letters do not matter.
  EXPECT_GT(CountColour(Picture(GetDlgItem(h, 105)), RGB(0, 0, 0)), 10);
  // The scroll bar keeps the system's colours: its track.
  EXPECT_EQ(ClientPixel(GetDlgItem(h, 106), 100, 8), GetSysColor(COLOR_SCROLLBAR));
  std::map<int, int> kinds;
  for (auto& [kind, id] : d.seen) {
    EXPECT_NE(kind, 0);
    EXPECT_NE(kind, 5);
    if (kinds.count(id)) {
      EXPECT_EQ(kinds[id], kind) << id;
    }
    kinds[id] = kind;
  }
  // The scroll bar, 106, is missing from the map: it never reaches the hook.
  EXPECT_EQ(kinds, (std::map<int, int>{{101, 1}, {102, 2}, {103, 3}, {104, 6}, {105, 6}, {107, 6}}));
}

TEST_F(ColorDialog, OverrideRecoloursOnlyItsControl) {
  TLoggingDlg d(owner, 105);
  HWND h = Show(d);
  // Both are statics of kind 6, so only the id test in the hook can tell them apart.
  golden::Image mine = Picture(GetDlgItem(h, 105)), other = Picture(GetDlgItem(h, 107));
  EXPECT_GT(CountColour(mine, RGB(128, 0, 0)), 10);
  EXPECT_EQ(CountColour(mine, RGB(0, 0, 0)), 0);
  EXPECT_EQ(CountColour(other, RGB(128, 0, 0)), 0);
  EXPECT_GT(CountColour(other, RGB(0, 0, 0)), 10);
  EXPECT_EQ(CountColour(Picture(GetDlgItem(h, 103)), RGB(128, 0, 0)), 0);
}

TEST_F(ColorDialog, CaptureCutsTheTextAndRepaintsEditsOnEachChange) {
  TLoggingDlg d(owner);
  HWND h = Show(d);
  std::string hundred(100, 'x');
  SetDlgItemText(h, 105, hundred.c_str());
  d.SetCapture(true);
  // The text was set before the capture was on, so the control has to be painted again for the
  // hook to see it.
  InvalidateRect(GetDlgItem(h, 105), nullptr, TRUE);
  Drain();
  // Only the captured copy is cut, to 78 of the 100 characters; the control keeps them all.
  EXPECT_EQ(d.captured[105], std::string(78, 'x'));
  EXPECT_EQ(plat::GetDlgItemString(h, 105), hundred);

  // A notification alone repaints only with the switch on.
  auto notify = [&] { SendMessage(h, WM_COMMAND, MAKEWPARAM(101, EN_UPDATE), LPARAM(GetDlgItem(h, 101))); };
  d.SetCapture(false);
  int before = d.CountFor(101);
  notify();
  Drain();
  EXPECT_EQ(d.CountFor(101), before);
  d.SetCapture(true);
  notify();
  Drain();
  EXPECT_GT(d.CountFor(101), before);

  SetFocus(GetDlgItem(h, 101));
  Drain();
  for (const char* key : {"a", "b", "c"}) {
    // Counted anew for each key, so that every single letter must cause a request of its own.
    before = d.CountFor(101);
    Type(key);
    EXPECT_GT(d.CountFor(101), before) << key;
  }
  EXPECT_EQ(d.captured[101], "abc");
}

}  // namespace

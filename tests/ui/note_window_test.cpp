// The pop-up note: its size from the measured text, its place by the
// placement code and the screen's edges, closing on a click, on losing the
// focus or (capture mode) when the pointer leaves it; its font.
#include "ui/note_window.h"

#include <cstring>
#include <utility>

#include "graphics/trunc.h"
#include "ui_fixture.h"

namespace {

// Tells when it is deleted; shows its font.
class TTrackedNote : public TYellowWindow {
 public:
  // The flag must outlive the note. Once a note has deleted itself its pointer is dead, and the
  // flag is all a test may still read.
  TTrackedNote(TWindow* parent, const char* text, bool capture, bool frame, bool* gone)
      : TYellowWindow(parent, text, TColor(0xDCFFFF), 500, 300, capture, frame), gone_(gone) {}
  ~TTrackedNote() override {
    if (gone_) *gone_ = true;
  }
  const LOGFONT& FontUsed() const { return Font.GetLogFont(); }

 private:
  bool* gone_;
};

class NoteWindow : public UiTest {
 protected:
  // Placement and format are set before Create, because the window's size and place are worked out
  // from them there. The caller deletes the note.
  TYellowWindow* Make(const char* text, POINT at, bool capture, bool frame, int placement = 9,
                      UINT format = 0) {
    auto* note = new TYellowWindow(owner, text, TColor(0xDCFFFF), at.x, at.y, capture, frame);
    note->Placement = placement;
    note->TextFormat = format;
    EXPECT_TRUE(note->Create());
    return note;
  }
  // The text's size in the note's font.
  static SIZE Measure(const char* text, UINT format) {
    // Repeats the note's own font, seven eighths of the system font's height cut to a whole
    // number: 16 would give 14. Should the note's font change, this has to change too, or the
    // expected sizes no longer match.
    LOGFONT system{};
    GetObject(GetStockObject(SYSTEM_FONT), sizeof system, &system);
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font = CreateFont(TruncToInt(system.lfHeight * 0.875), 0, 0, 0, FW_NORMAL, 0, 0, 0,
                            ANSI_CHARSET, 0, 0, 0, 0, "Ms Sans Serig");
    HGDIOBJ old = SelectObject(dc, font);
    RECT r{0, 0, 0, 0};
    // DT_CALCRECT draws nothing and only stretches the rectangle to the text.
    DrawText(dc, text, -1, &r, format | DT_CALCRECT);
    // The font has to be out of the DC before it is deleted.
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
    return SIZE{r.right - r.left, r.bottom - r.top};
  }
  static RECT Place(TWindow* w) {
    RECT r;
    GetWindowRect(w->GetHandle(), &r);
    return r;
  }
};

TEST_F(NoteWindow, TheNoteIsSizedToItsText) {
  const char* text = "Focal length\nf' = 100.0 mm";
  for (bool frame : {false, true}) {
    TYellowWindow* note = Make(text, {300, 300}, false, frame, 0, DT_CENTER);
    SIZE m = Measure(text, DT_CENTER);
    RECT r = Place(note);
    // A frame adds 2 pixels on each side: text of 100 x 26 gives a note of 110 x 30 without it and
    // 114 x 34 with it.
    EXPECT_EQ(r.right - r.left, m.cx + (frame ? 14 : 10)) << frame;
    EXPECT_EQ(r.bottom - r.top, m.cy + (frame ? 8 : 4)) << frame;
    EXPECT_EQ(note->GetImageSize(), TSize(r.right - r.left, r.bottom - r.top));
    if (frame) {
      TGraphWindow::TDCs dcs = note->GetDCs();
      EXPECT_GOLDEN(golden::FromDC(*dcs.image), "note_two_lines");
    }
    delete note;
  }
}

TEST_F(NoteWindow, ThePlacementKeepsTheNoteOnTheScreen) {
  const int W = GetSystemMetrics(SM_CXSCREEN);
  const char* text = "Rays does not pass!";
  SIZE m = Measure(text, 0);
  const int w = m.cx + 10, h = m.cy + 4;
  // Placement 0 puts the note's top left corner at the point, 9 its bottom centre, 6 the middle of
  // its right edge and 10 its bottom right corner. A note crossing the right edge is moved back to
  // end at W; at the left it stops at -1, at the top at 0. Capture mode shifts it by a few pixels
  // so that the pointer lies inside: with placement 0 the note starts at {499, 297}, around the
  // point {500, 300}.
  struct Case {
    POINT at;
    bool capture;
    int placement;
    POINT place;
  } cases[] = {
      {{500, 300}, false, 9, {500 - w / 2, 300 - h}},
      {{W - 5, 300}, false, 9, {W - w, 300 - h}},
      {{2, 300}, false, 9, {-1, 300 - h}},
      {{500, 5}, false, 9, {500 - w / 2, 0}},
      {{500, 300}, false, 0, {500, 300}},
      {{500, 300}, false, 6, {500 - w, 300 - h / 2}},
      {{500, 300}, true, 0, {499, 297}},
      {{500, 300}, true, 10, {500 - w + 1, 300 - h + 3}},
  };
  for (const Case& c : cases) {
    TYellowWindow* note = Make(text, c.at, c.capture, false, c.placement);
    RECT r = Place(note);
    EXPECT_EQ(r.left, c.place.x) << c.at.x << "," << c.at.y << " placement " << c.placement;
    EXPECT_EQ(r.top, c.place.y) << c.at.x << "," << c.at.y << " placement " << c.placement;
    // A note in capture mode holds the mouse, so it is released before the note goes and the next
    // case begins.
    ReleaseCapture();
    delete note;
  }
}

TEST_F(NoteWindow, ClicksFocusAndLeavingCloseAndDeleteIt) {
  enum { kClick, kFocus, kLeave } kinds[] = {kClick, kFocus, kLeave};
  for (auto kind : kinds) {
    bool gone = false;
    auto* note = new TTrackedNote(owner, "note", kind == kLeave, false, &gone);
    note->Placement = 0;
    ASSERT_TRUE(note->Create());
    Drain();
    RECT r = Place(note);
    POINT inside{r.left + 3, r.top + 3}, outside{r.right + 20, r.bottom + 20};
    if (kind == kLeave) {
      EXPECT_EQ(GetCapture(), note->GetHandle());
      plat::test::PostInput(WM_MOUSEMOVE, 0, inside);
      Drain();
      // Moving within the note must not close it; only the move beyond its edge does.
      EXPECT_FALSE(gone);
      plat::test::PostInput(WM_MOUSEMOVE, 0, outside);
    } else if (kind == kClick) {
      plat::test::PostInput(WM_LBUTTONDOWN, MK_LBUTTON, inside);
      plat::test::PostInput(WM_LBUTTONUP, 0, inside);
    } else {
      // The note needs the focus first, or giving it to the owner would take nothing away.
      note->SetFocus();
      owner->SetFocus();
    }
    Drain();
    // By now the note has deleted itself, so only the flag and the capture are looked at.
    EXPECT_TRUE(gone) << kind;
    EXPECT_EQ(GetCapture(), nullptr) << kind;
  }
}

// The owner closing a focused note: the focus it loses while it is being
// destroyed must not close and delete it a second time.
TEST_F(NoteWindow, AFocusedNoteClosedByItsOwnerGoesOnce) {
  for (bool viaClose : {false, true}) {
    bool gone = false;
    auto* note = new TTrackedNote(owner, "note", false, false, &gone);
    ASSERT_TRUE(note->Create());
    note->SetFocus();
    // Without the focus the note would have none to lose while closing, and the test would prove
    // nothing.
    ASSERT_EQ(GetFocus(), note->GetHandle());
    if (viaClose)
      note->CloseWindow();
    else
      CloseAndDeleteWindow(note);
    Drain();
    EXPECT_TRUE(gone) << viaClose;
  }
}

TEST_F(NoteWindow, ItsFontAndTheDocumentsForm) {
  bool gone = false;
  auto* note = new TTrackedNote(owner, "x", false, false, &gone);
  ASSERT_TRUE(note->Create());
  LOGFONT system{};
  GetObject(GetStockObject(SYSTEM_FONT), sizeof system, &system);
  EXPECT_STREQ(note->FontUsed().lfFaceName, "Ms Sans Serig");
  EXPECT_EQ(note->FontUsed().lfHeight, TruncToInt(system.lfHeight * 0.875));
  delete note;

  // One note at a time: a second one would take the focus from the first.
  const char* text = "f' = 100.0";
  // The place and the image are copied out before the note is deleted, so both results can be
  // compared afterwards.
  auto shown = [&](TYellowWindow* n) {
    n->Placement = 9;
    EXPECT_TRUE(n->Create());
    std::pair<RECT, golden::Image> seen{Place(n), golden::FromDC(*n->GetDCs().image)};
    delete n;
    return seen;
  };
  auto seven = shown(new TYellowWindow(owner, text, TColor(255, 255, 220), 400, 400, false, true));
  // The longer constructor takes a leading 0 and whole numbers for the two switches, and must give
  // the same window as the shorter one.
  auto eight = shown(new TYellowWindow(0, owner, text, TColor(255, 255, 220), 400, 400, 0, 1));
  // A RECT is four LONGs without padding, so comparing its bytes compares its edges.
  EXPECT_EQ(std::memcmp(&seven.first, &eight.first, sizeof(RECT)), 0);
  EXPECT_EQ(seven.second.pixels, eight.second.pixels);
  // Two empty images would also be equal, so the width is checked as well.
  EXPECT_GT(seven.second.width, 0);
}

}  // namespace

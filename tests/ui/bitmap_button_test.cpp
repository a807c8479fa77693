// Bitmap buttons: pictures of the states, plain and toggle presses, the
// disabled beep, the hit polygon and the hovered messages.
#include "ui/bitmap_button.h"

#include <utility>
#include <vector>

#include "platform/controls/dialog.h"
#include "platform/user/msgbox.h"
#include "ui_fixture.h"

namespace {

using Messages = std::vector<std::pair<UINT, int>>;  // (message, button id)

// Parent dialog that notes the three button messages in order of arrival, so a test can compare
// both what was sent and the sequence.
class TButtonsDlg : public TDialog {
 public:
  explicit TButtonsDlg(TWindow* parent) : TDialog(parent, "BUTTONS") {}
  LRESULT Released(WPARAM id, LPARAM) { return Note(WM_BTN_RELEASED, id); }
  LRESULT Pressed(WPARAM id, LPARAM) { return Note(WM_BTN_PRESSED, id); }
  LRESULT Hovered(WPARAM id, LPARAM) { return Note(WM_BTN_HOVERED, id); }
  Messages got;

 private:
  LRESULT Note(UINT msg, WPARAM id) {
    got.emplace_back(msg, int(id));
    return 0;
  }
  DECLARE_RESPONSE_TABLE(TButtonsDlg);
};
DEFINE_RESPONSE_TABLE1(TButtonsDlg, TDialog)
  EV_MESSAGE(WM_BTN_RELEASED, Released),
  EV_MESSAGE(WM_BTN_PRESSED, Pressed),
  EV_MESSAGE(WM_BTN_HOVERED, Hovered),
END_RESPONSE_TABLE;

// Shows the ids it loads its pictures from.
class TTestBtn : public TBtn {
 public:
  using TBtn::TBtn;
  // The ids are not public in TBtn; deriving from it lets the test read them.
  std::vector<int> Ids() const { return {NormalId, PressedId, DisabledId}; }
};

constexpr COLORREF kNormal = RGB(255, 0, 0), kPressed = RGB(0, 160, 0), kDisabled = RGB(0, 0, 255);

class BitmapButton : public UiTest {
 protected:
  // The last hovered button is remembered for the whole class, so it is reset first; otherwise an
  // earlier test could swallow a hover message. The old dialog must be gone before a second call,
  // since the pointers are overwritten.
  void Make(bool toggle = false, int style = 0, const POINT* polygon = nullptr, int count = 0) {
    TBtn::ResetHovered();
    dialog = new TButtonsDlg(owner);
    button = new TTestBtn(dialog, 10215, polygon, count);
    other = new TTestBtn(dialog, 10216);
    ASSERT_TRUE(dialog->Create());
    dialog->ShowWindow(SW_SHOW);
    button->SetBitmaps(toggle, style, 0);
    // A start id of 11215 gives this button the pictures that the first one finds by itself from a
    // start id of 0.
    other->SetBitmaps(false, 0, 11215);
    Drain();
  }
  void TearDown() override {
    // The dialog has to go before the base fixture takes down what it was built on.
    delete dialog;
    UiTest::TearDown();
  }
  static POINT At(TWindow* w, POINT p) {
    ClientToScreen(w->GetHandle(), &p);
    return p;
  }
  // Input takes screen coordinates, so the client point is converted first. Draining handles the
  // message before the test looks at the result.
  void Mouse(UINT msg, WPARAM keys, TWindow* w, POINT p) {
    plat::test::PostInput(msg, keys, At(w, p));
    Drain();
  }
  COLORREF Shown() { return ClientPixel(button->GetHandle(), 12, 12); }

  TButtonsDlg* dialog = nullptr;
  TTestBtn* button = nullptr;
  TTestBtn* other = nullptr;
};

TEST_F(BitmapButton, APlainButtonDraggedOutSendsNoRelease) {
  Make();
  // The picture ids follow from the control id: 10215 + 1000 for normal, then the next two for
  // pressed and disabled.
  EXPECT_EQ(button->Ids(), (std::vector<int>{11215, 11216, 11217}));
  EXPECT_EQ(Shown(), kNormal);
  Mouse(WM_LBUTTONDOWN, MK_LBUTTON, button, {12, 12});
  EXPECT_EQ(Shown(), kPressed);
  // x = 60 is outside the button, which still gets the move because it holds the capture. The
  // picture shows whether a release at this point would count.
  Mouse(WM_MOUSEMOVE, MK_LBUTTON, button, {60, 12});
  EXPECT_EQ(Shown(), kNormal);
  Mouse(WM_MOUSEMOVE, MK_LBUTTON, button, {10, 10});
  EXPECT_EQ(Shown(), kPressed);
  Mouse(WM_MOUSEMOVE, MK_LBUTTON, button, {60, 12});
  Mouse(WM_LBUTTONUP, 0, button, {60, 12});
  EXPECT_EQ(Shown(), kNormal);
  // The press is sent at once and the hover on a later move; letting go outside adds no release.
  EXPECT_EQ(dialog->got, (Messages{{WM_BTN_PRESSED, 10215}, {WM_BTN_HOVERED, 10215}}));
  EXPECT_EQ(GetCapture(), nullptr);
  // Released inside: the release is sent.
  dialog->got.clear();
  Mouse(WM_LBUTTONDOWN, MK_LBUTTON, button, {12, 12});
  Mouse(WM_LBUTTONUP, 0, button, {12, 12});
  EXPECT_EQ(dialog->got, (Messages{{WM_BTN_PRESSED, 10215}, {WM_BTN_RELEASED, 10215}}));
}

// The first click sends just the press and leaves the button down in state 1; the second sends
// just the release.
TEST_F(BitmapButton, AToggleStaysDownBetweenClicks) {
  Make(true);
  Mouse(WM_LBUTTONDOWN, MK_LBUTTON, button, {12, 12});
  Mouse(WM_LBUTTONUP, 0, button, {12, 12});
  EXPECT_EQ(Shown(), kPressed);
  EXPECT_EQ(button->GetState(), 1);
  Mouse(WM_LBUTTONDOWN, MK_LBUTTON, button, {12, 12});
  Mouse(WM_LBUTTONUP, 0, button, {12, 12});
  EXPECT_EQ(Shown(), kNormal);
  EXPECT_EQ(dialog->got, (Messages{{WM_BTN_PRESSED, 10215}, {WM_BTN_RELEASED, 10215}}));
}

TEST_F(BitmapButton, ADisabledButtonBeepsAndSendsNothing) {
  Make();
  button->SetState(-1);
  EXPECT_EQ(Shown(), kDisabled);
  // The beep log may already hold entries, so the test compares with its size before the click:
  // one beep for down and up together.
  std::size_t beeps = plat::BeepLog().size();
  Mouse(WM_LBUTTONDOWN, MK_LBUTTON, button, {12, 12});
  Mouse(WM_LBUTTONUP, 0, button, {12, 12});
  EXPECT_EQ(plat::BeepLog().size(), beeps + 1);
  EXPECT_TRUE(dialog->got.empty());
  EXPECT_EQ(Shown(), kDisabled);
}

TEST_F(BitmapButton, OnlyThePolygonTakesClicks) {
  // The slanted edge is x + y = 24. The point (20, 20) has the sum 40 and is outside, though
  // within the button's rectangle; (4, 4) is inside.
  const POINT triangle[3] = {{0, 0}, {24, 0}, {0, 24}};
  Make(false, 0, triangle, 3);
  Mouse(WM_LBUTTONDOWN, MK_LBUTTON, button, {20, 20});
  Mouse(WM_LBUTTONUP, 0, button, {20, 20});
  EXPECT_TRUE(dialog->got.empty());
  Mouse(WM_LBUTTONDOWN, MK_LBUTTON, button, {4, 4});
  EXPECT_EQ(dialog->got, (Messages{{WM_BTN_PRESSED, 10215}}));
}

// A further move over the same button is silent. Coming back from the other one is told again,
// because just the last hovered id is remembered.
TEST_F(BitmapButton, HoveringIsToldOncePerButton) {
  Make();
  for (POINT p : {POINT{5, 5}, POINT{10, 10}}) Mouse(WM_MOUSEMOVE, 0, button, p);
  for (POINT p : {POINT{5, 5}, POINT{10, 10}}) Mouse(WM_MOUSEMOVE, 0, other, p);
  Mouse(WM_MOUSEMOVE, 0, button, {5, 5});
  EXPECT_EQ(dialog->got,
            (Messages{{WM_BTN_HOVERED, 10215}, {WM_BTN_HOVERED, 10216}, {WM_BTN_HOVERED, 10215}}));
  EXPECT_EQ(TBtn::LastHoveredId(), 10215);
}

TEST_F(BitmapButton, StylesChooseThePictures) {
  // Style 0 has a picture for each state, style 1 shows the normal one throughout, and style 2
  // lacks just the disabled one.
  struct Case {
    int style;
    COLORREF pressed, disabled;
  } cases[] = {{0, kPressed, kDisabled}, {1, kNormal, kNormal}, {2, kPressed, kNormal}};
  for (const Case& c : cases) {
    Make(true, c.style);
    button->SetState(1);
    EXPECT_EQ(Shown(), c.pressed) << c.style;
    button->SetState(-1);
    EXPECT_EQ(Shown(), c.disabled) << c.style;
    delete dialog;
    // TearDown deletes the dialog as well, so the pointer must be null after the last round.
    dialog = nullptr;
  }
}

TEST_F(BitmapButton, PictureOfTheStates) {
  Make(true);
  std::vector<golden::Image> states;
  for (int s : {0, 1, -1}) {
    button->SetState(s);
    states.push_back(Picture(button->GetHandle()));
  }
  golden::Image all;
  all.width = states[0].width * 3;
  all.height = states[0].height;
  // Pixels are stored row by row, so each row is gathered across the three states before the next
  // begins. This needs pictures of equal size.
  for (int y = 0; y < all.height; ++y)
    for (const golden::Image& s : states)
      for (int x = 0; x < s.width; ++x) all.pixels.push_back(s.At(x, y));
  EXPECT_GOLDEN(all, "button_states");
}

}  // namespace

// Frames and their bars: layout of decorations, gadgets with enablers,
// commands and hints, tool box grids, floating frames with tiny captions.
#include <gtest/gtest.h>

#include <new>
#include <vector>

#include "platform/user/decframe.h"
#include "platform/user/floatframe.h"
#include "platform/user/gadget.h"
#include "platform/user/statusbar.h"
#include "platform/user/tinycaption.h"
#include "support/pump.h"

namespace {

// Command ids that reached TEditor and TPalette handlers, in order of arrival. SetUp clears them,
// so each test compares only its own.
std::vector<UINT> gCommands;

// A decorated frame whose table covers three cases: 501 has a handler, 502 has a handler but an
// enabler that always turns it off, and any other id, such as 503, has neither.
class TEditor : public TDecoratedFrame {
 public:
  TEditor() : TDecoratedFrame(nullptr, "editor", new TWindow(nullptr)) {
    Attr.X = 0, Attr.Y = 0, Attr.W = 500, Attr.H = 400;
    Attr.Style |= WS_VISIBLE;
  }
  // The id is part of the text, so a test can tell from the status bar which button gave the hint.
  std::string GetHintText(UINT id) override { return "hint " + std::to_string(id); }
  void CmAny(UINT id) { gCommands.push_back(id); }
  void CeGrey(TCommandEnabler& ce) { ce.Enable(false); }
  DECLARE_RESPONSE_TABLE(TEditor);
};
DEFINE_RESPONSE_TABLE1(TEditor, TDecoratedFrame)
  EV_COMMAND_AND_ID(501, CmAny),
  EV_COMMAND_AND_ID(502, CmAny),
  EV_COMMAND_ENABLE(502, CeGrey),
END_RESPONSE_TABLE;

// Makes a 16 x 15 button picture, white with a black 8 x 7 block, since a RECT's right and bottom
// edges are not filled. The bitmap leaves the DC before the DC is deleted, so the caller gets it
// free for selection elsewhere.
HBITMAP Glyph() {
  HBITMAP b = CreateBitmap(16, 15, 1, 32, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, b);
  PatBlt(dc, 0, 0, 16, 15, WHITENESS);
  RECT ink{4, 4, 12, 11};
  FillRect(dc, &ink, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  SelectObject(dc, old);
  DeleteDC(dc);
  return b;
}

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gCommands.clear();
    plat::test::ResetQueue();
  }
  void TearDown() override { plat::test::ResetQueue(); }
  // Posts a move, press and release at the centre of r, which is in h's client coordinates, and
  // drains the queue so that the effects are in place on return.
  static void Click(HWND h, const TRect& r) {
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(h, &p);
    plat::test::PostInput(WM_MOUSEMOVE, 0, p);
    plat::test::PostInput(WM_LBUTTONDOWN, MK_LBUTTON, p);
    plat::test::PostInput(WM_LBUTTONUP, 0, p);
    testpump::Drain();
  }
};

TEST_F(FrameTest, DecorationsTakeTheEdgesAndTheClientTheRest) {
  auto* frame = new TEditor;
  auto* bar = new TControlBar;
  bar->Insert(*new TButtonGadget(Glyph(), 501, TButtonGadget::Command, true));
  bar->Insert(*new TSeparatorGadget(6));
  bar->Insert(*new TButtonGadget(Glyph(), 502, TButtonGadget::Command, true));
  auto* status = new TStatusBar;
  auto* tools = new TToolBox(nullptr, 2);
  // Five buttons in two columns need three rows, the last one holding a single button.
  for (int i = 0; i < 5; ++i) tools->Insert(*new TButtonGadget(Glyph(), 600 + i));
  frame->Insert(*bar, TDecoratedFrame::Top);
  frame->Insert(*status, TDecoratedFrame::Bottom);
  frame->Insert(*tools, TDecoratedFrame::Left);
  ASSERT_TRUE(frame->Create());
  // Window rectangles come in screen coordinates; both corners are moved into the frame's client
  // area so that they compare directly with GetClientRect.
  auto rectIn = [&](TWindow* w) {
    TRect r = w->GetWindowRect();
    TPoint a = r.TopLeft(), b = r.BottomRight();
    frame->ScreenToClient(a);
    frame->ScreenToClient(b);
    return TRect(a, b);
  };
  TRect room = frame->GetClientRect();
  TRect top = rectIn(bar), bottom = rectIn(status), left = rectIn(tools);
  TRect client = rectIn(frame->GetClientWindow());
  EXPECT_EQ(top.TopLeft(), TPoint(0, 0));
  EXPECT_EQ(top.Width(), room.Width());
  EXPECT_EQ(bottom.bottom, room.bottom);
  // The tool box was inserted last, so it gets only the height between the two bars, while the bar
  // above spans the full width.
  EXPECT_EQ(left.top, top.bottom);
  EXPECT_EQ(left.bottom, bottom.top);
  EXPECT_EQ(client, TRect(left.right, top.bottom, room.right, bottom.top));
  // Three rows of two 23 x 22 buttons sharing their edges, inside the margins.
  TSize box;
  tools->GetDesiredSize(box);
  // Neighbours overlap by one pixel, so only the last button counts in full: 4 + 22 + 23 = 49 wide
  // and 4 + 42 + 22 = 68 high.
  EXPECT_EQ(box, TSize(2 * 2 + 22 + 23, 2 * 2 + 2 * 21 + 22));
  EXPECT_EQ(left.Width(), box.cx);
  // A resize lays everything out again.
  frame->MoveWindow(0, 0, 600, 450, true);
  EXPECT_EQ(rectIn(bar).Width(), frame->GetClientRect().Width());
  EXPECT_EQ(rectIn(frame->GetClientWindow()).right, frame->GetClientRect().right);
  delete frame;
}

// Bars and the client deleted before their frame are forgotten: the room
// goes to what is left, hints and commands reach only live windows.
TEST_F(FrameTest, BarsAndClientDeletedFirstAreForgotten) {
  auto* frame = new TEditor;
  auto* bar = new TControlBar;
  bar->Insert(*new TButtonGadget(Glyph(), 501, TButtonGadget::Command, true));
  auto* status = new TStatusBar;
  frame->Insert(*bar, TDecoratedFrame::Top);
  frame->Insert(*status, TDecoratedFrame::Bottom);
  ASSERT_TRUE(frame->Create());
  // Both bars go while the frame still lives. It must drop its pointers to them, or the layout,
  // the hint and its own deletion below would touch freed windows.
  delete bar;
  delete status;
  frame->MoveWindow(0, 0, 600, 450, true);
  frame->SetHintText("gone");
  TWindow* client = frame->GetClientWindow();
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(client->GetClientRect(), frame->GetClientRect());
  delete client;
  EXPECT_EQ(frame->GetClientWindow(), nullptr);
  frame->MoveWindow(0, 0, 500, 400, true);
  frame->SetFocus();
  // With the client gone as well, the command must still reach the frame's own handler.
  frame->SendMessage(WM_COMMAND, 501, 0);
  EXPECT_EQ(gCommands, std::vector<UINT>{501});
  delete frame;
}

// A bar made where a deleted one stood (the same address) and inserted
// elsewhere takes only its new place.
TEST_F(FrameTest, ABarMadeAtADeletedBarsAddressTakesOnlyItsNewPlace) {
  auto* frame = new TEditor;
  ASSERT_TRUE(frame->Create());
  // Placement new into one buffer guarantees that both bars share an address, which the heap would
  // not. The destructors must then be called by hand.
  alignas(TControlBar) unsigned char storage[sizeof(TControlBar)];
  auto* first = new (storage) TControlBar;
  frame->Insert(*first, TDecoratedFrame::Top);
  first->~TControlBar();
  auto* second = new (storage) TControlBar;
  frame->Insert(*second, TDecoratedFrame::Bottom);
  TRect room = frame->GetClientRect();
  TRect client = frame->GetClientWindow()->GetWindowRect();
  TPoint topLeft = client.TopLeft();
  frame->ScreenToClient(topLeft);
  // Had the first bar's Top place survived, the client would start below it; it starts at the
  // origin and loses one bar's height, at the bottom.
  EXPECT_EQ(topLeft, TPoint(0, 0));
  EXPECT_EQ(client.Height(), room.Height() - second->GetWindowRect().Height());
  second->SetParent(nullptr);  // the frame must not delete it
  second->~TControlBar();
  delete frame;
}

TEST_F(FrameTest, ButtonsSendCommandsShowHintsAndFollowEnablers) {
  auto* frame = new TEditor;
  auto* bar = new TControlBar;
  auto* open = new TButtonGadget(Glyph(), 501, TButtonGadget::Command, true);
  auto* grey = new TButtonGadget(Glyph(), 502, TButtonGadget::Command, true);
  auto* none = new TButtonGadget(Glyph(), 503, TButtonGadget::Command, true);
  bar->Insert(*open);
  bar->Insert(*grey);
  bar->Insert(*none);
  auto* status = new TStatusBar;
  frame->Insert(*bar, TDecoratedFrame::Top);
  frame->Insert(*status, TDecoratedFrame::Bottom);
  ASSERT_TRUE(frame->Create());
  // Runs the enablers, so the button states are checked only after this call.
  plat::GadgetIdle();
  EXPECT_TRUE(open->GetEnabled());
  EXPECT_FALSE(grey->GetEnabled());  // its enabler
  EXPECT_FALSE(none->GetEnabled());  // nobody handles 503
  EXPECT_EQ(bar->GadgetFromPoint(open->GetBounds().TopLeft()), open);
  Click(bar->GetHandle(), open->GetBounds());
  Click(bar->GetHandle(), grey->GetBounds());
  EXPECT_EQ(gCommands, (std::vector<UINT>{501}));
  // The disabled button sent no command, yet pointing at it still replaced the hint of 501.
  EXPECT_EQ(status->GetText(), "hint 502");
  delete frame;
}

class TPalette : public TFloatingFrame {
 public:
  explicit TPalette(TWindow* parent)
      : TFloatingFrame(parent, "palette", new TWindow(nullptr), false, 70, true) {
    Attr.X = 600, Attr.Y = 100, Attr.W = 120, Attr.H = 90;
    Attr.Style |= WS_VISIBLE;
  }
  void CmItem(UINT id) { gCommands.push_back(id); }
  DECLARE_RESPONSE_TABLE(TPalette);
};
DEFINE_RESPONSE_TABLE1(TPalette, TFloatingFrame)
  EV_COMMAND_AND_ID(1003, CmItem),
END_RESPONSE_TABLE;

TEST_F(FrameTest, FloatingPaletteHasATinyCaptionAndLeavesTheActivation) {
  EXPECT_EQ(plat::TinyCaptionHeight(70), 12);
  auto* frame = new TEditor;
  ASSERT_TRUE(frame->Create());
  // The palette's parent is a canvas two levels below the frame, so finding its owner means
  // climbing to the top-level window.
  auto* canvas = new TWindow(frame->GetClientWindow());
  canvas->Create();
  auto* palette = new TPalette(canvas);
  ASSERT_TRUE(palette->Create());
  TRect w = palette->GetWindowRect(), c = palette->GetClientRect();
  // The 12 pixel caption plus a one pixel border above and below; the width loses only the two
  // side borders.
  EXPECT_EQ(w.Height() - c.Height(), 12 + 2);
  EXPECT_EQ(w.Width() - c.Width(), 2);
  // Owned by the canvas's frame, it floats above it.
  EXPECT_EQ(GetWindow(palette->GetHandle(), GW_OWNER), frame->GetHandle());
  EXPECT_EQ(GetActiveWindow(), frame->GetHandle());
  Click(palette->GetClientWindow()->GetHandle(), palette->GetClientWindow()->GetClientRect());
  EXPECT_EQ(GetActiveWindow(), frame->GetHandle());
  palette->SystemMenuSelect(1003);
  testpump::Drain();
  EXPECT_EQ(gCommands, (std::vector<UINT>{1003}));
  // The zero position and size are ignored under these flags; only the stacking changes.
  palette->SetWindowPos(HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_TRUE(GetWindowLongPtr(palette->GetHandle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
  delete frame;
}

}  // namespace

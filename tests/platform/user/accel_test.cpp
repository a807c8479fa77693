// Accelerators: a key stroke of the editor's table becomes its command
// with code 1; other strokes pass.
#include <gtest/gtest.h>

#include "platform/user/accel.h"
#include "platform/user/frame.h"
#include "platform/user/queue.h"
#include "platform/user/window_fixture.h"

// Accelerator table 10820, used by both tests, must be in these resources; they are registered
// before a table is loaded.
extern const plat::res::Table testResources;

namespace {

using Accelerators = WindowTest;

TEST_F(Accelerators, ShiftDeleteGivesCutAndOthersPass) {
  plat::RegisterResources(testResources);
  HWND w = Make();
  std::vector<WPARAM> commands;
  // An accelerator has no control behind it, so lParam must be 0. The handler only records, and
  // the order of the records is checked at the end.
  On(w, WM_COMMAND, [&commands](HWND, WPARAM wp, LPARAM lp) -> LRESULT {
    EXPECT_EQ(lp, 0);
    commands.push_back(wp);
    return 0;
  });
  TAccelerators table(nullptr, 10820);
  ASSERT_TRUE(table.IsOK());
  EXPECT_FALSE(TAccelerators(nullptr, "NONE").IsOK());
  BYTE keys[256] = {};
  // The high bit marks a key as held. A MSG names only the key struck, so Translate has to learn
  // of Shift and Ctrl from the keyboard state set here.
  keys[VK_SHIFT] = 0x80;
  SetKeyboardState(keys);
  MSG del{w, WM_KEYDOWN, VK_DELETE, 0, 0, {0, 0}};
  EXPECT_TRUE(table.Translate(w, del));
  MSG ins{w, WM_KEYDOWN, VK_INSERT, 0, 0, {0, 0}};
  EXPECT_TRUE(table.Translate(w, ins));
  keys[VK_SHIFT] = 0;
  keys[VK_CONTROL] = 0x80;
  SetKeyboardState(keys);
  // The same Insert stroke gave 24324 with Shift held; with Ctrl it must give 24323.
  EXPECT_TRUE(table.Translate(w, ins));
  MSG up{w, WM_KEYUP, VK_INSERT, 0, 0, {0, 0}};
  // Ctrl is still held here, so the stroke is refused because it is a key release.
  EXPECT_FALSE(table.Translate(w, up));
  keys[VK_CONTROL] = 0;
  SetKeyboardState(keys);
  EXPECT_FALSE(table.Translate(w, del));  // Delete alone is no accelerator
  // A character entry matches WM_CHAR, not WM_KEYDOWN, and becomes command 500.
  MSG a{w, WM_CHAR, 'a', 0, 0, {0, 0}};
  EXPECT_TRUE(table.Translate(w, a));
  // The low word is the command and the high word the code 1. Four entries for six strokes also
  // show that the two refused ones sent nothing.
  EXPECT_EQ(commands, (std::vector<WPARAM>{MAKEWPARAM(24322, 1), MAKEWPARAM(24324, 1),
                                           MAKEWPARAM(24323, 1), MAKEWPARAM(500, 1)}));
}

// The layer's loops translate the strokes for a frame that loaded a table.
TEST_F(Accelerators, FrameWithATableGetsItsCommandsInTheLoop) {
  plat::RegisterResources(testResources);
  class TRecordingFrame : public TFrameWindow {
   public:
    TRecordingFrame() : TFrameWindow(nullptr, "editor") {}
    // Returns without calling the base class, so the commands are recorded and go no further.
    LRESULT EvCommand(UINT id, HWND control, UINT code) override {
      commands.push_back({id, code});
      controls.push_back(control);
      return 0;
    }
    std::vector<std::pair<UINT, UINT>> commands;
    std::vector<HWND> controls;
  } frame;
  frame.Attr.Style |= WS_VISIBLE;
  ASSERT_TRUE(frame.Create());
  EXPECT_FALSE(frame.LoadAcceleratorTable("NONE"));
  ASSERT_TRUE(frame.LoadAcceleratorTable(10820));
  // Posted key strokes go to the window with the focus, so the frame must have it before the input
  // is posted.
  frame.SetFocus();
  // Shift goes down before Delete and comes up after it, so the modifier is held when Delete is
  // translated. Of the four strokes only one becomes a command.
  plat::test::PostInput(WM_KEYDOWN, VK_SHIFT);
  plat::test::PostInput(WM_KEYDOWN, VK_DELETE);
  plat::test::PostInput(WM_KEYUP, VK_DELETE);
  plat::test::PostInput(WM_KEYUP, VK_SHIFT);
  MSG m;
  // The loop ends once the queue is empty. PM_NOREMOVE leaves the message that was found in the
  // queue, so the loop itself still handles it.
  plat::ModalLoop([&m] { return !PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE); });
  EXPECT_EQ(frame.commands, (std::vector<std::pair<UINT, UINT>>{{24322, 1}}));
  EXPECT_EQ(frame.controls, (std::vector<HWND>{nullptr}));
}

}  // namespace

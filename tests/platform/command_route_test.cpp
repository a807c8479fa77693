// Command routing from controls to a plain window parent: a button's click
// reaches the parent's command entry, another control's notification with
// the same id does not.
#include <gtest/gtest.h>

#include "platform/button.h"
#include "platform/edit.h"
#include "platform/window.h"
#include "window_fixture.h"

namespace {

class TCommandParent : public TWindow {
 public:
  TCommandParent() : TWindow(nullptr, "parent") {}
  void CmShared() { ++commands; }
  int commands = 0;
  DECLARE_RESPONSE_TABLE(TCommandParent);
};
DEFINE_RESPONSE_TABLE1(TCommandParent, TWindow)
  EV_COMMAND(200, CmShared),
END_RESPONSE_TABLE;

using CommandRoute = WindowTest;

TEST_F(CommandRoute, OnlyAButtonClickReachesThePlainCommandEntry) {
  TCommandParent parent;
  parent.Attr.Style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
  auto* button = new TButton(&parent, 200, "Go", 10, 10, 60, 20);
  auto* edit = new TEdit(&parent, 200, "", 10, 40, 60, 20);
  ASSERT_TRUE(parent.Create());
  SendMessage(*button, BM_CLICK, 0, 0);
  EXPECT_EQ(parent.commands, 1);
  SetWindowText(*edit, "changed");  // EN_UPDATE, EN_CHANGE with id 200
  EXPECT_EQ(parent.commands, 1);
  // A command without a control handle matches the plain entry too.
  SendMessage(parent, WM_COMMAND, MAKEWPARAM(200, 0), 0);
  EXPECT_EQ(parent.commands, 2);
}

}  // namespace

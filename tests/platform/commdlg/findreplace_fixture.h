// An application with a top-level window for the edit windows of the find
// and file editor tests: every message box is recorded and answered from a
// list of answers (IDOK once the list is used up).
#pragma once

#include <deque>
#include <vector>

#include "platform/user/app.h"
#include "platform/user/msgbox.h"
#include "platform/user/window.h"
#include "platform/user/window_fixture.h"

class EditWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    plat::test::SetMessageBoxAnswerer([this](const plat::MessageBoxCall& c) {
      boxes.push_back(c);
      if (answers.empty()) return int(IDOK);
      int a = answers.front();
      answers.pop_front();
      return a;
    });
    owner.Attr.Style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
    owner.Attr.X = 40;
    owner.Attr.Y = 30;
    owner.Attr.W = 500;
    owner.Attr.H = 360;
    ASSERT_TRUE(owner.Create());
  }
  void TearDown() override {
    plat::test::SetMessageBoxAnswerer({});
    WindowTest::TearDown();
  }
  // Makes a child window of the owner (it is deleted with the owner).
  template <class W>
  W* MakeChild(W* w) {
    EXPECT_TRUE(w->Create());
    return w;
  }

  TApplication app{"Kalmo test"};
  TWindow owner{nullptr, "owner"};
  std::vector<plat::MessageBoxCall> boxes;
  std::deque<int> answers;
};

// The application's loop, the mended quit rule and the program's entry.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/user/app.h"
#include "platform/user/msgbox.h"
#include "platform/user/window.h"
#include "support/pump.h"

namespace {

// Command numbers in the order their handlers recorded them. It outlives each test, so a test that
// reads it clears it first.
std::vector<UINT> gHandled;

class TMain : public TWindow {
 public:
  TMain() : TWindow(nullptr, "main") { Attr.Style = WS_OVERLAPPEDWINDOW | WS_VISIBLE; }
  // Command 101 is posted after the quit but handled by Drain, so it is recorded before 100.
  // Command 102 is posted after Drain, when only the application's loop could handle it; that loop
  // must end first, so 102 is never recorded.
  void CmLong() {
    // A pumping command asked to quit goes on pumping; the loop ends after it.
    PostQuitMessage(4);
    PostMessage(WM_COMMAND, 101);
    testpump::Drain();
    gHandled.push_back(100);
    PostMessage(WM_COMMAND, 102);
  }
  void CmOther(UINT id) { gHandled.push_back(id); }
  DECLARE_RESPONSE_TABLE(TMain);
};
// EV_COMMAND_AND_ID passes the command number to the handler, which lets CmOther serve both 101
// and 102.
DEFINE_RESPONSE_TABLE1(TMain, TWindow)
  EV_COMMAND(100, CmLong),
  EV_COMMAND_AND_ID(101, CmOther),
  EV_COMMAND_AND_ID(102, CmOther),
END_RESPONSE_TABLE;

class TTestApp : public TApplication {
 public:
  void InitMainWindow() override {
    SetMainWindow(new TMain);
  }
  void InitInstance() override {
    // The base class call comes first because the main window must exist before a message can be
    // posted to it.
    TApplication::InitInstance();
    GetMainWindow()->PostMessage(WM_COMMAND, 100);
  }
};

TEST(ApplicationTest, QuitDuringAPumpingCommandEndsRunRightAfterIt) {
  gHandled.clear();
  TTestApp app;
  // The 4 is the value CmLong gave to PostQuitMessage.
  EXPECT_EQ(app.Run(), 4);
  EXPECT_EQ(gHandled, (std::vector<UINT>{101, 100}));
}

TEST(ApplicationTest, DestroyingTheMainWindowEndsRun) {
  struct TClosingApp : TApplication {
    void InitMainWindow() override { SetMainWindow(new TMain); }
    void InitInstance() override {
      TApplication::InitInstance();
      // Nothing here asks to quit: closing the main window must end the loop by itself, with
      // result 0.
      GetMainWindow()->PostMessage(WM_CLOSE);
    }
  } app;
  EXPECT_EQ(app.Run(), 0);
  // Either the application has let go of the window object, or the object remains without a
  // handle.
  EXPECT_FALSE(app.GetMainWindow() && app.GetMainWindow()->GetHandle());
}

TEST(ProgramEntryTest, EscapingExceptionIsShownAndGivesMinusOne) {
  std::vector<plat::MessageBoxCall> boxes;
  // Answers each message box at once, so the test does not wait for a user, and keeps the call for
  // the checks below.
  plat::test::SetMessageBoxAnswerer([&](const plat::MessageBoxCall& c) {
    boxes.push_back(c);
    return IDOK;
  });
  char name[] = "kalmo";
  char* argv[] = {name, nullptr};
  int r = plat::RunProgram(1, argv, [](int, char**) -> int {
    throw std::runtime_error("GDI file read failure");
  });
  EXPECT_EQ(r, -1);
  // This exception carries no text of its own choosing, and the box must show the fixed words "Out
  // of memory".
  r = plat::RunProgram(1, argv, [](int, char**) -> int { throw std::bad_alloc(); });
  EXPECT_EQ(r, -1);
  // A normal return passes through unchanged and shows no box, which is why two boxes are expected
  // after three runs.
  EXPECT_EQ(plat::RunProgram(1, argv, [](int, char**) { return 7; }), 7);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].caption, "Unhandled Exception");
  EXPECT_EQ(boxes[0].text, "GDI file read failure");
  EXPECT_TRUE(boxes[0].flags & MB_ICONERROR);
  EXPECT_EQ(boxes[1].text, "Out of memory");
  // The answerer refers to the local boxes, so it must be removed before this test returns.
  plat::test::SetMessageBoxAnswerer({});
}

}  // namespace

// The display suite runs the real xcb platform against an X server of its
// own. The Qt application is made first, as the program makes it, unless the
// suite runs again inside one of its tests to make windows before it
// (display::kLateApplication).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "display/display_fixture.h"
#include "display/xserver.h"
#include "platform/user/app.h"

namespace {
int RunTests(int, char**) { return RUN_ALL_TESTS(); }
}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  if (std::getenv(display::kLateApplication)) return RUN_ALL_TESTS();
  display::XServer x = display::StartXServer();
  if (x.name.empty()) {
    std::fprintf(stderr, "display: no X server for the display tests: %s\n", x.why.c_str());
    return 1;
  }
  return plat::RunProgram(argc, argv, &RunTests);
}

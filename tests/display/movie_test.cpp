// The movie window shows its frames and play bar on the X server as the
// layer composes them.
#include "display/display_fixture.h"
#include "platform/media/avi_test_movie.h"
#include "platform/media/mciwnd.h"
#include "platform/system/env_tempdir.h"

namespace display {
namespace {

class MovieTest : public DisplayTest {};

TEST_F(MovieTest, PlayerShowsTheFrameItStopsAt) {
  TempFolder dir;
  {
    // The inner block ends the recording's life before the player opens the same file.
    avitest::MovieRecording movie(dir / "movie.avi", avitest::PalettePicture(160, 120, 0));
    for (int k = 0; k < 10; ++k)
      ASSERT_EQ(movie.Write(avitest::PalettePicture(160, 120, k), k), AVIERR_OK);
  }
  HWND parent = CreateWindow("EDIT", "Movie", WS_POPUP | WS_CAPTION | WS_VISIBLE, 100, 100, 300,
                             260, nullptr, nullptr, nullptr, nullptr);
  // With MCIWNDF_NOERRORDLG a failed open comes back as the non-zero result checked below, not as
  // an error box.
  HWND player = MCIWndCreate(parent, nullptr,
                             WS_CHILD | WS_VISIBLE | MCIWNDF_NOOPEN | MCIWNDF_NOERRORDLG, nullptr);
  ASSERT_NE(player, nullptr);
  ASSERT_EQ(MCIWndOpen(player, (dir / "movie.avi").c_str(), 0), 0);
  EXPECT_TRUE(ScreenShowsLayer());
  MCIWndPlay(player);
  // At least 4, not exactly 4, since playback may pass a frame between two polls; the last of the
  // ten is 9.
  EXPECT_TRUE(PumpUntil([&] { return MCIWndGetPosition(player) >= 4; }));
  // Paused first, so the picture cannot change during the comparison.
  MCIWndPause(player);
  EXPECT_TRUE(ScreenShowsLayer());
  // Takes the child player with it, before the folder holding its movie goes out of scope.
  DestroyWindow(parent);
}

}  // namespace
}  // namespace display

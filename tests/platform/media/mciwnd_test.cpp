#include "platform/media/mciwnd.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/media/avi_test_movie.h"
#include "platform/system/env_tempdir.h"
#include "platform/user/window_fixture.h"

namespace {

using namespace avitest;

constexpr int kWidth = 120;
constexpr int kHeight = 90;
constexpr int kFrames = 20;

Picture FramePicture(int k) { return PalettePicture(kWidth, kHeight, k); }

// A 20-frame movie at 10 frames per second, each frame different, played in
// a player that is the child of a shown window.
class MovieWindow : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    {
      MovieRecording movie(dir / "movie.avi", FramePicture(0));
      for (int k = 0; k < kFrames; ++k) ASSERT_EQ(movie.Write(FramePicture(k), k), AVIERR_OK);
    }
    FakeClock();
    parent = Make(WS_POPUP | WS_VISIBLE, {50, 50, 350, 300});
  }

  HWND OpenPlayer(const std::string& file, DWORD flags = MCIWNDF_NOOPEN | MCIWNDF_NOERRORDLG |
                                                         MCIWNDF_NOTIFYSIZE | MCIWNDF_SHOWALL) {
    HWND player = MCIWndCreate(parent, nullptr, WS_CHILD | WS_VISIBLE | flags, nullptr);
    EXPECT_NE(player, nullptr);
    EXPECT_EQ(MCIWndOpen(player, file.c_str(), 0), 0);
    Drain();
    return player;
  }

  // Lets time pass and runs what falls due (frame timers, paints).
  void Pass(std::int64_t micros) {
    fakeMicros += micros;
    Drain();
  }

  // Whether a frame timer still runs: one would be due after a second.
  bool TimerFallsDue() {
    fakeMicros += 1'000'000;
    return GetQueueStatus(QS_TIMER) != 0;
  }

  // Whether the player's window shows the picture at its top left, each
  // pixel scale times as wide and high.
  static ::testing::AssertionResult Shows(HWND player, const Picture& picture,
                                          int tolerance = 0, int scale = 1) {
    HDC dc = GetDC(player);
    int wrong = 0;
    for (int y = 0; y < picture.height; y += 5)
      for (int x = 0; x < picture.width; x += 5) {
        const COLORREF got = GetPixel(dc, x * scale, y * scale);
        const std::uint32_t want = picture.Rgb(x, y);
        const int dr = int(GetRValue(got)) - int(want >> 16 & 0xFF);
        const int dg = int(GetGValue(got)) - int(want >> 8 & 0xFF);
        const int db = int(GetBValue(got)) - int(want & 0xFF);
        wrong += std::abs(dr) > tolerance || std::abs(dg) > tolerance || std::abs(db) > tolerance;
      }
    ReleaseDC(player, dc);
    if (wrong) return ::testing::AssertionFailure() << wrong << " pixels differ";
    return ::testing::AssertionSuccess();
  }

  TempFolder dir;
  HWND parent = nullptr;
};

TEST_F(MovieWindow, SpeedOneAndAHalfShowsFifteenFramesASecondAndRepeats) {
  HWND player = OpenPlayer(dir / "movie.avi");
  MCIWndSetRepeat(player, TRUE);
  EXPECT_EQ(MCIWndSetSpeed(player, 1500), 0);
  EXPECT_EQ(MCIWndPlay(player), 0);
  EXPECT_EQ(MCIWndGetMode(player), MCI_MODE_PLAY);
  // Two seconds of fake time in steps of 1/15 s: one frame each, round the
  // 20-frame movie and on from its start.
  for (int step = 0; step <= 30; ++step) {
    SCOPED_TRACE(step);
    const int frame = step % kFrames;
    ASSERT_TRUE(Shows(player, FramePicture(frame)));
    ASSERT_EQ(MCIWndGetPosition(player), frame);
    Pass(66'667);
  }
  EXPECT_EQ(MCIWndGetMode(player), MCI_MODE_PLAY);
}

TEST_F(MovieWindow, WithoutRepeatStopsOnTheLastFrame) {
  HWND player = OpenPlayer(dir / "movie.avi");
  MCIWndSetSpeed(player, 1500);
  MCIWndPlay(player);
  Pass(1'000'000);
  EXPECT_TRUE(Shows(player, FramePicture(15)));
  Pass(1'000'000);
  EXPECT_EQ(MCIWndGetPosition(player), kFrames - 1);
  EXPECT_EQ(MCIWndGetMode(player), MCI_MODE_STOP);
  EXPECT_TRUE(Shows(player, FramePicture(kFrames - 1)));
  EXPECT_FALSE(TimerFallsDue());
  // Playing again starts from the beginning, at normal speed.
  MCIWndSetSpeed(player, 1000);
  MCIWndPlay(player);
  Pass(500'000);
  EXPECT_EQ(MCIWndGetPosition(player), 5);
}

TEST_F(MovieWindow, OpeningSizesThePlayerAndTellsTheParent) {
  HWND player = OpenPlayer(dir / "movie.avi");
  RECT client;
  GetClientRect(player, &client);
  EXPECT_EQ(client.right, kWidth);
  EXPECT_EQ(client.bottom, kHeight + plat::kPlayBarHeight);
  std::vector<WPARAM> notified;
  for (const Logged& l : log)
    if (l.hwnd == parent && l.message == MCIWNDM_NOTIFYSIZE) notified.push_back(l.wParam);
  EXPECT_EQ(notified, std::vector<WPARAM>{WPARAM(player)});
  // The first frame shows before playing starts.
  EXPECT_TRUE(Shows(player, FramePicture(0)));
  EXPECT_EQ(MCIWndGetLength(player), kFrames);
  EXPECT_EQ(MCIWndGetMode(player), MCI_MODE_STOP);
  // Sized again, it tells the parent again and stretches the picture over
  // the room above its play bar.
  log.clear();
  SetWindowPos(player, nullptr, 0, 0, 2 * kWidth, 2 * kHeight + plat::kPlayBarHeight,
               SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(MessagesOf(parent, {MCIWNDM_NOTIFYSIZE}).size(), 1u);
  Drain();
  EXPECT_TRUE(Shows(player, FramePicture(0), 0, 2));
}

TEST_F(MovieWindow, RefusesMissingAndForeignFiles) {
  HWND player = MCIWndCreate(parent, nullptr, WS_CHILD | MCIWNDF_NOERRORDLG, nullptr);
  WriteBytes(dir / "text.avi", {'R', 'I', 'F', 'F', 'n', 'o', 'n', 'e'});
  EXPECT_EQ(MCIWndOpen(player, (dir / "absent.avi").c_str(), 0), MCIERR_FILE_NOT_FOUND);
  EXPECT_EQ(MCIWndOpen(player, (dir / "text.avi").c_str(), 0), MCIERR_INVALID_FILE);
  EXPECT_EQ(MCIWndOpen(player, dir.Path().c_str(), 0), MCIERR_INVALID_FILE);
  EXPECT_NE(MCIWndOpen(player, nullptr, 0), 0);
  EXPECT_EQ(MCIWndGetMode(player), MCI_MODE_NOT_READY);
  EXPECT_NE(MCIWndPlay(player), 0);
  EXPECT_TRUE(MessagesOf(parent, {MCIWNDM_NOTIFYSIZE}).empty());
  EXPECT_NE(MCIWndSetSpeed(player, 0), 0);
}

TEST_F(MovieWindow, ShowsTrueColourAndMotionJpegFrames) {
  const Picture ramp = RampPicture(kWidth, kHeight);
  struct Case {
    const char* name;
    DWORD codec;
    int tolerance;
  };
  for (const Case& c : {Case{"rgb.avi", 0, 0}, Case{"mjpg.avi", mmioFOURCC('M', 'J', 'P', 'G'), 24}}) {
    SCOPED_TRACE(c.name);
    {
      MovieRecording movie(dir / c.name, ramp, c.codec, 9000);
      ASSERT_EQ(movie.Write(ramp, 0), AVIERR_OK);
    }
    HWND player = OpenPlayer(dir / c.name);
    EXPECT_TRUE(Shows(player, ramp, c.tolerance));
    MCIWndDestroy(player);
  }
}

TEST_F(MovieWindow, PlayBarPausesPlaysAndSeeks) {
  HWND player = OpenPlayer(dir / "movie.avi");
  MCIWndPlay(player);
  const auto click = [&](int x, int y) {
    POINT p{x, y};
    ClientToScreen(player, &p);
    plat::test::PostInput(WM_LBUTTONDOWN, MK_LBUTTON, p);
    plat::test::PostInput(WM_LBUTTONUP, 0, p);
    Drain();
  };
  const int barMiddle = kHeight + plat::kPlayBarHeight / 2;
  Pass(300'000);
  click(plat::kPlayBarHeight / 2, barMiddle);  // the button: pause on frame 3
  EXPECT_EQ(MCIWndGetMode(player), MCI_MODE_PAUSE);
  Pass(1'000'000);
  EXPECT_EQ(MCIWndGetPosition(player), 3);
  click(kWidth - 1, barMiddle);  // the track's right end: the last frame
  EXPECT_EQ(MCIWndGetPosition(player), kFrames - 1);
  EXPECT_TRUE(Shows(player, FramePicture(kFrames - 1)));
  click(plat::kPlayBarHeight / 2, barMiddle);  // play again, from the start
  EXPECT_EQ(MCIWndGetMode(player), MCI_MODE_PLAY);
  Pass(200'000);
  EXPECT_EQ(MCIWndGetPosition(player), 2);
}

TEST_F(MovieWindow, CloseDropsTheMovieAndDestroyEndsThePlayer) {
  HWND player = OpenPlayer(dir / "movie.avi");
  MCIWndPlay(player);
  EXPECT_EQ(MCIWndClose(player), 0);
  EXPECT_EQ(MCIWndGetMode(player), MCI_MODE_NOT_READY);
  EXPECT_EQ(MCIWndGetLength(player), 0);
  EXPECT_FALSE(TimerFallsDue());
  // The same player opens the next movie.
  EXPECT_EQ(MCIWndOpen(player, (dir / "movie.avi").c_str(), 0), 0);
  MCIWndPlay(player);
  MCIWndDestroy(player);
  EXPECT_FALSE(IsWindow(player));
  // A player dies with its parent.
  HWND second = OpenPlayer(dir / "movie.avi");
  MCIWndPlay(second);
  DestroyWindow(parent);
  made.clear();
  EXPECT_FALSE(IsWindow(second));
  Pass(1'000'000);
}

TEST_F(MovieWindow, AParentMayDestroyThePlayerWhenToldItsSize) {
  HWND player = MCIWndCreate(parent, nullptr,
                             WS_CHILD | WS_VISIBLE | MCIWNDF_NOTIFYSIZE | MCIWNDF_NOERRORDLG, nullptr);
  On(parent, MCIWNDM_NOTIFYSIZE, [](HWND, WPARAM wp, LPARAM) {
    DestroyWindow(reinterpret_cast<HWND>(wp));
    return LRESULT(0);
  });
  MCIWndOpen(player, (dir / "movie.avi").c_str(), 0);
  EXPECT_FALSE(IsWindow(player));
  Pass(1'000'000);
}

// A long movie in a wide player: the track maps its pixels to frames and
// back without overflow (the sanitizer stops on one).
TEST_F(MovieWindow, ALongMovieSeeksToItsEndOnAWideTrack) {
  constexpr int kLong = 100'000;
  {
    MovieRecording movie(dir / "long.avi", PalettePicture(2, 2, 0));
    ASSERT_EQ(movie.Write(PalettePicture(2, 2, 0), 0), AVIERR_OK);
    ASSERT_EQ(movie.Write(PalettePicture(2, 2, 1), kLong - 1), AVIERR_OK);
  }
  HWND player = OpenPlayer(dir / "long.avi", MCIWNDF_NOAUTOSIZEWINDOW);
  const LONG length = MCIWndGetLength(player);  // closing repeats the last picture a step
  ASSERT_GE(length, kLong);
  constexpr int kWide = 30'000;
  SetWindowPos(player, nullptr, 0, 0, kWide, plat::kPlayBarHeight, SWP_NOMOVE | SWP_NOZORDER);
  RECT client;
  GetClientRect(player, &client);
  ASSERT_EQ(client.right, kWide);
  const LPARAM end = MAKELPARAM(kWide - 1, plat::kPlayBarHeight / 2);
  SendMessage(player, WM_LBUTTONDOWN, MK_LBUTTON, end);
  SendMessage(player, WM_LBUTTONUP, 0, end);
  EXPECT_EQ(MCIWndGetPosition(player), length - 1);
  UpdateWindow(player);
}

}  // namespace

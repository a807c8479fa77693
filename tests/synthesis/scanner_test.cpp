// The scanner: the track point at a time, the simulation over a fake lens
// animation (the sweep kept, the questions of a short sweep) and scanning
// along a real track.
#include <gtest/gtest.h>

#include <functional>

#include "editor/animation/animation_info.h"
#include "fake_track.h"
#include "folder_fixture.h"
#include "platform/user/queue.h"
#include "road_fixture.h"
#include "synthesis/detector_array.h"
#include "synthesis/filter.h"
#include "synthesis/scanner.h"
#include "synthesis/ui/scanner_page.h"

namespace {

using road::Pixel;

TEST(ScannerTrackPoint, InterpolatesInsideAndHoldsTheEndsOutside) {
  TScannerParameters s;
  s.TimeStep = 0.5;
  s.TrackY = Mem<double>(3, 1);
  s.TrackZ = Mem<double>(3, 1);
  for (int k = 0; k < 3; ++k) s.TrackY.data[k] = 10 * k, s.TrackZ.data[k] = -k;
  struct Case {
    double t, y, z;
  } cases[] = {{-0.3, 0, 0}, {0, 0, 0}, {0.25, 5, -0.5}, {0.75, 15, -1.5}, {1.0, 20, -2}, {7, 20, -2}};
  for (const Case& c : cases) {
    double y, z;
    ScannerTrackPoint(s, c.t, y, z);
    EXPECT_DOUBLE_EQ(y, c.y) << c.t;
    EXPECT_DOUBLE_EQ(z, c.z) << c.t;
  }
}

class Scanner : public road::RoadTest {
 protected:
  void SetUp() override {
    RoadTest::SetUp();
    Load("singlet-infinite.os");
    TheTestImage->Size = 10;
    TheTestImage->ObjectSize = 20;
  }
  TScannerParameters scanner;
};

TEST_F(Scanner, LinearMovementTakesTheFrequencyAndReadsNoAnimation) {
  FakeTrack track(41, [](int) { return 0.0; });
  for (auto [frequency, period] : {std::pair{50.0f, 0.02}, {0.0f, 1.0}}) {
    scanner.Frequence = frequency;
    SimulateScanning(scanner, *folder, &track, 0);
    EXPECT_DOUBLE_EQ(scanner.Period, period);
    EXPECT_EQ(scanner.Field, 10.0f);
    EXPECT_EQ(scanner.Enabled, 1);
  }
  EXPECT_EQ(track.reads, 0);
}

TEST_F(Scanner, RealMovementKeepsOneSweepFromMinimumToMaximum) {
  struct Case {
    const char* what;
    std::function<double(int)> y;
    std::vector<int> kept;  // indexes of the track points kept
  } cases[] = {
      {"rises from 3 to 17", [](int i) { return i < 3 ? 3.0 - i : i <= 17 ? i - 3.0 : 14.0 - (i - 17) * 0.5; },
       {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
      {"maximum at 5, minimum at 30",
       [](int i) { return i <= 5 ? 20.0 + i : i <= 30 ? 25.0 - (i - 5) : i - 30.0; },
       {30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 0, 1, 2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeTrack track(41, c.y);
    scanner = TScannerParameters();
    scanner.RealMovement = 1;
    scanner.Frequence = 2;
    SimulateScanning(scanner, *folder, &track, 0);
    EXPECT_EQ(track.finished, 1);
    EXPECT_EQ(scanner.Enabled, 1);
    EXPECT_EQ(scanner.RealMovement, 1);
    EXPECT_DOUBLE_EQ(scanner.TimeStep, 0.5 / 40);
    ASSERT_EQ(scanner.TrackY.rows, int(c.kept.size()));
    for (std::size_t k = 0; k < c.kept.size(); ++k) EXPECT_EQ(scanner.TrackY.data[k], c.y(c.kept[k])) << k;
    EXPECT_DOUBLE_EQ(scanner.Period, (c.kept.size() - 1) * scanner.TimeStep);
  }
}

TEST_F(Scanner, AShortSweepAsksForLinearScanningAStillOneSaysSo) {
  struct Case {
    double rangeEnd;
    int answer;
    int real;
    double size;
    const char* box;
  } cases[] = {
      {0, IDOK, 0, 10, "Real scanning   0.000 mm - too small!"},
      {4, IDYES, 0, 10, "Recommendation - reduce image size to   8.000"},
      {4, IDNO, 1, 0.999 * 4, "Recommendation - reduce image size to   8.000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    TheTestImage->Size = 10;
    std::vector<std::string> seen;
    plat::test::SetMessageBoxAnswerer([&](const plat::MessageBoxCall& call) {
      seen.push_back(call.text);
      return c.answer;
    });
    FakeTrack track(11, [&](int i) { return c.rangeEnd * i / 10; });
    scanner = TScannerParameters();
    scanner.RealMovement = 1;
    SimulateScanning(scanner, *folder, &track, 0);
    plat::test::SetMessageBoxAnswerer(nullptr);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].rfind(c.box, 0), 0u) << seen[0];
    EXPECT_EQ(scanner.Enabled, 1);
    EXPECT_EQ(scanner.RealMovement, c.real);
    EXPECT_DOUBLE_EQ(TheTestImage->Size, c.size);
  }
}

TEST_F(Scanner, AnAnimationThatCannotBeReadScansLinearly) {
  FakeTrack track(11, [](int i) { return double(i); }, 0);
  scanner.RealMovement = 1;
  SimulateScanning(scanner, *folder, &track, 0);
  EXPECT_EQ(track.reads, 1);
  EXPECT_EQ(scanner.RealMovement, 0);
  EXPECT_EQ(scanner.Enabled, 1);
}

// Real movement reads each line where the track is at each pixel's time,
// clamped to the image; with no lag the output is that input.
TEST_F(Scanner, RealMovementFollowsTheTrackClampedToTheImage) {
  TheTestImage->PixelSize = 1;
  scanner.Enabled = 1;
  scanner.RealMovement = 1;
  scanner.Period = 1;
  scanner.TimeStep = 1;
  scanner.Tau = 0;
  scanner.TrackZ = Mem<double>(2, 1);
  scanner.TrackZ.data[0] = scanner.TrackZ.data[1] = 7;  // the middle: no offset across lines
  struct Case {
    double from, to;
    int columns[4];
  } cases[] = {{-1, 1, {1, 1, 2, 3}}, {-8, -4, {0, 0, 0, 0}}};
  TheScannerParameters = &scanner;
  for (const Case& c : cases) {
    scanner.TrackY = Mem<double>(2, 1);
    scanner.TrackY.data[0] = c.from, scanner.TrackY.data[1] = c.to;
    Mem<float> image(4, 3);
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 4; ++i) Pixel(image, i, j) = float(10 * j + i);
    none.ApplyScanning(image, 0);
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 4; ++i) EXPECT_EQ(Pixel(image, i, j), float(10 * j + c.columns[i])) << i << ", " << j;
  }
  TheScannerParameters = nullptr;
}

// The lag is each line's own first-order filter, bit for bit, whatever
// the count of lines (side by side they go in groups), over the image or
// along a track that shifts the lines across.
TEST_F(Scanner, EveryLineIsItsOwnFilterBitForBit) {
  const int n = 64, lines = 11;
  TheTestImage->PixelSize = 1;
  scanner.Enabled = 1;
  scanner.Period = 1;
  scanner.TimeStep = 0.5;
  scanner.Tau = 0.05f;
  TheScannerParameters = &scanner;
  Mem<float> image(n, lines);
  for (int j = 0; j < lines; ++j)
    for (int i = 0; i < n; ++i) Pixel(image, i, j) = float(std::sin(0.7 * i + 1.3 * j) + (i * j) % 5);
  for (int real : {0, 1}) {
    SCOPED_TRACE(real ? "real" : "linear");
    scanner.RealMovement = real;
    scanner.TrackY = Mem<double>(3, 1);
    scanner.TrackZ = Mem<double>(3, 1);
    for (int k = 0; k < 3; ++k) scanner.TrackY.data[k] = 6.0 * (k - 1), scanner.TrackZ.data[k] = 5 + 2 * k;
    // Linear: across the image's 64 mm in a second; real: -6 .. 6 mm, the
    // line 2 mm below the track's middle at the start and above at the end.
    const double v = real ? 12 : n, dt = 1 / v, t0 = real ? (6 - n / 2) / v : 0;
    Mem<float> expected(n, lines);
    for (int j = 0; j < lines; ++j) {
      TAperiodicalFilter filter(dt, scanner.Tau);
      filter.Reset(Pixel(image, 0, j));
      for (int i = 0; i < n; ++i) {
        int ii = i, jj = j;
        if (real) {
          double u, w;
          ScannerTrackPoint(scanner, i * dt + t0, u, w);
          ii = std::clamp(int(std::trunc(u + n / 2 + 0.5)), 0, n - 1);
          jj = std::clamp(int(std::trunc(j + (w - 7) + 0.5)), 0, lines - 1);
        }
        Pixel(expected, i, j) = float(filter.Step(Pixel(image, ii, jj)));
      }
    }
    Mem<float> scanned = image;
    none.ApplyScanning(scanned, 0);
    for (int k = 0; k < n * lines; ++k) ASSERT_EQ(scanned.data[k], expected.data[k]) << k % n << ", " << k / n;
  }
  TheScannerParameters = nullptr;
}

// A double line's rows take the scanned image's rows of its elements.
TEST_F(Scanner, TheDoubleLineSamplesTheScannedRows) {
  const int n = 16;
  TheTestImage->ImageSize = n;
  TheTestImage->PixelSize = 1;
  scanner.Enabled = 1;
  scanner.Tau = 0.05f;
  TheScannerParameters = &scanner;
  Mem<float> image(n, n);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) Pixel(image, i, j) = float(std::cos(0.9 * i - 0.4 * j) + j);
  Mem<float> scanned = image;
  none.ApplyScanning(scanned, 0);
  TDetectorSlide slide(nullptr);
  slide.Setup();
  slide.dZ0 = 4;
  slide.ApplyScanning(image, 0);
  const int from[n] = {0, 2, 2, 4, 4, 6, 6, 8, 8, 10, 10, 12, 12, 14, 14, -1};
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i)
      ASSERT_EQ(Pixel(image, i, j), from[j] < 0 ? 0.0f : Pixel(scanned, i, from[j])) << i << ", " << j;
  TheScannerParameters = nullptr;
}

// The editor's lens animation as the track: its steps run once, and at the
// end what waits is dispatched, the editor's animation queue is ended, the
// animation is over and the system is as before it.
class EditorTrack : public foldertest::FolderTest {};

TEST_F(EditorTrack, TheEndDispatchesWhatWaitsEndsTheQueueAndPutsTheSystemBack) {
  TOpticalEditor& editor = OpenSample("cooke-triplet.os");
  edtest::WriteText(AnimationFileName(editor.Document.Name), "[Common]\nContinuous=1;\n\n[Elem_0]\nPosY=0, 1;\n");
  const DPOINT3 before = editor.Document.GetSurfacePosition(0, 0, 1);
  EditorScannerTrack track;
  ASSERT_EQ(track.Read(), 1);
  EXPECT_EQ(editor.AnimationInfo.Continuous, 0);
  EXPECT_EQ(editor.Document.Options.LensAnimationRunning, 1);
  EXPECT_EQ(CommonMessageQueue.Count(), 1) << "the reader begins the queue";
  EXPECT_EQ(track.Steps(), 20);
  double y0, z0, y1, z1;
  track.TraceChiefRay(0, 0, y0, z0);
  for (int i = 0; i < 5; ++i) track.Step(0);
  track.TraceChiefRay(0, 0, y1, z1);
  EXPECT_NE(y1, y0) << "the lens moved";

  const UINT waiting = WM_USER + 77;  // nothing of the editor's own
  ::PostMessage(editor.GetHandle(), waiting, 0, 0);
  track.Finish();
  MSG left;
  EXPECT_FALSE(::PeekMessage(&left, nullptr, waiting, waiting, PM_NOREMOVE)) << "the waiting message dispatched";
  EXPECT_EQ(CommonMessageQueue.Count(), 0);
  EXPECT_EQ(editor.Document.Options.LensAnimationRunning, 0);
  EXPECT_EQ(editor.AnimationInfo.Elements.rows, 0);
  const DPOINT3 after = editor.Document.GetSurfacePosition(0, 0, 1);
  EXPECT_EQ(after.y, before.y);
  EXPECT_EQ(after.x, before.x);
}

}  // namespace

// The shared state: defaults, set-up from a system, the window cascade.
#include <filesystem>

#include "model/document.h"
#include "synthesis_fixture.h"

namespace {

using State = SynthesisTest;

// The path starts from this source file, so the sample is found although the fixture moves
// WorkingDirectory to a temporary folder.
std::string Sample(const char* name) {
  return (fs::path(__FILE__).parent_path() / ".." / ".." / "data" / "os" / name).string();
}

TEST_F(State, SetupTakesTheSystemsSamplingAndKeepsTheWayBack) {
  TTestImage fresh;
  EXPECT_EQ(fresh.ImageSize, 128);
  EXPECT_EQ(fresh.ColorScale, 17);
  EXPECT_FLOAT_EQ(fresh.PsfThreshold, 0.001f);
  EXPECT_EQ(fresh.Distance, 1000.0);

  TOpticalSystem system;
  ASSERT_EQ(system.ReadFile(Sample("cooke-triplet.os").c_str(), 0), 1);
  system.Info.Nd = 64;
  system.Info.Difrac = 0;
  system.Info.Discrete = 0.004;
  TTestImage state;
  state.SetupFromSystem(system);
  EXPECT_EQ(state.SavedNd, 64);
  EXPECT_EQ(state.PsfStep, 0.004);
  EXPECT_EQ(state.SavedDifrac, 0);
  EXPECT_EQ(system.Info.Nd, 256);
  EXPECT_EQ(state.ImageSize, 256);
  // Difrac is read after the set-up, not from the 0 assigned above, because the pixel must match
  // the system as it was left: one Discrete step with diffraction on, ten with it off.
  const double expected = system.Info.Difrac ? system.Info.Discrete : 10 * system.Info.Discrete;
  EXPECT_GT(system.Info.Discrete, 0);
  EXPECT_DOUBLE_EQ(state.PixelSize, expected);
  EXPECT_DOUBLE_EQ(state.Size, 256 * state.PixelSize);
}

TEST_F(State, WindowsCascadeOverSixPlaces) {
  TTestImage state;
  const RECT owner{100, 50, 400, 300};
  for (int i = 0; i < 6; ++i) {
    const POINT p = state.NextWindowPlace(owner, 20);
    EXPECT_EQ(p.x, 400 + 20 * i);
    EXPECT_EQ(p.y, 50 + 20 * i);
  }
  // The place is counted in the state itself. The sixth window stands at 500, 150, and the next
  // call starts again at the owner's top right corner.
  const POINT seventh = state.NextWindowPlace(owner, 20);
  EXPECT_EQ(seventh.x, 400);
  EXPECT_EQ(seventh.y, 50);
}

}  // namespace

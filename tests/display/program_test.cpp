// The program's own windows on the X server: the titles the desktop shows
// for them, and the aberrations window as it first opens.
#include <algorithm>

#include "analysis/aberrations_window.h"
#include "analysis/install.h"
#include "core/files.h"
#include "display/display_fixture.h"
#include "editor/editor_fixture.h"
#include "editor/text_report.h"
#include "platform/controls/control.h"
#include "support/golden.h"

extern const plat::res::Table displayResources;

namespace display {
namespace {

class ProgramWindows : public edtest::EditorTest {
 protected:
  void SetUp() override {
    plat::ctl::RegisterClasses();
    EditorTest::SetUp();
    InstallAnalysisWindows();
  }
  void TearDown() override {
    EditorTest::TearDown();
    Services() = EditorServices();
    WindowServices() = EditorWindowServices();
    plat::RegisterResources(displayResources);
  }
  TOpticalEditor& OpenTriplet() {
    const std::string copy = scratch.File("cooke-triplet.os");
    edtest::fs::copy_file(edtest::SamplePath("cooke-triplet.os"), copy);
    return OpenEditor(copy);
  }
  static std::string Caption(HWND window) {
    char text[256] = "";
    GetWindowText(window, text, sizeof text);
    return text;
  }
  // Whether the X server comes to hold the window's caption as a title.
  static bool XTitleShows(HWND window) {
    const std::string caption = Caption(window);
    return PumpUntil([&] {
      const std::vector<std::string> titles = XWindowTitles();
      return std::find(titles.begin(), titles.end(), caption) != titles.end();
    });
  }
};

TEST_F(ProgramWindows, TheDesktopKnowsEachWindowByItsCaption) {
  TOpticalEditor& e = OpenTriplet();
  ASSERT_NE(Caption(e.GetHandle()).find("cooke-triplet.os"), std::string::npos) << Caption(e.GetHandle());
  EXPECT_TRUE(XTitleShows(e.GetHandle())) << Caption(e.GetHandle());
  e.CmAberrations();
  ASSERT_NE(e.AberrationsWindow, nullptr);
  EXPECT_TRUE(XTitleShows(e.AberrationsWindow->GetHandle())) << Caption(e.AberrationsWindow->GetHandle());
  // A new caption reaches the X server too.
  e.AberrationsWindow->SendMessage(WM_COMMAND, CmViewWave, 0);
  ASSERT_EQ(Caption(e.AberrationsWindow->GetHandle()), "Aberrations (Wave)");
  EXPECT_TRUE(XTitleShows(e.AberrationsWindow->GetHandle()));
}

// Without a saved place the window opens at its template's size; each graph
// fills its area and shows its curves at once, before any resize.
TEST_F(ProgramWindows, AberrationsWindowOpensWithItsGraphsDrawn) {
  TOpticalEditor& e = OpenTriplet();
  const std::string settings = FindFileNoCase(ProgramDirectory, "rerave2d.ini");
  ASSERT_EQ(edtest::ReadText(settings).find("[Aberrations Window]"), std::string::npos);
  // The palettes would float over the window's picture.
  e.CmToolsPalette(0), e.CmZoomPalette(0), e.CmConfigurationsPalette(0);
  e.CmAberrations();
  TShowTumoAberrationsDlg* window = e.AberrationsWindow;
  ASSERT_NE(window, nullptr);
  for (int i = 0; i < 2; ++i) {
    TCGraph& graph = *window->GetGraph(i);
    const TRect r = graph.GetWindowRect();
    EXPECT_GE(r.Width(), 100) << i;
    EXPECT_GE(r.Height(), 80) << i;
    const golden::Image image = golden::FromDC(*graph.GetDCs().image);
    EXPECT_EQ(image.width, r.Width()) << i;
    const COLORREF bk = graph.GetBackgroundColor();
    const std::uint32_t background = (GetRValue(bk) << 16) | (GetGValue(bk) << 8) | GetBValue(bk);
    // Curves: pixels neither background nor the white of frame and axes.
    const auto curves = std::count_if(image.pixels.begin(), image.pixels.end(),
                                      [&](std::uint32_t p) { return p != background && p != 0xFFFFFFu; });
    EXPECT_GT(curves, 100) << i;
  }
  Drain();
  EXPECT_GOLDEN(golden::FromScreen(window->GetWindowRect()), "aberrations-first-open");
}

}  // namespace
}  // namespace display

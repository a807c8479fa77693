// The program's main window on a copy of the Cooke triplet with image
// synthesis and the analysis windows installed, for the display tests of
// the image-synthesis folder.
#pragma once

#include <filesystem>
#include <memory>

#include "analysis/install.h"
#include "analysis/psfwin.h"
#include "display/display_fixture.h"
#include "display/program_fixture.h"
#include "editor/optical_editor.h"
#include "editor/services.h"
#include "platform/user/app.h"
#include "platform/user/screen.h"
#include "psf/psf_engine.h"
#include "synthesis/color_picture.h"
#include "synthesis/state.h"
#include "synthesis/ui/folder.h"
#include "synthesis/ui/install.h"

extern const plat::res::Table displayResources;

namespace display {

inline RECT WindowRectOf(HWND h) {
  RECT r;
  GetWindowRect(h, &r);
  return r;
}

inline RECT Union(const RECT& a, const RECT& b) {
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

inline bool QtTextShown(const std::string& text, RECT* at = nullptr) {
  RECT r{};
  if (!FindQtText(text, r)) return false;
  if (at) *at = r;
  return true;
}

class ImageSynthesisTest : public ProgramEditorTest {
 protected:
  ImageSynthesisTest() : ProgramEditorTest("cooke-triplet.os") {}
  void SetUp() override {
    ProgramEditorTest::SetUp();
    InstallAnalysisWindows();
    InstallPsfWindowServices();
    InstallImageSynthesis();
  }
  // Opens the Tools menu by its mnemonic; false when it does not show.
  bool OpenToolsMenu(RECT* item) {
    Keys("alt+t");
    return PumpUntil([&] { return QtTextShown("I&mage Synthesis", item); });
  }
};

}  // namespace display

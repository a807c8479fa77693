// The editor's main window under the X server: a message box raised from
// its menu by real input shows whole (Qt's own picture of it) over a frame
// that shows what the layer composes.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "core/folders.h"
#include "display/display_fixture.h"
#include "display/editor_window.h"
#include "editor/optical_editor.h"
#include "editor/services.h"
#include "model/glasscatalog.h"
#include "platform/user/app.h"
#include "platform/user/msgbox.h"
#include "platform/user/resource.h"
#include "resources/resources.h"

extern const plat::res::Table displayResources;

namespace display {
namespace {

namespace fs = std::filesystem;

std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// File > Save onto a file marked read-only, chosen with the keyboard: the
// warning is painted whole and a click on OK answers it.
TEST_F(EditorWindow, BoxFromTheFileMenuShowsWhole) {
  const fs::path file = root / "work" / "triplet.os";
  fs::copy_file(fs::path(KALMO_SOURCE_DIR) / "data/os/cooke-triplet.os", file);
  chmod(file.c_str(), 0444);
  const std::string before = Bytes(file);
  TOpticalEditor& e = Open(file.string());
  ASSERT_TRUE(ScreenShowsLayer());
  ASSERT_TRUE(PumpUntil(SuiteHasFocus)) << "no window of the suite has the X focus";
  const std::string warning = "File is marked as read-only!";
  ::testing::AssertionResult shown = ::testing::AssertionFailure() << "never shown";
  std::vector<std::string> texts;
  bool answered = false;
  ModalScript script(e.GetHandle(), [&] {
    for (const QtWindow& box : QtWindows()) {
      if (std::none_of(box.texts.begin(), box.texts.end(), [&](const auto& t) { return t.text == warning; }))
        continue;
      shown = ScreenShowsLayer();
      for (const auto& t : box.texts) {
        texts.push_back(t.text);
        if (t.text == "OK") Click(Centre(t.rect));
      }
      answered = true;
      return true;
    }
    return false;
  }, 60000);
  Keys("alt+f");
  ASSERT_TRUE(PumpUntil([] {
    for (const QtWindow& q : QtWindows())
      if (!q.texts.empty() && q.texts.front().text == "&New system") return true;
    return false;
  })) << "no File menu opened";
  Keys("s");
  EXPECT_TRUE(PumpUntil([&] { return answered; }, 60000)) << "no warning came";
  EXPECT_FALSE(script.gaveUp);
  EXPECT_TRUE(shown);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "OK"), texts.end());
  EXPECT_EQ(Bytes(file), before);
}

}  // namespace
}  // namespace display

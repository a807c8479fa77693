// The editor's main window under the X server, in a fresh program folder
// (links to the built data) and working folder.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/folders.h"
#include "display/display_fixture.h"
#include "editor/optical_editor.h"
#include "editor/services.h"
#include "model/glasscatalog.h"
#include "platform/user/app.h"
#include "platform/user/gadget.h"
#include "platform/user/msgbox.h"
#include "platform/user/resource.h"
#include "resources/resources.h"

extern const plat::res::Table displayResources;

namespace display {

// The screen point in the middle of gadget id of a gadget window.
inline POINT GadgetCentre(TGadgetWindow& bar, int id) {
  const TRect r = bar.GadgetWithId(id)->GetBounds();
  TPoint p((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  bar.ClientToScreen(p);
  return POINT{p.x, p.y};
}

// The main window in a fresh program folder (links to the built data) and
// working folder, with the program's resources while the test runs.
class EditorWindow : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    std::string pattern = (std::filesystem::temp_directory_path() / "display_editor.XXXXXX").string();
    ASSERT_TRUE(mkdtemp(pattern.data()));
    root = pattern;
    std::filesystem::create_directories(root / "program");
    std::filesystem::create_directories(root / "work");
    for (const char* entry : {"cglass", "os", "help", "pic.1"})
      std::filesystem::create_symlink(std::filesystem::path(KALMO_PROGRAM_DIR) / entry, root / "program" / entry);
    std::ofstream(root / "program" / "fast_open.ini");
    keptProgram = ProgramDirectory;
    keptWorking = WorkingDirectory;
    ProgramDirectory = (root / "program").string();
    WorkingDirectory = (root / "work").string();
    plat::RegisterResources(resources::ProgramResources());
    ResetServices();
  }

  void TearDown() override {
    if (app) {
      // The exit asks nothing of a person.
      plat::test::SetMessageBoxAnswerer([](const plat::MessageBoxCall&) { return IDNO; });
      HWND handle = editor->GetHandle();
      PostMessage(handle, WM_COMMAND, 24310, 0);
      PumpUntil([handle] { return !IsWindow(handle); });
      app.reset();
      plat::test::SetMessageBoxAnswerer(nullptr);
    }
    delete GlassCatalogs;
    GlassCatalogs = nullptr;
    ProgramDirectory = keptProgram;
    WorkingDirectory = keptWorking;
    plat::RegisterResources(displayResources);
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    DisplayTest::TearDown();
  }

  TOpticalEditor& Open(const std::string& file) {
    app = std::make_unique<TApplication>("");
    editor = new TOpticalEditor(nullptr, file);
    app->SetMainWindow(editor);
    editor->Create();
    editor->ShowWindow(SW_SHOWNORMAL);
    return *editor;
  }

  std::filesystem::path root;
  std::string keptProgram, keptWorking;
  std::unique_ptr<TApplication> app;
  TOpticalEditor* editor = nullptr;
};

}  // namespace display

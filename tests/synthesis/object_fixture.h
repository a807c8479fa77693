// The image-synthesis folder opened on a main window over a copy of a
// system, with helpers to work its object page as a user does: the type
// list, the fields and the buttons.
#pragma once

#include <string>

#include "../editor/editor_fixture.h"
#include "platform/controls/button.h"
#include "platform/controls/combobox.h"
#include "platform/user/dlgitem.h"
#include "synthesis/color_picture.h"
#include "synthesis/state.h"
#include "synthesis/ui/folder.h"
#include "synthesis/ui/install.h"
#include "synthesis/ui/object_page.h"
#include "synthesis/ui/seams.h"

namespace objtest {

using namespace edtest;

class ObjectPageTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    InstallImageSynthesis();
  }
  void TearDown() override {
    CloseFolder();
    EditorTest::TearDown();
    Services() = EditorServices();
    WindowServices() = EditorWindowServices();
    SynthesisSlots() = SynthesisSeams();
  }

  // A copy of a sample ("data/os") or of a fixture of tests/synthesis/data
  // ("synthesis:name") in the main window; with raster set, surface 1
  // carries a raster-zone table. Then Tools > Image Synthesis.
  TTestObjectFolder& Open(const std::string& sample, bool raster = false) {
    const bool fixture = sample.rfind("synthesis:", 0) == 0;
    const std::string name = fixture ? sample.substr(10) : sample;
    const std::string source =
        fixture ? std::string(KALMO_SOURCE_DIR) + "/tests/synthesis/data/" + name : SamplePath(name);
    const std::string copy = scratch.File(std::to_string(++opened_) + "-" + name);
    fs::copy_file(source, copy);
    TOpticalEditor& e = OpenEditor(copy);
    if (raster) e.Document.Surfaces.data[1]->RasterZones = Mem<TRasterZone>(1, 1);
    e.CmImageSynthesis();
    Drain();
    EXPECT_NE(TestObjectFolder, nullptr);
    return *TestObjectFolder;
  }

  // Tools > Image Synthesis again, which closes it.
  void CloseFolder() {
    if (!TestObjectFolder || !editor) return;
    editor->CmImageSynthesis();
    Drain();
  }

  TTestObjectParent& Page() { return *TestObjectFolder->ObjectPage(); }
  HWND Item(int id) { return GetDlgItem(Page().GetHandle(), id); }
  std::string Text(HWND control) {
    char text[1024] = {};
    GetWindowText(control, text, int(sizeof text));
    return text;
  }
  int Entries() { return int(SendMessage(Item(10465), CB_GETCOUNT, 0, 0)); }

  // The kind chosen in the type list, as a user's click reports it.
  void Select(int k) {
    HWND type = Item(10465);
    SendMessage(type, CB_SETCURSEL, WPARAM(k), 0);
    SendMessage(Page().GetHandle(), WM_COMMAND, MAKEWPARAM(10465, CBN_SELCHANGE), LPARAM(type));
    Drain();
  }
  void Click(HWND button) {
    SendMessage(button, BM_CLICK, 0, 0);
    Drain();
  }
  bool Checked(int id) { return IsDlgButtonChecked(Page().GetHandle(), id) == BST_CHECKED; }

 private:
  int opened_ = 0;
};

}  // namespace objtest

// The image-synthesis folder beside the program's main window: the editor
// made over a copy of a sample, the folder installed, and a settings store
// that records what the folder asks of it.
#pragma once

#include <string>
#include <vector>

#include "../editor/editor_fixture.h"
#include "platform/controls/button.h"
#include "platform/controls/combobox.h"
#include "platform/controls/edit.h"
#include "platform/user/dlgitem.h"
#include "synthesis/state.h"
#include "synthesis/ui/energy_page.h"
#include "synthesis/ui/folder.h"
#include "synthesis/ui/psf_page.h"
#include "synthesis/ui/settings_page.h"
#include "synthesis/ui/install.h"
#include "synthesis/ui/seams.h"
#include "synthesis/ui/settings_store.h"

namespace foldertest {

using namespace edtest;

struct RecordingStore : SettingsStore {
  std::vector<std::string> reads, writes;
  int writesAs = 0;
  bool Read(TTestObjectFolder&, const STRING& file) override {
    reads.push_back(file);
    return false;
  }
  bool Write(TTestObjectFolder&, const STRING& file) override {
    writes.push_back(file);
    return true;
  }
  bool WriteAs(TTestObjectFolder&) override { return bool(++writesAs); }
};

class FolderTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    InstallImageSynthesis();
    SetSettingsStore(&store);
  }
  void TearDown() override {
    EditorTest::TearDown();
    SetSettingsStore(nullptr);
    SynthesisSlots() = SynthesisSeams();
    Services() = EditorServices();
    WindowServices() = EditorWindowServices();
  }
  TOpticalEditor& OpenSample(const char* sample) {
    const std::string copy = scratch.File(sample);
    fs::copy_file(SamplePath(sample), copy);
    return OpenEditor(copy);
  }
  // The folder on the sample, opened by Tools > Image Synthesis.
  TTestObjectFolder& OpenFolder(const char* sample = "cooke-triplet.os") {
    TOpticalEditor& e = OpenSample(sample);
    e.CmImageSynthesis();
    Drain();
    EXPECT_NE(TestObjectFolder, nullptr);
    return *TestObjectFolder;
  }
  // A click on a button of a folder's window or page.
  static void Click(HWND window, int id) {
    ::SendMessage(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(::GetDlgItem(window, id)));
    Drain();
  }
  // Entry index of list id chosen, as a user's choice.
  static void ChooseEntryOf(HWND window, int id, int index) {
    HWND list = ::GetDlgItem(window, id);
    ::SendMessage(list, CB_SETCURSEL, WPARAM(index), 0);
    ::SendMessage(window, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), LPARAM(list));
    Drain();
  }
  static LRESULT SendDlgItemMessage(HWND window, int id, UINT msg, WPARAM wp, LPARAM lp) {
    return ::SendMessage(::GetDlgItem(window, id), msg, wp, lp);
  }
  static std::string Text(HWND window, int id) {
    char text[256] = {};
    GetDlgItemText(window, id, text, sizeof text);
    return text;
  }

  RecordingStore store;
};

}  // namespace foldertest

/*
 * Fills the editor's slots with functions that create, refresh and locate the synthesis folder;
 * refresh and lookup accept a null folder.
 */
#include "synthesis/ui/install.h"

#include "editor/optical_editor.h"
#include "editor/services.h"
#include "synthesis/ui/folder.h"
#include "synthesis/ui/seams.h"

void InstallImageSynthesis() {
  Services().TestObjectSystemChanged = [](TTestObjectFolder* folder) {
    if (folder) folder->SystemChanged();
  };
  EditorWindowServices& windows = WindowServices();
  windows.CreateTestObjectFolder = [](TOpticalEditor& editor, TSystemImage& document) {
    auto* folder = new TTestObjectFolder(&editor, &document);
    folder->Create();
    folder->ShowWindow(SW_SHOW);
    return folder;
  };
  windows.TestObjectFolderWindow = [](TTestObjectFolder* folder) {
    return folder ? folder->GetHandle() : HWND(nullptr);
  };
}

// One instance, built on first use; CreateLightSourcePage must be filled before the object page is
// constructed, which reads it once.
SynthesisSeams& SynthesisSlots() {
  static SynthesisSeams seams;
  return seams;
}

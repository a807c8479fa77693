/*
 * Fills three shared tables of callbacks, Services(), WindowServices() and Seams(), through which
 * the editor and the dialogs reach windows they do not construct themselves. InstallDialogWindows
 * has to run before a slot is called. Most slots forward to a method of the window they are given;
 * the table editor has its own create, restore and close functions here, which together cover its
 * lifetime.
 */
#include "dialogs/install.h"

#include "dialogs/component_library.h"
#include "dialogs/dialog_seams.h"
#include "dialogs/general_info.h"
#include "dialogs/element_folder.h"
#include "dialogs/glass_folder.h"
#include "dialogs/lens_catalog_dialog.h"
#include "dialogs/print_system.h"
#include "dialogs/table_editor.h"
#include "editor/optical_editor.h"
#include "editor/services.h"

namespace dialogs {

namespace {

// Returns a folder already on screen, or null when its window could not be created. The object
// comes from new, so whoever receives it must hand it to CloseTableEditor.
TSystemPropertiesFolder* CreateTableEditor(TOpticalEditor& editor)
{
    auto* folder = new TSystemPropertiesFolder(&editor, editor.Document);
    if (!folder->Create()) {
        delete folder;
        return nullptr;
    }
    folder->ShowWindow(SW_SHOW);
    return folder;
}

// A minimised folder is shown again; true when it was.
bool RestoreIfMinimised(TSystemPropertiesFolder* folder)
{
    // A folder without a window answers false like one that is not minimised, and IsIconic is not
    // asked without a handle.
    if (!folder->GetHandle() || !folder->IsIconic())
        return false;
    folder->ShowWindow(SW_RESTORE);
    return true;
}

void CloseTableEditor(TSystemPropertiesFolder* folder)
{
    // The window may already be gone while the object remains, so the handle decides about
    // Destroy, but the object is deleted in both cases. The pointer must not be used afterwards.
    if (folder->GetHandle())
        folder->Destroy(IDCANCEL);
    delete folder;
}

}  // namespace

void InstallDialogWindows()
{
    EditorServices& services = Services();
    services.CreateTableEditor = CreateTableEditor;
    services.RestoreTableEditorIfMinimised = RestoreIfMinimised;
    services.CloseTableEditor = CloseTableEditor;
    services.OptimizationRunning = [](TSystemPropertiesFolder* f) { return f->PanelShown(); };
    services.CmOptimize = [](TSystemPropertiesFolder* f) { f->CmOptimize(); };
    services.CmDisableAll = [](TSystemPropertiesFolder* f) { f->CmDisableAll(); };
    services.RefreshPages = [](TSystemPropertiesFolder* f) { f->RefreshPages(); };
    services.RefreshValues = [](TPropertiesGeneralInfoDlg* d) { d->RefreshValues(); };
    services.ElementFolder = RunElementFolder;
    services.ComponentLibrary = [](TOpticalEditor& editor, TSystemImage& document) {
        // The dialog is a temporary: it lives through Execute and is destroyed at the end of the
        // statement.
        TLibraryElements(&editor, &document).Execute();
    };
    services.PrintSystem = [](TOpticalEditor& editor) { TPrintSystemProperties(&editor).Execute(); };
    EditorWindowServices& windows = WindowServices();
    // Opened from a document there is no folder to pass; the slot OpenGeneralInfoDialog below
    // passes the folder along with its document.
    windows.CreateGeneralInfo = [](TSystemImage& doc) { return OpenGeneralInfo(doc, nullptr); };
    windows.DeleteGeneralInfo = CloseGeneralInfo;
    windows.RunLensCatalog = [](TOpticalEditor& editor, const STRING& path) { TLensCatalogDlg(&editor, path).Execute(); };
    windows.OpenGeneralInfoDialog = [](TSystemPropertiesFolder* f) { return OpenGeneralInfo(f->Document(), f); };
    DialogSeams& seams = Seams();
    seams.OpenGeneralInfoDialog = [](TSystemPropertiesFolder& f) { OpenGeneralInfo(f.Document(), &f); };
    // The variable is read when the slot is called, so the answer is the dialog of that moment and
    // not the one at installation.
    seams.GeneralInfoWindow = []() -> TWindow* { return GeneralInfoDialog; };
    seams.OpenGlassFolder = OpenTableGlassFolder;
    // The cast is unchecked: this slot and the two after it must be given a TGlassFolder, though
    // their parameter type admits other bookmark folders.
    seams.ShowSelected = [](TBookMarkFolder* f) { static_cast<TGlassFolder*>(f)->ShowSelected(); };
    seams.ReenterCurrentPage = [](TBookMarkFolder* f) { static_cast<TGlassFolder*>(f)->ReenterCurrentPage(); };
    seams.RefreshCatalogs = [](TBookMarkFolder* f) { static_cast<TGlassFolder*>(f)->RefreshCatalogs(); };
}

}  // namespace dialogs

/*
 * Edits a light source held in source_: the pages show it, StorePages takes their contents back,
 * and the commands open, save or close. Opening reads or imports into a fresh source, loads the
 * pages from it and stores them back at once, so source_ then holds what the pages can show.
 * Saving stores the pages before it writes. FileName ties the commands together: it decides
 * between Save and Save As, starts the choosers, goes into the caption and is compared with the
 * test object's file after a write.
 */
#include "lightsource/setup_folder.h"

#include <array>

#include "core/codepage.h"
#include "core/winutil.h"
#include "editor/dialog_utilities.h"
#include "editor/optical_editor.h"
#include "lightsource/choose_dialog.h"
#include "lightsource/light_source.h"
#include "lightsource/setup_pages.h"
#include "model/system.h"
#include "platform/user/help.h"
#include "platform/user/msgbox.h"
#include "ui/file_chooser.h"

namespace {

// The command numbers are matched to the handlers in the response table below; IDC_TABBAR goes to
// the base class as the tab control.
enum { IDC_TABBAR = 10, IDC_CANCEL = 100, IDC_OPEN = 101, IDC_SAVE = 102, IDC_SAVEAS = 103, IDC_HELP = 105 };

constexpr int HelpContext = 3030;

}  // namespace

bool HasExtension(const STRING& path, const char* extension)
{
    return GetFileExtension(path) == extension;
}

TLightSourceSetupPage::TLightSourceSetupPage(TLightSourceSetupFolder* folder, const char* resource)
    : TBookMarkDlg(folder, resource), Folder(folder)
{
}

TLightSource& TLightSourceSetupPage::Source() const
{
    return Folder->Source();
}

DEFINE_RESPONSE_TABLE1(TLightSourceSetupFolder, TBookMarkFolder)
    EV_COMMAND(IDC_OPEN, CmOpen),
    EV_COMMAND(IDC_SAVE, CmSave),
    EV_COMMAND(IDC_SAVEAS, CmSaveAs),
    EV_COMMAND(IDC_CANCEL, CmCancel),
    EV_COMMAND(IDC_HELP, CmHelp),
END_RESPONSE_TABLE;

// The pages get this folder as parent and reach the source through Source() at each use, so they
// never hold a pointer that NewSource would leave dangling.
TLightSourceSetupFolder::TLightSourceSetupFolder(TWindow* parent, TOpticalSystem* system,
                                                 TLightSourceChooseDlg* testObject)
    : TBookMarkFolder(parent, "LightSourceSetupFolder", IDC_TABBAR, 1), parent_(parent), system_(system),
      testObject_(testObject), source_(std::make_unique<TLightSource>())
{
    type_ = new TLightSourceSetupTypeDlg(this);
    limit_ = new TLightSourceSetupLimitDlg(this);
    screen_ = new TLightSourceSetupScreenDlg(this);
    wave_ = new TLightSourceSetupWaveLenghtDlg(this);
    message_ = new TLightSourceSetupMessageDlg(this);
    AddPage(type_, " Type ");
    AddPage(limit_, " Limit ");
    AddPage(screen_, " Screen ");
    AddPage(wave_, " Wave lenght");
    AddPage(message_, " Comment ");
}

// Defined here, where TLightSource is complete: the header only declares that class, and
// unique_ptr needs the full type to delete it.
TLightSourceSetupFolder::~TLightSourceSetupFolder() = default;

void TLightSourceSetupFolder::SetupWindow()
{
    // The base setup comes first because LoadPages below fills tables that the pages create only
    // in their own SetupWindow.
    TBookMarkFolder::SetupWindow();
    SetChildrenFont(GetHandle());
    FileName = testObject_ ? testObject_->SourceFileName : STRING();
    NewSource();
    if (!FileName.empty())
        source_->Read(FileName);
    LoadPages();
    // Storing straight after loading brings source_ to the form the pages give it, for example a
    // comment cut to the page's maximum length.
    StorePages();
    UpdateCaption();
}

std::array<TLightSourceSetupPage*, 5> TLightSourceSetupFolder::Pages() const
{
    // The derived pointers become base pointers here, which lets the two loops below treat the
    // five pages alike.
    return {type_, limit_, screen_, wave_, message_};
}

int TLightSourceSetupFolder::StorePages()
{
    for (TLightSourceSetupPage* page : Pages())
        page->StoreToSource();
    return 1;
}

int TLightSourceSetupFolder::LoadPages()
{
    for (TLightSourceSetupPage* page : Pages())
        page->LoadFromSource();
    return 1;
}

void TLightSourceSetupFolder::NewSource()
{
    // The old source is destroyed here, so a reference taken from Source() earlier must not be
    // used afterwards.
    source_ = std::make_unique<TLightSource>();
    // Type 1 is the solid, the entry that the type page also selects at first.
    source_->Type = 1;
}

STRING TLightSourceSetupFolder::SystemDirectory() const
{
    return system_ ? GetFileDirectory(system_->Name) : STRING();
}

void TLightSourceSetupFolder::CmOpen()
{
    TFileName chooser(this, "Light source (*.srl)|*.srl|AutoCAD(*.dxf)|*.dxf|", 0);
    chooser.SetInitialDir(FileName.empty() ? SystemDirectory() : GetFileDirectory(FileName));
    if (!FileName.empty())
        chooser.SetFileName(GetFileName(FileName));
    FileName = chooser.Execute();
    if (FileName.empty())
        return;
    // A fresh source is made before reading, so that no zones, limits or comment of the former one
    // can remain.
    NewSource();
    if (HasExtension(FileName, "srl")) {
        source_->Read(FileName);
    } else if (HasExtension(FileName, "dxf")) {
        source_->ImportDxf(FileName);
        // A drawing brings triangles rather than zones, so the source is marked as a solid
        // whatever the import left in Type.
        source_->Type = 1;
    } else {
        return;
    }
    LoadPages();
    StorePages();
    UpdateCaption();
}

void TLightSourceSetupFolder::CmSave()
{
    // A source imported from "lamp.dxf" still has that name, so Save asks for a .srl name instead
    // of writing over the drawing.
    if (FileName.empty() || !HasExtension(FileName, "srl")) {
        CmSaveAs();
        return;
    }
    StorePages();
    WriteSource();
}

void TLightSourceSetupFolder::CmSaveAs()
{
    StorePages();
    TFileName chooser(this, "Light source (*.srl)|*.srl|", 1);
    chooser.SetInitialDir(SystemDirectory());
    chooser.SetDefaultExt("srl");
    FileName = chooser.Execute();
    if (FileName.empty())
        return;
    WriteSource();
    UpdateCaption();
}

void TLightSourceSetupFolder::WriteSource()
{
    if (!source_->Write(FileName)) {
        const STRING text = "Cannot write " + FileName;
        MessageBox(GetHandle(), text.c_str(), " ", MB_OK | MB_ICONINFORMATION);
        return;
    }
    // The names are compared as they stand; a test object that names another file keeps the source
    // it has.
    if (testObject_ && testObject_->SourceFileName == FileName)
        testObject_->ReloadSource();
}

void TLightSourceSetupFolder::CmCancel()
{
    // Closes without storing the pages or asking, so edits not yet saved do not reach a file.
    CloseWindow(IDCANCEL);
}

void TLightSourceSetupFolder::CmHelp()
{
    WinHelp(GetHandle(), HelpFileName.c_str(), HELP_CONTEXT, ULONG_PTR(HelpContext));
}

void TLightSourceSetupFolder::UpdateCaption()
{
    STRING caption = "Light Source";
    if (!FileName.empty())
        caption += " - " + core::LowerCp1251(FileName);
    SetWindowText(caption.c_str());
}

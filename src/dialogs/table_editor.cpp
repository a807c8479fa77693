/*
 * Runs the tabbed window that edits one document: it builds the pages, moves their values into the
 * document and back, and keeps the side dialogs in step. SetupWindow saves the document to a
 * backup file, which CmCancel reads to undo the edits and EvDestroy deletes. CmApply is the
 * central path: pages into the document, an optional diameter computation, pages refreshed,
 * glasses checked, undo step saved, editor redrawn; CmOk and CmPrint go through it. Commands of
 * the optimization panel go to link_, which may be null. While it is open, the folder is published
 * in the global TableEditorFolder.
 */
#include "dialogs/table_editor.h"

#include <cstdio>

#include "core/files.h"
#include "core/folders.h"
#include "core/read1nf.h"
#include "core/winutil.h"
#include "dialogs/dialog_seams.h"
#include "dialogs/aspheric_page.h"
#include "dialogs/coefficient_table.h"
#include "dialogs/doe_folder.h"
#include "dialogs/raster_page.h"
#include "dialogs/object_page.h"
#include "dialogs/position_page.h"
#include "dialogs/spectral_page.h"
#include "dialogs/property_tables.h"
#include "dialogs/pupil_dialog.h"
#include "dialogs/surfaces_page.h"
#include "editor/dialog_utilities.h"
#include "editor/editor_settings.h"
#include "editor/optical_editor.h"
#include "model/document.h"
#include "platform/controls/button.h"
#include "platform/user/help.h"
#include "platform/user/msgbox.h"

TPupilPropertiesDlg* PupilDialog = nullptr;
// The pupil dialog's place relative to the folder's top left corner, applied by EvMove.
int PupilOffsetX = 0, PupilOffsetY = 0;
// Selects the name of the next undo step in CmApply, which then resets it.
int OptimizationDone = 0;

namespace {

// IsPanelCommand treats the whole range from IDC_OPTIMIZE to IDC_SHOWEACHSTEP as the panel's,
// apart from 10213, so a new id in that range is caught by EvCommand.
enum : int {
    IDC_PAGES = 10220, IDC_APPLY = 10205, IDC_PRINT = 10475, IDC_HELP = 10360, IDC_OPTIMIZE = 10206,
    IDC_DESIGNATION = 13001, IDC_LEFT = 10207, IDC_RIGHT = 10208, IDC_ENABLEDISABLE = 10209,
    IDC_SHOWEACHSTEP = 10216, IDC_PUPIL = 10215
};
// Marks a coordinate that was never saved; PlaceAtSavedPosition then leaves the window where it
// is.
constexpr int kNoPosition = -30000;
constexpr const char* kSection = "[Properties table]";

// Indexed by Tab, as is kHelpContexts, so a tab added or moved in the enum must be added or moved
// in both arrays.
constexpr const char* kTabTexts[TSystemPropertiesFolder::TabCount] = {
    " Object ", " Surfaces ", " Position ", " Aspheric ", " Lens Arrays ", "   DOE   ", " Spectral "};
constexpr int kHelpContexts[TSystemPropertiesFolder::TabCount] = {3050, 400, 600, 700, 3010, 24, 800};
constexpr int kPanelHelpContext = 29;

// The panel's own controls; 10213 is the surfaces page's.
bool IsPanelCommand(UINT id) { return id >= IDC_OPTIMIZE && id <= IDC_SHOWEACHSTEP && id != 10213; }

}  // namespace

int TabHelpContext(int tab) { return tab >= 0 && tab < TSystemPropertiesFolder::TabCount ? kHelpContexts[tab] : 0; }

DEFINE_RESPONSE_TABLE1(TSystemPropertiesFolder, TBookMarkFolder)
    EV_COMMAND(IDC_APPLY, CmApply),
    EV_COMMAND(IDOK, CmOk),
    EV_COMMAND(IDCANCEL, CmCancel),
    EV_COMMAND(IDC_PRINT, CmPrint),
    EV_COMMAND(IDC_HELP, CmHelp),
    EV_WM_DESTROY,
    EV_WM_MOVE,
    EV_WM_SETFOCUS,
END_RESPONSE_TABLE;

// The link is made from the doc parameter, not from doc_, so it does not depend on the order in
// which the members are initialised. It may be null, and then the Optimize button is disabled.
TSystemPropertiesFolder::TSystemPropertiesFolder(TWindow* parent, TSystemImage& doc)
    : TBookMarkFolder(parent, "PropertiesFolderDlg", IDC_PAGES, 1), link_(dialogs::MakeOptimizationLink(doc)),
      doc_(doc)
{
    optimize_ = new TButton(this, IDC_OPTIMIZE);
    showEachStep_ = new TCheckBox(this, IDC_SHOWEACHSTEP);
    // The fields are bound to designation_ and parameter_, so these members must be set before
    // each TransferToControls.
    fields_ = std::make_unique<TMultiEdit>(this, 5);
    fields_->AddField(IDC_DESIGNATION, designation_, 'S', "%s");
    fields_->AddField(IDC_LEFT, &parameter_.Left, 'd', "%g");
    fields_->AddField(IDC_RIGHT, &parameter_.Right, 'd', "%g");
    enableDisable_ = new TCheckBox(this, IDC_ENABLEDISABLE);
    for (int tab = 0; tab < TabCount; ++tab) {
        pages_[tab] = MakePage(Tab(tab));
        AddPage(pages_[tab], kTabTexts[tab]);
    }
    // surfaces_ is set by MakePage, so this has to follow the loop.
    SetInitialPage(surfaces_);
    TableEditorFolder = this;
    ReadPosition();
}

TSystemPropertiesFolder::~TSystemPropertiesFolder()
{
    // Cleared only if it still points here, so that a folder registered later is not lost.
    if (TableEditorFolder == this)
        TableEditorFolder = nullptr;
}

TBookMarkDlg* TSystemPropertiesFolder::MakePage(Tab tab)
{
    switch (tab) {
    case SurfacesTab: return surfaces_ = new TPropertiesSurfacesDlg(this);
    case ObjectTab: return new TPropertiesObjectDlg(this);
    case PositionTab: return new TPropertiesPositionDlg(this);
    case AsphericTab: return new TPropertiesAsphericalDlg(this);
    case SpectralTab: return new TPropertiesSpectralInfoDlg(this);
    case LensArraysTab: return new TPropertiesRastrDlg(this);
    case DoeTab: return new TPropertiesDOEFolder(this);
    default: return nullptr;
    }
}

// Written by SetupWindow, read by RestoreFromBackup and deleted by CmCancel and EvDestroy; all of
// them must get the same path.
std::string TSystemPropertiesFolder::BackupFile() { return WorkingDirectory + "/~~system.tmp"; }

void TSystemPropertiesFolder::ReadPosition()
{
    TRead1NF reader;
    if (!reader.Open(EditorSettingsFile(ProgramDirectory), 0))
        return;
    if (reader.FindSection(kSection)) {
        // Starts from the present values, so a coordinate the reader does not set stays as it was.
        int position[2] = {savedX_, savedY_};
        reader.BindInt("Position", position);
        reader.Read(0);
        savedX_ = position[0];
        savedY_ = position[1];
    }
    reader.Close();
}

// Needs a live window, since the place is taken from its rectangle; PrepareClose therefore calls
// it before the window is shut down. If the settings file cannot be opened, the place is not
// saved.
void TSystemPropertiesFolder::WritePosition()
{
    const TRect r = GetWindowRect();
    TRead1NF writer;
    if (!writer.Open(EditorSettingsFile(ProgramDirectory), 1))
        return;
    if (FILE* out = writer.BeginSection(kSection)) {
        std::fprintf(out, "Position=%d, %d;\n", int(r.left), int(r.top));
        writer.Commit();
    }
    writer.Close();
}

// The saved place, kept on the screen.
void TSystemPropertiesFolder::PlaceAtSavedPosition()
{
    if (savedX_ == kNoPosition || savedY_ == kNoPosition)
        return;
    const TRect r = GetWindowRect();
    const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    int x = savedX_ < 0 ? 0 : savedX_;
    int y = savedY_ < 0 ? 0 : savedY_;
    // On a screen 1920 wide, a window 600 wide saved at x = 1500 is moved to 1320, so that its
    // right edge stays visible.
    if (x + r.Width() > screenW)
        x = screenW - r.Width();
    if (y + r.Height() > screenH)
        y = screenH - r.Height();
    MoveWindow(x, y, r.Width(), r.Height(), true);
}

void TSystemPropertiesFolder::SetupWindow()
{
    TBookMarkFolder::SetupWindow();
    PlaceAtSavedPosition();
    // A leftover file goes first, so that a failed write does not leave the snapshot of another
    // document for CmCancel to restore.
    DeleteFileIfExists(BackupFile());
    // The snapshot is taken before the user can edit anything, since it is the state that Cancel
    // returns to.
    doc_.WriteFile(BackupFile().c_str());
    RefreshPages();
    SetDlgItemText(GetHandle(), IDC_OPTIMIZE, "Optimize >");
    ::EnableWindow(GetDlgItem(IDC_OPTIMIZE), link_ != nullptr);
    fields_->SetColors(RGB(255, 255, 255), RGB(0, 0, 192));
    fields_->TransferToControls();
    SetChildrenFont(GetHandle());
}

// The number is counted from 1: CurrentConfiguration 1 of 3 reads "Configuration: 2/3". A system
// with fewer than two configurations has the plain title.
std::string TSystemPropertiesFolder::CaptionText() const
{
    const int n = doc_.Configurations.rows * doc_.Configurations.cols;
    if (n < 2)
        return "Properties";
    char text[64];
    std::snprintf(text, sizeof text, "Properties. Configuration: %d/%d.", doc_.CurrentConfiguration + 1, n);
    return text;
}

void TSystemPropertiesFolder::SetControlColors()
{
    TBookMarkFolder::SetControlColors();
    // The link comes after the base class, so that it can replace the colours chosen there.
    if (link_)
        link_->SetControlColors(*this, ControlId, ControlKind, TextColor, BkColor, ControlBrush);
}

LRESULT TSystemPropertiesFolder::EvCommand(UINT id, HWND control, UINT notifyCode)
{
    // A panel command is accepted from the folder's own controls or without a control; the same id
    // from a control inside a page goes on to the base class. Without a link, panel commands are
    // swallowed. With one, a command it does not handle falls through.
    if (IsPanelCommand(id) && (!control || ::GetParent(control) == GetHandle()) &&
        (!link_ || link_->HandleCommand(*this, id, notifyCode)))
        return 0;
    return TBookMarkFolder::EvCommand(id, control, notifyCode);
}

LRESULT TSystemPropertiesFolder::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Closing bypasses the base class, so that EvClose can keep the window open when the glass
    // check fails.
    if (msg != WM_CLOSE)
        return TBookMarkFolder::WindowProc(msg, wParam, lParam);
    EvClose();
    return 0;
}

// ---- pages -------------------------------------------------------------------

void TSystemPropertiesFolder::ApplyPages()
{
    // CmApply may run this twice, so the pupil dialog's values are written again on the second
    // pass.
    if (PupilDialog)
        PupilDialog->ApplyPupil();
    // The other pages wrote their values when they were left.
    if (GetCurrentPage() == surfaces_)
        surfaces_->ApplyTable(1);
    else if (TPropertyPage* page = CurrentPropertyPage())
        page->ApplyPage();
    // The callback is optional, so it is tested together with the dialog.
    if (GeneralInfoDialog && Services().RefreshValues)
        Services().RefreshValues(GeneralInfoDialog);
}

void TSystemPropertiesFolder::RefreshPages()
{
    // Only the current page is refreshed, and only once it has a window.
    if (GetCurrentPage() == surfaces_ && surfaces_->GetHandle())
        surfaces_->FillTable();
    else if (TPropertyPage* page = CurrentPropertyPage(); page && page->GetHandle())
        page->RefreshPage();
    if (GeneralInfoDialog && Services().RefreshValues)
        Services().RefreshValues(GeneralInfoDialog);
    if (PupilDialog)
        PupilDialog->RefreshPupil();
    if (PanelShown())
        link_->AdjustToSystem();
    SetCaption(CaptionText().c_str());
}

// Null when the current page is of another kind, so callers must test the result.
TPropertyPage* TSystemPropertiesFolder::CurrentPropertyPage() const
{
    return dynamic_cast<TPropertyPage*>(GetCurrentPage());
}

// The 0 marks a call that does not come from Apply, so the user is not asked about missing outer
// diameters.
int TSystemPropertiesFolder::ApplySurfacesTable() { return surfaces_->ApplyTable(0); }

double TSystemPropertiesFolder::FocusedCellValue()
{
    // A coefficient table on the current page takes precedence; otherwise the cell cursor of the
    // surfaces table counts, even if another page is in front.
    if (TPropertyPage* page = CurrentPropertyPage())
        if (dialogs::TCoefficientTable* coefficients = page->CoefficientTable())
            return coefficients->FocusedValue();
    TSurfacesTable* table = surfaces_->Table();
    if (!table)
        return 0;
    const TCellPos& cell = table->GetGrid()->GetCurrentCell();
    const dialogs::SurfaceColumns& columns = surfaces_->Columns();
    // The cursor may stand outside the filled columns. Cells other than radius and thickness give
    // 0 as well.
    if (cell.row < 0 || cell.row >= columns.Rows())
        return 0;
    if (cell.column == dialogs::kRadiusColumn)
        return columns.radius[cell.row];
    return cell.column == dialogs::kThicknessColumn ? columns.thickness[cell.row] : 0;
}

std::vector<int> TSystemPropertiesFolder::MarkedSurfaceRows()
{
    std::vector<int> rows;
    for (int i = 0; i < doc_.SurfaceCount(); ++i)
        if (IsSurfaceSelected(doc_.Surfaces.data[i]))
            rows.push_back(i);
    return rows;
}

// Changes the shown text and the column value together, because ApplyColumns reads the column and
// not the text. The cell is rounded while the column keeps the full value: 12.34567 shows as
// 12.346. The document changes only when the table is applied.
void TSystemPropertiesFolder::SetDextColumn(int row, double dext)
{
    TSurfacesTable* table = surfaces_->Table();
    if (!table || row < 0 || row >= table->GetGrid()->Rows())
        return;
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", dext);
    table->GetGrid()->Cells().GetCell(dialogs::kDextColumn, row).Text = text;
    surfaces_->Columns().dext[row] = dext;
    dialogs::RedrawTable(table);
}

bool TSystemPropertiesFolder::DextAutoSet() { return surfaces_->DextAutoSet(); }

TWindow* TSystemPropertiesFolder::GeneralInfoPupilBox() { return PupilDialog; }

void TSystemPropertiesFolder::UpdateCellParameterPanel()
{
    // The leading :: selects the free function; without it the name would find this member.
    if (TSurfacesTable* table = surfaces_->Table())
        ::UpdateCellParameterPanel(*surfaces_, table->GetGrid()->GetCurrentCell());
}

void TSystemPropertiesFolder::RedrawTable() { dialogs::RedrawTable(surfaces_->Table()); }

void TSystemPropertiesFolder::ShowCurrentParameter()
{
    // Copied first because the designation field shows designation_ and not parameter_.Type. A
    // text longer than the buffer is cut off.
    std::snprintf(designation_, sizeof designation_, "%s", parameter_.Type.c_str());
    fields_->TransferToControls();
    if (HWND field = GetDlgItem(IDC_DESIGNATION))
        ::InvalidateRect(field, nullptr, true);
}

// ---- commands ----------------------------------------------------------------

int TSystemPropertiesFolder::CheckGlasses()
{
    // Returns 1 when there is nothing to warn about. On 0, CmApply stops before its undo step and
    // EvClose leaves the window open.
    const STRING names = doc_.FindNonTransparentGlasses();
    if (names.empty())
        return 1;
    const std::string text = "Glass " + names + "\nis not transparent in spectral range!";
    MessageBox(GetHandle(), text.c_str(), "Warning", MB_OK | MB_ICONWARNING);
    return 0;
}

void TSystemPropertiesFolder::CmApply()
{
    TOpticalSystemInformation& info = doc_.Info;
    // Remembered because the flag is switched off while the outer diameters are determined; it is
    // put back before the pages are refreshed.
    int autoSet = info.AutoSetPupilParameters;
    if (doc_.SurfaceCount() <= 2) {
        ApplyPages();
        surfaces_->FillTable();
    }
    if (PupilDialog) {
        PupilDialog->ApplyPupil();
        // Read again, since the dialog may just have changed the setting, and that is the value to
        // put back later.
        autoSet = info.AutoSetPupilParameters;
        if (surfaces_->DextAutoSet()) {
            info.AutoSetPupilParameters = 0;
            // The dialog's own switch has to go off too, because ApplyPages applies the dialog
            // once more.
            PupilDialog->SetAutoSet(false);
        }
    }
    ApplyPages();
    // The diameters are computed from the system as just applied, so the pages go in first. The
    // second ApplyPages carries table changes made since then, such as those through
    // SetDextColumn, into the document. The check box is then cleared, so the computation runs
    // once per request.
    if (surfaces_->DextAutoSet() && link_) {
        link_->ComputeLightDiameters(*this);
        ApplyPages();
        surfaces_->SetDextAutoSet(false);
    }
    // Must precede RefreshPages, because the stop's row title shows "As" or "Ap" according to this
    // flag.
    info.AutoSetPupilParameters = autoSet;
    RefreshPages();
    // The applied values stay in the document, but no undo step is saved and the editor is not
    // redrawn.
    if (!CheckGlasses())
        return;
    doc_.SaveUndoStep(OptimizationDone ? "Optimization" : "Change properties");
    OptimizationDone = 0;
    if (surfaces_->Table() && surfaces_->Table()->Edited())
        doc_.LayoutChanged = 1;
    if (PanelShown()) {
        link_->AdjustToSystem();
        link_->Write(ParametersFile());
    }
    if (GlassFolder && dialogs::Seams().ShowSelected)
        dialogs::Seams().ShowSelected(GlassFolder);
    if (MainEditor && MainEditor->AberrationsWindow && Services().UpdateControls)
        Services().UpdateControls(MainEditor->AberrationsWindow);
    doc_.CalcRefractiveIndices(info.LambdaW);
    if (MainEditor)
        MainEditor->CmRefresh();
}

// The file lies beside the document, or in the program directory for an untitled one: directory
// "d" and base name "lens" give "d/lens.par", and an empty directory gives "lens.par".
std::string TSystemPropertiesFolder::ParametersFile() const
{
    const std::string directory = IsUntitledName(doc_.Name) ? std::string(ProgramDirectory)
                                                            : std::string(GetFileDirectory(doc_.Name));
    const std::string name = GetFileBaseName(doc_.Name) + ".par";
    return directory.empty() ? name : directory + "/" + name;
}

void TSystemPropertiesFolder::CmOk()
{
    CmApply();
    // CmApply returns no result, so the glasses are looked up again, directly and not through
    // CheckGlasses, which would show its warning a second time.
    if (doc_.FindNonTransparentGlasses().empty())
        CloseWindow(IDOK);
}

// The document as the folder found it, in its base configuration, read
// from the backup into a copy first: a backup that cannot be read leaves
// the document as it is.
bool TSystemPropertiesFolder::RestoreFromBackup()
{
    TSystemImage copy;
    int read = 0;
    copy.ReadFile(BackupFile().c_str(), 0, 0, &read);
    // A backup that was read but holds no surfaces also counts as failed.
    if (!read || copy.SurfaceCount() == 0)
        return false;
    doc_.Assign(copy, 1);
    doc_.SelectConfiguration(0);
    return true;
}

void TSystemPropertiesFolder::CmCancel()
{
    // On failure the user keeps the folder and the edited document.
    if (!RestoreFromBackup()) {
        MessageBox(GetHandle(), "Cannot restore the system from the backup file.", "Error", MB_OK | MB_ICONSTOP);
        return;
    }
    if (doc_.SurfaceCount() > 0) {
        // The restored surfaces need their elements and prepared values rebuilt before the editor
        // draws them.
        doc_.BuildElements(1);
        doc_.Prepare();
        if (MainEditor)
            MainEditor->CmRefresh();
    }
    DeleteFileIfExists(BackupFile());
    // Posted rather than sent, so the editor handles it only after this method has returned.
    if (MainEditor)
        MainEditor->PostMessage(WM_COMMAND, 10090, 0);
}

void TSystemPropertiesFolder::CmPrint()
{
    // Applied first so that the print shows the values just entered; printing follows even after a
    // glass warning.
    CmApply();
    if (MainEditor)
        MainEditor->CmPrint();
}

void TSystemPropertiesFolder::CmHelp()
{
    // An open optimization panel takes precedence over the current tab.
    const int context = PanelShown() ? kPanelHelpContext : TabHelpContext(GetCurrentIndex());
    WinHelp(GetHandle(), HelpFileName.c_str(), HELP_CONTEXT, ULONG_PTR(context));
}

// Passes the link the same command as a click on the button, for callers in code; CmEnableDisable
// does likewise for its check box.
void TSystemPropertiesFolder::CmOptimize()
{
    if (link_)
        link_->HandleCommand(*this, IDC_OPTIMIZE, BN_CLICKED);
}

void TSystemPropertiesFolder::CmDisableAll()
{
    if (link_)
        link_->DisableAll(*this);
}

void TSystemPropertiesFolder::CmEnableDisable()
{
    if (link_)
        link_->HandleCommand(*this, IDC_ENABLEDISABLE, BN_CLICKED);
}

// ---- window messages ---------------------------------------------------------

int TSystemPropertiesFolder::PrepareClose()
{
    // Only this result decides whether the window may close; the place is saved and the pupil
    // command sent in either case.
    const int r = CheckGlasses();
    WritePosition();
    if (PupilDialog)
        surfaces_->SendMessage(WM_COMMAND, IDC_PUPIL, 0);
    return r;
}

void TSystemPropertiesFolder::EvClose()
{
    if (PrepareClose())
        ShutDownWindow(IDCANCEL);
}

void TSystemPropertiesFolder::EvDestroy()
{
    DeleteFileIfExists(BackupFile());
    // The pupil dialog is closed while the folder's window is still being destroyed, before the
    // base class does its own part.
    ClosePupilDialog();
    TBookMarkFolder::EvDestroy();
    // Done here as well as in the destructor, since the object can outlive its window.
    if (TableEditorFolder == this)
        TableEditorFolder = nullptr;
    if (MainEditor)
        MainEditor->UpdateUndoMenu();
}

void TSystemPropertiesFolder::EvMove(const TPoint&)
{
    if (!PupilDialog)
        return;
    // The dialog follows the folder and keeps its size: a folder at (100, 50) with offsets 400 and
    // 0 puts it at (500, 50).
    const TRect self = GetWindowRect(), pupil = PupilDialog->GetWindowRect();
    PupilDialog->MoveWindow(self.left + PupilOffsetX, self.top + PupilOffsetY, pupil.Width(), pupil.Height(), true);
}

void TSystemPropertiesFolder::EvSetFocus(HWND)
{
    DefaultProcessing();
    if (GetCurrentPage() == surfaces_)
        dialogs::RedrawTable(surfaces_->Table());
}

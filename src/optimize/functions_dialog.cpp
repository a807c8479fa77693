/*
 * Lets the user edit the targets and weights of an optimization, one configuration at a time.
 * ShowFunctions copies the settings of the shown configuration into member arrays bound to two
 * tables and a few edit fields, and StoreFunctions carries them back into the
 * TOptimizationFunctions object, which is edited in place. A step to another configuration and a
 * unit change store first and show afterwards; loading and initializing skip the store because
 * they replace values. Spectrum and image placement go into the object as soon as their combo box
 * changes.
 */
#include "optimize/functions_dialog.h"

#include <algorithm>
#include <cstdio>

#include "core/winutil.h"
#include "editor/dialog_utilities.h"
#include "model/document.h"
#include "optimize/functions.h"
#include "platform/controls/button.h"
#include "platform/controls/combobox.h"
#include "platform/controls/edit.h"
#include "platform/user/dlgitem.h"
#include "ui/bound_fields.h"
#include "ui/file_chooser.h"

namespace {

// CheckRadioButton in ShowFunctions clears the whole id range from IDC_GRAD to IDC_MM, so IDC_MIN
// has to stay between the two and no unrelated button may get an id in that range.
enum : int {
    IDC_BEAMS = 12075, IDC_FUNCTIONS = 201, IDC_GRAD = 12110, IDC_MIN = 12115, IDC_MM = 12120, IDC_RAYS = 12005,
    IDC_SAGITTAL = 109, IDC_SPECTRUM = 115, IDC_PLACEMENT = 116, IDC_PREVIOUS = 10104, IDC_NEXT = 10103,
    IDC_INIT = 114, IDC_SCANNER = 117, IDC_NARCISS = 118, IDC_LOAD = 110, IDC_SAVE = 111
};
constexpr const char* kRowNames[TOptimizationFunctionsDlg::FunctionRows] = {
    "Foc.length", "Foc.segm.", "Magnification", "Sys.length", "Trans.aber.", "Wave aber.", "Distortion", "Strehl"};
constexpr const char* kFilter = "Functions (*.fun)|*.fun|Parameters (*.par)|*.par|";
// Same order as kRowNames: the row number indexes the names, required_ and weight_ and selects the
// list in RowList.
enum { RowFocus, RowSfs, RowMagnification, RowLength, RowAberT, RowAberW, RowDistor, RowStrehl };

// The lists of the rows with one entry: row, list.
TFunctionList* SingleList(TFunctionsParameters& E, int row)
{
    // Null for the two aberration rows, which hold an entry per ray; StoreFunctions relies on this
    // to skip them in its single-entry loop.
    switch (row) {
    case RowFocus: return &E.Focus;
    case RowSfs: return &E.Sfs;
    case RowMagnification: return &E.Magnification;
    case RowLength: return &E.LengthOfSystem;
    case RowDistor: return &E.Distor;
    case RowStrehl: return &E.Strehl;
    default: return nullptr;
    }
}

TFunctionList* RowList(TFunctionsParameters& E, int row)
{
    // An aberration row stands for its non-sagittal list; the sagittal one has no row of its own
    // and gets the same values in StoreFunctions. ShowFunctions dereferences the result unchecked,
    // so a new row needs a list here or in SingleList.
    if (row == RowAberT)
        return &E.AberT;
    if (row == RowAberW)
        return &E.AberW;
    return SingleList(E, row);
}

// Every entry of a list takes the row's required value and weight.
void FillRow(TFunctionList& list, double required, double weight)
{
    for (int k = 0; k < list.rows * list.cols; ++k) {
        list.data[k].Required = required;
        list.data[k].Weight = weight;
    }
}

TFont* TableFont(HWND window)
{
    HDC dc = GetDC(window);
    // 8 points in pixels, negative to ask for the character height instead of the cell height: at
    // 96 dpi MulDiv rounds 10.67 to 11, giving -11.
    const int height = -MulDiv(8, GetDeviceCaps(dc, LOGPIXELSY), 72);
    ReleaseDC(window, dc);
    return new TTableFont("MS Sans Serif", height);
}

LRESULT SendItem(HWND dialog, int id, UINT msg, WPARAM wp, LPARAM lp)
{
    return SendMessage(::GetDlgItem(dialog, id), msg, wp, lp);
}

void Enable(HWND dialog, int id, bool on) { ::EnableWindow(::GetDlgItem(dialog, id), on); }

// Every row and column of the table shown in its place, the side strip
// taking the given share of the width.
void FitTable(TWinDirectTable& table, int columns, int rows, double sideShare)
{
    const TRect box = table.GetClientRect();
    const int W = box.Width() - 2, H = box.Height() - 2;
    // Integer division leaves a remainder that the header and the side strip absorb, so the table
    // fills its box exactly. With H = 200 and 8 rows, h = 200 / 9 = 22 and the header gets 200 -
    // 176 = 24.
    const int h = H / (rows + 1), side = int(W * sideShare), w = (W - side) / columns;
    table.SetHeaderHeight(H - rows * h);
    table.SetSideWidth(W - columns * w);
    TWinTableEdit* grid = table.GetGrid();
    grid->SetAllRowHeights(unsigned(h));
    for (int c = 0; c < columns; ++c)
        grid->SetColumnWidth(c, unsigned(w));
}

}  // namespace

DEFINE_RESPONSE_TABLE1(TOptimizationFunctionsDlg, TColorDlg)
    EV_COMMAND(IDC_MM, CmUnitMm),
    EV_COMMAND(IDC_MIN, CmUnitMin),
    EV_COMMAND(IDC_GRAD, CmUnitGrad),
    EV_CHILD_NOTIFY(IDC_SPECTRUM, CBN_SELCHANGE, EvSpectrumChange),
    EV_CHILD_NOTIFY(IDC_PLACEMENT, CBN_SELCHANGE, EvPlacementChange),
    EV_COMMAND(IDC_PREVIOUS, CmPrevious),
    EV_COMMAND(IDC_NEXT, CmNext),
    EV_COMMAND(IDC_INIT, CmInitParameters),
    EV_COMMAND(IDC_LOAD, CmLoad),
    EV_COMMAND(IDC_SAVE, CmSave),
    EV_COMMAND(IDOK, CmOk),
    EV_COMMAND(IDCANCEL, CmCancel),
END_RESPONSE_TABLE;

TOptimizationFunctionsDlg::TOptimizationFunctionsDlg(TWindow* parent, TOptimizationFunctions* functions)
    : TColorDlg(parent, "OptimizationFunctionsDlg"), functions_(functions),
      configuration_(functions->Doc ? functions->Doc->CurrentConfiguration : 0), fields_(new TMultiEdit(this))
{
    for (int i = 0; i < BeamRows; ++i)
        numbers_[i] = i + 1;
    for (int i = 0; i < FunctionRows; ++i)
        names_[i] = kRowNames[i];
    // The fields are bound by address: the transfers in ShowFunctions and StoreFunctions move text
    // between the controls and these members.
    fields_->AddField(IDC_RAYS, &rays_, 'i', "%d");
    fields_->AddField(IDC_SCANNER, &scanner_, 'i', "%d");
    fields_->AddField(IDC_NARCISS, &narcissWeight_, 'd', "%g");
}

TOptimizationFunctionsDlg::~TOptimizationFunctionsDlg() = default;

void TOptimizationFunctionsDlg::SetupWindow()
{
    TColorDlg::SetupWindow();
    HWND dialog = GetHandle();
    // The tables must exist before ShowFunctions runs, since it pushes values into their cells.
    // Column -1 is the side strip and is not included in the column count.
    beams_ = new TFixedRowsTable(this, IDC_BEAMS, 3, BeamRows, TT_BY_COLUMNS, TableFont(dialog));
    beams_->Create();
    beams_->AddValue(-1, " N ", numbers_, BeamRows, TT_INT, "%4d", 0);
    beams_->AddValue(0, " Y beam ", y_, BeamRows, TT_DOUBLE, "%g", 0);
    beams_->AddValue(1, " Z beam ", z_, BeamRows, TT_DOUBLE, "%g", 0);
    beams_->AddValue(2, " Weght ", w_, BeamRows, TT_DOUBLE, "%g", 0);
    beams_->BuildTable(0, 0);
    FitTable(*beams_, 3, BeamRows, 0.16);
    table_ = new TFixedRowsTable(this, IDC_FUNCTIONS, 2, FunctionRows, TT_BY_COLUMNS, TableFont(dialog));
    table_->Create();
    table_->AddValue(-1, "    ", names_, FunctionRows, TT_STRING, "%10s", 0);
    table_->AddValue(0, "Required", required_, FunctionRows, TT_DOUBLE, "%g", 0);
    table_->AddValue(1, "Weight", weight_, FunctionRows, TT_DOUBLE, "%4.0f", 0);
    table_->BuildTable(0, 0);
    FitTable(*table_, 2, FunctionRows, 0.36);
    const TOpticalSystemInformation& info = functions_->Doc->Info;
    Enable(dialog, IDC_MM, info.ObjectFinite != 0);
    // The order of the strings is the stored value: index 1 means polychrome, and the placement
    // index is SettingImageSurfaceType itself. Inserting an entry would shift the meaning of the
    // ones after it.
    for (const char* text : {"Monochrome", "Polychrome"})
        SendItem(dialog, IDC_SPECTRUM, CB_ADDSTRING, 0, LPARAM(text));
    for (const char* text : {"Current position", "Gauss plane position", "Position of best installation"})
        SendItem(dialog, IDC_PLACEMENT, CB_ADDSTRING, 0, LPARAM(text));
    SendItem(dialog, IDC_PLACEMENT, CB_SETCURSEL, WPARAM(functions_->SettingImageSurfaceType), 0);
    ShowFunctions();
    SetChildrenFont(dialog);
}

bool TOptimizationFunctionsDlg::NarcissAvailable() const
{
    const TOpticalSystemInformation& info = functions_->Doc->Info;
    double smallest = 1e20, largest = -1e20;
    for (int i = 0; i < info.Spectrum.rows * info.Spectrum.cols; ++i) {
        smallest = std::min(smallest, info.Spectrum.data[i].Lambda);
        largest = std::max(largest, info.Spectrum.data[i].Lambda);
    }
    // One wavelength above 2 is enough: 0.5 and 3 qualify, 0.5 and 0.6 do not. The image must be
    // finite as well.
    return (smallest > 2 || largest > 2) && info.ImageFinite;
}

double TOptimizationFunctionsDlg::Scale() const
{
    // Stored value per displayed unit: 0.5 degrees is shown as 0.5 / (1/60) = 30 minutes, and
    // storing multiplies back. Degrees and mm pass unchanged. Beam 0 decides the unit for the
    // whole configuration.
    return functions_->Element(configuration_, 0).Unit == 1 ? 1.0 / 60 : 1.0;
}

void TOptimizationFunctionsDlg::ShowFunctions()
{
    HWND dialog = GetHandle();
    const int configurations = functions_->Configurations();
    // Loading may leave fewer configurations than before. The inner max keeps the upper bound from
    // falling below 0, which std::clamp does not allow.
    configuration_ = std::clamp(configuration_, 0, std::max(configurations - 1, 0));
    TFunctionsParameters& E = functions_->Element(configuration_, 0);
    const int unitButton = E.Unit == 0 ? IDC_GRAD : E.Unit == 1 ? IDC_MIN : IDC_MM;
    CheckRadioButton(dialog, IDC_GRAD, IDC_MM, unitButton);
    const double s = Scale();
    const int beams = std::min(functions_->Beams(), int(BeamRows));
    for (int i = 0; i < BeamRows; ++i) {
        // Rows without a beam show zeros, which StoreFunctions does not count as a beam.
        const TFunctionsParameters* B = i < beams ? &functions_->Element(configuration_, i) : nullptr;
        y_[i] = B ? B->Ybeam / s : 0;
        z_[i] = B ? B->Zbeam / s : 0;
        w_[i] = B ? B->Wbeam : 0;
    }
    rays_ = E.NrayInBeam;
    for (int row = 0; row < FunctionRows; ++row) {
        // The first entry speaks for the whole list, so differing values per wavelength or ray are
        // not visible here.
        const TFunctionDescription& d = RowList(E, row)->data[0];
        required_[row] = d.Required;
        weight_[row] = d.Weight;
    }
    const bool narciss = NarcissAvailable();
    // Where the function is not available both fields show 0, and the next StoreFunctions writes
    // those zeros into the settings.
    narcissWeight_ = narciss ? E.Narciss.Weight : 0;
    scanner_ = narciss ? E.ScannerSurface : 0;
    Enable(dialog, IDC_SCANNER, narciss);
    Enable(dialog, IDC_NARCISS, narciss);
    fields_->TransferToControls();
    beams_->ValuesToCells();
    table_->ValuesToCells();
    const bool monochrome = functions_->Doc->Info.MonochromeSystem != 0;
    // A monochrome system shows the first entry, but PolychromeOptimization itself keeps its
    // value.
    SendItem(dialog, IDC_SPECTRUM, CB_SETCURSEL,
                       functions_->PolychromeOptimization && !monochrome ? 1 : 0, 0);
    Enable(dialog, IDC_SPECTRUM, !monochrome);
    CheckDlgButton(dialog, IDC_SAGITTAL, functions_->EnableSagittalRays ? BST_CHECKED : BST_UNCHECKED);
    Enable(dialog, IDC_PREVIOUS, configuration_ > 0);
    Enable(dialog, IDC_NEXT, configuration_ < configurations - 1);
    char caption[96] = "Optimization functions";
    if (configurations > 1)
        std::snprintf(caption, sizeof caption, "Optimization functions. Configuration %d/%d.", configuration_ + 1,
                      configurations);
    SetCaption(caption);
}

void TOptimizationFunctionsDlg::StoreFunctions()
{
    fields_->TransferFromControls();
    beams_->CellsToValues();
    table_->CellsToValues();
    const double s = Scale();
    // The beam count is the last row with a nonzero field value and a nonzero weight, at least 1
    // so that beam 0 exists. If rows 2 and 4 qualify and row 3 is blank, k is 4 and the blank row
    // is kept as a beam of weight 0.
    int k = 1;
    for (int i = 0; i < BeamRows; ++i)
        if ((y_[i] != 0 || z_[i] != 0) && w_[i] != 0)
            k = i + 1;
    // The beam count is common to all configurations, so a change here resizes the others too.
    if (k != functions_->Beams())
        functions_->Settings.Resize(unsigned(functions_->Configurations()), unsigned(k));
    functions_->EnableSagittalRays = IsDlgButtonChecked(GetHandle(), IDC_SAGITTAL) == BST_CHECKED;
    for (int r = 0; r < k; ++r) {
        TFunctionsParameters& E = functions_->Element(configuration_, r);
        E.NrayInBeam = rays_;
        E.Ybeam = y_[r] * s;
        E.Zbeam = z_[r] * s;
        E.Wbeam = w_[r];
        E.Narciss.Required = 0;
        // Beam 0 alone carries the narcissus weight, and ShowFunctions reads it back from there.
        E.Narciss.Weight = r == 0 ? narcissWeight_ : 0;
        E.ScannerSurface = scanner_;
        // At least one entry even for a ray count of 0 or less, because ShowFunctions reads
        // data[0].
        for (TFunctionList* list : {&E.AberT, &E.AberTSag, &E.AberW, &E.AberWSag})
            list->Resize(1, unsigned(std::max(rays_, 1)));
        for (TFunctionList* list : {&E.Focus, &E.Magnification, &E.Sfs, &E.Distor, &E.Strehl})
            list->Resize(1, 1);
        for (int row = 0; row < FunctionRows; ++row)
            if (TFunctionList* list = SingleList(E, row))
                list->data[0].Required = required_[row], list->data[0].Weight = weight_[row];
        FillRow(E.AberT, required_[RowAberT], weight_[RowAberT]);
        FillRow(E.AberTSag, required_[RowAberT], weight_[RowAberT]);
        FillRow(E.AberW, required_[RowAberW], weight_[RowAberW]);
        FillRow(E.AberWSag, required_[RowAberW], weight_[RowAberW]);
    }
    // The lists were cut to a single wavelength above; this fits them to the system again and
    // rebuilds the residual index from the new weights.
    functions_->AdjustToSystem();
}

void TOptimizationFunctionsDlg::SetUnit(int unit)
{
    // Storing must come first, while Scale still matches the typed numbers. 30 minutes is stored
    // as 0.5 and then shown as 0.5 degrees; with the unit switched first it would be stored as 30
    // degrees.
    StoreFunctions();
    functions_->Element(configuration_, 0).Unit = unit;
    ShowFunctions();
}

void TOptimizationFunctionsDlg::Step(int delta)
{
    // Stored before the index moves, otherwise the typed values would land in the neighbouring
    // configuration.
    StoreFunctions();
    configuration_ += delta;
    ShowFunctions();
}

void TOptimizationFunctionsDlg::EvSpectrumChange()
{
    functions_->SetPolychrome(int(SendItem(GetHandle(), IDC_SPECTRUM, CB_GETCURSEL, 0, 0)));
}

void TOptimizationFunctionsDlg::EvPlacementChange()
{
    functions_->SettingImageSurfaceType = int(SendItem(GetHandle(), IDC_PLACEMENT, CB_GETCURSEL, 0, 0));
}

void TOptimizationFunctionsDlg::CmInitParameters()
{
    TSystemImage& doc = *functions_->Doc;
    // Gives Settings a row for each configuration of the document before Element is used.
    functions_->AdjustToSystem();
    const int current = doc.CurrentConfiguration;
    doc.SelectConfiguration(configuration_);
    // The first-order values read from Info below have to belong to the shown configuration, hence
    // the selection and this call. The qualified name bypasses any override in TSystemImage.
    doc.TOpticalSystem::Prepare(0, 1, 0);
    const TOpticalSystemInformation& info = doc.Info;
    TFunctionsParameters& E = functions_->Element(configuration_, 0);
    // The current values become targets, but only the focal length gets a weight; the other rows
    // filled here stay at 0 until the user weights them. The aberration rows are left as they are.
    FillRow(E.Focus, info.FocalLength, 1);
    FillRow(E.Sfs, info.BackFocalDistance, 0);
    FillRow(E.Magnification, info.Magnification, 0);
    FillRow(E.LengthOfSystem, doc.GetLength(), 0);
    FillRow(E.Strehl, 1, 0);
    const int fields = info.AlfaM.rows * info.AlfaM.cols;
    // One beam per field value, at least one. The loop fetches each element anew instead of
    // reusing E, which was taken before the resize.
    functions_->Settings.Resize(unsigned(doc.ConfigurationCount()), unsigned(std::max(fields, 1)));
    for (int b = 0; b < functions_->Beams(); ++b) {
        TFunctionsParameters& B = functions_->Element(configuration_, b);
        B.Ybeam = B.Zbeam = B.Wbeam = 0;
        // Beams beyond the table's rows stay at weight 0, since the user could not see or edit
        // them.
        if (b < fields && b < BeamRows) {
            B.Ybeam = info.AlfaM.data[b];
            B.Wbeam = 1;
            B.Unit = info.Unit;
        }
    }
    // Shown before the document returns to its former configuration, because ShowFunctions reads
    // Doc->Info, for instance in NarcissAvailable.
    ShowFunctions();
    doc.SelectConfiguration(current);
}

STRING TOptimizationFunctionsDlg::ChooseFile(int mode)
{
    const TSystemImage& doc = *functions_->Doc;
    TFileName chooser(this, kFilter, mode);
    chooser.SetInitialDir(GetFileDirectory(doc.Name));
    chooser.SetFileName(GetFileBaseName(doc.Name) + ".fun");
    if (mode == 1)
        chooser.SetDefaultExt("fun");
    // Empty when no file was chosen; both callers then leave the file step out.
    return chooser.Execute();
}

void TOptimizationFunctionsDlg::CmLoad()
{
    const STRING file = ChooseFile(0);
    if (file.empty())
        return;
    functions_->Read(file);
    ShowFunctions();
}

void TOptimizationFunctionsDlg::CmSave()
{
    // Puts the typed values into the object so that the file gets what is on screen. They stay
    // stored even if the chooser is cancelled.
    StoreFunctions();
    const STRING file = ChooseFile(1);
    if (!file.empty())
        functions_->Write(file);
}

void TOptimizationFunctionsDlg::CmOk()
{
    StoreFunctions();
    CloseWindow(IDOK);
}

// Drops only what was typed since the last store; values already stored by a step, a unit change
// or a save remain in the object.
void TOptimizationFunctionsDlg::CmCancel() { CloseWindow(IDCANCEL); }

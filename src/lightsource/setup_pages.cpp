/*
 * Moves the light source's data between the folder's TLightSource and the cells of the pages. Each
 * table works on arrays owned by its page: loading fills the arrays and refills the cells, storing
 * reads the cells into the arrays and copies the rows in use to the source. The type page does
 * this for zones or for object temperatures, and its choice also enables or disables other pages.
 * The limit, screen and wavelength pages share one base class that runs both directions and leaves
 * the access to the particular list to small overrides. Tables exist only after SetupWindow, so
 * neither direction may run earlier.
 */
#include "lightsource/setup_pages.h"

#include <algorithm>

#include "lightsource/light_source.h"
#include "platform/controls/combobox.h"
#include "platform/controls/edit.h"
#include "platform/user/menu.h"

namespace {

// CM_SETFORALLOBJECTS belongs to the popup menu of the objects table; the others are controls of
// the page dialogs.
enum {
    IDC_3DVIEW = 106,
    IDC_KIND = 201,
    IDC_OBJECTS = 300,
    IDC_ZONES = 301,
    IDC_SCREENS = 302,
    IDC_LIMITS = 303,
    IDC_WAVELENGTHS = 304,
    IDC_COMMENT = 521,
    CM_SETFORALLOBJECTS = 24329
};

// The elements of a list from index 1 on (null when there are none).
template <class T>
T* FromSecond(Mem<T>& list)
{
    // The null goes together with a row count of 0 in BuildObjectsTable, so a list of one element
    // gives an empty table.
    return ListCount(list) > 1 ? list.data + 1 : nullptr;
}

void Show(TWindow* window, bool shown)
{
    // A table that is not built yet, or has no window yet, is passed over, which lets callers show
    // and hide without checking first.
    if (window && window->GetHandle())
        window->ShowWindow(shown ? SW_SHOW : SW_HIDE);
}

// The position of a name is the index of its entry in LocationLimits: row 0 limits Z, row 2 limits
// X. Reordering the names would give stored limits another meaning, and their number must match
// the 5 rows of LimitLayout.
const char* const LimitNames[] = {"Z", "Y", "X", "H", "R"};

// The pages keep a reference to their layout, so these objects must outlive them; as namespace
// constants they do.
const TSourceTableLayout LimitLayout{IDC_LIMITS, 5, "  ", LimitNames, " Min ", " Max "};
const TSourceTableLayout ScreenLayout{IDC_SCREENS, 4, " N ", nullptr, " Z ", " H "};
const TSourceTableLayout WaveLenghtLayout{IDC_WAVELENGTHS, 20, " N ", nullptr, " Wave lenght ", " Weight "};

}  // namespace

// ---- the type page ---------------------------------------------------------------------------

void TLightSourceObjectTable::ShowCellMenu(TCellPos* cell)
{
    // Column 1 holds the temperatures; the object names in column 0 get no menu.
    if (!cell || cell->column != 1)
        return;
    TPopupMenu menu;
    menu.AppendMenu(MF_STRING, CM_SETFORALLOBJECTS, "Set for all objects");
    const TPoint middle = CellMiddleOnScreen(*cell);
    // The page, not the table, owns the menu, so the chosen command arrives in the page's response
    // table and runs CmSetForAllObjects.
    menu.TrackPopupMenu(TPM_RIGHTBUTTON, middle.x, middle.y, 0, GetParentO()->GetHandle());
}

DEFINE_RESPONSE_TABLE1(TLightSourceSetupTypeDlg, TBookMarkDlg)
    EV_CHILD_NOTIFY(IDC_KIND, CBN_SELCHANGE, EvTypeChange),
    EV_COMMAND(IDC_3DVIEW, Cm3DViewCommand),
    EV_COMMAND(CM_SETFORALLOBJECTS, CmSetForAllObjects),
END_RESPONSE_TABLE;

TLightSourceSetupTypeDlg::TLightSourceSetupTypeDlg(TLightSourceSetupFolder* folder)
    : TLightSourceSetupPage(folder, "LightSourceSetupTypeDlg"), kind_(new TComboBox(this, IDC_KIND))
{
}

// The order of the two strings is the coding of TLightSource::Type: index 0 is zones, index 1 is
// the solid. SelectedType returns the index unchanged, so the strings can't be swapped or sorted.
void TLightSourceSetupTypeDlg::SetupWindow()
{
    TBookMarkDlg::SetupWindow();
    kind_->AddString("Zones");
    kind_->AddString("Solid");
    kind_->SetSelIndex(1);
    BuildZonesTable();
    // A first table, so that objectsTable_ is never null after setup; LoadFromSource builds it
    // again with the real number of objects.
    BuildObjectsTable(200);
}

void TLightSourceSetupTypeDlg::BuildZonesTable()
{
    ZoneNumbers = Mem<int>(ZoneRows, 1);
    for (int i = 0; i < ZoneRows; ++i)
        ZoneNumbers.data[i] = i + 1;
    // The table is given the data pointers of these arrays, so they are allocated once here and
    // later only refilled in place. Assigning a new Mem to one of them would leave the table with
    // the old memory.
    for (Mem<double>* column : {&ZoneZ, &ZoneAz, &ZoneAy, &ZoneBright})
        *column = Mem<double>(ZoneRows, 1);
    zonesTable_ = new TLightSourceZonesTable(this, IDC_ZONES, 4, ZoneRows);
    // Column -1 is the heading at the left of the rows; the value columns count from 0.
    zonesTable_->AddValue(-1, "N", ZoneNumbers.data, ZoneRows, TT_INT, "%4d", 0);
    zonesTable_->AddValue(0, " Z ", ZoneZ.data, ZoneRows, TT_DOUBLE, "%8g", 0);
    zonesTable_->AddValue(1, " Az ", ZoneAz.data, ZoneRows, TT_DOUBLE, "%8g", 0);
    zonesTable_->AddValue(2, " Ay ", ZoneAy.data, ZoneRows, TT_DOUBLE, "%8g", 0);
    zonesTable_->AddValue(3, " Bright ", ZoneBright.data, ZoneRows, TT_DOUBLE, "%8g", 0);
    zonesTable_->Finish();
}

// Replaces the arrays and the table together, because the table is made for a fixed number of
// rows. Object 0 stays in the arrays but gets no row: with n = 4 the arrays hold objects 0 to 3
// and the table shows 3 rows, numbered 1 to 3.
void TLightSourceSetupTypeDlg::BuildObjectsTable(int n)
{
    n = std::max(n, 0);
    ObjectNumbers = Mem<int>(n, 1);
    ObjectNames = Mem<STRING>(n, 1);
    ObjectTemperatures = Mem<float>(n, 1);
    for (int i = 0; i < n; ++i) {
        ObjectNumbers.data[i] = i;
        // Objects for which the source has no name keep this blank.
        ObjectNames.data[i] = " ";
    }
    // Visibility is read before the old table is deleted and given to the new one at the end, so a
    // rebuild doesn't bring up a table hidden behind the zones.
    const bool shown = objectsTable_ && objectsTable_->IsWindowVisible();
    // The old table still points into the arrays just replaced, so it has to go before anything
    // reads or fills its cells.
    delete objectsTable_;
    const int rows = std::max(n - 1, 0);
    objectsTable_ = new TLightSourceObjectTable(this, IDC_OBJECTS, 2, rows);
    objectsTable_->AddValue(-1, "N", FromSecond(ObjectNumbers), rows, TT_INT, "%4d", 0);
    objectsTable_->AddValue(0, "    Name Object    ", FromSecond(ObjectNames), rows, TT_STRING, "%s", 0);
    objectsTable_->AddValue(1, " T(Kelvin) ", FromSecond(ObjectTemperatures), rows, TT_FLOAT, "%8g", 0);
    objectsTable_->Finish();
    // Names come from the source and are not stored back, so their column can't be edited.
    if (TWinTableEdit* grid = objectsTable_->GetGrid())
        grid->SetColumnReadOnly(0, 1);
    Show(objectsTable_, shown);
}

// Negative when nothing is selected; StoreToSource then leaves the source's Type alone.
int TLightSourceSetupTypeDlg::SelectedType() const
{
    return kind_->GetSelIndex();
}

// Stores only the list of the selected kind. The other list stays in the source, so switching from
// zones to solid and back doesn't lose the zones.
int TLightSourceSetupTypeDlg::StoreToSource()
{
    TLightSource& source = Source();
    const int type = SelectedType();
    if (type >= 0)
        source.Type = type;
    if (type == 0) {
        zonesTable_->CellsToValues();
        // A zone row counts as used when at least one of its four values is not zero.
        const int n = RowsInUse(ZoneRows, [&](int i) {
            return ZoneZ.data[i] != 0 || ZoneAz.data[i] != 0 || ZoneAy.data[i] != 0 || ZoneBright.data[i] != 0;
        });
        Mem<TLightSourceZone> zones(n, 1);
        for (int i = 0; i < n; ++i) {
            TLightSourceZone& zone = zones.data[i];
            zone.Z = ZoneZ.data[i], zone.Az = ZoneAz.data[i], zone.Ay = ZoneAy.data[i];
            zone.Bright = ZoneBright.data[i];
        }
        // The list is replaced as a whole, so a table without used rows leaves the source without
        // zones.
        source.Zones = zones;
    } else if (type == 1) {
        objectsTable_->CellsToValues();
        // The temperature list is never resized here, since its length is the number of objects.
        // Entry 0 has no row and goes back with the value LoadFromSource put into the array.
        const int n = std::min(ListCount(source.Temperatures), ListCount(ObjectTemperatures));
        for (int i = 0; i < n; ++i)
            source.Temperatures.data[i] = ObjectTemperatures.data[i];
    }
    return 1;
}

int TLightSourceSetupTypeDlg::LoadFromSource()
{
    const TLightSource& source = Source();
    kind_->SetSelIndex(source.Type);
    if (source.Type == 0) {
        // Rows beyond the loaded zones must be zero, or values of the former source would be
        // stored as zones of this one.
        for (Mem<double>* column : {&ZoneZ, &ZoneAz, &ZoneAy, &ZoneBright})
            column->Fill(0);
        // The table has ZoneRows rows: of 25 zones the first 20 are shown, of 3 zones all 3.
        const int n = std::min(ListCount(source.Zones), ZoneRows);
        for (int i = 0; i < n; ++i) {
            const TLightSourceZone& zone = source.Zones.data[i];
            ZoneZ.data[i] = zone.Z, ZoneAz.data[i] = zone.Az, ZoneAy.data[i] = zone.Ay;
            ZoneBright.data[i] = zone.Bright;
        }
        zonesTable_->Refill();
    } else if (source.Type == 1) {
        const int n = ListCount(source.Temperatures);
        // The rebuild precedes the copying because it allocates the arrays anew and sets the names
        // to blanks.
        BuildObjectsTable(n);
        for (int i = 0; i < n; ++i) {
            if (i < ListCount(source.ObjectNames))
                ObjectNames.data[i] = source.ObjectNames.data[i];
            ObjectTemperatures.data[i] = source.Temperatures.data[i];
        }
        objectsTable_->Refill();
    }
    // Selecting an entry from the program sends no CBN_SELCHANGE, so the handler is called
    // directly to bring tables and pages into line with the type.
    EvTypeChange();
    return 1;
}

// Shows the table of the selected kind and hides the other. Location limits are open to zones
// only, the screen page is disabled for both kinds, and without a valid selection nothing changes.
void TLightSourceSetupTypeDlg::EvTypeChange()
{
    const int type = SelectedType();
    if (type != 0 && type != 1)
        return;
    const bool zones = type == 0;
    Folder->EnablePage(Folder->LimitPage(), zones);
    Folder->EnablePage(Folder->ScreenPage(), false);
    Show(zonesTable_, zones);
    Show(objectsTable_, !zones);
}

TPaint3D* TLightSourceSetupTypeDlg::Cm3DView()
{
    if (ListCount(Source().Zones) == 0 && ListCount(Source().Triangles) == 0)
        return nullptr;
    // The view draws from the source, so edits still in the cells of the pages have to be stored
    // first.
    Folder->StorePages();
    return Source().Show3D(this);
}

void TLightSourceSetupTypeDlg::CmSetForAllObjects()
{
    objectsTable_->Redraw();
    TWinTableEdit* grid = objectsTable_->GetGrid();
    if (!grid || grid->Rows() == 0)
        return;
    // Takes a text still being edited into the cell, so that the copy below uses what the user
    // sees.
    grid->StoreCellText();
    const TCellPos current = grid->GetCurrentCell();
    const std::string text = grid->GetCellText(current.column, current.row);
    // Only the cell texts change here; ObjectTemperatures and the source follow at the next
    // StoreToSource. The current row is simply given its own text again.
    for (int row = 0; row < grid->Rows(); ++row)
        grid->Cells().GetCell(1, row).Text = text;
    grid->Refresh();
    objectsTable_->Redraw();
}

// ---- the list pages ---------------------------------------------------------------------------

TSourceListPage::TSourceListPage(TLightSourceSetupFolder* folder, const char* resource,
                                 const TSourceTableLayout& layout)
    : TLightSourceSetupPage(folder, resource), Layout(layout)
{
}

// MakeTable is called here and not in the constructor, where a virtual call would not yet reach
// the derived page.
void TSourceListPage::SetupWindow()
{
    TBookMarkDlg::SetupWindow();
    const int rows = Layout.Rows;
    Column0 = Mem<double>(rows, 1);
    Column1 = Mem<double>(rows, 1);
    table_ = MakeTable();
    if (Layout.Names) {
        names_ = Mem<STRING>(rows, 1);
        // Reads Layout.Rows names, so a layout with names needs at least that many.
        for (int i = 0; i < rows; ++i)
            names_.data[i] = Layout.Names[i];
        table_->AddValue(-1, Layout.Corner, names_.data, rows, TT_STRING, "%4s", 0);
    } else {
        numbers_ = Mem<int>(rows, 1);
        for (int i = 0; i < rows; ++i)
            numbers_.data[i] = i + 1;
        table_->AddValue(-1, Layout.Corner, numbers_.data, rows, TT_INT, "%4d", 0);
    }
    table_->AddValue(0, Layout.Title0, Column0.data, rows, TT_DOUBLE, "%8g", 0);
    table_->AddValue(1, Layout.Title1, Column1.data, rows, TT_DOUBLE, "%8g", 0);
    table_->Finish();
}

// Cells go to the two arrays, then row by row to the list. A row with one value is enough to
// count: a screen with Z = 0 and H = 5 is stored, a row of two zeros is unused.
int TSourceListPage::StoreToSource()
{
    table_->CellsToValues();
    const int n =
        RowsInUse(Layout.Rows, [&](int i) { return Column0.data[i] != 0 || Column1.data[i] != 0; });
    // The list must have its new length before StoreEntry, which writes entry i without a check; n
    // = 0 empties it.
    ResizeList(n);
    for (int i = 0; i < n; ++i)
        StoreEntry(i, Column0.data[i], Column1.data[i]);
    return 1;
}

int TSourceListPage::LoadFromSource()
{
    // Clearing first keeps rows beyond the list's end at zero, which StoreToSource reads as
    // unused.
    Column0.Fill(0);
    Column1.Fill(0);
    const int n = std::min(EntryCount(), Layout.Rows);
    for (int i = 0; i < n; ++i)
        LoadEntry(i, Column0.data[i], Column1.data[i]);
    table_->Refill();
    return 1;
}

TLightSourceSetupLimitDlg::TLightSourceSetupLimitDlg(TLightSourceSetupFolder* folder)
    : TSourceListPage(folder, "LightSourceSetupLimitDlg", LimitLayout)
{
}

TSourceTable* TLightSourceSetupLimitDlg::MakeTable()
{
    return new TLightSourceLimitTable(this, Layout.Control, 2, Layout.Rows);
}

int TLightSourceSetupLimitDlg::EntryCount() const
{
    return ListCount(Source().LocationLimits);
}

void TLightSourceSetupLimitDlg::LoadEntry(int i, double& a, double& b) const
{
    a = Source().LocationLimits.data[i].Min;
    b = Source().LocationLimits.data[i].Max;
}

void TLightSourceSetupLimitDlg::ResizeList(int n)
{
    Source().LocationLimits.Resize(unsigned(n), 1);
}

// A limit whose Max is not above its Min bounds nothing.
void TLightSourceSetupLimitDlg::StoreEntry(int i, double a, double b)
{
    // Entry i is the limit of the coordinate named in row i, so an inactive limit keeps its place
    // instead of being dropped.
    TLimitLoc& limit = Source().LocationLimits.data[i];
    const bool active = b > a;
    limit.Active = active ? 1 : 0;
    // An inactive limit is stored as 0 to 0: a row with 3 and 3 comes back as two zeros after the
    // next load, while -5 and 5 stay as typed.
    limit.Min = active ? a : 0;
    limit.Max = active ? b : 0;
}

TLightSourceSetupScreenDlg::TLightSourceSetupScreenDlg(TLightSourceSetupFolder* folder)
    : TSourceListPage(folder, "LightSourceSetupScreenDlg", ScreenLayout)
{
}

TSourceTable* TLightSourceSetupScreenDlg::MakeTable()
{
    return new TLightSourceScreenTable(this, Layout.Control, 2, Layout.Rows);
}

int TLightSourceSetupScreenDlg::EntryCount() const
{
    return ListCount(Source().Screens);
}

void TLightSourceSetupScreenDlg::LoadEntry(int i, double& a, double& b) const
{
    a = Source().Screens.data[i].Z;
    b = Source().Screens.data[i].H;
}

void TLightSourceSetupScreenDlg::ResizeList(int n)
{
    Source().Screens.Resize(unsigned(n), 1);
}

void TLightSourceSetupScreenDlg::StoreEntry(int i, double a, double b)
{
    Source().Screens.data[i].Z = a;
    Source().Screens.data[i].H = b;
}

TLightSourceSetupWaveLenghtDlg::TLightSourceSetupWaveLenghtDlg(TLightSourceSetupFolder* folder)
    : TSourceListPage(folder, "LightSourceSetupWaveLenghtDlg", WaveLenghtLayout)
{
}

TSourceTable* TLightSourceSetupWaveLenghtDlg::MakeTable()
{
    return new TLightSourceWaveLenghtTable(this, Layout.Control, 2, Layout.Rows);
}

int TLightSourceSetupWaveLenghtDlg::EntryCount() const
{
    return ListCount(Source().WaveLengths);
}

void TLightSourceSetupWaveLenghtDlg::LoadEntry(int i, double& a, double& b) const
{
    a = Source().WaveLengths.data[i].Lambda;
    b = Source().WaveLengths.data[i].Weight;
}

void TLightSourceSetupWaveLenghtDlg::ResizeList(int n)
{
    Source().WaveLengths.Resize(unsigned(n), 1);
}

void TLightSourceSetupWaveLenghtDlg::StoreEntry(int i, double a, double b)
{
    Source().WaveLengths.data[i].Lambda = a;
    Source().WaveLengths.data[i].Weight = b;
}

// ---- the comment page ---------------------------------------------------------------------------

TLightSourceSetupMessageDlg::TLightSourceSetupMessageDlg(TLightSourceSetupFolder* folder)
    : TLightSourceSetupPage(folder, "LightSourceSetupMessageDlg"), edit_(new TEdit(this, IDC_COMMENT))
{
}

int TLightSourceSetupMessageDlg::StoreToSource()
{
    // Characters beyond MaxComment are cut off on storing; a shorter or empty text passes whole.
    Source().Comment = edit_->GetText().substr(0, MaxComment);
    return 1;
}

int TLightSourceSetupMessageDlg::LoadFromSource()
{
    edit_->SetText(Source().Comment.c_str());
    return 1;
}

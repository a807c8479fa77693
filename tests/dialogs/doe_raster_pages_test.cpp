// The table editor's DOE and lens-arrays pages on screen: the kinds of the
// diffractive element and their records, the HOE's zones and their print,
// the zones of micro elements, the 3D view and the pictures.
#include <fstream>
#include <sstream>

#include "dialogs/doe_folder.h"
#include "dialogs/hoe_page.h"
#include "dialogs/raster_page.h"
#include "dialogs/raster_tables.h"
#include "graphics/paint3d.h"
#include "platform/controls/combobox.h"
#include "platform/print/printer.h"
#include "platform/user/msgbox.h"
#include "property_pages_fixture.h"

namespace {

using namespace dlgtest;

// Each test drives the pages through window messages, then checks both the control texts and the
// surface records. The Kind helpers reach into the child dialog of one kind, while Selected, Item
// and Choose work on the folder page itself. The same number can therefore name two controls:
// 10449 is the list of kinds on the DOE page and the insert button inside the grating and hologram
// dialogs.
class DiffractivePages : public PropertyPages {
protected:
    // The cast is unchecked, so the page at this tab must really be of this type, and the table
    // editor must already be open.
    TPropertiesDOEFolder& Doe() { return *static_cast<TPropertiesDOEFolder*>(TableEditorFolder->Page(Tab::DoeTab)); }
    TPropertiesRastrDlg& Rastr()
    {
        return *static_cast<TPropertiesRastrDlg*>(TableEditorFolder->Page(Tab::LensArraysTab));
    }
    TDoeKindDlg& Kind(dialogs::DoeKind kind) { return *Doe().KindDialog(kind); }
    HWND KindItem(dialogs::DoeKind kind, int id) { return GetDlgItem(Kind(kind).GetHandle(), id); }
    std::string KindText(dialogs::DoeKind kind, int id)
    {
        // Zero-filling leaves an empty string when the control gives no text. Text of 256
        // characters or more would come back cut short.
        char text[256] = {};
        GetWindowText(KindItem(kind, id), text, sizeof text);
        return text;
    }
    // This changes the control and leaves the record alone. The record follows on the insert
    // button, on Apply, or when the page is left.
    void KindType(dialogs::DoeKind kind, int id, const char* text) { SetWindowText(KindItem(kind, id), text); }
    void KindClick(dialogs::DoeKind kind, int id)
    {
        // The click goes to the kind's own dialog, not to the page around it, packed as a button
        // sends it: the id in the low word, the notification in the high word and the control's
        // handle in LPARAM.
        SendMessage(Kind(kind).GetHandle(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(KindItem(kind, id)));
        Drain();
    }
    void SetHoeCells(std::vector<const char*> texts)
    {
        TWinTableEdit& grid = *Doe().HOEDialog()->Table()->GetGrid();
        // The 20 cells are filled along the rows, five to a row, so k = 7 lands in column 2 of row
        // 1. Cells past the end of the list are blanked, so nothing survives from an earlier entry
        // and an empty list clears the table.
        for (int k = 0; k < 20; ++k)
            grid.Cells().GetCell(k % 5, k / 5).Text = k < int(texts.size()) ? texts[k] : "";
    }
    // The cursor on a surface, the DOE page shown.
    void ShowDoe(int surface)
    {
        // The surface is picked on the surfaces page first, because the DOE page opens on the
        // current one. A failed ASSERT here leaves this helper but not the calling test.
        ASSERT_EQ(TableEditorFolder->SelectPage(Tab::SurfacesTab), 1);
        Grid().SetCurrentCell(0, surface);
        Show<TPropertiesDOEFolder>(Tab::DoeTab);
    }
    void Leave() { ASSERT_EQ(TableEditorFolder->SelectPage(Tab::SurfacesTab), 1); }
    int Selected(Tab tab, int id) { return int(SendMessage(Item(tab, id), CB_GETCURSEL, 0, 0)); }
    std::string SelectedText(Tab tab, int id)
    {
        char text[64] = {};
        // CB_GETLBTEXT is given no buffer size, so an item read here must be shorter than 64
        // characters. With nothing selected the index is -1 and the zero-filled buffer gives an
        // empty string.
        SendMessage(Item(tab, id), CB_GETLBTEXT, WPARAM(Selected(tab, id)), LPARAM(text));
        return text;
    }
    bool Enabled(Tab tab, int id) { return IsWindowEnabled(Item(tab, id)); }
};

// ---- the DOE page ----------------------------------------------------------------------------

TEST_F(DiffractivePages, HoeKindStoresTheLeadingCoefficientsAndAnEmptyTableRemovesIt)
{
    // Surface 2 starts without a diffractive record. The page then opens on list entry 1, the HOE
    // kind, with default values in its fields.
    TSystemImage& doc = Singlet();
    Open();
    ShowDoe(2);
    EXPECT_EQ(Selected(Tab::DoeTab, 10449), 1);
    char lambda[32];
    // The wavelength is compared as text, so it has to be formatted as the page shows it: %g keeps
    // six significant digits.
    std::snprintf(lambda, sizeof lambda, "%g", doc.Info.LambdaW);
    EXPECT_EQ(KindText(dialogs::HoeKind, 10446), "1");
    EXPECT_EQ(KindText(dialogs::HoeKind, 10447), lambda);
    EXPECT_EQ(KindText(dialogs::HoeKind, 10448), "1");

    // The zero in the third cell ends the coefficients. The values 1 and 2 are kept and the 4
    // behind the zero is dropped, so Vh has two rows.
    SetHoeCells({"1", "2", "0", "4"});
    Leave();
    ASSERT_TRUE(Surface(2).HOE);
    EXPECT_EQ(Surface(2).HOE->Vh.rows, 2);
    EXPECT_EQ(Surface(2).HOE->Vh.data[1], 2);
    EXPECT_EQ(Surface(2).HOE->Quantum, 2);
    EXPECT_EQ(TabColor(Tab::DoeTab), kRed);

    ShowDoe(2);
    // Leaving with a blank table removes the record instead of storing one without coefficients,
    // and the tab goes from red back to black.
    SetHoeCells({});
    Leave();
    EXPECT_FALSE(Surface(2).HOE);
    EXPECT_EQ(TabColor(Tab::DoeTab), kBlack);
}

// Surface 0 carries a grating and an HOE at once, and the grating decides which kind is shown.
// Surface 1 opens on its hologram, and surface 2 is refused because of its zones.
TEST_F(DiffractivePages, KindOnEntryAndZonedSurfacesRefused)
{
    Singlet();
    Surface(0).Grating = std::make_unique<TGratingParameters>();
    Surface(0).HOE = std::make_unique<THOEParameters>();
    Surface(1).Hologram = std::make_unique<THologramParameters>();
    Surface(2).RasterZones = Mem<TRasterZone>(1, 1);
    Open();
    ShowDoe(0);
    EXPECT_EQ(Selected(Tab::DoeTab, 10449), 0);
    EXPECT_TRUE(IsWindowVisible(Kind(dialogs::GratingKind).GetHandle()));
    EXPECT_FALSE(IsWindowVisible(Kind(dialogs::HoeKind).GetHandle()));
    ShowDoe(1);
    EXPECT_EQ(Selected(Tab::DoeTab, 10449), 2);
    Leave();
    Grid().SetCurrentCell(0, 2);
    // SelectPage is called directly because a refusal is expected here. It answers 0 for a refused
    // page and 1 for a page that opened.
    EXPECT_EQ(TableEditorFolder->SelectPage(Tab::DoeTab), 0);
    Drain();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text, "DOE can't be selected for surface with microlens arrays.");
}

// A grating record is created by the insert button alone. Once it exists, both Apply and leaving
// the page write the fields into it.
TEST_F(DiffractivePages, GratingInsertDeleteAndApplyOfAnExistingRecord)
{
    Singlet();
    Open();
    ShowDoe(2);
    Choose(Tab::DoeTab, 10449, 0);
    KindType(dialogs::GratingKind, 10447, "600");
    KindType(dialogs::GratingKind, 10448, "1");
    Leave();
    EXPECT_FALSE(Surface(2).Grating) << "no record without Insert";

    // Nothing was stored by the first attempt, so the kind and both fields are entered afresh
    // before the insert button is pressed.
    ShowDoe(2);
    Choose(Tab::DoeTab, 10449, 0);
    KindType(dialogs::GratingKind, 10447, "600");
    KindType(dialogs::GratingKind, 10448, "1");
    KindClick(dialogs::GratingKind, 10449);
    ASSERT_TRUE(Surface(2).Grating);
    EXPECT_EQ(Surface(2).Grating->Spacing, 600);
    EXPECT_EQ(Surface(2).Grating->nOrder, 1);
    // The two ways of storing get different values, 900 through Apply and 1200 through leaving, so
    // that neither check can pass on the other's result.
    KindType(dialogs::GratingKind, 10447, "900");
    Press(10205);  // Apply of the folder writes the page shown
    EXPECT_EQ(Surface(2).Grating->Spacing, 900);
    KindType(dialogs::GratingKind, 10447, "1200");
    Leave();
    EXPECT_EQ(Surface(2).Grating->Spacing, 1200);
    EXPECT_EQ(TabColor(Tab::DoeTab), kRed);

    // No kind is chosen this time, since the stored grating selects its own dialog on entry. After
    // the delete button, leaving the page must not bring the record back from the fields.
    ShowDoe(2);
    KindClick(dialogs::GratingKind, 10450);
    EXPECT_FALSE(Surface(2).Grating);
    EXPECT_EQ(KindText(dialogs::GratingKind, 10447), "0");
    Leave();
    EXPECT_EQ(TabColor(Tab::DoeTab), kBlack);
}

// IDOK and IDCANCEL arrive at the kind's dialog, which is a child inside the folder. IDOK has to
// act for the whole editor and add one undo step, even with no field edited. Neither command may
// close the folder.
TEST_F(DiffractivePages, EnterInAKindAppliesTheEditor)
{
    Singlet();
    Open();
    ShowDoe(2);
    const int undo = UndoCount();
    SendMessage(Kind(dialogs::HoeKind).GetHandle(), WM_COMMAND, IDOK, 0);
    Drain();
    EXPECT_EQ(UndoCount(), undo + 1);
    EXPECT_NE(TableEditorFolder, nullptr);
    SendMessage(Kind(dialogs::HoeKind).GetHandle(), WM_COMMAND, IDCANCEL, 0);
    Drain();
    EXPECT_NE(TableEditorFolder, nullptr);
}

TEST_F(DiffractivePages, HologramInsertCorrectsEmptyFieldsInOneMessage)
{
    TSystemImage& doc = Singlet();
    Open();
    ShowDoe(2);
    Choose(Tab::DoeTab, 10449, 2);
    EXPECT_EQ(KindText(dialogs::HologramKind, 10458), "1");
    const size_t before = boxes.size();
    KindClick(dialogs::HologramKind, 10449);
    // The count must grow by exactly one: the three corrections are gathered into a single text,
    // one to a line, instead of being reported box by box.
    ASSERT_EQ(boxes.size(), before + 1);
    EXPECT_EQ(boxes.back().text,
              "Lambda Construction can't be zero.\nObject vector can't be zero.\nReference vector can't be zero.");
    ASSERT_TRUE(Surface(2).Hologram);
    // Empty fields don't stop the insertion. The wavelength is taken from the document, and both
    // vectors become unit vectors along x.
    EXPECT_EQ(Surface(2).Hologram->LambdaConstr, doc.Info.LambdaW);
    EXPECT_EQ(Surface(2).Hologram->Object.x, 1);
    EXPECT_EQ(Surface(2).Hologram->Reference.x, 1);
    // Z, the bottom row, is the component along the axis.
    EXPECT_EQ(KindText(dialogs::HologramKind, 10448), "1");
    KindClick(dialogs::HologramKind, 10450);
    EXPECT_FALSE(Surface(2).Hologram);
}

// Each half leaves one requirement unmet: first a coefficient with wavelength 0, then a wavelength
// of 0.5 with an empty table. Both clicks must pass without a message box.
TEST_F(DiffractivePages, ZonesNeedAFirstCoefficientAndAWavelength)
{
    Singlet();
    Open();
    ShowDoe(2);
    SetHoeCells({"1"});
    KindType(dialogs::HoeKind, 10447, "0");
    const size_t before = boxes.size();
    KindClick(dialogs::HoeKind, 10451);
    EXPECT_EQ(boxes.size(), before);
    KindType(dialogs::HoeKind, 10447, "0.5");
    SetHoeCells({});
    KindClick(dialogs::HoeKind, 10451);
    EXPECT_EQ(boxes.size(), before);
}

THOEParameters Profile()
{
    // The zones table and the picture of the HOE page both use this profile. A change here alters
    // the expected eight zones, the printed text and both golden pictures.
    THOEParameters hoe;
    hoe.Mhxy = 10;
    hoe.Wlh = 0.5;
    hoe.Vh = Mem<double>(1, 1);
    hoe.Vh.data[0] = 1;
    return hoe;
}

std::string ReadText(const std::string& path)
{
    // A file that can't be opened reads as an empty string. Both sides of the print comparison go
    // through this function, so line ends are treated alike.
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// After the dialog is created the test uses EXPECT and no ASSERT, so a failed check still reaches
// the lines that reset the printer and destroy the window.
TEST_F(DiffractivePages, ZonesTableAndItsPrint)
{
    Singlet();
    Open();
    plat::test::PrintRecorder recorder;
    // The recorder is a local object handed over by address. It has to be in place before CmPrint
    // and taken out again before the test returns.
    plat::test::SetPrinterForTests(&recorder);
    auto* zones = new THOEZonesDlg(TableEditorFolder, Profile(), 0.6);
    zones->Create();
    // The picture is later read from the screen, so the window is kept on top where no other
    // window can cover it.
    zones->SetWindowPos(HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    Drain();
    TWinTableEdit& grid = *zones->Table()->GetGrid();
    // Row 7 is the eighth and last zone, and row 8 must be blank. The .6 shows that the table
    // writes fractions without a leading zero.
    EXPECT_EQ(grid.GetCellText(0, 7), "8");
    EXPECT_EQ(grid.GetCellText(1, 7), ".6");
    EXPECT_EQ(grid.GetCellText(0, 8), "");
    zones->CmPrint();
    plat::test::SetPrinterForTests(nullptr);
    // The printed text is looked for in print.tmp under the working directory, so it is read after
    // CmPrint has returned.
    EXPECT_EQ(ReadText(std::string(WorkingDirectory) + "/print.tmp"),
              ReadText(std::string(KALMO_SOURCE_DIR) + "/tests/dialogs/golden/hoe-zones-print.txt"));
    EXPECT_EQ(recorder.document, "HOE Zones");
    EXPECT_FALSE(recorder.pages.empty());
    golden::TextBoxes text;
    RECT r;
    zones->Invalidate(true);
    Drain();
    GetWindowRect(zones->GetHandle(), &r);
    EXPECT_GOLDEN(golden::FromScreen(r), "hoe-zones", text);
    // The window is destroyed before its object is deleted. The test created the dialog with new
    // and ends it itself.
    zones->Destroy();
    delete zones;
}

TEST_F(DiffractivePages, HoeCellsAreOptimizationParameters)
{
    Singlet();
    Open();
    link->shown = true;
    ShowDoe(2);
    SetHoeCells({"1", "2"});
    THOETable& table = *Doe().HOEDialog()->Table();
    // The texts were put straight into the cells, so they are turned into values before the
    // parameter panel is asked about one of them.
    table.CellsToValues();
    table.GetGrid()->SetCurrentCell(1, 0);
    table.UpdateParameterPanel({1, 0});
    // Columns count from 0 and parameter names from 1, so cell (1, 0) holds the second
    // coefficient, H2, with the value 2.
    EXPECT_EQ(TableEditorFolder->CurrentParameter().Type, "H2");
    EXPECT_EQ(TableEditorFolder->CurrentParameter().Surf, 2);
    EXPECT_EQ(TableEditorFolder->FocusedCellValue(), 2);
    // With the grating kind on screen the HOE cell no longer counts as focused, and the value
    // falls to 0 although the table still holds its 2.
    Choose(Tab::DoeTab, 10449, 0);
    EXPECT_EQ(TableEditorFolder->FocusedCellValue(), 0);
}

TEST_F(DiffractivePages, HoePageLooksAsDesigned)
{
    Singlet();
    // The record is set before the editor opens, so the page fills itself from a stored HOE and
    // not from typed cells.
    Surface(2).SetHOEParameters(Profile(), 0);
    Open();
    ShowDoe(2);
    golden::TextBoxes text;
    TableEditorFolder->Page(Tab::DoeTab)->Invalidate(true);
    EXPECT_GOLDEN(Picture(), "doe-hoe-page", text);
}

// ---- the lens-arrays page -----------------------------------------------------------------------

TEST_F(DiffractivePages, LensArraysRefuseOtherCarriersAndHoeSurfaces)
{
    Singlet();
    Surface(0).General.Type = 3;
    Surface(2).HOE = std::make_unique<THOEParameters>();
    Open();
    struct Case {
        int surface;
        const char* text;
    } cases[] = {{0, "Array of micro elements can't be set on aspherical surface."},
                 {2, "Array of micro elements can't be set on HOE surface."}};
    // A refusal leaves the surfaces page current, which is why the next round can set the grid
    // cell without switching pages first.
    for (const Case& c : cases) {
        Grid().SetCurrentCell(0, c.surface);
        EXPECT_EQ(TableEditorFolder->SelectPage(Tab::LensArraysTab), 0);
        Drain();
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.back().text, c.text);
        EXPECT_EQ(TableEditorFolder->GetCurrentPage(), TableEditorFolder->SurfacesPage());
    }
}

TEST_F(DiffractivePages, APlaneWithoutZonesShowsTheDefaultsAndInsertAdds)
{
    TSystemImage& doc = Singlet();
    Open();
    Grid().SetCurrentCell(0, 2);
    Show<TPropertiesRastrDlg>(Tab::LensArraysTab);
    const Tab t = Tab::LensArraysTab;
    EXPECT_EQ(Text(t, 912), "0");
    EXPECT_EQ(Text(t, 913), "0");
    EXPECT_EQ(Text(t, 914), "PLANE");
    EXPECT_EQ(SelectedText(t, 303), "Rectangle");
    EXPECT_EQ(SelectedText(t, 304), "Asphere 2 order");
    EXPECT_EQ(SelectedText(t, 301), "Decart");
    EXPECT_EQ(SelectedText(t, 302), "Sector");
    // These are the texts offered for a surface that has no zone yet. They become a zone when an
    // add button is pressed.
    const std::pair<int, const char*> fields[] = {{407, "10"}, {408, "10"}, {101, "20"}, {106, "20"}, {409, "20"},
                                                  {410, "0"},  {404, "0"},  {403, "100"}, {406, "-180"},
                                                  {405, "180"}, {401, "0"}};
    for (const auto& [id, text] : fields)
        EXPECT_EQ(Text(t, id), text) << id;
    // With no zone in the list there is nothing for these buttons and the spinners 700 and 701 to
    // act on.
    for (int id : {104, 105, 700, 701})
        EXPECT_FALSE(Enabled(t, id)) << id;
    // Field 411 stays closed for the second-order asphere. It is typed into in the next test,
    // after the polynomial is chosen.
    EXPECT_FALSE(Enabled(t, 411));

    Click(t, 103);
    EXPECT_EQ(Text(t, 912), "1");
    EXPECT_EQ(Text(t, 913), "1");
    EXPECT_TRUE(Enabled(t, 105));
    // One zone enables button 105 but not the spinner 700, which needs a second zone to move to.
    EXPECT_FALSE(Enabled(t, 700));
    // The mark is cleared just before leaving, so a nonzero value afterwards must come from
    // storing the zones.
    doc.LayoutChanged = 0;
    Leave();
    ASSERT_EQ(dialogs::ZoneCount(Surface(2)), 1);
    const TRasterZone& z = Surface(2).RasterZones.data[0];
    EXPECT_EQ(z.Packing, 2);
    EXPECT_EQ(z.MicroType, 3);
    EXPECT_EQ(z.MicroCoef.rows, 1);
    // The single coefficient is the radius from field 409, still at its default of 20.
    EXPECT_EQ(z.MicroCoef.data[0], 20);
    EXPECT_EQ(TabColor(t), kRed);
    EXPECT_NE(doc.LayoutChanged, 0);
}

TEST_F(DiffractivePages, ApertureMaxAndRefusedZonesKeepTheList)
{
    Singlet();
    Open();
    Grid().SetCurrentCell(0, 2);
    Show<TPropertiesRastrDlg>(Tab::LensArraysTab);
    const Tab t = Tab::LensArraysTab;
    // An aperture left empty is accepted: the field is rewritten as Max and the zone stores 0 in
    // its place.
    Type(t, 101, "");
    Click(t, 102);
    EXPECT_EQ(Text(t, 101), "Max");
    EXPECT_EQ(Rastr().Working().RasterZones.data[0].PackCoef.data[2], 0);
    // A packing change empties the periods: the next store is refused.
    Choose(t, 303, 3);
    const size_t before = boxes.size();
    Click(t, 102);
    ASSERT_EQ(boxes.size(), before + 1);
    EXPECT_EQ(boxes.back().text, "Period should be positive.");
    // The refused store must change neither the number of zones nor the current one.
    EXPECT_EQ(dialogs::ZoneCount(Rastr().Working()), 1);
    EXPECT_EQ(Rastr().CurrentZone(), 0);
    // Polynomial with R 5 and Ax 1: stored trimmed to three values.
    Type(t, 407, "5");
    // The polynomial is chosen before field 411 is typed, since that field is closed for the
    // default type.
    Choose(t, 304, 2);
    EXPECT_EQ(SelectedText(t, 304), "Asphere polinomial");
    Type(t, 409, "5");
    Type(t, 411, "1");
    Click(t, 102);
    // Button 102 adds behind the current zone and moves on to the new one: the count goes from 1
    // to 2 and the current index from 0 to 1.
    ASSERT_EQ(dialogs::ZoneCount(Rastr().Working()), 2);
    EXPECT_EQ(Rastr().Working().RasterZones.data[1].MicroCoef.rows, 3);
    EXPECT_EQ(Rastr().CurrentZone(), 1);
    EXPECT_TRUE(Enabled(t, 700));
}

// Choosing the radial packing also sets the shape to a cylinder and fills its radius with 50. The
// radius field is closed for typing, yet its value must still be stored with the zone.
TEST_F(DiffractivePages, CylinderOnASphereWithRadialPackingTakesTheCarrierRadius)
{
    Singlet();
    Open();
    Grid().SetCurrentCell(0, 0);
    Show<TPropertiesRastrDlg>(Tab::LensArraysTab);
    const Tab t = Tab::LensArraysTab;
    Choose(t, 303, 5);
    EXPECT_EQ(SelectedText(t, 303), "Radial");
    EXPECT_EQ(SelectedText(t, 304), "Cylinder OX");
    EXPECT_EQ(Text(t, 409), "50");
    EXPECT_EQ(Text(t, 410), "0");
    EXPECT_FALSE(Enabled(t, 409));
    // The change of packing has emptied the periods, and a zone without a positive period would be
    // refused.
    Type(t, 408, "10");
    Click(t, 102);
    ASSERT_EQ(dialogs::ZoneCount(Rastr().Working()), 1);
    EXPECT_EQ(Rastr().Working().RasterZones.data[0].MicroCoef.data[0], 50);
}

TEST_F(DiffractivePages, PeriodFieldsRefuseLettersAndAperturesTakeMax)
{
    Singlet();
    Open();
    Grid().SetCurrentCell(0, 2);
    Show<TPropertiesRastrDlg>(Tab::LensArraysTab);
    const Tab t = Tab::LensArraysTab;
    Type(t, 407, "");
    const size_t beeps = plat::BeepLog().size();
    // The letters are sent one at a time as WM_CHAR so that they pass through the field's filter
    // for typed keys. Setting the whole text would not send these messages.
    for (char c : std::string("abc"))
        SendMessage(Item(t, 407), WM_CHAR, WPARAM(c), 0);
    EXPECT_EQ(Text(t, 407), "");
    EXPECT_GT(plat::BeepLog().size(), beeps);
    Type(t, 101, "");
    // The aperture field has to let these three letters through, although the period field refuses
    // letters with a beep.
    for (char c : std::string("Max"))
        SendMessage(Item(t, 101), WM_CHAR, WPARAM(c), 0);
    EXPECT_EQ(Text(t, 101), "Max");
}

// Three zones of distinct depths on the sphere of surface 1.
void ThreeZones(TSurface& s)
{
    // The depths 1, 2 and 3 serve as marks, by which a test can tell which zone ended up where.
    // The zones are set before the editor opens.
    s.RasterZones = Mem<TRasterZone>(3, 1);
    for (int k = 0; k < 3; ++k)
        s.RasterZones.data[k].HMikroLens = k + 1;
}

// Spinner 700 changes which zone is current, and 701 moves the current zone within the list. From
// depths 1, 2, 3 the first step selects index 1, which shows depth 2. The second swaps it with its
// neighbour, giving 2, 1, 3, and the selection follows it to index 0. Field 913 counts from 1.
TEST_F(DiffractivePages, ZoneSpinnersMoveAndShift)
{
    Singlet();
    ThreeZones(Surface(0));
    Open();
    Grid().SetCurrentCell(0, 0);
    TPropertiesRastrDlg& page = Show<TPropertiesRastrDlg>(Tab::LensArraysTab);
    const Tab t = Tab::LensArraysTab;
    EXPECT_EQ(Text(t, 912), "3");
    SendMessage(page.GetHandle(), WM_VSCROLL, SB_LINEUP, LPARAM(Item(t, 700)));
    EXPECT_EQ(page.CurrentZone(), 1);
    EXPECT_EQ(Text(t, 500), "2");
    SendMessage(page.GetHandle(), WM_VSCROLL, SB_LINEUP, LPARAM(Item(t, 701)));
    EXPECT_EQ(page.CurrentZone(), 0);
    EXPECT_EQ(Text(t, 913), "1");
    EXPECT_EQ(page.Working().RasterZones.data[0].HMikroLens, 2);
    EXPECT_EQ(page.Working().RasterZones.data[1].HMikroLens, 1);
}

TEST_F(DiffractivePages, ThreeDViewDrawsTheZonedSurface)
{
    Singlet();
    Open();
    Grid().SetCurrentCell(0, 2);
    TPropertiesRastrDlg& page = Show<TPropertiesRastrDlg>(Tab::LensArraysTab);
    const size_t before = boxes.size();
    // Without zones the command answers with a message and a null pointer, so a caller has to
    // check the result.
    EXPECT_EQ(page.Cm3DView(), nullptr);
    ASSERT_EQ(boxes.size(), before + 1);
    EXPECT_EQ(boxes.back().text, "The surface does not contain array of micro elements.");

    Click(Tab::LensArraysTab, 102);
    TPaint3D* view = page.Cm3DView();
    ASSERT_NE(view, nullptr);
    TDrv3D& image = *view->Image();
    EXPECT_EQ(image.Width(), 400);
    // The halftone leaves every other pixel: all of them are looked at.
    const TColorTriple background = image.GetPixelRGB(0, 0);
    int drawn = 0;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 400; ++x) {
            const TColorTriple c = image.GetPixelRGB(x, y);
            // A pixel counts as drawn when any channel differs from the corner pixel, so the
            // drawing must leave that corner free. The limit of 1000 out of 160000 pixels is loose
            // on purpose: it proves that something was drawn, not its shape.
            drawn += c.red != background.red || c.green != background.green || c.blue != background.blue;
        }
    EXPECT_GT(drawn, 1000);
    char caption[64] = {};
    GetWindowText(view->GetHandle(), caption, sizeof caption);
    EXPECT_STREQ(caption, "Lens Arrays");
}

TEST_F(DiffractivePages, LensArraysPageLooksAsDesigned)
{
    Singlet();
    // Three zones give the page filled fields and enabled spinners for the picture.
    ThreeZones(Surface(0));
    Open();
    Grid().SetCurrentCell(0, 0);
    Show<TPropertiesRastrDlg>(Tab::LensArraysTab);
    golden::TextBoxes text;
    TableEditorFolder->Page(Tab::LensArraysTab)->Invalidate(true);
    EXPECT_GOLDEN(Picture(), "lens-arrays-page", text);
}

}  // namespace

// The surfaces page and its table: filling, line commands, keys, menus,
// colours and the optimization marks.
#include "dialogs/property_tables.h"
#include "platform/user/menu.h"
#include "table_editor_fixture.h"

namespace {

using namespace dlgtest;
using dialogs::kDextColumn;
using dialogs::kGlassColumn;
using dialogs::kMoreColumn;
using dialogs::kRadiusColumn;
using dialogs::kThicknessColumn;

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kDarkRed = RGB(128, 0, 0);
constexpr COLORREF kCyan = RGB(0, 255, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// A glass text that is the index 1.
bool IsAir(const std::string& glass) { return !glass.empty() && std::stod(glass) == 1.0; }

// Fixture that answers pop-up menus by itself. While a test runs, a menu is not left waiting for a
// user: its entries are recorded in `shownIds` and `choice` is returned as the entry picked.
class SurfacesPage : public TableEditorTest {
protected:
    void SetUp() override
    {
        TableEditorTest::SetUp();
        // The chooser captures `this`, so it must not outlive the fixture; TearDown takes it out
        // before the base class is torn down. Separators are recorded with the id 0.
        plat::test::SetMenuChooser([this](HMENU menu) {
            shownIds.clear();
            for (int i = 0; i < GetMenuItemCount(menu); ++i)
                shownIds.push_back(GetMenuItemID(menu, i));
            return choice;
        });
    }
    void TearDown() override
    {
        plat::test::SetMenuChooser(nullptr);
        TableEditorTest::TearDown();
    }
    // Opens the menu of a cell and picks an entry; 0 picks nothing and just records what was
    // offered. The list is cleared first, so it stays empty when no menu appears at all. The
    // cursor is moved too, because line commands act on the current row.
    void Menu(int column, int row, UINT pick)
    {
        choice = pick;
        shownIds.clear();
        Grid().SetCurrentCell(column, row);
        TCellPos cell{column, row};
        Table().ShowCellMenu(&cell);
        Drain();
    }
    TSystemImage& FourWithMirror()
    {
        // The third surface is a mirror at x = 50 and the last one lies back at 20, so the light
        // turns round and the last gap runs in the other direction.
        return Build({{0, 50, "n-bk7_schott", 20}, {5, -50, "1.", 20}, {50, -200, "refl", 30}, {20, 0, "1.", 30}});
    }
    double Radius(int i) { return editor->Document.Surfaces.data[i]->General.R; }

    UINT choice = 0;
    std::vector<UINT> shownIds;
};

TEST_F(SurfacesPage, FillsTenRowsFromTheDocument)
{
    Singlet();
    Open();
    // The table shows at least ten rows although the singlet has three surfaces. Rows past the
    // system are present but blank, as the radius in row 3 shows.
    ASSERT_EQ(Grid().Rows(), 10);
    EXPECT_EQ(Grid().Columns(), 6);
    EXPECT_EQ(Table().GetSideTitle(0), "1");
    EXPECT_EQ(Table().GetSideTitle(9), "10");
    EXPECT_EQ(Table().GetTopTitle(kRadiusColumn), "Radius");
    EXPECT_EQ(Table().GetTopTitle(kMoreColumn), "More");
    EXPECT_EQ(Cell(kRadiusColumn, 0), "50.0000");
    EXPECT_EQ(Cell(kRadiusColumn, 2), "Infinite");
    EXPECT_EQ(Cell(kGlassColumn, 0), "n-bk7_schott");
    // Thickness is the distance to the next vertex: surfaces 0 and 1 stand 5 apart. The last
    // surface has none after it, so its cell is empty. A stored radius of 0 is displayed as
    // "Infinite".
    EXPECT_EQ(Cell(kThicknessColumn, 0), "5.0000");
    EXPECT_EQ(Cell(kThicknessColumn, 2), "");
    EXPECT_EQ(Cell(kDextColumn, 0), "20.000");
    EXPECT_EQ(Cell(kRadiusColumn, 3), "");
}

TEST_F(SurfacesPage, ALargeSystemShowsAndAppliesEveryRow)
{
    std::vector<SurfaceSpec> specs;
    // 120 planes one unit apart with a diameter of 10, so that row i stands at x = i and a row
    // stored in the wrong place would show.
    for (int i = 0; i < 120; ++i)
        specs.push_back({double(i), 0, "1.", 10});
    TSystemImage& doc = Build({});
    for (const SurfaceSpec& s : specs)
        doc.AddSurface(dialogs::NewTableSurface(s.x, 0, s.glass, s.dext));
    // The surfaces were added directly to an empty system, so the name, Prepare and BuildElements
    // are supplied here, before the editor opens on it.
    doc.Name = scratch.File("stack.os");
    doc.Prepare();
    doc.BuildElements(1);
    Open();
    ASSERT_EQ(Grid().Rows(), 120);
    EXPECT_EQ(Cell(kDextColumn, 119), "10.000");
    SetCell(kRadiusColumn, 114, "250");
    Press(10205);
    EXPECT_EQ(Radius(114), 250);
    // The row in front must still be a plane, and the last vertex must still be at 119: applying
    // the table may not shift an edit by a row or lose the rows at the end.
    EXPECT_EQ(Radius(113), 0);
    EXPECT_EQ(doc.SurfaceCount(), 120);
    EXPECT_DOUBLE_EQ(doc.Surfaces.data[119]->General.Vertex.x, 119);
}

TEST_F(SurfacesPage, AddInsertAndDeleteMakeTheirSurfaces)
{
    TSystemImage& doc = Build({{0, 50, "n-bk7_schott", 20}, {5, 0, "1.", 24}});
    Open();
    Grid().SetCurrentCell(0, 1);
    Page().SendMessage(WM_COMMAND, 10218, 0);  // Ins at row 2
    ASSERT_EQ(doc.SurfaceCount(), 3);
    EXPECT_EQ(doc.Surfaces.data[1]->General.Glass, "n-bk7_schott");  // the medium in front stays
    // A new surface takes its diameter and place from the row it is inserted at, 24 and x = 5, but
    // its glass from the surface in front, so no medium changes. At the first row nothing stands
    // in front, and the glass becomes air.
    EXPECT_DOUBLE_EQ(2 * doc.Surfaces.data[1]->General.HalfDextY, 24);
    EXPECT_DOUBLE_EQ(doc.Surfaces.data[1]->General.Vertex.x, 5);
    Grid().SetCurrentCell(0, 0);
    Page().SendMessage(WM_COMMAND, 10218, 0);
    EXPECT_TRUE(IsAir(doc.Surfaces.data[0]->General.Glass));

    Page().SendMessage(WM_COMMAND, 10219, 0);  // Add
    ASSERT_EQ(doc.SurfaceCount(), 5);
    // Add puts the new surface at the end, on the vertex of the former last one, so the gap
    // between them starts at zero.
    EXPECT_DOUBLE_EQ(doc.Surfaces.data[4]->General.Vertex.x, 5);
    EXPECT_EQ(Cell(kRadiusColumn, 4), "Infinite");

    // The table grows when the system outgrows it, also from its own menu.
    for (int n = 5; n < 10; ++n)
        Page().SendMessage(WM_COMMAND, 10219, 0);
    Menu(kRadiusColumn, 0, CM_TABLEADD);
    ASSERT_EQ(doc.SurfaceCount(), 11);
    EXPECT_EQ(Grid().Rows(), 11);
    EXPECT_EQ(Table().GetSideTitle(10), "11");
    // Deletes from the bottom up until five surfaces are left. The grid row of a deleted surface
    // must go blank and not keep its old text.
    for (int n = 11; n > 5; --n) {
        Grid().SetCurrentCell(0, n - 1);
        Page().SendMessage(WM_COMMAND, 10224, 0);
    }
    EXPECT_EQ(Cell(kRadiusColumn, 5), "");

    Grid().SetCurrentCell(0, 7);  // past the last surface
    Page().SendMessage(WM_COMMAND, 10224, 0);
    EXPECT_EQ(doc.SurfaceCount(), 5);
    for (int n = 5; n > 1; --n) {
        Grid().SetCurrentCell(0, 0);
        Page().SendMessage(WM_COMMAND, 10224, 0);
    }
    EXPECT_EQ(doc.SurfaceCount(), 1);
    Page().SendMessage(WM_COMMAND, 10224, 0);  // one surface stays
    EXPECT_EQ(doc.SurfaceCount(), 1);
}

TEST_F(SurfacesPage, CutIsGuardedAppliesFirstAndPreparesTheSystem)
{
    TSystemImage& doc = Build({{0, 50, "n-bk7_schott", 20}, {5, -50, "1.", 20}, {20, 80, "n-bk7_schott", 20}, {25, 0, "1.", 30}});
    Open();
    Menu(0, 6, CM_TABLECUT);  // an empty row
    EXPECT_EQ(doc.SurfaceCount(), 4);
    // Typed but not applied. Cutting row 1 renumbers the rows below it, so the table has to be
    // applied first; the -70 then turns up at index 2 and is not lost.
    SetCell(kRadiusColumn, 3, "-70");
    Menu(0, 1, CM_TABLECUT);
    ASSERT_EQ(doc.SurfaceCount(), 3);
    EXPECT_EQ(Radius(2), -70);  // the edit in row 4 was kept
    EXPECT_EQ(Cell(kRadiusColumn, 2), "-70.0000");
    EXPECT_EQ(SystemModified, 0);  // prepared
    // The former third surface has moved up into the place of the cut one.
    EXPECT_EQ(doc.Surfaces.data[1]->General.Glass, "n-bk7_schott");

    // Paste puts the cut row's values on the current surface.
    Menu(0, 1, CM_TABLEPASTE);
    EXPECT_EQ(Radius(1), -50);
    EXPECT_TRUE(IsAir(doc.Surfaces.data[1]->General.Glass));

    Build({{0, 50, "n-bk7_schott", 20}});
    // The document was replaced behind the editor, so the table must be filled again before the
    // menu is used. The cut is then refused, because the system would be left without a surface.
    TableEditorFolder->RefreshPages();
    Menu(0, 0, CM_TABLECUT);
    EXPECT_EQ(editor->Document.SurfaceCount(), 1);
}

TEST_F(SurfacesPage, CellMenusFollowColumnAndConfiguration)
{
    TSystemImage& doc = FourWithMirror();
    Open();
    Menu(kGlassColumn, 0, 0);
    // The 0 in the middle is the separator between the two glass commands.
    EXPECT_EQ(shownIds, (std::vector<UINT>{10351, 0, 10402}));
    Menu(kDextColumn, 1, 0);
    EXPECT_EQ(shownIds, (std::vector<UINT>{25000, 25001}));
    Menu(kRadiusColumn, 1, 0);
    EXPECT_EQ(shownIds.size(), 8u);  // the line commands

    // The refraction index in the Glass column, read-only; a mirror stays "Refl".
    Menu(kGlassColumn, 0, 10402);
    EXPECT_EQ(Page().IndexMode(), 1);
    EXPECT_EQ(Cell(kGlassColumn, 2), "Refl");
    EXPECT_NE(Cell(kGlassColumn, 0).find("1.5"), std::string::npos) << Cell(kGlassColumn, 0);
    EXPECT_TRUE(Grid().Cells().TestFlags(kGlassColumn, 0, CELL_READONLY));
    // The command is a toggle; choosing it again brings back the glass names for the rest of the
    // test.
    Menu(kGlassColumn, 0, 10402);

    doc.InsertConfiguration(0);
    doc.SelectConfiguration(1);
    TableEditorFolder->RefreshPages();
    Menu(kRadiusColumn, 1, 0);
    // In a later configuration the line commands are not offered and no menu opens at all, as
    // adding or cutting a surface would alter every configuration. The glass menu keeps its three
    // entries.
    EXPECT_TRUE(shownIds.empty());
    Menu(kGlassColumn, 1, 0);
    EXPECT_EQ(shownIds.size(), 3u);
}

// As a user edits: a click on a cell, the new text typed, Enter.
TEST_F(SurfacesPage, ATypedRadiusAndEnterApplyTheFolder)
{
    Singlet();
    Open();
    const int steps = UndoCount();
    const TPoint origin = Grid().GetCellOrigin(kRadiusColumn, 1);
    Grid().SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(origin.x + 5, origin.y + 5));
    Drain();
    ASSERT_EQ(Grid().GetCurrentCell(), (TCellPos{kRadiusColumn, 1}));
    HWND cellEditor = Grid().GetEditor()->GetHandle();
    // Selects and clears the old text, then sends the characters one at a time, so the new value
    // takes the path of real key strokes and is not set into the cell from outside.
    SendMessage(cellEditor, EM_SETSEL, 0, -1);
    SetWindowText(cellEditor, "");
    for (char c : std::string("-45"))
        SendMessage(cellEditor, WM_CHAR, WPARAM(c), 0);
    KeyIn(kRadiusColumn, 1, VK_RETURN);
    Drain();
    EXPECT_EQ(UndoCount(), steps + 1);
    EXPECT_EQ(Radius(1), -45);
    EXPECT_EQ(Cell(kRadiusColumn, 1), "-45.0000");
}

TEST_F(SurfacesPage, CtrlShiftPageUpWritesTheLensDataAndShowsIt)
{
    Singlet();
    Open();
    const std::string viewer = scratch.File("viewer");
    // A small script stands in for the viewer. It writes its arguments to a temporary file and
    // then renames it, so the loop below cannot find a file that is only half written.
    WriteText(viewer, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args.tmp\" && mv \"$0.args.tmp\" \"$0.args\"\n");
    fs::permissions(viewer, fs::perms::owner_all);
    plat::SetTextViewer(viewer);
    KeyIn(kRadiusColumn, 0, VK_PRIOR, true, true);
    const std::string len = scratch.File("system.len");
    EXPECT_EQ(ReadText(len), dialogs::LensDataText(editor->Document));
    // The viewer is a process of its own and may finish later, so the test looks every 20 ms for
    // up to 10 seconds. If the file never comes, the comparison below fails.
    for (int t = 0; t < 10000 && !fs::exists(viewer + ".args"); t += 20)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    plat::SetTextViewer("");
    EXPECT_EQ(ReadText(viewer + ".args"), len + "\n");
}

TEST_F(SurfacesPage, ColoursOfSelectedSpecialAndCursorCells)
{
    TSystemImage& doc = Singlet();
    doc.Surfaces.data[1]->General.Type = 2;
    // A selected surface is yellow in the table only while the canvas allows selection; with
    // selection off the same flag must leave the cell white.
    doc.Surfaces.data[0]->EditData->Selected = 1;
    Open();
    editor->Canvas->EnableSelection(true);
    EXPECT_EQ(Colors(kThicknessColumn, 0).second, RGB(255, 255, 0));
    editor->Canvas->EnableSelection(false);
    EXPECT_EQ(Colors(kThicknessColumn, 0).second, kWhite);
    EXPECT_EQ(Colors(kRadiusColumn, 1).first, kRed);
    EXPECT_EQ(Colors(kRadiusColumn, 2).first, RGB(0, 0, 0));

    // The cursor cell: red on cyan for a special cell, else dark red.
    TCellPos cell{kRadiusColumn, 1};
    Grid().SetCurrentCell(cell.column, cell.row);
    Table().CellClicked(&cell);
    EXPECT_EQ(Colors(kRadiusColumn, 1).first, kRed);
    golden::Image shot = [&] {
        // Pending painting is carried out before the screen is read, otherwise the picture could
        // show the cell as it was before the cursor arrived.
        Grid().UpdateWindow();
        return golden::FromScreen(Grid().GetWindowRect());
    }();
    const TPoint origin = Grid().GetCellOrigin(cell.column, cell.row);
    // Image pixels hold red in the high byte, the reverse of a COLORREF, so cyan reads 0x00FFFF
    // here while kCyan has the value 0xFFFF00.
    EXPECT_EQ(shot.At(origin.x + 3, origin.y + 3) & 0xFFFFFF, 0x00FFFFu);  // cyan
    cell = {kThicknessColumn, 0};
    Grid().SetCurrentCell(cell.column, cell.row);
    Table().CellClicked(&cell);
    COLORREF back = 0, text = 0;
    HWND editorWindow = Grid().GetEditor()->GetHandle();
    HDC dc = GetDC(editorWindow);
    // Windows sends this message to the parent of an edit control before it is painted, and the
    // parent sets the colours on the device context. Sending it by hand lets the test read them
    // back from `dc`.
    SendMessage(Grid().GetHandle(), WM_CTLCOLOREDIT, WPARAM(dc), LPARAM(editorWindow));
    text = GetTextColor(dc);
    back = GetBkColor(dc);
    ReleaseDC(editorWindow, dc);
    EXPECT_EQ(text, kDarkRed);
    EXPECT_EQ(back, kCyan);
}

TEST_F(SurfacesPage, OtherConfigurationsEditOnlyTheGapsInFrontOfElements)
{
    TSystemImage& doc = FourWithMirror();
    doc.InsertConfiguration(0);
    doc.InsertConfiguration(0);
    doc.SelectConfiguration(1);
    Open();
    link->shown = true;
    // Row 2 is the gap in front of the mirror's element.
    EXPECT_FALSE(Grid().Cells().TestFlags(kThicknessColumn, 1, CELL_READONLY));
    EXPECT_TRUE(Grid().Cells().TestFlags(kThicknessColumn, 0, CELL_READONLY));
    EXPECT_TRUE(Grid().Cells().TestFlags(kRadiusColumn, 1, CELL_READONLY));
    EXPECT_EQ(Colors(kRadiusColumn, 1).second, dialogs::kReadOnlyBack);
    const std::size_t commands = link->commands.size();
    // Insert on a read-only cell must send no command and leave the cursor in row 0. On an
    // editable cell it would switch the parameter and step down one row.
    KeyIn(kThicknessColumn, 0, VK_INSERT);
    EXPECT_EQ(link->commands.size(), commands);
    EXPECT_FALSE(IsWindowEnabled(TableEditorFolder->GetDlgItem(10209)));
    EXPECT_EQ(Grid().GetCurrentCell().row, 0);
}

TEST_F(SurfacesPage, OptimizationMarksFollowThePanel)
{
    Singlet();
    Open();
    // Hidden panel: Insert does nothing.
    KeyIn(kRadiusColumn, 0, VK_INSERT);
    EXPECT_TRUE(link->commands.empty());
    EXPECT_EQ(link->FindParameter(0, 0, "R"), -1);

    link->shown = true;
    TCellPos cell{kRadiusColumn, 0};
    Grid().SetCurrentCell(0, 0);
    // A click merely offers the cell to the optimizer: a parameter "R" is entered with both bounds
    // at the present radius 50. Equal bounds mean that it is not active, so the cell stays white.
    Table().CellClicked(&cell);
    const int r = link->FindParameter(0, 0, "R");
    ASSERT_GE(r, 0);
    EXPECT_EQ(link->GetParameter(r).Left, 50);
    EXPECT_EQ(link->GetParameter(r).Right, 50);
    EXPECT_FALSE(link->IsValidParameter(r));
    EXPECT_EQ(Colors(kRadiusColumn, 0).second, kWhite);
    char shown[16] = {};
    GetDlgItemText(TableEditorFolder->GetHandle(), 13001, shown, sizeof shown);
    EXPECT_STREQ(shown, "R");

    // Insert sends command 10209, which switches the offered parameter on, and moves the cursor
    // down. The cell it reaches is offered in its turn.
    KeyIn(kRadiusColumn, 0, VK_INSERT);
    EXPECT_EQ(link->commands, std::vector<unsigned>{10209});
    EXPECT_TRUE(link->IsValidParameter(r));
    EXPECT_EQ(Grid().GetCurrentCell().row, 1);
    EXPECT_EQ(Colors(kRadiusColumn, 0), std::make_pair(kRed, dialogs::kParameterBack));
    EXPECT_EQ(link->FindParameter(0, 1, "R") >= 0, true);  // the new cell is offered

    // The More cell: "A2" decides, else "H1".
    link->SetParameter({"H1", 0, 1, 0, 1, 0});
    EXPECT_EQ(Colors(kMoreColumn, 1).second, dialogs::kParameterBack);
    // This entry has equal bounds, so it is off. It still takes precedence over the active "H1",
    // and the cell turns white again.
    link->SetParameter({"A2", 0, 0, 0, 1, 0});
    EXPECT_EQ(Colors(kMoreColumn, 1).second, kWhite);

    // Ctrl+Page Up and Down switch the redraw after every evaluation.
    KeyIn(kRadiusColumn, 2, VK_PRIOR, true);
    EXPECT_EQ(link->redraw, 1);
    KeyIn(kRadiusColumn, 2, VK_NEXT, true);
    EXPECT_EQ(link->redraw, 0);

    // A cell without designation shows "---".
    cell = {kGlassColumn, 0};
    Table().CellClicked(&cell);
    GetDlgItemText(TableEditorFolder->GetHandle(), 13001, shown, sizeof shown);
    EXPECT_STREQ(shown, "---");
}

TEST_F(SurfacesPage, TabColoursFollowTheCurrentSurface)
{
    TSystemImage& doc = Singlet();
    doc.Surfaces.data[1]->SetPosition(5, 2, 0);  // decentred
    doc.Surfaces.data[2]->General.Type = 3;
    // The surfaces were changed directly in the document, so it is prepared again before the
    // editor reads it.
    doc.Prepare();
    Open();
    const auto tabColor = [&](TSystemPropertiesFolder::Tab t) { return TableEditorFolder->GetTab(t).NormalColor; };
    // The colours belong to the surface under the cursor, not to the system: row 1 is decentred
    // and reddens the position tab, row 2 has type 3 and reddens the aspheric tab. Going to row 0
    // must turn the aspheric tab black again.
    TCellPos cell{0, 1};
    Table().CellClicked(&cell);
    EXPECT_EQ(tabColor(TSystemPropertiesFolder::PositionTab), kRed);
    EXPECT_EQ(tabColor(TSystemPropertiesFolder::AsphericTab), RGB(0, 0, 0));
    cell = {0, 2};
    Table().CellClicked(&cell);
    EXPECT_EQ(tabColor(TSystemPropertiesFolder::AsphericTab), kRed);
    cell = {0, 0};
    Table().CellClicked(&cell);
    EXPECT_EQ(tabColor(TSystemPropertiesFolder::AsphericTab), RGB(0, 0, 0));
}

}  // namespace

// The table editor's object, position, aspheric and spectral pages on
// screen: the page pattern, Apply of the page shown, the aspheric table's
// optimization cells, micro-element zones, and their pictures.
#include "dialogs/aspheric_page.h"
#include "dialogs/object_page.h"
#include "dialogs/position_page.h"
#include "dialogs/spectral_page.h"
#include "platform/controls/combobox.h"
#include "property_pages_fixture.h"

namespace {

using namespace dlgtest;

// ---- the object page -------------------------------------------------------------

TEST_F(PropertyPages, ObjectFieldsInMinutesAreStoredInDegrees)
{
    // The object of this system lies at infinity, so the distance field shows "Infinite" and
    // cannot be edited. Unit is set before Open, because the page takes its units from the
    // document when it is shown.
    TSystemImage& doc = Singlet();
    doc.Info.Unit = 1;
    Open();
    Show<TPropertiesObjectDlg>(Tab::ObjectTab);
    EXPECT_EQ(Text(Tab::ObjectTab, 10003), "Infinite");
    EXPECT_FALSE(IsWindowEnabled(Item(Tab::ObjectTab, 10003)));
    EXPECT_FALSE(IsWindowEnabled(Item(Tab::ObjectTab, 12120)));
    // The list is split at the comma into one row per field, and with Unit 1 each number is
    // divided by 60 on its way into AlfaM: 30 becomes 0.5 and -60 becomes -1.0. The page
    // multiplies back, so the text reads the same after Apply.
    Type(Tab::ObjectTab, 10225, "30, -60");
    Press(10205);
    ASSERT_EQ(doc.Info.AlfaM.rows, 2);
    EXPECT_DOUBLE_EQ(doc.Info.AlfaM.data[0], 0.5);
    EXPECT_DOUBLE_EQ(doc.Info.AlfaM.data[1], -1.0);
    EXPECT_EQ(Text(Tab::ObjectTab, 10225), "30, -60");
    // An emptied list does not stay empty: after Apply the page shows a single field of 0.
    Type(Tab::ObjectTab, 10225, "");
    Press(10205);
    EXPECT_EQ(Text(Tab::ObjectTab, 10225), "0");
}

TEST_F(PropertyPages, AFiniteObjectTakesHeightsAndAppliesTheEditor)
{
    TSystemImage& doc = Singlet();
    doc.Info.Unit = 0;
    doc.Info.AlfaM.data[0] = 5;
    Open();
    Show<TPropertiesObjectDlg>(Tab::ObjectTab);
    // Read before the object becomes finite, since the expected height is worked out from the
    // pupil distance that held while the field was still an angle.
    const double e = doc.Info.EntrancePupil.x;
    const int steps = UndoCount();
    // Choosing entry 1 makes the object finite at once, without the Apply button. The unit goes
    // from 0, degrees, to 2, and the 5 degree field turns into the height -tan(5°) * e, so that it
    // still describes the same direction.
    Choose(Tab::ObjectTab, 10002, 1);
    EXPECT_EQ(doc.Info.ObjectFinite, 1);
    EXPECT_EQ(doc.Info.Unit, 2);
    // Shown with "%g" and read back by the Apply the change ran.
    EXPECT_NEAR(doc.Info.AlfaM.data[0], -std::tan(5 * M_PI / 180) * e, 1e-5);
    EXPECT_EQ(UndoCount(), steps + 1);  // the change applied the editor
    EXPECT_TRUE(IsWindowEnabled(Item(Tab::ObjectTab, 10003)));
    for (int id : {12110, 12115})
        EXPECT_FALSE(IsWindowEnabled(Item(Tab::ObjectTab, id))) << id;
    EXPECT_TRUE(IsWindowEnabled(Item(Tab::ObjectTab, 12120)));
    // The distance moves surfaces 1 on along the old direction.
    const double before = Surface(2).General.Vertex.x - Surface(1).General.Vertex.x;
    Type(Tab::ObjectTab, 10003, "250");
    // No button is pressed here: leaving the page is what stores the 250. The gap between surfaces
    // 0 and 1 takes that value while the gap from 1 to 2 keeps the one saved in `before`, which
    // shows that the later surfaces moved as a block.
    ASSERT_EQ(TableEditorFolder->SelectPage(Tab::SurfacesTab), 1);
    EXPECT_NEAR(Surface(1).General.Vertex.x - Surface(0).General.Vertex.x, 250, 1e-9);
    EXPECT_NEAR(Surface(2).General.Vertex.x - Surface(1).General.Vertex.x, before, 1e-9);
}

TEST_F(PropertyPages, ObjectPageLooksAsDesigned)
{
    Singlet().Info.Unit = 0;
    Open();
    Show<TPropertiesObjectDlg>(Tab::ObjectTab);
    golden::TextBoxes text;
    TableEditorFolder->Page(Tab::ObjectTab)->Invalidate(true);
    EXPECT_GOLDEN(Picture(), "object-page", text);
}

// ---- the page pattern ------------------------------------------------------------

TEST_F(PropertyPages, PagesOfASurfaceRefusePastTheLastSurface)
{
    Singlet();
    TSystemPropertiesFolder& f = Open();
    // The table has more rows than the three surfaces of the singlet, so the cursor can stand on
    // row 5 where no surface exists. Pages that edit one surface must then refuse to open, or they
    // would index past the end of the list.
    Grid().SetCurrentCell(0, 5);
    for (Tab tab : {Tab::AsphericTab, Tab::PositionTab}) {
        EXPECT_FALSE(f.Page(tab)->EnterPage()) << tab;
        EXPECT_EQ(f.SelectPage(tab), 0) << tab;
        Drain();
        EXPECT_EQ(f.GetCurrentIndex(), Tab::SurfacesTab) << tab;
    }
}

TEST_F(PropertyPages, ApplyWritesThePageShown)
{
    TSystemImage& doc = Singlet();
    Open();
    // The cursor row picks the surface that the position and aspheric pages edit, which is why
    // their checks below read Surface(1). The object and spectral pages work on the whole system
    // and ignore it.
    Grid().SetCurrentCell(0, 1);
    struct Step {
        Tab tab;
        std::function<void()> edit;
        std::function<bool()> written;
    } steps[] = {
        {Tab::ObjectTab, [&] { Type(Tab::ObjectTab, 10225, "0, 3, 5"); },
         [&] { return doc.Info.AlfaM.rows == 3 && doc.Info.AlfaM.data[2] == 5; }},
        {Tab::PositionTab, [&] { Type(Tab::PositionTab, 10260, "7"); },
         [&] { return Surface(1).General.Vertex.x == 7; }},
        {Tab::AsphericTab,
         [&] { AsphericTable().GetGrid()->Cells().GetCell(0, 0).Text = "-80"; },
         [&] { return Surface(1).General.R == -80; }},
        {Tab::SpectralTab,
         [&] {
             // The spectral table runs sideways: the first cell index is the line and the second
             // is 0 for its wavelength or 1 for its weight. Text in (1, 0) therefore starts a
             // second line, and Spectrum grows to two rows.
             auto* page = static_cast<TPropertiesSpectralInfoDlg*>(TableEditorFolder->Page(Tab::SpectralTab));
             page->Table()->GetGrid()->Cells().GetCell(1, 0).Text = "0.6";
         },
         [&] { return doc.Info.Spectrum.rows == 2 && doc.Info.Spectrum.data[1].Lambda == 0.6; }},
    };
    for (const Step& step : steps) {
        ASSERT_EQ(TableEditorFolder->SelectPage(step.tab), 1) << step.tab;
        Drain();
        step.edit();
        // The same check must fail before Apply and hold after it. A page that wrote its edits
        // straight through to the document would already be caught by the first half.
        EXPECT_FALSE(step.written()) << step.tab;
        Press(10205);
        EXPECT_TRUE(step.written()) << step.tab;
        EXPECT_EQ(TableEditorFolder->GetCurrentIndex(), step.tab);
    }
}

TEST_F(PropertyPages, LeavingAnEditedPageMarksTheDocumentAndColoursItsTab)
{
    TSystemImage& doc = Singlet();
    Open();
    Grid().SetCurrentCell(0, 1);
    Show<TPropertiesPositionDlg>(Tab::PositionTab);
    // Cleared so that GetModified below reports what leaving the page does and not what building
    // and opening the system did.
    doc.LayoutChanged = 0;
    ASSERT_EQ(TableEditorFolder->SelectPage(Tab::SurfacesTab), 1);
    EXPECT_EQ(doc.GetModified(), 0);  // nothing edited
    EXPECT_EQ(TabColor(Tab::PositionTab), kBlack);

    Show<TPropertiesPositionDlg>(Tab::PositionTab);
    Type(Tab::PositionTab, 10370, "2");  // tilt about y, as typed
    // Raises the flag that an edit control sets by itself when a user types. Text put in by a
    // program does not set it, and without it the page would look unedited when it is left.
    SendMessage(Item(Tab::PositionTab, 10370), EM_SETMODIFY, TRUE, 0);
    ASSERT_EQ(TableEditorFolder->SelectPage(Tab::SurfacesTab), 1);
    EXPECT_EQ(doc.GetModified(), 1);
    EXPECT_EQ(TabColor(Tab::PositionTab), kRed);
    // The page converts degrees with the factor cut to 14 decimals. With the full pi / 180 the
    // result would differ by about 6.6e-15, which is more than the tolerance of 1e-15, so the
    // factor must stay as written.
    EXPECT_NEAR(Surface(1).General.Tilt.y, 2 * 0.01745329251994, 1e-15);

    Show<TPropertiesAsphericalDlg>(Tab::AsphericTab);
    Choose(Tab::AsphericTab, 10210, 2);
    ASSERT_EQ(TableEditorFolder->SelectPage(Tab::SurfacesTab), 1);
    EXPECT_EQ(Surface(1).General.Type, 2);
    EXPECT_EQ(TabColor(Tab::AsphericTab), kRed);
}

// ---- the aspheric page ----------------------------------------------------------

TEST_F(PropertyPages, EnterInTheAsphericTableAppliesTheEditor)
{
    Singlet();
    Open();
    Show<TPropertiesAsphericalDlg>(Tab::AsphericTab);
    const int steps = UndoCount();
    TWinTableEdit* grid = AsphericTable().GetGrid();
    grid->SetCurrentCell(0, 0);
    // The key goes to the in-place edit window of the cell and not to the grid, since that window
    // has the keyboard while a user types. One undo step is expected even though no cell was
    // changed.
    SendMessage(grid->GetEditor()->GetHandle(), WM_KEYDOWN, VK_RETURN, 0);
    Drain();
    EXPECT_EQ(UndoCount(), steps + 1);
}

TEST_F(PropertyPages, AsphericCellsAreOptimizationParameters)
{
    Singlet();
    Open();
    // The optimization panel has to count as shown before the page is entered, since with a hidden
    // panel Insert has no effect on the cells.
    link->shown = true;
    Grid().SetCurrentCell(0, 0);
    // Seven coefficients are set, so the names offered end at "A7" and "A8" must not be found. The
    // first one, 0.02, equals 1 / 50 and so agrees with the radius set next.
    Surface(0).SetShape(5, std::vector<double>{0.02, 1e-5, 2e-7, 3e-9, 4e-11, 5e-13, 6e-15}.data(), 7);
    Surface(0).SetRadius(50);
    auto& page = Show<TPropertiesAsphericalDlg>(Tab::AsphericTab);
    // Entering offered every coefficient once: switched off, bounds equal.
    EXPECT_GE(link->FindParameter(0, 0, "A7"), 0);
    EXPECT_LT(link->FindParameter(0, 0, "A8"), 0);
    TWinTableEdit* grid = AsphericTable().GetGrid();
    // The table has five cells to a row, so a coefficient stands at row * 5 + column. Cell (4, 0)
    // is index 4, named "A5"; Insert switches it on and the cursor wraps to (0, 1), which is index
    // 5, "A6", holding 5e-13.
    grid->SetCurrentCell(4, 0);
    SendMessage(grid->GetEditor()->GetHandle(), WM_KEYDOWN, VK_INSERT, 0);
    Drain();
    const TCellPos at = grid->GetCurrentCell();
    EXPECT_EQ(at.column, 0);
    EXPECT_EQ(at.row, 1);
    EXPECT_TRUE(dialogs::IsParameterOn(*TableEditorFolder, 0, "A5"));
    EXPECT_EQ(TableEditorFolder->CurrentParameter().Type, "A6");
    EXPECT_DOUBLE_EQ(TableEditorFolder->FocusedCellValue(), 5e-13);
    EXPECT_DOUBLE_EQ(page.CellValue(5), 5e-13);
    COLORREF text = 0, back = 0;
    AsphericTable().GetCellColors(4, 0, "", &text, &back);
    EXPECT_EQ(text, dialogs::kParameterText);
    EXPECT_EQ(back, dialogs::kParameterBack);
    // The neighbour "A4" was offered too but never switched on, so it keeps the white background.
    // Being in the parameter list is not enough to colour a cell.
    AsphericTable().GetCellColors(3, 0, "", &text, &back);
    EXPECT_EQ(back, RGB(255, 255, 255));
}

TEST_F(PropertyPages, AnEmptiedSphereBecomesAPlaneAfterTheWarning)
{
    Singlet();
    Open();
    Grid().SetCurrentCell(0, 0);
    Show<TPropertiesAsphericalDlg>(Tab::AsphericTab);
    AsphericTable().GetGrid()->Cells().GetCell(0, 0).Text = "";
    // An empty radius does not stop Apply. It shows one warning and then carries on, storing the
    // former sphere as type 0 with R = 0, which is how a plane is kept.
    Press(10205);
    ASSERT_EQ(CountBoxes("Error in the aspheric coefficients"), 1);
    EXPECT_EQ(boxes.back().caption, "Warning");
    EXPECT_EQ(boxes.back().flags & MB_ICONMASK, UINT(MB_ICONEXCLAMATION));
    EXPECT_EQ(Surface(0).General.Type, 0);
    EXPECT_EQ(Surface(0).General.R, 0);
}

TEST_F(PropertyPages, LaterConfigurationsLockTheShape)
{
    TSystemImage& doc = Singlet();
    doc.InsertConfiguration(0);
    // The shape belongs to the first configuration. In configuration 1 the type box is disabled
    // and the cells are read-only, so the page can display the shape but cannot change it.
    doc.SelectConfiguration(1);
    Open();
    Grid().SetCurrentCell(0, 0);
    Show<TPropertiesAsphericalDlg>(Tab::AsphericTab);
    EXPECT_FALSE(IsWindowEnabled(Item(Tab::AsphericTab, 10210)));
    EXPECT_NE(AsphericTable().GetGrid()->Cells().TestFlags(0, 0, CELL_READONLY), 0);
}

TEST_F(PropertyPages, ZonedSurfacesKeepTheirPlainTypes)
{
    Singlet();
    Open();
    Grid().SetCurrentCell(0, 2);
    GiveZones(2);  // a plane
    Show<TPropertiesAsphericalDlg>(Tab::AsphericTab);
    // Type 2 is not among the types allowed with zones, so the choice is answered with a warning
    // and the box falls back to entry 0, the plane it showed before.
    Choose(Tab::AsphericTab, 10210, 2);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "For surface with microlens arrays \n    the types are allowable:\n\n    "
                             "plane, sphere, cylinder.");
    EXPECT_EQ(boxes[0].caption, "Warning");
    EXPECT_EQ(SendMessage(Item(Tab::AsphericTab, 10210), CB_GETCURSEL, 0, 0), 0);
    ASSERT_EQ(TableEditorFolder->SelectPage(Tab::SurfacesTab), 1);

    Grid().SetCurrentCell(0, 1);
    GiveZones(1);
    // The type is written into the document directly, past the page that would have refused it.
    // Entering must then fail as a whole, with a different text and the information icon. The
    // boxes add up over the test, hence index 1.
    Surface(1).General.Type = 2;
    EXPECT_EQ(TableEditorFolder->SelectPage(Tab::AsphericTab), 0);
    Drain();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, "Aspheric can't be selected for surface with microlens arrays.");
    EXPECT_EQ(boxes[1].flags & MB_ICONMASK, UINT(MB_ICONINFORMATION));
}

TEST_F(PropertyPages, AsphericPageLooksAsDesigned)
{
    Singlet();
    Surface(0).SetShape(3, std::vector<double>{-100, 1e-4, -2e-6}.data(), 3);
    Surface(0).SetRadius(50);
    Open();
    Grid().SetCurrentCell(0, 0);
    Show<TPropertiesAsphericalDlg>(Tab::AsphericTab);
    golden::TextBoxes text;
    TableEditorFolder->Page(Tab::AsphericTab)->Invalidate(true);
    EXPECT_GOLDEN(Picture(), "aspheric-page", text);
}

// ---- the position page ----------------------------------------------------------

TEST_F(PropertyPages, NextAndPreviousStopAtTheEndsWithABeep)
{
    Singlet();
    Open();
    Grid().SetCurrentCell(0, 2);
    Show<TPropertiesPositionDlg>(Tab::PositionTab);
    // The number shown counts from one, so row 2 reads "3". It is also the last surface, which is
    // why the first click on the next button only beeps and leaves the cursor where it is.
    EXPECT_EQ(Text(Tab::PositionTab, 10445), "3");
    Click(Tab::PositionTab, 10430);
    EXPECT_EQ(BeepsSinceStart(), 1u);
    EXPECT_EQ(Grid().GetCurrentCell().row, 2);
    Click(Tab::PositionTab, 10485);
    EXPECT_EQ(Grid().GetCurrentCell().row, 1);
    EXPECT_EQ(Text(Tab::PositionTab, 10445), "2");
    // The first of these two clicks goes from row 1 to row 0 and the second finds no surface
    // before it, which brings the total to two beeps.
    Click(Tab::PositionTab, 10485);
    Click(Tab::PositionTab, 10485);
    EXPECT_EQ(Grid().GetCurrentCell().row, 0);
    EXPECT_EQ(BeepsSinceStart(), 2u);
    EXPECT_EQ(Surface(0).General.Vertex.x, 0);
}

TEST_F(PropertyPages, LaterConfigurationsMoveOnlyElementsInSequence)
{
    // Two lenses, at 0 to 5 and 30 to 34, and a closing plane at 80. The outer gaps between them
    // are what a later configuration may change.
    TSystemImage& doc = Build({{0, 50, "n-bk7_schott", 20}, {5, -50, "1.", 20}, {30, 40, "n-bk7_schott", 20},
                               {34, -40, "1.", 20}, {80, 0, "1.", 20}});
    doc.InsertConfiguration(0);
    doc.SelectConfiguration(1);
    // Set to the other coordinate mode on purpose: showing the page in a later configuration must
    // force it back to 0, check button 10250 and lock 10245.
    doc.Info.Coord = 1;
    Open();
    Grid().SetCurrentCell(0, 2);
    Show<TPropertiesPositionDlg>(Tab::PositionTab);
    EXPECT_EQ(doc.Info.Coord, 0);
    EXPECT_EQ(SendMessage(Item(Tab::PositionTab, 10250), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_FALSE(IsWindowEnabled(Item(Tab::PositionTab, 10245)));
    EXPECT_TRUE(IsWindowEnabled(Item(Tab::PositionTab, 10260)));  // begins the second lens
    // Moves on to row 3, the back surface of the same lens. It follows the front surface, so its
    // position field is locked.
    Click(Tab::PositionTab, 10430);
    EXPECT_FALSE(IsWindowEnabled(Item(Tab::PositionTab, 10260)));
}

TEST_F(PropertyPages, PositionPageLooksAsDesigned)
{
    Singlet();
    Surface(1).General.Vertex = {5, 1.5, 0};
    Surface(1).SetAngles(0, 0.1, 0);
    Open();
    Grid().SetCurrentCell(0, 1);
    Show<TPropertiesPositionDlg>(Tab::PositionTab);
    golden::TextBoxes text;
    TableEditorFolder->Page(Tab::PositionTab)->Invalidate(true);
    EXPECT_GOLDEN(Picture(), "position-page", text);
}

// ---- the spectral page ------------------------------------------------------------

TEST_F(PropertyPages, MonochromeTakesTheLineOfTheCursor)
{
    TSystemImage& doc = Singlet();
    doc.Info.Spectrum = Mem<TSpectralInfo>(4, 1);
    const double lambdas[] = {0.48, 0.55, 0.65, 0.7};
    for (int k = 0; k < 4; ++k)
        doc.Info.Spectrum.data[k] = TSpectralInfo{lambdas[k], 1.0};
    doc.Info.LambdaW = 0.55;
    doc.Info.MonochromeSystem = 1;
    Open();
    auto& page = Show<TPropertiesSpectralInfoDlg>(Tab::SpectralTab);
    TWinTableEdit* grid = page.Table()->GetGrid();
    EXPECT_EQ(grid->GetCurrentCell().column, 1);  // the nearest line's wavelength
    EXPECT_EQ(grid->GetCurrentCell().row, 0);
    // A click on the weight selects the line just as one on the wavelength does: column 2 gives
    // 0.65 whichever row is hit. The cursor is set first and CellClicked called after it, as a
    // pair that stands for one mouse click.
    TCellPos weight3{2, 1};
    grid->SetCurrentCell(2, 1);
    page.Table()->CellClicked(&weight3);
    EXPECT_EQ(doc.Info.LambdaW, 0.65);
    EXPECT_EQ(Text(Tab::SpectralTab, 10415), "0.65   ");
    // The lines fill columns 0 to 3, so column 4 is empty. A click past the end takes the last
    // line, 0.7, and does not read beyond the array.
    TCellPos past{4, 0};
    grid->SetCurrentCell(4, 0);
    page.Table()->CellClicked(&past);
    EXPECT_EQ(doc.Info.LambdaW, 0.7);
}

TEST_F(PropertyPages, SpectralPageLooksAsDesigned)
{
    TSystemImage& doc = Singlet();
    doc.Info.Spectrum = Mem<TSpectralInfo>(12, 1);
    // Wavelengths run from 0.40 to 0.95 in steps of 0.05 and the weights repeat 0.5, 1.5, 2.5, so
    // neighbouring columns of the picture can be told apart.
    for (int k = 0; k < 12; ++k)
        doc.Info.Spectrum.data[k] = TSpectralInfo{0.4 + 0.05 * k, k % 3 + 0.5};
    doc.Info.LambdaW = 0.55;
    Open();
    Show<TPropertiesSpectralInfoDlg>(Tab::SpectralTab);
    golden::TextBoxes text;
    TableEditorFolder->Page(Tab::SpectralTab)->Invalidate(true);
    EXPECT_GOLDEN(Picture(), "spectral-page", text);
}

}  // namespace

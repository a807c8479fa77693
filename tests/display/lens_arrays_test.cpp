// The lens-arrays page from the program's main window, as a person uses it:
// Resource > Edit as table, a click on the first surface's Radius cell, the
// " Lens Arrays " tab, Add and Apply; "3D View" then opens the "Lens Arrays"
// window, which shows on the screen what the layer composes.
#include "dialogs/raster_page.h"
#include "dialogs/table_editor.h"
#include "display/program_steps.h"
#include "dialogs/surfaces_page.h"
#include "ui/table/grid.h"

namespace display {
namespace {

class LensArraysTest : public ProgramEditorTest {};

POINT ScreenPoint(HWND window, int x, int y)
{
    POINT p{x, y};
    ClientToScreen(window, &p);
    return p;
}

TEST_F(LensArraysTest, AZoneAddedFromTheTableEditorAndItsView)
{
    OpenEditor();
    TSystemImage& doc = editor_->Document;

    ASSERT_TRUE(PumpUntil([] { return ClickQtText("&Resource"); }));
    ASSERT_TRUE(PumpUntil([] { return ClickQtText("&Edit as table"); }));
    ASSERT_TRUE(PumpUntil([] { return TableEditorFolder && IsWindowVisible(TableEditorFolder->GetHandle()); }));
    TSystemPropertiesFolder& folder = *TableEditorFolder;
    PumpUntil([] { return false; }, 300);

    TWinTableEdit& grid = *folder.SurfacesPage()->Table()->GetGrid();
    const int radius = int(grid.ColumnWidths()[0]) / 2, row = int(grid.RowHeights()[0]) / 2;
    Click(ScreenPoint(grid.GetHandle(), radius, row));
    PumpUntil([] { return false; }, 200);
    EXPECT_EQ(grid.GetCurrentCell().row, 0);

    const RECT tab = folder.GetTab(TSystemPropertiesFolder::LensArraysTab).Tab;
    Click(OnScreen(folder.GetHandle(), tab));
    ASSERT_TRUE(PumpUntil([&] { return folder.GetCurrentPage() == folder.Page(TSystemPropertiesFolder::LensArraysTab); }));
    auto& page = *static_cast<TPropertiesRastrDlg*>(folder.Page(TSystemPropertiesFolder::LensArraysTab));
    Click(ControlCentre(page.GetDlgItem(102)));
    ASSERT_TRUE(PumpUntil([&] { return page.CurrentZone() == 0; }));
    Click(ControlCentre(folder.GetDlgItem(10205)));
    ASSERT_TRUE(PumpUntil([&] { return doc.Surfaces.data[0]->RasterZones.rows == 1; }));
    const TRasterZone& zone = doc.Surfaces.data[0]->RasterZones.data[0];
    EXPECT_EQ(zone.Packing, 2);
    EXPECT_EQ(zone.MicroType, 3);
    EXPECT_EQ(zone.PackCoef.data[0], 10);

    Click(ControlCentre(page.GetDlgItem(100)));
    ASSERT_TRUE(PumpUntil([] { return FindCaption("Lens Arrays") != nullptr; }, 20000));
    // Moved off the main window's menu bar, which Qt draws on top of the
    // composed picture.
    SetWindowPos(FindCaption("Lens Arrays"), nullptr, 600, 330, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    PumpUntil([] { return false; }, 300);
    EXPECT_TRUE(ScreenShowsLayer());
}

}  // namespace
}  // namespace display

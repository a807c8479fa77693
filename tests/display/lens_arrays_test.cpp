// The lens-arrays page from the program's main window, as a person uses it:
// Resource > Edit as table, a click on the first surface's Radius cell, the
// " Lens Arrays " tab, Add and Apply; "3D View" then opens the "Lens Arrays"
// window, which shows on the screen what the layer composes.
#include "dialogs/raster_page.h"
#include "dialogs/table_editor.h"
#include "display/program_fixture.h"
#include "editor/optical_editor.h"
#include "dialogs/surfaces_page.h"
#include "platform/user/app.h"
#include "ui/table/grid.h"

namespace display {
namespace {

class LensArraysTest : public ProgramWindowTest {};

POINT ScreenPoint(HWND window, int x, int y)
{
    POINT p{x, y};
    ClientToScreen(window, &p);
    return p;
}

POINT ControlCentre(HWND control)
{
    RECT r{};
    GetWindowRect(control, &r);
    return Centre(r);
}

// A shown top-level window with this caption, or null.
HWND FindCaption(const std::string& caption)
{
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
        char text[64] = {};
        GetWindowText(w, text, sizeof text);
        if (text == caption && IsWindowVisible(w))
            return w;
    }
    return nullptr;
}

TEST_F(LensArraysTest, AZoneAddedFromTheTableEditorAndItsView)
{
    ProgramFolders folders;
    TApplication app("");
    auto* editor = new TOpticalEditor(nullptr, (std::string(KALMO_SOURCE_DIR) + "/data/os/singlet.os").c_str());
    app.SetMainWindow(editor);
    ASSERT_TRUE(editor->Create());
    editor->ShowWindow(SW_SHOWNORMAL);
    PumpUntil([] { return false; }, 300);
    TSystemImage& doc = editor->Document;

    RECT at{};
    ASSERT_TRUE(PumpUntil([&] { return FindQtText("&Resource", at); }));
    Click(Centre(at));
    ASSERT_TRUE(PumpUntil([&] { return FindQtText("&Edit as table", at); }));
    Click(Centre(at));
    ASSERT_TRUE(PumpUntil([] { return TableEditorFolder && IsWindowVisible(TableEditorFolder->GetHandle()); }));
    TSystemPropertiesFolder& folder = *TableEditorFolder;
    PumpUntil([] { return false; }, 300);

    TWinTableEdit& grid = *folder.SurfacesPage()->Table()->GetGrid();
    const int radius = int(grid.ColumnWidths()[0]) / 2, row = int(grid.RowHeights()[0]) / 2;
    Click(ScreenPoint(grid.GetHandle(), radius, row));
    PumpUntil([] { return false; }, 200);
    EXPECT_EQ(grid.GetCurrentCell().row, 0);

    const RECT tab = folder.GetTab(TSystemPropertiesFolder::LensArraysTab).Tab;
    Click(ScreenPoint(folder.GetHandle(), (tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2));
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

    HWND window = editor->GetHandle();
    PostMessage(window, WM_COMMAND, 24310, 0);  // File > Exit
    PumpUntil([&] { return !IsWindow(window); }, 3000);
}

}  // namespace
}  // namespace display

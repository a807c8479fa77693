// The floating palettes beside the canvas: placement, layouts, settings,
// status texts and hints, button states and the main window's commands.
#include <set>

#include "editor/palettes.h"
#include "editor/view_commands.h"
#include "editor_fixture.h"
#include "support/golden.h"
#include "platform/gdi/gdi.h"
#include "platform/user/cursor.h"
#include "platform/user/menu.h"
#include "platform/user/statusbar.h"

namespace edtest {
namespace {

class Palettes : public EditorTest {
protected:
    TOpticalEditor& OpenTriplet()
    {
        const std::string copy = scratch.File("cooke-triplet.os");
        fs::copy_file(SamplePath("cooke-triplet.os"), copy);
        return OpenEditor(copy);
    }
    static int Columns(TToolBarWnd& palette, TGadgetWindow& box)
    {
        std::set<int> lefts;
        for (TGadget* g = box.FirstGadget(); g; g = box.NextGadget(*g))
            lefts.insert(g->GetBounds().left);
        (void)palette;
        return int(lefts.size());
    }
    static TGadgetWindow& Box(TToolBarWnd& palette)
    {
        return *static_cast<TGadgetWindow*>(TWindow::FromHandle(GetWindow(palette.GetHandle(), GW_CHILD)));
    }
    bool Checked(UINT id) const
    {
        return (GetMenuState(GetMenu(editor->GetHandle()), id, MF_BYCOMMAND) & MF_CHECKED) != 0;
    }
};

TEST_F(Palettes, ToolsAndZoomOpenBesideTheCanvasTopRight)
{
    TOpticalEditor& e = OpenTriplet();
    ASSERT_NE(e.ToolState.ToolsPalette, nullptr);
    ASSERT_NE(e.ToolState.ZoomPalette, nullptr);
    ASSERT_NE(e.ToolState.ConfigurationsPalette, nullptr);  // made hidden
    EXPECT_TRUE(e.ToolState.ToolsPalette->IsWindowVisible());
    EXPECT_FALSE(e.ToolState.ConfigurationsPalette->IsWindowVisible());
    const TRect canvas = e.Canvas->GetWindowRect();
    const TRect tools = e.ToolState.ToolsPalette->GetWindowRect();
    const TRect zoom = e.ToolState.ZoomPalette->GetWindowRect();
    EXPECT_EQ(tools.right, canvas.right - 18);
    EXPECT_EQ(zoom.right, canvas.right - 96);
    EXPECT_EQ(tools.top, canvas.top + 3);
    EXPECT_EQ(zoom.top, canvas.top + 3);
    EXPECT_EQ(Columns(*e.ToolState.ToolsPalette, Box(*e.ToolState.ToolsPalette)), 3);
    EXPECT_EQ(Columns(*e.ToolState.ZoomPalette, Box(*e.ToolState.ZoomPalette)), 4);
    EXPECT_TRUE(Checked(10095));
    EXPECT_TRUE(Checked(10085));
    // The frame as composed on the screen, from the canvas down (the caption
    // names a temporary folder).
    const TRect frame = e.GetWindowRect();
    EXPECT_GOLDEN(golden::FromScreen(TRect(frame.left, canvas.top, frame.right, frame.bottom)), "main-palettes");
}

TEST_F(Palettes, VerticalAndDefaultKeepTheTopLeftCorner)
{
    TOpticalEditor& e = OpenTriplet();
    TToolBarWnd& tools = *e.ToolState.ToolsPalette;
    const TRect before = tools.GetWindowRect();
    SendMessage(tools.GetHandle(), WM_COMMAND, TToolBarWnd::CmVerticalId, 0);
    EXPECT_EQ(Columns(tools, Box(tools)), 1);
    EXPECT_EQ(tools.GetOrientation(), 1);
    EXPECT_EQ(tools.GetWindowRect().TopLeft(), before.TopLeft());
    SendMessage(tools.GetHandle(), WM_COMMAND, TToolBarWnd::CmDefaultId, 0);
    EXPECT_EQ(Columns(tools, Box(tools)), 3);
    EXPECT_EQ(tools.GetWindowRect(), before);
}

TEST_F(Palettes, TheSettingsSectionPlacesAndShapesThePalette)
{
    WriteText(program.File("rerave2d.ini"), "[Tools bar]\nDirection=2\nx=-50; y=10\n\n");
    TOpticalEditor& e = OpenTriplet();
    TToolBarWnd& tools = *e.ToolState.ToolsPalette;
    EXPECT_EQ(tools.GetOrientation(), 2);
    EXPECT_EQ(Columns(tools, Box(tools)), 18);
    EXPECT_EQ(tools.GetWindowRect().TopLeft(), TPoint(0, 10));
}

TEST_F(Palettes, ModeTwoBeforeTheFirstShowMakesNothing)
{
    TOpticalEditor& e = OpenTriplet();
    delete e.ToolState.ConfigurationsPalette;
    e.ToolState.ConfigurationsPalette = nullptr;
    e.CmConfigurationsPalette(2);
    EXPECT_EQ(e.ToolState.ConfigurationsPalette, nullptr);
}

TEST_F(Palettes, RestingOnAButtonNamesItThenHintsIt)
{
    TOpticalEditor& e = OpenTriplet();
    TAlignmentBox& zoom = *e.ToolState.ZoomPalette;
    TGadgetWindow& box = Box(zoom);
    TGadget* first = box.FirstGadget();
    TPoint centre = first->GetBounds().TopLeft().OffsetBy(4, 4);
    box.ClientToScreen(centre);
    SetCursorPos(centre.x, centre.y);
    zoom.EvTimer(TToolBarWnd::TimerId);
    EXPECT_EQ(e.StatusBar->GetText(), "Set scale of image of optical system");
    for (int tick = 0; tick < 5; ++tick) {
        EXPECT_EQ(zoom.GetHintText(), "") << tick;
        zoom.EvTimer(TToolBarWnd::TimerId);
    }
    zoom.EvTimer(TToolBarWnd::TimerId);
    EXPECT_EQ(zoom.GetHintText(), "Custom zoom");
    TPoint next = box.NextGadget(*first)->GetBounds().TopLeft().OffsetBy(4, 4);
    box.ClientToScreen(next);
    SetCursorPos(next.x, next.y);
    zoom.EvTimer(TToolBarWnd::TimerId);
    EXPECT_EQ(zoom.GetHintText(), "");
    EXPECT_EQ(e.StatusBar->GetText(), "Zoom select elements");
}

TEST_F(Palettes, ConfigWithOneConfigurationLeavesOnlyInsert)
{
    TOpticalEditor& e = OpenTriplet();
    SendMessage(e.GetHandle(), WM_COMMAND, 10086, 0);
    TConfigBox& config = *e.ToolState.ConfigurationsPalette;
    EXPECT_TRUE(config.IsWindowVisible());
    TGadgetWindow& box = Box(config);
    for (TGadget* g = box.FirstGadget(); g; g = box.NextGadget(*g))
        EXPECT_EQ(g->GetEnabled(), g->GetId() == 106) << g->GetId();
}

TEST_F(Palettes, CloseHidesAndTheCommandBringsItBackAtItsPlace)
{
    TOpticalEditor& e = OpenTriplet();
    TToolsBox& tools = *e.ToolState.ToolsPalette;
    const TRect place = tools.GetWindowRect();
    SendMessage(tools.GetHandle(), WM_COMMAND, TToolBarWnd::CmCloseId, 0);
    EXPECT_FALSE(tools.IsWindowVisible());
    EXPECT_FALSE(Checked(10095));
    SendMessage(e.GetHandle(), WM_COMMAND, 10095, 0);
    EXPECT_TRUE(tools.IsWindowVisible());
    EXPECT_TRUE(Checked(10095));
    EXPECT_EQ(tools.GetWindowRect(), place);
    for (int k = 0; k < 2; ++k)
        SendMessage(tools.GetHandle(), WM_COMMAND, TToolBarWnd::CmAlwaysOnTopId, 0);
    EXPECT_FALSE(GetMenuState(GetSystemMenu(tools.GetHandle(), false), TToolBarWnd::CmAlwaysOnTopId, MF_BYCOMMAND) &
                 MF_CHECKED);
    EXPECT_FALSE(GetWindowLong(tools.GetHandle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
}

TEST_F(Palettes, ButtonsFollowTheirCommands)
{
    TOpticalEditor& e = OpenTriplet();
    TToolsBox& tools = *e.ToolState.ToolsPalette;
    TAlignmentBox& zoom = *e.ToolState.ZoomPalette;
    SendMessage(e.GetHandle(), WM_COMMAND, 10185, 0);
    EXPECT_EQ(zoom.GetButtonState(10185), TButtonGadget::Down);
    EXPECT_EQ(e.ToolState.ToolMode, ModeZoom);
    SendMessage(e.GetHandle(), WM_COMMAND, 10160, 0);  // Actual size leaves the zoom tool
    EXPECT_EQ(zoom.GetButtonState(10185), TButtonGadget::Up);
    const int realBeams = e.Document.Options.ShowCourseBeam;
    SendMessage(e.GetHandle(), WM_COMMAND, 10175, 0);
    EXPECT_EQ(tools.GetButtonState(10175), realBeams ? TButtonGadget::Up : TButtonGadget::Down);
    EXPECT_EQ(tools.GetButtonState(4711), -1);
    // A button's click travels to the main window's table.
    const double width = e.Document.Xmax - e.Document.Xmin;
    SendMessage(zoom.GetHandle(), WM_COMMAND, 10190, 0);
    EXPECT_NEAR(e.Document.Xmax - e.Document.Xmin, 2 * width, 1e-9);
}

}  // namespace
}  // namespace edtest

// The floating palettes beside the canvas: placement, layouts, settings,
// status texts and hints, button states and the main window's commands.
#include <algorithm>
#include <set>

#include "editor/palettes.h"
#include "editor/view_commands.h"
#include "editor_fixture.h"
#include "support/golden.h"
#include "ui/control_bar.h"
#include "platform/gdi/gdi.h"
#include "platform/controls/scrollbarctl.h"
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
        SetCursorPos(0, 0);  // off the palettes, whose status texts would show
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
    // The frame as composed on the screen, from the canvas down (the caption
    // names a temporary folder), and the canvas alone with the palettes.
    golden::Image Picture()
    {
        Drain();
        const TRect frame = editor->GetWindowRect(), canvas = editor->Canvas->GetWindowRect();
        return golden::FromScreen(TRect(frame.left, canvas.top, frame.right, frame.bottom));
    }
    golden::Image CanvasPicture()
    {
        Drain();
        return golden::FromScreen(editor->Canvas->GetWindowRect());
    }
    // A point inside the k-th button of a palette, on the screen.
    static POINT OnButton(TToolBarWnd& palette, int k)
    {
        TGadgetWindow& box = Box(palette);
        TGadget* g = box.FirstGadget();
        for (int i = 0; i < k; ++i)
            g = box.NextGadget(*g);
        TPoint p = g->GetBounds().TopLeft().OffsetBy(6, 6);
        box.ClientToScreen(p);
        return POINT{p.x, p.y};
    }
    static void Click(POINT p)
    {
        plat::test::PostInput(WM_MOUSEMOVE, 0, p);
        plat::test::PostInput(WM_LBUTTONDOWN, MK_LBUTTON, p);
        plat::test::PostInput(WM_LBUTTONUP, 0, p);
        Drain();
    }
    double X(int i) const { return editor->Document.Surfaces.data[i]->General.Vertex.x; }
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
    // 96 pixels from the corner would put the Zoom palette over the Tools
    // palette's first column: it keeps clear of it instead.
    EXPECT_EQ(zoom.right, tools.left - 3);
    EXPECT_EQ(tools.top, canvas.top + 3);
    EXPECT_EQ(zoom.top, canvas.top + 3);
    EXPECT_EQ(Columns(*e.ToolState.ToolsPalette, Box(*e.ToolState.ToolsPalette)), 3);
    EXPECT_EQ(Columns(*e.ToolState.ZoomPalette, Box(*e.ToolState.ZoomPalette)), 4);
    EXPECT_TRUE(Checked(10095));
    EXPECT_TRUE(Checked(10085));
    EXPECT_GOLDEN(Picture(), "main-palettes");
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
    zoom.EvTimer(THintTimer::Id);
    EXPECT_EQ(e.StatusBar->GetText(), "Set scale of image of optical system");
    for (int tick = 0; tick < 5; ++tick) {
        EXPECT_EQ(zoom.GetHintText(), "") << tick;
        zoom.EvTimer(THintTimer::Id);
    }
    zoom.EvTimer(THintTimer::Id);
    EXPECT_EQ(zoom.GetHintText(), "Custom zoom");
    ASSERT_NE(zoom.GetHintWindow(), nullptr);
    const TRect note = zoom.GetHintWindow()->GetWindowRect();
    EXPECT_EQ(note.top, centre.y + 3 + 17);
    TPoint next = box.NextGadget(*first)->GetBounds().TopLeft().OffsetBy(4, 4);
    box.ClientToScreen(next);
    SetCursorPos(next.x, next.y);
    zoom.EvTimer(THintTimer::Id);
    EXPECT_EQ(zoom.GetHintText(), "");
    EXPECT_EQ(zoom.GetHintWindow(), nullptr);
    EXPECT_EQ(e.StatusBar->GetText(), "Zoom select elements");
}

TEST_F(Palettes, ConfigWithOneConfigurationLeavesOnlyInsert)
{
    TOpticalEditor& e = OpenTriplet();
    SendMessage(e.GetHandle(), WM_COMMAND, 10086, 0);
    TConfigBox& config = *e.ToolState.ConfigurationsPalette;
    EXPECT_TRUE(config.IsWindowVisible());
    TGadgetWindow& box = Box(config);
    for (TGadget* g = box.FirstGadget(); g; g = box.NextGadget(*g)) {
        EXPECT_EQ(g->GetEnabled(), g->GetId() == 106) << g->GetId();
        // Every button has its glyph (20 x 20 inside its 27 x 27), the
        // stepping ones 10210 and 10200 too.
        TSize size;
        g->GetDesiredSize(size);
        EXPECT_EQ(size, TSize(27, 27)) << g->GetId();
    }
}

TEST_F(Palettes, UpdateUndoMenuKeepsTheButtonsInStep)
{
    TOpticalEditor& e = OpenTriplet();
    TToolsBox& tools = *e.ToolState.ToolsPalette;
    const auto enabled = [&](TToolBarWnd& palette, int id) {
        TGadget* g = Box(palette).GadgetWithId(id);
        return g && g->GetEnabled();
    };
    // Delete only with the rubber band on, in the base configuration.
    e.UpdateUndoMenu();
    EXPECT_FALSE(enabled(tools, 10020));
    e.Canvas->EnableSelection(true);
    e.UpdateUndoMenu();
    EXPECT_TRUE(enabled(tools, 10020));
    answers["New configuration will be created."] = IDYES;
    SendMessage(e.GetHandle(), WM_COMMAND, 106, 0);
    ASSERT_EQ(e.Document.CurrentConfiguration, 1);
    e.Canvas->EnableSelection(true);
    e.UpdateUndoMenu();
    for (int id : {10020, 10120, 10115})
        EXPECT_FALSE(enabled(tools, id)) << id;
    TConfigBox& config = *e.ToolState.ConfigurationsPalette;
    EXPECT_TRUE(enabled(config, 10104));
    EXPECT_FALSE(enabled(config, 10103));
    EXPECT_TRUE(enabled(config, 108));
    SendMessage(e.GetHandle(), WM_COMMAND, 10102, 0);  // back to the base
    e.UpdateUndoMenu();
    for (int id : {10120, 10115})
        EXPECT_TRUE(enabled(tools, id)) << id;
    EXPECT_FALSE(enabled(config, 108));
    // The table editor's button is down while it is open.
    static char folder;
    Services().CreateTableEditor = [](TOpticalEditor&) { return reinterpret_cast<TSystemPropertiesFolder*>(&folder); };
    Services().CloseTableEditor = [](TSystemPropertiesFolder*) {};
    SendMessage(e.GetHandle(), WM_COMMAND, 10090, 0);
    EXPECT_EQ(tools.GetButtonState(10090), TButtonGadget::Down);
    SendMessage(e.GetHandle(), WM_COMMAND, 10090, 0);
    EXPECT_EQ(TableEditorFolder, nullptr);
    EXPECT_EQ(tools.GetButtonState(10090), TButtonGadget::Up);
    // The Select button follows the Select tool.
    SendMessage(e.GetHandle(), WM_COMMAND, 10030, 0);
    EXPECT_EQ(tools.GetButtonState(10030), TButtonGadget::Down);
    SendMessage(e.GetHandle(), WM_COMMAND, 10030, 0);
    EXPECT_EQ(tools.GetButtonState(10030), TButtonGadget::Up);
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

TEST_F(Palettes, SettingsLeaveTheZoomTool)
{
    TOpticalEditor& e = OpenTriplet();
    SendMessage(e.GetHandle(), WM_COMMAND, 10185, 0);
    ASSERT_EQ(e.ToolState.ZoomPalette->GetButtonState(10185), TButtonGadget::Down);
    PostMessage(e.GetHandle(), WM_COMMAND, 10100, 0);
    plat::test::PostInput(WM_KEYDOWN, VK_ESCAPE);
    Drain();
    EXPECT_EQ(e.ToolState.ZoomPalette->GetButtonState(10185), TButtonGadget::Up);
    EXPECT_NE(e.ToolState.ToolMode, ModeZoom);
}

// Exit writes the section of each palette that exists, with its place and
// shape; a palette never made leaves its section as it was.
TEST_F(Palettes, ExitWritesTheSectionsOfThePalettesThatExist)
{
    const std::string configuration = "[Configuration bar]\nDirection=1\nx=7; y=8\n\n";
    WriteText(program.File("RerAve2D.ini"), configuration);
    TOpticalEditor& e = OpenTriplet();
    delete e.ToolState.ConfigurationsPalette;
    e.ToolState.ConfigurationsPalette = nullptr;
    TToolsBox& tools = *e.ToolState.ToolsPalette;
    tools.SetOrientation(2);
    const TRect place = tools.GetWindowRect();
    tools.MoveWindow(123, 45, place.Width(), place.Height(), true);
    const TPoint zoom = e.ToolState.ZoomPalette->GetWindowRect().TopLeft();
    const int zoomDirection = e.ToolState.ZoomPalette->GetOrientation();
    ASSERT_TRUE(ExitEditor());
    const std::string text = ReadText(program.File("RerAve2D.ini"));
    EXPECT_NE(text.find("[Tools bar]\nDirection=2\nx=123; y=45\n\n"), std::string::npos) << text;
    EXPECT_NE(text.find(configuration), std::string::npos) << text;
    const std::string alignment = "[Alignment bar]\nDirection=" + std::to_string(zoomDirection) +
                                  "\nx=" + std::to_string(zoom.x) + "; y=" + std::to_string(zoom.y) + "\n";
    EXPECT_NE(text.find(alignment), std::string::npos) << text;
}

// The scripted run: the start-up picture, the hint of the Zoom palette's
// first button, a zoom rectangle around the second lens, one click on the
// horizontal bar, and Actual size back to the start-up picture.
TEST_F(Palettes, ZoomRoadHintRectangleScrollAndActualSizeBack)
{
    TOpticalEditor& e = OpenTriplet();
    TSystemImage& d = e.Document;
    EXPECT_GOLDEN(Picture(), "main-palettes");
    const golden::Image start = CanvasPicture();

    // Resting on Custom zoom: its status text, then its yellow note.
    TAlignmentBox& zoom = *e.ToolState.ZoomPalette;
    const POINT first = OnButton(zoom, 0);
    SetCursorPos(first.x, first.y);
    for (int tick = 0; tick < 10 && !zoom.GetHintWindow(); ++tick)
        zoom.EvTimer(THintTimer::Id);
    ASSERT_NE(zoom.GetHintWindow(), nullptr);
    EXPECT_EQ(zoom.GetHintText(), "Custom zoom");
    const TRect palette = zoom.GetWindowRect(), note = zoom.GetHintWindow()->GetWindowRect();
    const TRect shadow = zoom.GetHintWindow()->GetShadow()->GetWindowRect();
    Drain();
    EXPECT_GOLDEN(golden::FromScreen(TRect(std::min(palette.left, note.left), palette.top,
                                           std::max({palette.right, note.right, shadow.right}), shadow.bottom)),
                  "palette-hint");

    // The zoom tool from the palette, a rectangle around the second lens.
    Click(OnButton(zoom, 1));
    ASSERT_EQ(zoom.GetButtonState(10185), TButtonGadget::Down);
    zoom.EvTimer(THintTimer::Id);
    // The rectangle is higher than the canvas's shape: its height fills the
    // canvas, widened from the corner where the drag began.
    const double left = X(3) - 1.5, right = X(4) + 1.5;
    Drag(Screen(left, 14), Screen(right, -14));
    EXPECT_NEAR(d.Ymax - d.Ymin, 28, 2);
    EXPECT_NEAR(d.Xmin, left, 1);
    EXPECT_GT(d.Xmax, right);
    TScrollBar& bar = *e.Canvas->HScrollBar;
    ASSERT_TRUE(bar.IsWindowVisible());
    EXPECT_TRUE(e.Canvas->VScrollBar->IsWindowVisible());

    // A click on the bar's right part: one page, a tenth of the system (in
    // whole steps of 0.1 mm).
    TSystemImage whole;
    whole.Assign(d, 0);
    whole.CalcBounds();
    const double step = (whole.Xmax - whole.Xmin) / 10, before = d.Xmin;
    const TRect track = bar.GetWindowRect();
    Click(POINT{track.right - 20, (track.top + track.bottom) / 2});
    EXPECT_NEAR(d.Xmin - before, step, 0.2);

    // Actual size from the palette: the start-up picture again.
    Click(OnButton(zoom, 3));
    SetCursorPos(0, 0);
    zoom.EvTimer(THintTimer::Id);
    EXPECT_FALSE(bar.IsWindowVisible());
    const golden::Image back = CanvasPicture();
    EXPECT_TRUE(back.pixels == start.pixels);
}

}  // namespace
}  // namespace edtest

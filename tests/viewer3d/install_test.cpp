// The viewer as the program installs it: the main window's 3D command on a
// sample opens it, an edit rebuilds its scene, closing it unchecks the
// command, and the start-up makes the shared palette.
#include "../editor/editor_fixture.h"
#include "graphics/element_palette.h"
#include "model/surface.h"
#include "platform/user/menu.h"
#include "viewer3d/edit2d.h"
#include "viewer3d/install.h"

namespace {

using namespace edtest;

// Goes through the editor's own command and the service slots and makes no viewer directly, so
// these tests cover the wiring as well as the window.
class Installed : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        InstallViewer3D();
    }
    TOpticalEditor& OpenSample(const char* sample)
    {
        // The editor works on a copy, which keeps the sample unchanged whatever a test does.
        // copy_file fails if the target exists, so a test can open a given sample only once.
        const std::string copy = scratch.File(sample);
        fs::copy_file(SamplePath(sample), copy);
        return OpenEditor(copy);
    }
    static bool Checked(TOpticalEditor& e)
    {
        // 10150 is the id of the 3D command in the main menu.
        return (GetMenuState(GetMenu(e.GetHandle()), 10150, MF_BYCOMMAND) & MF_CHECKED) != 0;
    }
    TempFolder scratch;
};

TEST_F(Installed, TheSlotsAreFilledAndThePaletteLivesFromStartToExit)
{
    EXPECT_TRUE(Services().CreateElementPalette && Services().DeleteElementPalette && Services().ShowSystem3D);
    EXPECT_TRUE(Services().CreateMovieWriter && Services().PlayMovie);
    EXPECT_TRUE(WindowServices().CloseViewer3D);
    // Deleting and creating again shows that the palette can be made more than once in a process
    // and comes back whole.
    Services().DeleteElementPalette();
    Services().CreateElementPalette();
    EXPECT_EQ(ElementPalette().GetNumEntries(), 233);
}

TEST_F(Installed, The3DCommandOpensTheViewerWhichFollowsEditsAndUnchecksOnClose)
{
    TOpticalEditor& e = OpenSample("cooke-triplet.os");
    e.Cm3DImage();
    Drain();
    auto* viewer = dynamic_cast<TOpticalViewer3DForEdit2D*>(e.Viewer3D);
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(Checked(e));
    char caption[128] = {};
    GetWindowText(viewer->GetHandle(), caption, sizeof caption);
    // Finding the prefix at position 0 means that the caption starts with it; what follows is left
    // open.
    EXPECT_EQ(std::string(caption).rfind("Optical Viewer-3D - ", 0), 0u) << caption;
    // The viewer is placed two pixels in from the corner of the editor's client area, and its own
    // position is in screen coordinates, hence the conversion.
    TPoint corner(2, 2);
    e.ClientToScreen(corner);
    EXPECT_EQ(viewer->GetWindowRect().TopLeft(), corner);
    EXPECT_EQ(viewer->GetImageSize(), TSize(550, 410));
    const int bodies = viewer->ElementCount();
    ASSERT_GT(bodies, 0);
    // Copies the records by value, because the rebuild replaces those the viewer holds.
    auto records = [&] {
        std::vector<std::vector<float>> all;
        for (int i = 0; i < viewer->ElementCount(); ++i)
            all.push_back(viewer->ElementRecord(i));
        return all;
    };
    const auto before = records();
    // An edit: the last lens's first radius; the central redraw rebuilds the
    // scene in the same window.
    TSurface* s = e.Document.Elements.data[e.Document.ElementCount() - 2].Surfaces.data[0];
    // A radius half as large again, say 20 to 30, changes a shape but adds no body, so the count
    // must stay while the records differ.
    s->SetRadius(s->General.R * 1.5);
    e.CmRefresh();
    Drain();
    ASSERT_EQ(e.Viewer3D, viewer);
    EXPECT_EQ(viewer->ElementCount(), bodies);
    EXPECT_NE(records(), before);
    EXPECT_EQ(viewer->RayCount(), 1);  // the axis alone: no real beams shown
    viewer->SendMessage(WM_CLOSE, 0, 0);
    Drain();
    // Closing clears the editor's pointer, so viewer is not touched from here on.
    EXPECT_EQ(e.Viewer3D, nullptr);
    EXPECT_FALSE(Checked(e));
}

TEST_F(Installed, The3DCommandAgainClosesTheViewer)
{
    TOpticalEditor& e = OpenSample("cooke-triplet.os");
    e.Cm3DImage();
    Drain();
    ASSERT_NE(e.Viewer3D, nullptr);
    // The same command closes an open viewer.
    e.Cm3DImage();
    Drain();
    EXPECT_EQ(e.Viewer3D, nullptr);
    EXPECT_FALSE(Checked(e));
}

TEST_F(Installed, CreateAnimationAsksToStopTheEditorsAnimationFirst)
{
    TOpticalEditor& e = OpenSample("cooke-triplet.os");
    e.Cm3DImage();
    Drain();
    ASSERT_NE(e.Viewer3D, nullptr);
    // Only the flag is set; no animation runs. It is cleared again before the assertions, since a
    // failing ASSERT leaves the test at once.
    e.Document.Options.LensAnimationRunning = 1;
    // Drops earlier boxes so that the count below belongs to this command.
    boxes.clear();
    e.Viewer3D->SendMessage(WM_COMMAND, CmCreateAnimationId, 0);
    Drain();
    e.Document.Options.LensAnimationRunning = 0;
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption + "|" + boxes[0].text, "Create Animation|Stop Animation in Editor!");
    EXPECT_EQ(boxes[0].flags & MB_ICONMASK, UINT(MB_ICONINFORMATION));
}

}  // namespace

// The 3D viewer's movies under the X server, as a person makes and plays
// one: Create Animation > System rotation by a click and keys, the advice
// box by Return, the chooser by a typed path, the layer's codec dialog by a
// click on OK; then Play Animation on that movie, which loops until its play
// bar's button pauses it. The screen shows what the layer composes at every
// step, the windows over the main window's menu bar among them; the
// pictures of every step are kept beside the test log.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "display/editor_window.h"
#include "platform/media/avi_reader.h"
#include "platform/media/mciwnd.h"
#include "ui/control_bar.h"
#include "viewer3d/frame.h"
#include "viewer3d/install.h"
#include "viewer3d/movie.h"
#include "viewer3d/player.h"

namespace display {
namespace {

std::string ActiveTitle()
{
    char title[128] = {};
    GetWindowText(GetActiveWindow(), title, sizeof title);
    return title;
}

// The X server shows a window of the suite titled so (Qt's own boxes and
// choosers among them).
bool Shows(const std::string& title)
{
    const std::vector<std::string> titles = XWindowTitles();
    return std::find(titles.begin(), titles.end(), title) != titles.end();
}

RECT RectOf(TWindow& window)
{
    const TRect r = window.GetWindowRect();
    return RECT{r.left, r.top, r.right, r.bottom};
}

TPavi* PlayerOf(TWindow& viewer)
{
    for (TWindow* child : viewer.GetChildren())
        if (auto* player = dynamic_cast<TPavi*>(child))
            return player;
    return nullptr;
}

class MoviePlayerTest : public EditorWindow {
protected:
    void SetUp() override
    {
        EditorWindow::SetUp();
        InstallViewer3D();
        std::ofstream(root / "program" / "View_3D.ini") << "[Animation]\nRotStep_y=10; nRotStep=10;\n";
    }
    void TearDown() override
    {
        CloseRecording();
        EditorWindow::TearDown();
    }
};

TEST_F(MoviePlayerTest, ARotationRecordedInTheViewerPlaysInALoopUntilPaused)
{
    const std::filesystem::path file = root / "work" / "triplet.os";
    std::filesystem::copy_file(std::filesystem::path(KALMO_SOURCE_DIR) / "data/os/cooke-triplet.os", file);
    const std::string movie = (root / "work" / "rotation.avi").string();
    TOpticalEditor& e = Open(file.string());
    ASSERT_TRUE(PumpUntil(SuiteHasFocus));
    e.Cm3DImage();
    ASSERT_TRUE(PumpUntil([&] { return e.Viewer3D != nullptr && e.Viewer3D->IsWindowVisible(); }));
    TOpticalViewer3D& v = *e.Viewer3D;
    EXPECT_TRUE(ScreenShowsLayer());
    Keep("viewer", RectOf(v));

    // The pop-up, the advice, the chooser and the codec dialog, each in its
    // own modal loop under the command.
    int stage = 0;
    ModalScript record(v.GetHandle(), [&] {
        switch (stage) {
        case 0:
            if (QtWindows().empty())
                return false;
            Keys("Up");  // from no selection to the last item, "System rotation"
            Keys("Return");
            break;
        case 1:
            if (!Shows("Animation"))
                return false;
            Keys("Return");
            break;
        case 2:
            if (!Shows("Save As"))
                return false;
            Type(movie);
            Keys("Return");
            break;
        case 3: {
            if (ActiveTitle() != "Video Compression")
                return false;
            RECT dialog{}, ok{};
            GetWindowRect(GetActiveWindow(), &dialog);
            EXPECT_TRUE(ScreenShowsLayer());
            Keep("codec", dialog);
            GetWindowRect(GetDlgItem(GetActiveWindow(), IDOK), &ok);
            Click(Centre(ok));
            break;
        }
        default:
            return true;
        }
        ++stage;
        return stage == 4;
    }, 60000);
    Click(GadgetCentre(*v.GetToolBar(), CmCreateAnimationId));
    ASSERT_TRUE(PumpUntil([&] { return stage == 4 && OpenRecording() == nullptr; }, 90000)) << "stage " << stage;
    EXPECT_FALSE(record.gaveUp);
    EXPECT_TRUE(ScreenShowsLayer());
    Keep("viewer-turned", RectOf(v));
    const auto recorded = plat::AviReader::OpenFile(movie);
    ASSERT_TRUE(recorded);
    EXPECT_EQ(recorded->FrameCount(), 10);

    bool chosen = false;
    ModalScript choose(v.GetHandle(), [&] {
        if (!Shows("Open"))
            return false;
        Type(movie);
        Keys("Return");
        chosen = true;
        return true;
    });
    Click(GadgetCentre(*v.GetToolBar(), CmPlayAnimationId));
    ASSERT_TRUE(PumpUntil([&] { return PlayerOf(v) != nullptr; }, 15000));
    EXPECT_TRUE(chosen);
    TPavi& player = *PlayerOf(v);
    const HWND media = player.MediaWindow();
    // It loops: the position comes back to the start after the last frame.
    LONG last = MCIWndGetPosition(media);
    bool looped = false;
    EXPECT_TRUE(PumpUntil([&] {
        const LONG now = MCIWndGetPosition(media);
        looped = looped || now < last;
        last = now;
        return looped && now > 2;
    }, 15000));
    EXPECT_TRUE(ScreenShowsLayer());
    Keep("player", RectOf(player));

    // The play bar's button at its left end.
    RECT bar{};
    GetWindowRect(media, &bar);
    Click(POINT{bar.left + 10, bar.bottom - 10});
    EXPECT_TRUE(PumpUntil([&] { return MCIWndGetMode(media) == MCI_MODE_PAUSE; }));
    Keep("player-paused", RectOf(player));
}

}  // namespace
}  // namespace display

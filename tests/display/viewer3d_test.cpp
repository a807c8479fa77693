// The 3D viewer under the X server, reached as a person does: View > 3D
// Image by keys on the triplet with real beams, zoom and the rotate palette
// by clicks, the sections by Ctrl+E, Alt+F4 to close. At every step the
// screen shows what the layer composes.
#include <algorithm>
#include <chrono>
#include <thread>

#include "display/editor_window.h"
#include "platform/user/menu.h"
#include "support/pump.h"
#include "ui/control_bar.h"
#include "viewer3d/frame.h"
#include "viewer3d/install.h"

namespace display {
namespace {

// PumpUntil as the program's loop pumps: accelerators turn keys into
// commands.
bool PumpLikeALoopUntil(const std::function<bool()>& done, int ms)
{
    // The condition is tested after each drain and before the deadline, so it is tried at least
    // once even with ms = 0, and a change made by the last drain still counts.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        testpump::DrainLikeALoop();
        if (done())
            return true;
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Matches a part of the title, so text around it in the window's caption does no harm.
bool TitleShown(const std::string& title)
{
    const std::vector<std::string> titles = XWindowTitles();
    return std::any_of(titles.begin(), titles.end(),
                       [&](const std::string& t) { return t.find(title) != std::string::npos; });
}

class Viewer3DTest : public EditorWindow {
protected:
    void SetUp() override
    {
        EditorWindow::SetUp();
        InstallViewer3D();
    }
};

TEST_F(Viewer3DTest, OpenTurnCutAndCloseAsAPersonDoes)
{
    // The editor opens a copy in the test's own folder, so the data file in the source tree stays
    // untouched.
    const std::filesystem::path file = root / "work" / "triplet.os";
    std::filesystem::copy_file(std::filesystem::path(KALMO_SOURCE_DIR) / "data/os/cooke-triplet.os", file);
    TOpticalEditor& e = Open(file.string());
    e.CmRealBeams();
    // Keys reach the window that has the X focus, so the test waits for it before the first one.
    ASSERT_TRUE(PumpUntil(SuiteHasFocus)) << "no window of the suite has the X focus";
    Keys("alt+v");
    // The menu counts as open once its item text is on the screen; the & in that text marks 3 as
    // the key sent next.
    ASSERT_TRUE(PumpUntil([] {
        for (const QtWindow& q : QtWindows())
            for (const auto& t : q.texts)
                if (t.text == "&3D Image")
                    return true;
        return false;
    })) << "no View menu opened";
    Keys("3");
    // Waits for the object as well as its title on the X server; the reference taken next needs
    // the pointer to be set.
    ASSERT_TRUE(PumpUntil([&] { return e.Viewer3D != nullptr && TitleShown("Optical Viewer-3D"); }));
    TOpticalViewer3D& v = *e.Viewer3D;
    EXPECT_TRUE(ScreenShowsLayer());
    EXPECT_GT(v.RayCount(), 1);  // the axis and the beams

    Click(GadgetCentre(*v.GetToolBar(), CmZoomInId));
    EXPECT_TRUE(PumpUntil([&] { return v.GetZoomCount() == 1; }));
    EXPECT_TRUE(ScreenShowsLayer());

    Click(GadgetCentre(*v.GetToolBar(), CmRotateToolsId));
    ASSERT_TRUE(PumpUntil([&] { return v.GetRotatePalette() && v.GetRotatePalette()->IsWindowVisible(); }));
    EXPECT_TRUE(ScreenShowsLayer());
    // A copy, so it keeps the old rotation while the click below turns the view.
    const TRotator before = v.GetView()->ViewTransform();
    auto* box = static_cast<TGadgetWindow*>(v.GetRotatePalette()->GetClientWindow());
    Click(GadgetCentre(*box, 805));
    // Compares a single entry of the rotation; a turn that left this entry as it was would run
    // into the timeout.
    EXPECT_TRUE(PumpUntil([&] { return v.GetView()->ViewTransform().rotation[0] != before.rotation[0]; }));
    EXPECT_TRUE(ScreenShowsLayer());

    bool sections = false;
    ::testing::AssertionResult shown = ::testing::AssertionFailure() << "never shown";
    auto dialogActive = [] {
        char title[64] = {};
        GetWindowText(GetActiveWindow(), title, sizeof title);
        return std::string(title) == "Sections parameters";
    };
    // In place before Ctrl+E is sent, since it has to answer the dialog while the test waits
    // below. It returns false until the dialog is the active window, then checks the screen first
    // and sends Escape last. The flags it sets are declared above it and so outlive it.
    ModalScript script(v.GetHandle(), [&] {
        if (!dialogActive())
            return false;
        shown = ScreenShowsLayer();
        sections = true;
        Keys("Escape");
        return true;
    });
    const TRect view = v.GetView()->GetWindowRect();
    Click(POINT{view.left + 20, view.bottom - 20});  // the person activates the viewer
    ASSERT_TRUE(PumpUntil(SuiteHasFocus));
    Keys("ctrl+e");
    // The flag alone is not enough: it is set before Escape is sent, while the dialog is still up.
    // The wait therefore also asks that the dialog is no longer active. This pump is used because
    // Ctrl+E is an accelerator, which has to be turned into a command.
    EXPECT_TRUE(PumpLikeALoopUntil([&] { return sections && !dialogActive(); }, 15000));
    EXPECT_FALSE(script.gaveUp);
    EXPECT_TRUE(shown);

    // The dialog took the activation, so the viewer is clicked again; otherwise Alt+F4 could go to
    // another window of the suite.
    Click(POINT{view.left + 20, view.bottom - 20});
    ASSERT_TRUE(PumpUntil(SuiteHasFocus));
    Keys("alt+F4");
    // v refers to the viewer that is closing, so this check and the menu check go through the
    // editor instead.
    EXPECT_TRUE(PumpUntil([&] { return e.Viewer3D == nullptr; }));
    EXPECT_FALSE(GetMenuState(GetMenu(e.GetHandle()), 10150, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_TRUE(ScreenShowsLayer());
}

}  // namespace
}  // namespace display

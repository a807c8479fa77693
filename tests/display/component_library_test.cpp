// The component library from the program's main window, as a person uses
// it: Edit > Select and a frame dragged around the singlet, Resource >
// Custom component library, "New library" into a scratch folder, "Add
// element" titled "singlet", then "View". The library and its "Component
// view" show on the screen what the layer composes, and the file keeps the
// lens. The Select tool's frame keeps the selection wherever the pointer
// goes; a lens picked by hovering is let go at the next move over empty
// canvas, which a person's way to the menu bar makes.
#include <algorithm>
#include <filesystem>

#include "dialogs/component_file.h"
#include "dialogs/component_library.h"
#include "display/program_fixture.h"
#include "editor/canvas.h"
#include "editor/optical_editor.h"
#include "model/document.h"
#include "platform/user/app.h"
#include "platform/commdlg/filedialog.h"

namespace display {
namespace {

class ComponentLibraryTest : public ProgramWindowTest {
protected:
    void TearDown() override
    {
        plat::test::SetFileDialogAnswerer({});
        ProgramWindowTest::TearDown();
    }
};

std::string Caption(HWND window)
{
    char text[64] = {};
    GetWindowText(window, text, sizeof text);
    return text;
}

// A shown top-level window with this caption, or null.
HWND FindCaption(const std::string& caption)
{
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT))
        if (Caption(w) == caption && IsWindowVisible(w))
            return w;
    return nullptr;
}

POINT ControlCentre(HWND control)
{
    RECT r{};
    GetWindowRect(control, &r);
    return Centre(r);
}

TEST_F(ComponentLibraryTest, ASingletAddedFromTheCanvasAndViewed)
{
    ProgramFolders folders;
    const std::string path = (folders.working / "lenses.lct").string();
    plat::test::SetFileDialogAnswerer([&](const plat::FileDialogRequest&, std::vector<std::string>& chosen) {
        chosen = {path};
        return IDOK;
    });
    TApplication app("");
    auto* editor = new TOpticalEditor(nullptr, (std::string(KALMO_SOURCE_DIR) + "/data/os/singlet.os").c_str());
    app.SetMainWindow(editor);
    ASSERT_TRUE(editor->Create());
    editor->ShowWindow(SW_SHOWNORMAL);
    PumpUntil([] { return false; }, 300);
    TSystemImage& doc = editor->Document;

    // Edit > Select, then a frame dragged around the lens.
    RECT at{};
    ASSERT_TRUE(PumpUntil([&] { return FindQtText("&Edit", at); }));
    Click(Centre(at));
    ASSERT_TRUE(PumpUntil([&] { return FindQtText("&Select", at); }));
    Click(Centre(at));
    ASSERT_TRUE(PumpUntil([&] { return editor->ToolState.ToolMode == ModeSelect; }));
    const TGeneralParameters &front = doc.Surfaces.data[1]->General, &back = doc.Surfaces.data[2]->General;
    const double h = std::max(front.HalfDextY, back.HalfDextY) + 3;
    auto canvasPoint = [&](double x, double y) {
        TPoint p = editor->Canvas->WorldToPixel(x, y);
        editor->Canvas->ClientToScreen(p);
        return POINT{p.x, p.y};
    };
    const POINT from = canvasPoint(std::min(front.Vertex.x, back.Vertex.x) - 3, h);
    const POINT to = canvasPoint(std::max(front.Vertex.x, back.Vertex.x) + 3, -h);
    Press(from);
    PumpUntil([] { return false; }, 100);
    for (int k = 1; k <= 4; ++k) {
        MovePointer(POINT{from.x + (to.x - from.x) * k / 4, from.y + (to.y - from.y) * k / 4});
        PumpUntil([] { return false; }, 50);
    }
    Release();
    ASSERT_TRUE(PumpUntil([&] { return doc.SelectionActive == 1; }));

    int stage = 0;
    ::testing::AssertionResult shown = ::testing::AssertionFailure() << "the view never showed";
    ModalScript script(
        editor->GetHandle(),
        [&] {
            HWND active = GetActiveWindow();
            switch (stage) {
            case 0:
                if (!FindQtText("&Resource", at))
                    return false;
                Click(Centre(at));
                break;
            case 1:
                if (!FindQtText("&Custom component library", at))
                    return false;
                Click(Centre(at));
                break;
            case 2:  // "New library"
                if (Caption(active) != "Element library")
                    return false;
                Click(ControlCentre(GetDlgItem(active, 1050)));
                break;
            case 3:  // "Add element", once the new library enabled it
                if (!IsWindowEnabled(GetDlgItem(active, 107)))
                    return false;
                Click(ControlCentre(GetDlgItem(active, 107)));
                break;
            case 4:
                if (Caption(active) != "Inserted component")
                    return false;
                Click(ControlCentre(GetDlgItem(active, 101)));
                Type("singlet");
                break;
            case 5:
                Click(ControlCentre(GetDlgItem(active, IDOK)));
                break;
            case 6:  // "View", once the component is listed
                if (Caption(active) != "Element library" || !IsWindowEnabled(GetDlgItem(active, 109)))
                    return false;
                Click(ControlCentre(GetDlgItem(active, 109)));
                break;
            case 7:
                if (!FindCaption("Component view"))
                    return false;
                PumpUntil([] { return false; }, 300);
                shown = ScreenShowsLayer();
                // The view has taken the activation: Ok of the library.
                Click(ControlCentre(GetDlgItem(FindCaption("Element library"), IDOK)));
                break;
            default:
                return true;
            }
            ++stage;
            return stage > 7;
        },
        30000);
    EXPECT_TRUE(PumpUntil([&] { return stage > 7 && Caption(GetActiveWindow()) != "Element library"; }, 30000))
        << "stage " << stage;
    EXPECT_FALSE(script.gaveUp);
    EXPECT_TRUE(shown);

    TTumoBase file;
    ASSERT_TRUE(file.Open(path));
    ASSERT_EQ(file.Count, 1);
    TItemHandler record;
    ASSERT_GE(file.ReadRecord(0, record), 0);
    EXPECT_EQ(record.GetName(), "singlet");
    TSystemImage component;
    ASSERT_TRUE(library::LoadComponent(record, component));
    ASSERT_EQ(component.SurfaceCount(), 2);
    EXPECT_EQ(component.Surfaces.data[0]->General.R, 100);
    EXPECT_EQ(component.Surfaces.data[1]->General.R, -100);
    file.Close();

    HWND window = editor->GetHandle();
    PostMessage(window, WM_COMMAND, 24310, 0);  // File > Exit
    PumpUntil([&] { return !IsWindow(window); }, 3000);
}

}  // namespace
}  // namespace display

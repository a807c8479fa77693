// The component library from the program's main window, as a person uses
// it: Edit > Select and a frame dragged around the singlet, Resource >
// Custom component library, "New library" into a scratch folder, "Add
// element" titled "singlet", then "View". The library and its "Component
// view" show on the screen what the layer composes, and the file keeps the
// lens. The Select tool's frame keeps the selection wherever the pointer
// goes; a lens picked by hovering is let go at the next move over empty
// canvas, which a person's way to the menu bar makes.
#include <algorithm>
#include <string>
#include <vector>

#include "dialogs/component_file.h"
#include "dialogs/component_library.h"
#include "display/program_steps.h"
#include "model/document.h"
#include "platform/commdlg/filedialog.h"

namespace display {
namespace {

class ComponentLibraryTest : public ProgramEditorTest {
protected:
    void TearDown() override
    {
        plat::test::SetFileDialogAnswerer({});
        ProgramEditorTest::TearDown();
    }
};

TEST_F(ComponentLibraryTest, ASingletAddedFromTheCanvasAndViewed)
{
    const std::string path = (folders_->working / "lenses.lct").string();
    plat::test::SetFileDialogAnswerer([&](const plat::FileDialogRequest&, std::vector<std::string>& chosen) {
        chosen = {path};
        return IDOK;
    });
    OpenEditor();
    TSystemImage& doc = editor_->Document;

    // Edit > Select, then a frame dragged around the lens.
    ASSERT_TRUE(PumpUntil([] { return ClickQtText("&Edit"); }));
    ASSERT_TRUE(PumpUntil([] { return ClickQtText("&Select"); }));
    ASSERT_TRUE(PumpUntil([&] { return editor_->ToolState.ToolMode == ModeSelect; }));
    const TGeneralParameters &front = doc.Surfaces.data[1]->General, &back = doc.Surfaces.data[2]->General;
    const double h = std::max(front.HalfDextY, back.HalfDextY) + 3;
    const POINT from = CanvasPoint(*editor_, std::min(front.Vertex.x, back.Vertex.x) - 3, h);
    const POINT to = CanvasPoint(*editor_, std::max(front.Vertex.x, back.Vertex.x) + 3, -h);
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
        editor_->GetHandle(),
        [&] {
            HWND active = GetActiveWindow();
            switch (stage) {
            case 0:
                if (!ClickQtText("&Resource"))
                    return false;
                break;
            case 1:
                if (!ClickQtText("&Custom component library"))
                    return false;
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
}

}  // namespace
}  // namespace display

// New Element on the program's main window, as a person does it: the menu
// bar's Resource > New Element, the placement's two clicks on the canvas,
// the lens typed into the "Insert element" folder, Ok. The folder shows on
// the screen what the layer composes.
#include <cmath>
#include <string>
#include <utility>

#include "display/program_steps.h"
#include "model/document.h"
#include "platform/controls/edit.h"
#include "platform/user/cursor.h"
#include "platform/user/input.h"

namespace display {
namespace {

class ElementFolderTest : public ProgramEditorTest {};

// The folder's page with the focal length, when it shows.
HWND LensPage(HWND folder)
{
    for (HWND child = GetWindow(folder, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (IsWindowVisible(child) && GetDlgItem(child, 101))
            return child;
    return nullptr;
}

bool PlacementCursorShown()
{
    for (const char* name : {"SingleSurface_Cur", "SingleLens_Cur", "DoubleLens_Cur"})
        if (GetCursor() == LoadCursor(nullptr, name))
            return true;
    return false;
}

// The thick lens of surfaces first and first + 1, written out here.
double FocalLength(const TSystemImage& doc, int first, double n)
{
    const TGeneralParameters &a = doc.Surfaces.data[first]->General, &b = doc.Surfaces.data[first + 1]->General;
    const double c1 = a.R == 0 ? 0 : 1 / a.R, c2 = b.R == 0 ? 0 : 1 / b.R;
    const double d = std::hypot(b.Vertex.x - a.Vertex.x, b.Vertex.y - a.Vertex.y);
    return 1 / ((n - 1) * (c1 - c2) + (n - 1) * (n - 1) / n * d * c1 * c2);
}

TEST_F(ElementFolderTest, NewLensFromTheMenuBar)
{
    OpenEditor();
    TSystemImage& doc = editor_->Document;
    const int surfaces = doc.SurfaceCount(), elements = doc.ElementCount();

    int stage = 0;
    ::testing::AssertionResult shown = ::testing::AssertionFailure() << "the folder never showed";
    RECT at{};
    ModalScript script(
        editor_->GetHandle(),
        [&] {
            HWND active = GetActiveWindow();
            switch (stage) {
            case 0:  // the menu bar
                if (!ClickQtText("&Resource"))
                    return false;
                break;
            case 1:
                if (!ClickQtText("New &Element"))
                    return false;
                break;
            case 2:  // the lens, once the menu has gone
                if (FindQtText("New &Element", at))
                    return false;
                Click(CanvasPoint(*editor_, 22.5, 0));
                break;
            case 3:  // behind it, once the placement's cursor shows
                if (!PlacementCursorShown())
                    return false;
                Click(CanvasPoint(*editor_, 60, 0));
                break;
            case 4:
            case 5:
            case 6: {  // glass, focus and thickness typed into the lens page
                if (Caption(active) != "Insert element")
                    return false;
                if (stage == 4)
                    shown = ScreenShowsLayer();
                HWND page = LensPage(active);
                if (!page)
                    return false;
                const std::pair<int, const char*> fields[3] = {{105, "1.5"}, {101, "100"}, {102, "5"}};
                const auto [id, text] = fields[stage - 4];
                Click(ControlCentre(GetDlgItem(page, id)));
                Keys("End");
                Keys("shift+Home");
                Type(text);
                break;
            }
            case 7: {
                char text[32] = {};
                GetDlgItemText(LensPage(active), 102, text, sizeof text);
                if (std::string(text) != "5")
                    return false;
                Click(ControlCentre(GetDlgItem(active, IDOK)));
                break;
            }
            default:
                return true;
            }
            ++stage;
            return stage > 7;
        },
        30000);
    EXPECT_TRUE(PumpUntil([&] { return stage > 7 && doc.SurfaceCount() > surfaces; }, 30000)) << "stage " << stage;
    EXPECT_FALSE(script.gaveUp);
    EXPECT_TRUE(shown);
    EXPECT_EQ(doc.ElementCount(), elements + 1);
    ASSERT_EQ(doc.SurfaceCount(), surfaces + 2);
    EXPECT_NEAR(FocalLength(doc, 3, 1.5) / 100, 1, 1e-6);
    const int slot = doc.Options.UndoCounter % doc.UndoDepth();
    ASSERT_LT(slot, doc.Options.UndoLabels.rows);
    EXPECT_EQ(doc.Options.UndoLabels.data[slot], "New element");
}

}  // namespace
}  // namespace display

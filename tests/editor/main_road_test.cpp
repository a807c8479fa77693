// The main road as a user walks it: open a sample through the chooser,
// frame a lens with the Select tool, drag it, save, undo and redo from the
// keyboard, delete and bring it back, and leave without saving.
#include <cmath>

#include "editor_fixture.h"
#include "platform/commdlg/filedialog.h"
#include "platform/user/input.h"
#include "platform/user/menu.h"

namespace edtest {
namespace {

// One long test drives the editor through posted menu commands, mouse drags and keys, draining the
// queue after each so that the checks see a settled state. Its stages build on each other: the
// lens moved in one is saved in the next, then undone and saved again, so their order matters.
// Saved files are read back into a separate TSystemImage, which keeps the comparison independent
// of the editor's own document. TearDown removes the file dialog answerer, which refers to locals
// of the test.
class MainRoad : public EditorTest {
protected:
    void TearDown() override
    {
        plat::test::SetFileDialogAnswerer({});
        EditorTest::TearDown();
    }
    void Command(UINT id)
    {
        PostMessage(editor->GetHandle(), WM_COMMAND, id, 0);
        Drain();
    }
    void Keys(std::initializer_list<UINT> held, UINT key)
    {
        // The whole chord is posted before anything is read: held keys down, the key itself, held
        // keys up. The key is thus handled while the held ones still count as down.
        for (UINT k : held)
            plat::test::PostInput(WM_KEYDOWN, k);
        plat::test::PostInput(WM_KEYDOWN, key);
        plat::test::PostInput(WM_KEYUP, key);
        for (UINT k : held)
            plat::test::PostInput(WM_KEYUP, k);
        Drain();
    }
    std::string EditMenuText(UINT id) { return plat::GetMenuText(GetMenu(editor->GetHandle()), id, MF_BYCOMMAND); }
    double X(int i) { return editor->Document.Surfaces.data[i]->General.Vertex.x; }
    // Frames the second lens (surfaces 3 and 4) with a rectangle around it.
    void FrameSecondLens()
    {
        Drag(Screen(X(3) - 1.5, 14), Screen(X(4) + 1.5, -14));
        ASSERT_EQ(editor->Document.SelectionActive, 1);
    }
};

// The file's system, surface by surface, with its fields and spectrum: the
// glasses, then every number (the file keeps six significant digits).
struct Summary {
    explicit Summary(const std::string& path)
    {
        TSystemImage system;
        system.ReadFile(path.c_str(), 1);
        for (int i = 0; i < system.SurfaceCount(); ++i) {
            const auto& g = system.Surfaces.data[i]->General;
            glasses.push_back(g.Glass);
            // Four numbers a surface in a fixed order, followed by the fields and the spectrum.
            // The index printed on a failure can be traced back: 13 = 3 * 4 + 1 is the half
            // aperture of surface 3.
            numbers.insert(numbers.end(), {g.R, g.HalfDextY, g.Vertex.x, g.Vertex.y});
        }
        for (int k = 0; k < system.Info.AlfaM.rows; ++k)
            numbers.push_back(system.Info.AlfaM.data[k]);
        for (int k = 0; k < system.Info.Spectrum.rows; ++k)
            numbers.insert(numbers.end(), {system.Info.Spectrum.data[k].Lambda, system.Info.Spectrum.data[k].Weight});
    }
    void ExpectSameAs(const Summary& other) const
    {
        EXPECT_EQ(glasses, other.glasses);
        // Stops here if the counts differ, since the loop indexes both lists together.
        ASSERT_EQ(numbers.size(), other.numbers.size());
        for (std::size_t k = 0; k < numbers.size(); ++k)
            EXPECT_NEAR(numbers[k], other.numbers[k], 1e-5 * (1 + std::fabs(other.numbers[k]))) << k;
    }
    std::vector<std::string> glasses;
    std::vector<double> numbers;
};

TEST_F(MainRoad, OpenMoveSaveUndoRedoDeleteAndLeave)
{
    TOpticalEditor& e = OpenEditor();
    const std::string path = scratch.File("triplet.os");
    fs::copy_file(SamplePath("cooke-triplet.os"), path);
    // Read before the editor touches the copy, as the measure for the save after the undo.
    const Summary original(path);
    plat::test::SetFileDialogAnswerer([&](const plat::FileDialogRequest&, std::vector<std::string>& chosen) {
        chosen = {path};
        return IDOK;
    });
    Command(10050);
    ASSERT_EQ(e.Document.SurfaceCount(), 9);
    e.Canvas->SetFocus();

    Command(10030);
    FrameSecondLens();
    const double x3 = X(3), x4 = X(4);
    // Starting inside the frame makes this drag move the lens instead of drawing a new frame.
    const POINT inside = Screen((x3 + x4) / 2, 0);
    Drag(inside, POINT{inside.x - 30, inside.y});
    EXPECT_EQ(EditMenuText(10035), "Undo Move select element (ctrl-Z)");
    // The move is known in pixels, so its length in the system's units is found by converting two
    // pixels 30 apart. Taking the difference cancels the rounding of the first pixel.
    const TPoint p0 = e.Canvas->WorldToPixel(x3, 0);
    double wx0, wy0, wx1, wy1;
    e.Canvas->PixelToWorld(p0.x, p0.y, wx0, wy0);
    e.Canvas->PixelToWorld(p0.x - 30, p0.y, wx1, wy1);
    const double shift = wx1 - wx0;
    ASSERT_LT(shift, 0);

    Command(10065);
    {
        TSystemImage saved;
        saved.ReadFile(path.c_str(), 1);
        ASSERT_EQ(saved.SurfaceCount(), 9);
        EXPECT_NEAR(saved.Surfaces.data[3]->General.Vertex.x, x3 + shift, 1e-4);
        EXPECT_NEAR(saved.Surfaces.data[4]->General.Vertex.x, x4 + shift, 1e-4);
        EXPECT_NEAR(saved.Surfaces.data[5]->General.Vertex.x, X(5), 1e-4);
    }

    // Undo, redo and undo again end at the unmoved lens, so the save that follows must give the
    // original system back.
    Keys({VK_CONTROL}, 'Z');
    EXPECT_NEAR(X(3), x3, 1e-4);
    Keys({VK_CONTROL}, 'Y');
    EXPECT_NEAR(X(3), x3 + shift, 1e-4);
    Keys({VK_CONTROL}, 'Z');
    EXPECT_NEAR(X(3), x3, 1e-4);
    Command(10065);
    Summary(path).ExpectSameAs(original);

    // Delete needs a framed lens. The frame may or may not have outlived the undo, so it is drawn
    // again only if it is gone.
    if (!e.Document.SelectionActive)
        FrameSecondLens();
    Keys({}, VK_DELETE);
    EXPECT_EQ(e.Document.SurfaceCount(), 7);
    Keys({VK_CONTROL}, 'Z');
    EXPECT_EQ(e.Document.SurfaceCount(), 9);

    answers["Save Optical System?"] = IDNO;
    // Earlier boxes are dropped, so the list compared below holds just what leaving asks.
    boxes.clear();
    ASSERT_TRUE(ExitEditor());
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Save Optical System?"});
    // rfind with position 0 matches only at the start of the name, so this rejects each file
    // beginning with Undo, along with the temporary system file.
    for (const std::string& name : WorkingFiles())
        EXPECT_TRUE(name.rfind("Undo", 0) != 0 && name != "~~system.tmp") << name;
}

}  // namespace
}  // namespace edtest

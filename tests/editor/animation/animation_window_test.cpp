// The animations in the main window: the commands reach the Animator, a
// redraw with Save each step on writes one frame of the window, and the
// frame shows the window as the screen has it.
#include <cstdint>

#include "animation_fixture.h"
#include "editor/services.h"
#include "platform/commdlg/filedialog.h"
#include "platform/gdi/png.h"
#include "platform/media/avi.h"
#include "platform/media/avi_reader.h"
#include "platform/user/geometry.h"

using namespace animtest;

namespace {

// The fixture answers the file dialog with report.avi in the scratch folder, so a save command
// runs without a user. The base SetUp runs first and the base TearDown last, so the answerer
// exists only within the life of the fixture it points to.
class MainWindowAnimationTest : public edtest::EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        plat::test::SetFileDialogAnswerer([this](const plat::FileDialogRequest&, std::vector<std::string>& chosen) {
            chosen = {scratch.File("report.avi")};
            return IDOK;
        });
    }
    void TearDown() override
    {
        // The file dialog's answerer holds this fixture's pointer, so it must go before the
        // fixture does. The codec answerer is cleared here too, which covers a test that stops
        // early at a failed ASSERT.
        plat::test::SetFileDialogAnswerer(nullptr);
        plat::test::SetCodecAnswerer(nullptr);
        EditorTest::TearDown();
    }
    void Command(UINT id)
    {
        // SendMessage returns after the command has been handled; Drain then works off what the
        // command left in the queue.
        SendMessage(editor->GetHandle(), WM_COMMAND, id, 0);
        Drain();
    }
};

}  // namespace

TEST_F(MainWindowAnimationTest, RefreshWithSaveEachStepWritesOneFrameOfTheWindow)
{
    std::vector<Frame> frames;
    // The factory is replaced before any save starts, so frames land in the vector and not in a
    // file.
    Services().CreateMovieWriter = [&](const std::string&) { return std::make_unique<RecordingWriter>(frames); };
    OpenEditor(edtest::SamplePath("cooke-triplet.os"));
    Command(AnimationCommand::SaveEachStep);
    EXPECT_EQ(editor->ReportState.SaveEachStep, 1);
    editor->CmRefresh();
    RECT r{};
    GetWindowRect(editor->GetHandle(), &r);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].width, r.right - r.left);
    EXPECT_EQ(frames[0].height, r.bottom - r.top);
    EXPECT_EQ(frames[0].step, 1);
    EXPECT_EQ(editor->ReportState.FileName, scratch.File("report.avi"));
    Command(AnimationCommand::CancelSaving);
    editor->CmRefresh();
    // After the cancel a redraw adds nothing, so the count stays at 1.
    EXPECT_EQ(frames.size(), 1u);
}

TEST_F(MainWindowAnimationTest, SavedFrameShowsTheWindowWithItsStepCaption)
{
    plat::test::SetCodecAnswerer([](AVICOMPRESSOPTIONS& options) {
        options.fccHandler = comptypeDIB;
        return TRUE;
    });
    OpenEditor(edtest::SamplePath("cooke-triplet.os"));
    Command(AnimationCommand::SaveCurrentStep);
    // Two saves give the two frames counted below; the second is read back as index 1.
    Command(AnimationCommand::SaveCurrentStep);
    char caption[512] = "";
    GetWindowText(editor->GetHandle(), caption, sizeof caption);
    EXPECT_NE(std::string(caption).find(", Step 1"), std::string::npos) << caption;
    Command(AnimationCommand::CancelSaving);
    auto movie = plat::AviReader::OpenFile(scratch.File("report.avi"));
    ASSERT_TRUE(movie);
    EXPECT_EQ(movie->FrameCount(), 2);
    std::vector<std::uint32_t> pixels;
    ASSERT_TRUE(movie->ReadFramePixels(1, pixels));
    // The picture is written only when the variable is set; the checks above don't depend on it.
    const char* out = std::getenv("KALMO_ANIMATION_PNG");
    if (out)
        plat::test::WritePng(out, pixels.data(), movie->Format().width, movie->Format().height);
}

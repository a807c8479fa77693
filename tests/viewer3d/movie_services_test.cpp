/*
 * Saves and plays the editor's report movie, first through the viewer's services and then with the
 * service slots emptied, to see which writer and player the editor uses. The two writers are told
 * apart by the caption of the box shown when a file cannot be opened: empty for the viewer's,
 * "AVI" for the editor's own. The viewer's player is found by its type among the editor's child
 * windows. The dialogs are answered by global hooks, which are set for each test and removed after
 * it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/editor_fixture.h"
#include "platform/commdlg/filedialog.h"
#include "platform/media/avi.h"
#include "platform/media/avi_reader.h"
#include "viewer3d/install.h"
#include "viewer3d/movie.h"
#include "viewer3d/player.h"

namespace {

// The main window's reports, with the chooser answered by one path and the
// codec by uncompressed frames.
class MovieServicesTest : public edtest::EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        plat::test::SetFileDialogAnswerer([this](const plat::FileDialogRequest&, std::vector<std::string>& chosen) {
            chosen = {report};
            return IDOK;
        });
        plat::test::SetCodecAnswerer([](AVICOMPRESSOPTIONS&) { return TRUE; });
    }
    void TearDown() override
    {
        // The hooks go before the base class is torn down, as the file answerer still holds this
        // object's address.
        plat::test::FailAviCall(nullptr);
        plat::test::SetCodecAnswerer({});
        plat::test::SetFileDialogAnswerer({});
        EditorTest::TearDown();
    }

    std::vector<TPavi*> Players() const
    {
        std::vector<TPavi*> players;
        for (TWindow* child : editor->GetChildren())
            if (auto* player = dynamic_cast<TPavi*>(child))
                players.push_back(player);
        return players;
    }

    // Save current step with AVIFileOpen failing: the caption of the box.
    std::string CaptionOfAFailedOpen()
    {
        boxes.clear();
        plat::test::FailAviCall("AVIFileOpen");
        editor->CmSaveCurrentStep();
        // Ends the saving, so that the next attempt opens its file anew.
        editor->CmCancelSaving();
        plat::test::FailAviCall(nullptr);
        // If there is not exactly one box with the expected text, the result is a count in
        // brackets, which matches neither caption and tells the reader what happened instead.
        return boxes.size() == 1 && boxes[0].text == "AVIFileOpen" ? boxes[0].caption : "(" + std::to_string(boxes.size()) + " boxes)";
    }

    // The scratch folder belongs to the base class and is therefore ready when this member is
    // initialised.
    const std::string report = scratch.File("report.avi");
};

TEST_F(MovieServicesTest, InstalledTheReportsWriteAndPlayThroughTheViewersMovies)
{
    InstallViewer3D();
    OpenEditor();
    editor->CmSaveCurrentStep();
    editor->CmSaveCurrentStep();
    // Two saved steps go into one file as two frames. Saving has to end before the movie is read.
    editor->CmCancelSaving();
    const auto movie = plat::AviReader::OpenFile(report);
    ASSERT_TRUE(movie);
    EXPECT_EQ(movie->FrameCount(), 2);
    EXPECT_EQ(movie->Rate(), 10u);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(CaptionOfAFailedOpen(), "");

    editor->CmViewReport();
    Drain();
    const std::vector<TPavi*> players = Players();
    ASSERT_EQ(players.size(), 1u);
    EXPECT_TRUE(players[0]->Playing());
    EXPECT_TRUE(players[0]->IsWindowVisible());

    // Emptied, the slots give the editor's own writer and pop-up back.
    ResetServices();
    EXPECT_EQ(CaptionOfAFailedOpen(), "AVI");
    editor->CmViewReport();
    Drain();
    // Still the one player from before: with the slots empty, viewing the report adds no TPavi.
    EXPECT_EQ(Players().size(), 1u);
}

}  // namespace

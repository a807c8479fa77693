// The viewer's movie and stereo commands under the offscreen platform: the
// animation kinds record through the frame's redraw, the system rotation
// restores the rotation step, closing ends the recording and sends "Off".
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/commdlg/filedialog.h"
#include "platform/media/avi_reader.h"
#include "platform/user/app.h"
#include "platform/user/gadget.h"
#include "platform/user/queue.h"
#include "platform/user/resource.h"
#include "resources/resources.h"
#include "support/golden.h"
#include "support/pump.h"
#include "ui/control_bar.h"
#include "viewer3d/fixture.h"
#include "viewer3d/frame.h"
#include "viewer3d/movie_fixture.h"
#include "viewer3d/stereo_fixture.h"

namespace {

// Compares pixel by pixel. Images with unequal pixel counts give -1, which keeps the loop from
// reading past the end of b.
int Differing(const golden::Image& a, const golden::Image& b)
{
    if (a.pixels.size() != b.pixels.size())
        return -1;
    int count = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i)
        count += a.pixels[i] != b.pixels[i];
    return count;
}

// The viewer sits in a base class and the application is a member, so without TearDown the
// application would be destroyed first. The tests therefore never leave the viewer to the
// destructors.
class ViewerMovieTest : public ::testing::Test,
                        protected MovieScene,
                        protected StereoStandIn,
                        protected viewer3dtest::LensViewer {
protected:
    void SetUp() override
    {
        plat::RegisterResources(resources::ProgramResources());
        plat::test::ResetQueue();
        // Answers every file dialog with the movie path, and checks that it is a save dialog. It
        // captures this, so TearDown has to remove it before the fixture goes.
        plat::test::SetFileDialogAnswerer([this](const plat::FileDialogRequest& request, std::vector<std::string>& chosen) {
            EXPECT_TRUE(request.save);
            chosen = {movie};
            return IDOK;
        });
    }
    void TearDown() override
    {
        // The viewer goes first, because destroying it can post messages that DestroyViewer still
        // drains; the queue is reset after that.
        DestroyViewer();
        plat::test::SetFileDialogAnswerer({});
        plat::test::ResetQueue();
    }
    TOpticalViewer3D& Open() { return LensViewer::Open(TSize(64, 48)); }
    // The layer deletes a frame that closes.
    void Close()
    {
        // Ownership is given up before the message is sent: the frame is deleted on closing, and a
        // pointer still held would delete it again. TearDown then finds no viewer left to destroy.
        viewer.release()->SendMessage(WM_CLOSE, 0, 0);
        testpump::Drain();
    }
    bool Enabled(int id)
    {
        // The idle pass brings the gadgets up to date; without it the button could still show the
        // state from before the last command.
        plat::GadgetIdle();
        return viewer->GetToolBar()->GadgetWithId(id)->GetEnabled();
    }
    int FramesOf(const std::string& path) const
    {
        // A file that cannot be opened gives -1, which stays distinct from a movie with no frames.
        const auto read = plat::AviReader::OpenFile(path);
        return read ? read->FrameCount() : -1;
    }

    TApplication app{"Viewer movie test"};
    std::string movie = dir / "movie.avi";
};

TEST_F(ViewerMovieTest, WithoutTheStereoProgramAForcedStereoCommandSaysWhy)
{
    Open();
    Command(827);  // forced: the stop box, stereo stays off
    EXPECT_EQ(Shown(), std::vector<std::string>{"Stereon|Stereo driver is not installed"});
    EXPECT_EQ(viewer->Stereo.StereoOn, 0);
}

TEST_F(ViewerMovieTest, ALensAnimationAddsAFrameEachRedrawWithoutFittingUntilTheViewerCloses)
{
    Open();
    Command(CmFitAllId);
    const double fitted = viewer->GetView()->Scale();
    Command(CmLensAnimationId);
    EXPECT_EQ(Shown(), std::vector<std::string>{"Animation|This function works faster in 256-color mode"});
    ASSERT_NE(OpenRecording(), nullptr);
    Command(CmZoomInId);  // a bare redraw of the steps: no frame
    const double zoomed = viewer->GetView()->Scale();
    // If zooming had left the scale as fitted, the check below could not tell a skipped fit from
    // one that was carried out.
    ASSERT_NE(zoomed, fitted);
    Command(CmFitAllId);
    Command(CmFitAllId);
    EXPECT_EQ(viewer->GetView()->Scale(), zoomed);  // no fit while recording
    // The two fit commands add one frame each although they do not fit, and the zoom adds none.
    // The file is read only after closing has ended the recording.
    EXPECT_EQ(OpenRecording()->FrameCount(), 2);
    Close();
    EXPECT_EQ(OpenRecording(), nullptr);
    EXPECT_EQ(FramesOf(movie), 2);
}

TEST_F(ViewerMovieTest, ASystemRotationRecordsItsFramesAndRestoresTheRotationStep)
{
    // The viewer's own step of 15 differs from the animation's 10, so a step left over from the
    // animation would show. The frame count is nRotStep x nFrameRepeat = 10 x 3, and going back
    // adds none to it.
    WriteSettings("[Viewer]\nRotStep=15;\n[Animation]\nRotStep_y=10; nRotStep=10; IsGoBack=1; nFrameRepeat=3;\n");
    Open();
    const double step = viewer->GetRotationStep();
    Command(CmSystemRotationId);
    // Unlike the lens animation, the rotation ends its recording within the command, so the movie
    // can be read while the viewer is still open.
    EXPECT_EQ(OpenRecording(), nullptr);
    EXPECT_DOUBLE_EQ(viewer->GetRotationStep(), step);
    const auto read = plat::AviReader::OpenFile(movie);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->FrameCount(), 30);  // ten pictures, three positions each
    EXPECT_EQ(codecQuestions, 1);
}

TEST_F(ViewerMovieTest, ACancelledChooserLeavesTheOpenRecording)
{
    Open();
    Command(CmBeamsAnimationId);
    TOAviStream* first = OpenRecording();
    ASSERT_NE(first, nullptr);
    // Replaces the answer from SetUp with a cancel. The same stream pointer and the kind still at
    // 2 show that the beam recording is neither ended nor exchanged before a file has been chosen.
    plat::test::SetFileDialogAnswerer([](const plat::FileDialogRequest&, std::vector<std::string>&) { return IDCANCEL; });
    Command(CmSystemRotationId);
    EXPECT_EQ(OpenRecording(), first);
    EXPECT_EQ(viewer->AnimationKind, 2);
}

TEST_F(ViewerMovieTest, WithTheStereoProgramStereoTogglesTheButtonAndThePairAndClosingSaysOff)
{
    InstallStandIn(dir.Path());
    WriteSettings("[Stereo]\nStereoRot=6;\n");
    expectedCalls = 1;
    Open();
    ASSERT_EQ(viewer->Stereo.DriverPresent, 1);
    EXPECT_TRUE(Enabled(827));
    EXPECT_FALSE(Enabled(828));
    Command(827);
    auto* button = dynamic_cast<TButtonGadget*>(viewer->GetToolBar()->GadgetWithId(827));
    EXPECT_EQ(button->GetButtonState(), TButtonGadget::Down);
    EXPECT_TRUE(Enabled(828));
    const TStereoPainting pair = viewer->StereoPainting();
    EXPECT_EQ(pair.On, 1);
    // The setting is in degrees and the painting takes radians: 6 becomes about 0.105.
    EXPECT_NEAR(pair.Rotation, 6 * M_PI / 180, 1e-12);
    Command(827);
    EXPECT_EQ(button->GetButtonState(), TButtonGadget::Up);
    EXPECT_EQ(viewer->StereoPainting().On, 0);
    Close();
    std::vector<std::string> log = LogOf(4);
    // The first entry is left out of the sorting, so the driver check must really come first. The
    // guard is needed because begin() + 1 is not valid on an empty log. Of the two Off entries one
    // belongs to the second toggle and one to closing.
    if (!log.empty())
        std::sort(log.begin() + 1, log.end());  // the processes run side by side
    EXPECT_EQ(log, (std::vector<std::string>{"1 CheckDrv", "1 Off", "1 Off", "1 On"}));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ViewerMovieTest, TheStereoPairInterlacesOverTheGridAndTheViewTurnsBack)
{
    InstallStandIn(dir.Path());
    WriteSettings("[Stereo]\nStereoRot=4;\n");
    expectedCalls = 1;
    Open();
    Command(CmFitAllId);
    // Taken before stereo is switched on, as the reference for the return to the plain picture,
    // which must match in every pixel.
    const golden::Image plain = golden::FromDib(*viewer->GetView()->Image());
    Command(827);
    const golden::Image pair = golden::FromDib(*viewer->GetView()->Image());
    EXPECT_GOLDEN(pair, "stereo-pair");
    Command(827);
    EXPECT_EQ(golden::FromDib(*viewer->GetView()->Image()).pixels, plain.pixels);
    // Stereo again: the second image is turned by StereoRot from the same
    // view, not by twice that. The turn and its way back leave the view's
    // matrix a rounding off, which moves a pixel or two of the rays.
    Command(827);
    // The pair was checked against its stored picture above, so it can serve as the reference for
    // this second start, with up to 8 pixels of tolerance.
    EXPECT_LE(Differing(golden::FromDib(*viewer->GetView()->Image()), pair), 8);
}

}  // namespace

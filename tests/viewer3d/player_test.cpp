/*
 * Plays a small movie in a player window under a clock that the test moves, and checks the frame
 * position, the window size, the closing order and the refusals. SetUp writes the file, fakes the
 * clock and only then makes the application and the parent window; PlayMovieFile or PlayAnimation
 * builds players on that parent. Pass moves the time, and Drain lets queued messages take effect
 * before a check. LogMedia is put in front of the media window's own procedure to record how it is
 * closed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/commdlg/filedialog.h"
#include "platform/media/mciwnd.h"
#include "platform/user/app.h"
#include "platform/user/geometry.h"
#include "platform/user/window_fixture.h"
#include "viewer3d/movie_fixture.h"
#include "viewer3d/player.h"

namespace {

constexpr int kFrames = 10;

// A 10-frame movie of 64 x 48 at 10 frames per second from the writer, a
// shown main window to play it over, and the clock in the test's hands.
class PlayerTest : public WindowTest, protected MovieScene {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        {
            // The inner block ends the stream, and with it the writing, before a test opens the
            // file. A failed write leaves SetUp at once; TearDown still runs, and with a null
            // parent and an empty application pointer its deletes do nothing.
            TOAviStream stream(movie.c_str());
            for (int k = 0; k < kFrames; ++k)
                ASSERT_EQ(stream.WriteFrame(*IndexPicture(64, 48, k), 1), 1);
        }
        FakeClock();
        application = std::make_unique<TApplication>("Kalmo");
        parent = new TWindow(nullptr, "main");
        parent->Attr.Style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
        parent->Create();
    }
    void TearDown() override
    {
        // The window goes before the application, the reverse of SetUp. In the closing test its
        // handle is already destroyed by now, but the object is still deleted here.
        delete parent;
        application.reset();
        WindowTest::TearDown();
    }

    // The clock moves before the queue is drained, so what falls due at the new time is handled
    // before Pass returns.
    void Pass(std::int64_t micros)
    {
        fakeMicros += micros;
        Drain();
    }

    // Whether the player's client area holds exactly its media window.
    static ::testing::AssertionResult FitsMediaWindow(const TPavi& player)
    {
        RECT client{}, media{};
        GetClientRect(player.GetHandle(), &client);
        GetClientRect(player.MediaWindow(), &media);
        if (client.right != media.right || client.bottom != media.bottom)
            return ::testing::AssertionFailure() << "client " << client.right << " x " << client.bottom
                                                 << ", media window " << media.right << " x " << media.bottom;
        return ::testing::AssertionSuccess();
    }

    const std::string movie = dir / "movie.avi";
    std::unique_ptr<TApplication> application;
    TWindow* parent = nullptr;
};

TEST_F(PlayerTest, AMovieOfTenFramesASecondLoopsAtFifteenAndTheWindowFitsIt)
{
    TPavi* player = PlayMovieFile(parent, movie.c_str());
    Drain();
    ASSERT_TRUE(player->Playing());
    EXPECT_TRUE(player->IsWindowVisible());
    EXPECT_EQ(std::string(player->GetCaption()), "Animation");
    ASSERT_TRUE(IsWindow(player->MediaWindow()));
    EXPECT_EQ(GetParent(player->MediaWindow()), player->GetHandle());
    RECT media{};
    GetClientRect(player->MediaWindow(), &media);
    EXPECT_EQ(media.right, 64);
    EXPECT_EQ(media.bottom, 48 + plat::kPlayBarHeight);
    EXPECT_TRUE(FitsMediaWindow(*player));
    // Two seconds in steps of 1/15 s: a frame each, round the movie twice
    // and on from its start.
    for (int step = 0; step <= 30; ++step) {
        ASSERT_EQ(MCIWndGetPosition(player->MediaWindow()), step % kFrames) << step;
        // A fifteenth of a second is 66,666.67 microseconds; rounded up, no step falls short of
        // the next frame, and after 30 steps the surplus is only 10 microseconds. At the file's
        // own rate the same two seconds would give 20 frames, not 30.
        Pass(66'667);
    }
    EXPECT_EQ(MCIWndGetMode(player->MediaWindow()), MCI_MODE_PLAY);
    EXPECT_TRUE(boxes.empty());

    // Sized by its border, it fits itself to the media window again.
    player->SetWindowPos(nullptr, 0, 0, 400, 300, SWP_NOMOVE | SWP_NOZORDER);
    Drain();
    EXPECT_TRUE(FitsMediaWindow(*player));
}

// The media window's messages, kept while it lives.
std::vector<UINT>* mediaLog = nullptr;
// The procedure that LogMedia replaced, as SetWindowLongPtr returned it. It is at namespace scope
// because a window procedure gets no pointer from the test.
WNDPROC mediaProc = nullptr;

LRESULT LogMedia(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Only the closing messages are kept, but every message is passed on, since the window could
    // not close without its own procedure.
    if (msg == MCI_CLOSE || msg == WM_CLOSE || msg == WM_DESTROY)
        mediaLog->push_back(msg);
    return CallWindowProc(mediaProc, window, msg, wParam, lParam);
}

TEST_F(PlayerTest, ClosingThePlayerClosesTheMovieFirstAndTheParentTakesTheMediaWindowAlong)
{
    std::vector<UINT> messages;
    mediaLog = &messages;
    TPavi* player = PlayMovieFile(parent, movie.c_str());
    // The handle is taken now because it is still needed after WM_CLOSE, when the player is no
    // longer asked for it.
    HWND media = player->MediaWindow();
    mediaProc = reinterpret_cast<WNDPROC>(SetWindowLongPtr(media, GWLP_WNDPROC, LONG_PTR(&LogMedia)));
    SendMessage(player->GetHandle(), WM_CLOSE, 0, 0);
    Drain();
    EXPECT_FALSE(IsWindow(media));
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.front(), UINT(MCI_CLOSE));

    // Destroying the main window closes a playing player's media window.
    messages.clear();
    player = PlayMovieFile(parent, movie.c_str());
    media = player->MediaWindow();
    mediaProc = reinterpret_cast<WNDPROC>(SetWindowLongPtr(media, GWLP_WNDPROC, LONG_PTR(&LogMedia)));
    DestroyWindow(parent->GetHandle());
    Drain();
    EXPECT_FALSE(IsWindow(media));
    EXPECT_EQ(messages, (std::vector<UINT>{MCI_CLOSE, WM_CLOSE, WM_DESTROY}));
    // The log is a local of this test, so the pointer to it is dropped before it goes.
    mediaLog = nullptr;
}

TEST_F(PlayerTest, AMovieThatCannotOpenOrAnOldVideoForWindowsLeavesThePlayerHidden)
{
    const std::string notAMovie = dir / "text.avi";
    std::ofstream(notAMovie) << "not a movie";
    const struct {
        std::string file;
        DWORD version;
        std::string shown;
        UINT icon;
    } cases[] = {
        {dir / "missing.avi", 0, "Kalmo|Unable to open Movie", MB_ICONWARNING},
        {notAMovie, 0, "Kalmo|Unable to open Movie", MB_ICONWARNING},
        {movie, 0x01000000, "Aplication error|To Old", MB_ICONERROR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Shown is compared as a whole with one expected box, so a box left from the case before
        // would fail this one.
        boxes.clear();
        plat::test::SetVideoForWindowsVersion(c.version);
        TPavi* player = PlayMovieFile(parent, c.file.c_str());
        Drain();
        EXPECT_FALSE(player->IsWindowVisible());
        EXPECT_FALSE(player->Playing());
        EXPECT_EQ(Shown(), std::vector<std::string>{c.shown});
        EXPECT_EQ(boxes[0].flags & MB_ICONMASK, c.icon);
        plat::test::SetVideoForWindowsVersion(0);
    }
}

TEST_F(PlayerTest, PlayAnimationPlaysTheChosenMovieInANewPlayerEachTime)
{
    // While this is empty the dialog answers IDCANCEL. The lambda holds it by reference, so
    // assigning the movie later changes the answer for the next two calls.
    std::string answer;
    plat::test::SetFileDialogAnswerer([&](const plat::FileDialogRequest& request, std::vector<std::string>& chosen) {
        EXPECT_FALSE(request.save);
        EXPECT_EQ(request.filters.size(), 1u);
        if (answer.empty())
            return IDCANCEL;
        chosen = {answer};
        return IDOK;
    });
    EXPECT_EQ(PlayAnimation(parent), nullptr);
    answer = movie;
    TPavi* first = PlayAnimation(parent);
    TPavi* second = PlayAnimation(parent);
    // The answerer refers to a local, so it is taken out before the ASSERT below can leave the
    // test.
    plat::test::SetFileDialogAnswerer({});
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_TRUE(first->Playing());
    EXPECT_TRUE(second->Playing());
}

}  // namespace

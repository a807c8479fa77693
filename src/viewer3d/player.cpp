// The movie player: the window hides until a movie opens, then fits itself
// around the media window and passes it the palette and activation news.
#include "viewer3d/player.h"

#include "platform/gdi/gdi.h"
#include "platform/media/avi.h"
#include "platform/media/mciwnd.h"
#include "platform/user/app.h"
#include "platform/user/geometry.h"
#include "platform/user/msgbox.h"
#include "ui/file_chooser.h"
#include "viewer3d/movie.h"

namespace {

constexpr DWORD kLastTooOldVersion = 0x109FFFF;  // before 1.10
constexpr DWORD kMediaStyle = WS_CHILD | WS_VISIBLE | MCIWNDF_NOOPEN | MCIWNDF_NOERRORDLG | MCIWNDF_NOTIFYSIZE |
                              MCIWNDF_NOTIFYANSI | MCIWNDF_SHOWALL;  // 0x5000C4F0
constexpr int kNormalSpeed = 1000;

}  // namespace

DEFINE_RESPONSE_TABLE1(TPavi, TWindow)
    EV_WM_SIZE,
    EV_WM_CLOSE,
    EV_WM_DESTROY,
END_RESPONSE_TABLE;

TPavi::TPavi(TWindow* parent)
    : TWindow(parent)
{
    // Position and size are only a start: the window is hidden during setup, and FitToMediaWindow
    // later replaces the size.
    Attr.Style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX;
    Attr.X = 50;
    Attr.Y = 50;
    Attr.W = 50;
    Attr.H = 0;
}

void TPavi::SetupWindow()
{
    TWindow::SetupWindow();
    ShowWindow(SW_HIDE);
}

void TPavi::OpenMovie(const char* fileName)
{
    if (VideoForWindowsVersion() <= kLastTooOldVersion) {
        MessageBeep(MB_ICONHAND);
        MessageBox(Handle, "To Old", "Aplication error", MB_OK | MB_ICONERROR);
        return;
    }
    SetCaption("Animation");
    ShowWindow(SW_HIDE);
    // Created without a movie, which is opened in a separate step; with the media window's own
    // error dialog switched off, a failure is told only by the message below.
    mediaWindow = MCIWndCreate(Handle, GetModule() ? HINSTANCE(*GetModule()) : nullptr, kMediaStyle, nullptr);
    if (!mediaWindow || MCIWndOpen(mediaWindow, fileName, 0) != 0) {
        const TApplication* application = GetApplication();
        MessageBox(Handle, "Unable to open Movie", application ? application->GetName() : "",
                   MB_OK | MB_ICONWARNING);
        // playing is still 0 here, so EvSize and EvClose do not touch the media window, while
        // EvDestroy still destroys it if it was made.
        return;
    }
    MCIWndSetRepeat(mediaWindow, TRUE);
    // 1000 is normal speed, so 1000 * 3 / 2 = 1500 plays half as fast again: a movie of 10 frames
    // per second runs at 15.
    MCIWndSetSpeed(mediaWindow, kNormalSpeed * 3 / 2);
    ::SetWindowPos(mediaWindow, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(SW_SHOW);
    ::ShowWindow(mediaWindow, SW_SHOW);
    // From here on EvSize refits the frame and EvClose closes the movie.
    playing = 1;
    MCIWndPlay(mediaWindow);
}

void TPavi::FitToMediaWindow()
{
    // Used when there is no live media window: a fixed width and a height of little more than the
    // window's own borders and bars.
    int width = 180;
    int height = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYMENU) + 2 * GetSystemMetrics(SM_CYFRAME);
    if (mediaWindow && ::IsWindow(mediaWindow)) {
        RECT r{};
        ::GetWindowRect(mediaWindow, &r);
        AdjustWindowRect(&r, GetStyle(), TRUE);
        r.bottom -= GetSystemMetrics(SM_CYCAPTION);
        // Only differences of the rectangle are used, so its place on the screen does not matter,
        // and the window stays where it is.
        width = r.right - r.left;
        height = r.bottom - r.top;
    }
    SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
}

LRESULT TPavi::DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_ACTIVATE:
    case WM_QUERYNEWPALETTE:
    case WM_PALETTECHANGED:
        // Windows sends these messages to top-level windows, so the media child learns of them
        // only if they are passed on; its answer is returned as the window's own.
        if (mediaWindow && ::IsWindow(mediaWindow))
            return ::SendMessage(mediaWindow, msg, wParam, lParam);
        break;
    // Sent by the media window when its size changes, as on opening a movie; this works before
    // playing is set.
    case MCIWNDM_NOTIFYSIZE:
        FitToMediaWindow();
        break;
    default:
        break;
    }
    return TWindow::DefWindowProc(msg, wParam, lParam);
}

void TPavi::EvSize(UINT sizeType, const TSize& size)
{
    TWindow::EvSize(sizeType, size);
    // Undoes a resize by the user, as the frame goes back to the movie's size. The size message
    // this causes finds the size already right, so the calls end there.
    if (playing)
        FitToMediaWindow();
}

void TPavi::EvClose()
{
    if (playing) {
        MCIWndClose(mediaWindow);
        // Cleared so that EvDestroy, which may follow, does not close the movie again.
        playing = 0;
    }
    TWindow::EvClose();
}

void TPavi::EvDestroy()
{
    // The child may already be gone, so the handle is checked before use. The media window is
    // closed and destroyed before the base class handles the message, and the cleared fields stop
    // later messages from using it.
    if (mediaWindow && ::IsWindow(mediaWindow)) {
        if (playing)
            MCIWndClose(mediaWindow);
        MCIWndDestroy(mediaWindow);
    }
    mediaWindow = nullptr;
    playing = 0;
    TWindow::EvDestroy();
}

TPavi* PlayMovieFile(TWindow* parent, const char* fileName)
{
    auto* player = new TPavi(parent);
    // The window must exist before OpenMovie, which uses its handle as the parent of the media
    // window.
    player->Create();
    player->OpenMovie(fileName);
    return player;
}

TPavi* PlayAnimation(TWindow* parent)
{
    TFileName chooser(parent, MovieFilter, 0);
    chooser.SetDefaultExt("avi");
    const STRING path = chooser.Execute();
    // A cancelled chooser gives an empty path; then no player is made and the result is null.
    return path.empty() ? nullptr : PlayMovieFile(parent, path.c_str());
}

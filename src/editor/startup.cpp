/*
 * Takes the program from its command line to the running message loop. OwlMain prepares the
 * folders, EditorMain takes the working folder's lock and runs TMainApp, whose constructor shows
 * the splash screen before the main window is made. The 3D palette is made and deleted through
 * service slots, so those must be filled before the application object is constructed.
 */
#include "editor/startup.h"

#include <cstdio>
#include <string>

#include "core/files.h"
#include "core/folders.h"
#include "core/msgqueue.h"
#include "editor/optical_editor.h"
#include "editor/services.h"
#include "platform/gdi/dib.h"
#include "platform/gdi/gdi.h"
#include "platform/user/paint.h"

namespace {

// The splash window: a pop-up that shows its bitmap.
class TSplashWindow : public TWindow {
public:
    // The bitmap is held by reference and must outlive the window.
    TSplashWindow(TBitmap& bitmap, int width, int height) : TWindow(nullptr, ""), bitmap(bitmap)
    {
        Attr.Style = WS_POPUP | WS_VISIBLE;
        Attr.X = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
        Attr.Y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
        Attr.W = width;
        Attr.H = height;
    }
    void Paint(TDC& dc, bool, TRect&) override
    {
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(dc, 0, 0, Attr.W, Attr.H, memory, 0, 0, SRCCOPY);
        // The old object goes back first, since a bitmap should not be selected in a context when
        // that is deleted.
        SelectObject(memory, old);
        DeleteDC(memory);
    }

private:
    TBitmap& bitmap;
};

// Keeps the working folder's lock for the run, also when it ends by an
// exception.
struct WorkingDirectoryLock {
    WorkingDirectoryLock() { WorkingDirectoryIsOurs = LockWorkingDirectory(); }
    ~WorkingDirectoryLock() { ReleaseWorkingDirectory(); }
};

// Tests by opening for reading, so a file that cannot be read counts as absent.
bool FileExists(const STRING& path)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file)
        std::fclose(file);
    return file != nullptr;
}

}  // namespace

STRING JoinCommandLine(int argc, char** argv)
{
    std::string joined;
    for (int i = 1; i < argc; ++i)
        joined += argv[i];
    const std::size_t exe = joined.find(".exe");
    if (exe == std::string::npos)
        return joined;
    // Skips ".exe" and one separator: in "edit.exe lens.dat" the match is at 4 and the name starts
    // at 9. The size test keeps substr from throwing when the text ends in ".exe".
    return exe + 5 < joined.size() ? STRING(joined.substr(exe + 5)) : STRING();
}

int OwlMain(int argc, char** argv)
{
    if (!InitProgramFolders())
        return 1;
    return EditorMain(argc, argv);
}

int EditorMain(int argc, char** argv)
{
    // Declared before the application, so the lock is released only after the application is
    // destroyed.
    WorkingDirectoryLock lock;
    TMainApp app(JoinCommandLine(argc, argv));
    return app.Run();
}

void ShowSplashScreen()
{
    const bool fast = FileExists(FindFileNoCase(ProgramDirectory, "fast_open.ini"));
    TDib dib(FindFileNoCase(ProgramDirectory, "pic.1").c_str());
    TBitmap bitmap(dib);
    TSplashWindow window(bitmap, dib.Width(), dib.Height());
    window.Create();
    window.UpdateWindow();
    // The message loop is not running yet, so the picture is painted and flushed explicitly.
    plat::FlushToScreen(window.GetHandle());
    if (!fast) {
        for (double seconds : {1.0, 1.0, 2.0}) {
            WaitSeconds(seconds);
            plat::FlushToScreen(window.GetHandle());
        }
    }
    window.Destroy();
}

TMainApp::TMainApp(const STRING& fileName) : TApplication(""), fileName(fileName)
{
    ShowSplashScreen();
    // Calling an empty std::function throws, hence the test here and in the destructor.
    if (Services().CreateElementPalette)
        Services().CreateElementPalette();
}

TMainApp::~TMainApp()
{
    if (Services().DeleteElementPalette)
        Services().DeleteElementPalette();
}

void TMainApp::InitMainWindow() { SetMainWindow(new TOpticalEditor(nullptr, fileName)); }

TAboutDlg::TAboutDlg(TWindow* parent) : TColorDlg(parent, "AboutDlg") {}

void TAboutDlg::SetupWindow() { TColorDlg::SetupWindow(); }

#pragma once
// The program's start: the entry OwlMain, the editor's run EditorMain, the
// application object TMainApp with the splash screen, and the about box.

#include "core/str.h"
#include "platform/user/app.h"
#include "ui/color_dialog.h"

// The file name of a command line: arguments 1..count - 1 joined with
// nothing between them; when the text holds ".exe", only what begins five
// characters after the first ".exe" (empty when nothing follows).
STRING JoinCommandLine(int argc, char** argv);

// The program folders, then EditorMain; 1 when no working folder could be
// made.
int OwlMain(int argc, char** argv);
// The editor's run with the folders set: the working folder's lock, the
// application with the command line's file, its message loop. Returns the
// loop's result.
int EditorMain(int argc, char** argv);

// Shows ProgramDirectory's "pic.1" centred on the screen for 1.0 + 1.0 +
// 2.0 s (no wait when "fast_open.ini" lies beside it) and removes it. An
// unreadable picture throws TXGdi "GDI file read failure".
void ShowSplashScreen();

class TMainApp : public TApplication {
public:
    // Shows the splash screen and makes the 3D views' palette.
    explicit TMainApp(const STRING& fileName);
    ~TMainApp() override;
    void InitMainWindow() override;

private:
    STRING fileName;
};

// Help > About: the dialog "AboutDlg", in the colours of TColorDlg.
class TAboutDlg : public TColorDlg {
public:
    explicit TAboutDlg(TWindow* parent);
    void SetupWindow() override;
};

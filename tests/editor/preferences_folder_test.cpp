// The settings folder: its pages filled from the options, Help per page,
// Cancel and OK, a changed undo depth, fonts and colours.
#include "editor/editor_settings.h"
#include "editor/preferences_folder.h"
#include "editor_fixture.h"
#include "platform/controls/button.h"
#include "platform/controls/dialog.h"
#include "support/golden.h"

namespace {

using namespace edtest;

// Runs the test's steps once the folder is up; the last one ends it.
class TScriptedFolder : public TPreferencesFolder {
 public:
  // The steps are moved into act_ and don't run here, since no window or control exists until
  // SetupWindow.
  TScriptedFolder(TWindow* parent, TSystemImage& document, std::function<void(TScriptedFolder&)> act)
      : TPreferencesFolder(parent, document), act_(std::move(act)) {}
  // The base call comes first because the steps read and set controls on pages that it creates.
  // The steps run inside the folder's own setup, so a button pressed there has to be posted, not
  // sent.
  void SetupWindow() override {
    TPreferencesFolder::SetupWindow();
    act_(*this);
  }
  // Runs once the folder shows: posted by a step as WM_APP.
  std::function<void(TScriptedFolder&)> later;
  // WM_APP is taken only while later is set; otherwise it goes to the base like any other message.
  LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
    if (msg == WM_APP && later) {
      later(*this);
      return 0;
    }
    return TPreferencesFolder::WindowProc(msg, wp, lp);
  }

 private:
  std::function<void(TScriptedFolder&)> act_;
};

class PreferencesFolder : public EditorTest {
 protected:
  // Needs an open editor. The folder is modal and local: Execute returns the id of the button that
  // closed it, and by then the steps are done, so they may capture the test's locals by reference.
  int Run(std::function<void(TScriptedFolder&)> act) {
    TScriptedFolder folder(editor, editor->Document, std::move(act));
    return folder.Execute();
  }
  // Posting leaves the command in the queue until the steps have returned. The folder therefore
  // closes from its message loop and not in the middle of SetupWindow.
  static void Press(TWindow& dialog, int id) { PostMessage(dialog.GetHandle(), WM_COMMAND, WPARAM(id), 0); }
  // Reads the label of the undo command from the main window's menu. The zeroed buffer gives an
  // empty string if the item is not found.
  std::string UndoText() {
    char text[80] = {};
    GetMenuString(GetMenu(editor->GetHandle()), 10035, text, sizeof text, MF_BYCOMMAND);
    return text;
  }
};

TEST_F(PreferencesFolder, OpensOnShowWithTheOptionsAndCancelKeepsThem) {
  TOpticalEditor& e = OpenEditor();
  e.Document.Options.GridAxes = 1;
  e.Document.Options.FillComponent = 0;
  e.Document.Options.NStepUndoMax = 10;
  bool shown = false;
  EXPECT_EQ(Run([&](TScriptedFolder& f) {
              shown = f.GetCurrentPage() == f.GetShowPage();
              HWND show = f.GetShowPage()->GetHandle();
              EXPECT_EQ(IsDlgButtonChecked(show, 10355), BST_CHECKED);
              EXPECT_EQ(IsDlgButtonChecked(show, 10335), UINT(BST_UNCHECKED));
              // Both pages are changed away from the options, the box from 1 to 0 and the depth
              // from 10 to 3, so a Cancel that copied either page would show in the checks below.
              CheckDlgButton(show, 10355, BST_UNCHECKED);
              SetDlgItemText(f.GetSavePage()->GetHandle(), 10400, "3");
              Press(f, IDCANCEL);
            }),
            IDCANCEL);
  EXPECT_TRUE(shown);
  EXPECT_EQ(e.Document.Options.GridAxes, 1);
  EXPECT_EQ(e.Document.Options.NStepUndoMax, 10);
  ASSERT_TRUE(ExitEditor());
}

// The show-pupils box shows the document's flag and OK writes it back there.
TEST_F(PreferencesFolder, ShowPupilsIsTheDocumentsFlag) {
  TOpticalEditor& e = OpenEditor();
  // Both start values are tried, so a box stuck in one state fails. With 1 the box opens checked,
  // is cleared, and OK must leave 1 - 1 = 0; with 0 it must leave 1.
  for (int on : {1, 0}) {
    e.Document.Info.ShowPupils = on;
    Run([&](TScriptedFolder& f) {
      HWND show = f.GetShowPage()->GetHandle();
      EXPECT_EQ(IsDlgButtonChecked(show, 10216), UINT(on ? BST_CHECKED : BST_UNCHECKED));
      CheckDlgButton(show, 10216, on ? BST_UNCHECKED : BST_CHECKED);
      Press(f, IDOK);
    });
    EXPECT_EQ(e.Document.Info.ShowPupils, 1 - on);
  }
  ASSERT_TRUE(ExitEditor());
}

TEST_F(PreferencesFolder, HelpOpensTheContextOfThePageShown) {
  OpenEditor();
  std::vector<std::string> urls;
  // The answerer holds a reference to urls, so it is replaced by an empty one before urls goes out
  // of scope.
  plat::test::SetHelpAnswerer([&](const std::string& url) { urls.push_back(url); });
  Run([&](TScriptedFolder& f) {
    f.CmHelp();
    ASSERT_EQ(f.SelectPage(1), 1);
    f.CmHelp();
    Press(f, IDCANCEL);
  });
  plat::test::SetHelpAnswerer({});
  ASSERT_EQ(urls.size(), 2u);
  EXPECT_NE(urls[0].find("/help/kalmo/1300.html"), std::string::npos) << urls[0];
  EXPECT_NE(urls[1].find("/help/kalmo/1400.html"), std::string::npos) << urls[1];
  ASSERT_TRUE(ExitEditor());
}

TEST_F(PreferencesFolder, OkWithANewDepthRestartsTheRing) {
  TOpticalEditor& e = OpenEditor();
  // Two files named like undo steps and one foreign file: the restart must delete the first two
  // and leave notes.txt.
  WriteText(working.File("Undo1.os"), "x");
  WriteText(working.File("Undo2.os"), "x");
  WriteText(working.File("notes.txt"), "kept");
  EXPECT_EQ(Run([&](TScriptedFolder& f) {
              CheckDlgButton(f.GetShowPage()->GetHandle(), 10355, BST_UNCHECKED);
              SetDlgItemText(f.GetSavePage()->GetHandle(), 10400, "5");
              Press(f, IDOK);
            }),
            IDOK);
  EXPECT_EQ(e.Document.Options.GridAxes, 0);
  EXPECT_EQ(e.Document.Options.NStepUndoMax, 5);
  EXPECT_EQ(WorkingFiles(), std::vector<std::string>{"notes.txt"});
  e.UpdateUndoMenu();
  EXPECT_EQ(UndoText(), "Can't Undo");

  // A typed negative depth is taken as 0.
  Run([&](TScriptedFolder& f) {
    // The same page field as above, now with a value below the range; the stored depth must be 0,
    // not -3.
    SetDlgItemText(f.GetSavePage()->GetHandle(), 10400, "-3");
    Press(f, IDOK);
  });
  EXPECT_EQ(e.Document.Options.NStepUndoMax, 0);
  ASSERT_TRUE(ExitEditor());
}

TEST_F(PreferencesFolder, PagesTakeTheDialogFontAndTheColours) {
  OpenEditor();
  Run([&](TScriptedFolder& f) {
    const HGDIOBJ font = GetStockObject(ANSI_VAR_FONT);
    // Walks the direct children of each page and compares font handles, so every control must hold
    // the very stock font and not just one that looks alike.
    for (TBookMarkDlg* page : {static_cast<TBookMarkDlg*>(f.GetShowPage()), static_cast<TBookMarkDlg*>(f.GetSavePage())})
      for (HWND c = GetWindow(page->GetHandle(), GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        EXPECT_EQ(HGDIOBJ(SendMessage(c, WM_GETFONT, 0, 0)), font) << GetDlgCtrlID(c);
    Press(f, IDCANCEL);
  });
  // The colour comes back through the last argument. The 7 is a marker: an id without a colour of
  // its own must leave it untouched.
  COLORREF edit = 0, heading = 0, other = 7;
  PreferenceColors(10400, 1, edit);
  PreferenceColors(10000, 6, heading);
  PreferenceColors(-1, 6, other);
  EXPECT_EQ(edit, RGB(0, 0, 127));
  EXPECT_EQ(heading, RGB(128, 0, 0));
  EXPECT_EQ(other, 7u);
  ASSERT_TRUE(ExitEditor());
}

TEST_F(PreferencesFolder, LooksAsDesignedOnItsShowPage) {
  OpenEditor();
  golden::Image picture;
  Run([&](TScriptedFolder& folder) {
    // The steps run before the folder is on the screen, so the grab is put off to a posted
    // message. Setting later after the post is in time, because the message is handled only once
    // the steps have returned.
    PostMessage(folder.GetHandle(), WM_APP, 0, 0);
    folder.later = [&](TScriptedFolder& f) {
    Drain();
    RECT r;
    // Screen coordinates, as the grab reads from the screen and not from the window.
    GetWindowRect(f.GetHandle(), &r);
    picture = golden::FromScreen(r);
    Press(f, IDCANCEL);
    };
  });
  EXPECT_GOLDEN(picture, "settings_folder");
  ASSERT_TRUE(ExitEditor());
}

}  // namespace

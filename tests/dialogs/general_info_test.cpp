// The general information: its rules without a window, the values it shows,
// and its one window opened and closed through the editor and the table
// editor.
#include "dialogs/general_info.h"
#include "editor/view_commands.h"
#include "platform/user/menu.h"
#include "psf/psf_engine.h"
#include "table_editor_fixture.h"

namespace {

using namespace dlgtest;

// Checks the general information first through two functions called on hand-filled records, then
// through the real window. The fixture sends the commands that a user's clicks would send to the
// editor, the table editor's page and the dialog, and drains the message queue before it looks at
// the outcome. The global GeneralInfoDialog is the state they share: it is set while the window is
// open and null after it closes, and the check mark of the editor's menu has to agree with it.
TEST(GeneralInfo, StopsPastTheLastValidOneAreDropped)
{
    // With the limit 3 passed below, stop 3 is kept when ImageFinite is 0 but dropped when it is
    // 1, where 2 is still kept. Dropping a stop clears its diameter too, and a diameter without a
    // stop, the last case, is cleared as well.
    struct Case {
        int imageFinite, naper;
        double dentr;
        int naperAfter;
        double dentrAfter;
    } cases[] = {
        {0, 3, 10, 3, 10}, {0, 4, 10, 0, 0}, {1, 3, 10, 0, 0}, {1, 2, 10, 2, 10}, {0, 0, 10, 0, 0},
    };
    for (const Case& c : cases) {
        TOpticalSystemInformation info;
        info.ImageFinite = c.imageFinite;
        info.Naper = c.naper;
        info.Dentr = c.dentr;
        dialogs::ClampApertureStop(info, 3);
        EXPECT_EQ(info.Naper, c.naperAfter) << c.imageFinite << " " << c.naper;
        EXPECT_EQ(info.Dentr, c.dentrAfter) << c.imageFinite << " " << c.naper;
    }
}

TEST(GeneralInfo, FocalLengthsOfAfocalSystemsAreInfinite)
{
    TOpticalSystemInformation info;
    info.FocalLength = 100;
    info.ImageFinite = 1;
    // The text shows the second argument, not info.FocalLength, which only decides between a
    // number and "Infinite". The trailing blanks belong to the expected text.
    EXPECT_EQ(dialogs::FocalLengthText(info, 95.25), "95.250         ");
    info.ImageFinite = 0;
    EXPECT_EQ(dialogs::FocalLengthText(info, 95.25), "Infinite");
    info.ImageFinite = 1;
    info.FocalLength = 0;
    EXPECT_EQ(dialogs::FocalLengthText(info, 95.25), "Infinite");
}

class GeneralInfoDialogTest : public TableEditorTest {
protected:
    void SetUp() override
    {
        TableEditorTest::SetUp();
        psf::InstallPsfEngine();
    }
    bool Checked() const
    {
        // MF_BYCOMMAND finds the item by its id in whichever submenu it stands.
        return (GetMenuState(GetMenu(editor->GetHandle()), 10170, MF_BYCOMMAND) & MF_CHECKED) != 0;
    }
    void Command(UINT id)
    {
        editor->SendMessage(WM_COMMAND, id, 0);
        Drain();
    }
    std::string Text(int id)
    {
        char text[64] = {};
        // The dialog has to be open here, and a text longer than 63 characters is cut.
        GetDlgItemText(GeneralInfoDialog->GetHandle(), id, text, sizeof text);
        return text;
    }
    void PressIn(int id)
    {
        // The handle is taken before the click, since the click may close the dialog and clear the
        // global.
        HWND dialog = GeneralInfoDialog->GetHandle();
        SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(dialog, id)));
        Drain();
    }
    // The surfaces page's "General".
    void General()
    {
        Page().SendMessage(WM_COMMAND, MAKEWPARAM(10214, BN_CLICKED), LPARAM(Page().GetDlgItem(10214)));
        Drain();
    }
    // A paraboloid mirror imaging an axial object at infinity into its
    // focus, or a plane `defocus` mm away from it.
    TSystemImage& Paraboloid(double defocus)
    {
        // The mirror stands at x = 50 with R = -200, so its focus lies 100 mm in front of it, at
        // 50 - 100 = -50. A defocus of 0.5 puts the image plane at -49.5.
        TSystemImage& doc = Build({{0, 0, "1.", 20}, {50, -200, "refl", 20}, {-50 + defocus, 0, "1.", 20}});
        TSurface& mirror = *doc.Surfaces.data[1];
        const double coefficients[] = {-200, 1};  // R and e2 of a paraboloid
        mirror.SetShape(2, coefficients, 2);
        mirror.SetRadius(-200);
        doc.Info.ImageFinite = 0;
        // Prepare comes last, so that it works with the new shape and the changed ImageFinite.
        doc.Prepare();
        return doc;
    }
};

TEST_F(GeneralInfoDialogTest, TheMenuCommandTogglesOneWindow)
{
    Singlet();
    Command(10170);
    TPropertiesGeneralInfoDlg* first = GeneralInfoDialog;
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(Checked());
    // The window has no parent, so it is not a child of the editor.
    EXPECT_EQ(GetParent(first->GetHandle()), nullptr);
    Command(10170);
    EXPECT_EQ(GeneralInfoDialog, nullptr);
    EXPECT_FALSE(Checked());
    // Close, Ok and the close box each end it; the program forgets it.
    for (int how : {2, 1, 0}) {
        // This second command opens the window too, and the check mark on 10170 follows it.
        Command(10172);
        ASSERT_NE(GeneralInfoDialog, nullptr) << how;
        EXPECT_TRUE(Checked());
        if (how)
            PressIn(how);
        else
            SendMessage(GeneralInfoDialog->GetHandle(), WM_CLOSE, 0, 0);
        Drain();
        EXPECT_EQ(GeneralInfoDialog, nullptr) << how;
        EXPECT_FALSE(Checked()) << how;
    }
}

TEST_F(GeneralInfoDialogTest, TheEditorsEndClosesIt)
{
    Singlet();
    Command(10170);
    ASSERT_NE(GeneralInfoDialog, nullptr);
    // The answer is stored first, because the question can come up while ExitEditor is still
    // running.
    answers["Save Optical System?"] = IDNO;
    ASSERT_TRUE(ExitEditor());
    EXPECT_EQ(GeneralInfoDialog, nullptr);
}

TEST_F(GeneralInfoDialogTest, FromTheTableEditorItStandsBesideItAndFollowsItsApply)
{
    TSystemImage& doc = Singlet();
    TSystemPropertiesFolder& f = Open();
    General();
    ASSERT_NE(GeneralInfoDialog, nullptr);
    TPropertiesGeneralInfoDlg* dialog = GeneralInfoDialog;
    const TRect folder = f.GetWindowRect(), self = dialog->GetWindowRect();
    EXPECT_EQ(self.left, folder.left + 80);
    EXPECT_EQ(self.top, folder.top + 80);
    EXPECT_TRUE(Checked());
    General();
    // The page's button keeps an open window, where the menu command would close it.
    EXPECT_EQ(GeneralInfoDialog, dialog);  // the one window again
    // The temperature goes straight into the document, past the dialog, so the open window shows
    // it only once the table editor's button has refreshed it.
    doc.Info.Temperature = 30;
    Press(10205);
    EXPECT_EQ(Text(10004), " 30.0");
    PressIn(10360);
    ASSERT_FALSE(helpPages.empty());
    EXPECT_NE(helpPages.back().find("/300.html"), std::string::npos) << helpPages.back();
    // The menu command closes the window even though the table editor opened it.
    Command(10170);
    EXPECT_EQ(GeneralInfoDialog, nullptr);
}

TEST_F(GeneralInfoDialogTest, TemperatureReachesThePreparation)
{
    TSystemImage& doc = Singlet();
    Command(10170);
    // Copied before the edit, because the same field is compared afterwards.
    const double index = doc.Surfaces.data[0]->General.IndexBehind;
    SetDlgItemText(GeneralInfoDialog->GetHandle(), 10004, "60");
    SetDlgItemText(GeneralInfoDialog->GetHandle(), 10005, "700");
    PressIn(10205);
    EXPECT_EQ(doc.Info.Temperature, 60);
    EXPECT_EQ(doc.Info.Pressure, 700);
    // A changed index shows that the system was prepared with the new temperature and pressure,
    // beyond storing the two numbers.
    EXPECT_NE(doc.Surfaces.data[0]->General.IndexBehind, index);
    EXPECT_EQ(Text(10004), " 60.0");
    EXPECT_EQ(Text(10005), "700.0");
}

TEST_F(GeneralInfoDialogTest, StrehlRatioOfAFocusedParaboloid)
{
    Paraboloid(0);
    Command(10170);
    const double focused = std::stod(Text(1001));
    EXPECT_GE(focused, 0.990);
    EXPECT_EQ(Text(10345).substr(0, 8), "Infinite");  // object and image at infinity
    // This closes the window, so that the next command opens it anew on the defocused system.
    Command(10170);
    Paraboloid(0.5);
    Command(10170);
    EXPECT_LT(std::stod(Text(1001)), focused);
}

TEST_F(GeneralInfoDialogTest, LooksAsDesigned)
{
    Singlet();
    Command(10170);
    ASSERT_NE(GeneralInfoDialog, nullptr);
    golden::TextBoxes text;
    GeneralInfoDialog->Invalidate(true);
    // The repaint has to be finished before the picture is taken from the screen.
    Drain();
    RECT r;
    GetWindowRect(GeneralInfoDialog->GetHandle(), &r);
    EXPECT_GOLDEN(golden::FromScreen(r), "general-info", text);
}

}  // namespace

// The command table, the command flags and the menu they grey, the Undo and
// Redo texts, the hints, help and the about box.
#include "editor/startup.h"
#include "editor_fixture.h"
#include "platform/user/input.h"

namespace edtest {
namespace {

// Drives the editor through its command ids and checks the three places where a command shows: its
// flag, its menu item and the effect of its handler. Each test starts with the triplet loaded. A
// posted id travels through the message queue and is handled in Drain, while flags and the Undo
// and Redo texts are brought up to date by UpdateUndoMenu, so tests call it after changing the
// document and before reading them. Global folder pointers and the element clipboard outlive a
// test's locals, so the fixture resets them at the end.
class Commands : public EditorTest {
protected:
    // The boxes are cleared and the beeps counted only after the load and its queued messages are
    // done, so tests see just what their own commands cause.
    void SetUp() override
    {
        EditorTest::SetUp();
        OpenEditor();
        ASSERT_EQ(editor->LoadSystem(SamplePath("cooke-triplet.os"), 0, 1), 1);
        Drain();
        boxes.clear();
        beepsBefore = plat::BeepLog().size();
    }
    // Tests point these globals at a local int. They are cleared before the base class's TearDown,
    // so that it does not meet an address whose variable is gone.
    void TearDown() override
    {
        PsfFolder = nullptr;
        TestObjectFolder = nullptr;
        TableEditorFolder = nullptr;
        delete ElementClipboard;
        ElementClipboard = nullptr;
        EditorTest::TearDown();
    }
    // Dereferences the result unchecked, so pass only ids that have a flag.
    int Flag(UINT id) { return *editor->CommandFlag(id); }
    std::string MenuText(UINT id) { return plat::GetMenuText(GetMenu(editor->GetHandle()), id, MF_BYCOMMAND); }
    void Post(UINT id)
    {
        editor->PostMessage(WM_COMMAND, id);
        Drain();
    }
};

using UndoMenu = Commands;

TEST_F(UndoMenu, AfterALoadBothAreGreyAndAStepNamesItsLabel)
{
    TOpticalEditor& e = *editor;
    e.UpdateUndoMenu();
    EXPECT_EQ(MenuText(10035), "Can't Undo");
    EXPECT_EQ(MenuText(10025), "Can't Redo");
    EXPECT_EQ(Flag(10035), 0);
    EXPECT_EQ(Flag(10025), 0);

    ASSERT_TRUE(e.Document.SaveUndoStep("Move select element"));
    e.UpdateUndoMenu();
    EXPECT_EQ(MenuText(10035), "Undo Move select element (ctrl-Z)");
    EXPECT_EQ(Flag(10035), 1);
    // Stepping back moves the label from Undo to Redo. The state before the saved step is the
    // oldest one, so Undo turns grey again.
    e.Document.UndoStep(-1);
    e.UpdateUndoMenu();
    EXPECT_EQ(MenuText(10025), "Redo Move select element (ctrl-Y)");
    EXPECT_EQ(Flag(10025), 1);
    EXPECT_EQ(Flag(10035), 0);
}

TEST_F(UndoMenu, UndoStopsAtTheOldestStepTheRingKeeps)
{
    TOpticalEditor& e = *editor;
    e.Document.Options.NStepUndoMax = 10;
    e.DeleteTempFiles();
    ASSERT_TRUE(e.Document.SaveUndoStep(""));
    // With the one above, 13 states are saved into a ring of 10. The newest is the current state,
    // which leaves 9 older ones to go back to. The bound of 20 in the loop below ends the test if
    // Undo never turns grey.
    for (int i = 0; i < 12; ++i)
        ASSERT_TRUE(e.Document.SaveUndoStep("step " + std::to_string(i)));
    int undos = 0;
    for (e.UpdateUndoMenu(); Flag(10035) && undos < 20; e.UpdateUndoMenu()) {
        e.Document.UndoStep(-1);
        ++undos;
    }
    EXPECT_EQ(undos, 9);
    EXPECT_EQ(MenuText(10035), "Can't Undo");
}

TEST_F(UndoMenu, AnUndoDepthBelowOneNeverOffersUndoOrRedo)
{
    TOpticalEditor& e = *editor;
    // Saving must still succeed at these depths. A slot found by counter modulo depth has no
    // defined result for 0, so the raw option cannot serve as the divisor.
    for (int depth : {0, -3}) {
        SCOPED_TRACE(depth);
        e.Document.Options.NStepUndoMax = depth;
        e.DeleteTempFiles();
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(e.Document.SaveUndoStep("step"));
        e.UpdateUndoMenu();
        EXPECT_EQ(MenuText(10035), "Can't Undo");
        EXPECT_EQ(MenuText(10025), "Can't Redo");
        EXPECT_EQ(Flag(10035), 0);
        EXPECT_EQ(Flag(10025), 0);
    }
}

TEST_F(UndoMenu, ConfigurationCommandsFollowTheConfigurationShown)
{
    TOpticalEditor& e = *editor;
    e.UpdateUndoMenu();
    for (UINT id : {10102, 10103, 10104, 108})
        EXPECT_EQ(Flag(id), 0) << id;
    EXPECT_EQ(Flag(106), 1);
    e.Document.InsertConfiguration(0);
    e.Document.InsertConfiguration(1);
    ASSERT_EQ(e.Document.ConfigurationCount(), 3);
    // Configuration 2 is the last of three: 10103 is off and 10104 on, and the insertion ids 10120
    // and 10115 are off because they work only in configuration 0.
    ASSERT_TRUE(e.Document.SelectConfiguration(2));
    e.UpdateUndoMenu();
    EXPECT_EQ(Flag(10103), 0);
    EXPECT_EQ(Flag(10104), 1);
    EXPECT_EQ(Flag(108), 1);
    EXPECT_EQ(Flag(10120), 0);
    EXPECT_EQ(Flag(10115), 0);
    // A false return is accepted too, as long as configuration 0 is the current one afterwards.
    ASSERT_TRUE(e.Document.SelectConfiguration(0) || e.Document.CurrentConfiguration == 0);
    e.UpdateUndoMenu();
    EXPECT_EQ(Flag(108), 0);
    EXPECT_EQ(Flag(10103), 1);
    EXPECT_EQ(Flag(10120), 1);
    EXPECT_EQ(Flag(10115), 1);
}

TEST_F(UndoMenu, WindowsPipesSelectionAndClipboardSetTheirFlags)
{
    TOpticalEditor& e = *editor;
    // Only its address is used, as a pointer that is not null. It is no real folder, so nothing
    // may be called through it.
    int fake = 0;
    struct Case {
        const char* what;
        std::function<void()> set, undo;
        std::vector<std::pair<UINT, int>> flags;
    };
    const Case cases[] = {
        {"PSF window open", [&] { PsfFolder = reinterpret_cast<TShowPSFFolder*>(&fake); },
         [] { PsfFolder = nullptr; }, {{10145, 0}, {10130, 1}}},
        {"image synthesis open", [&] { TestObjectFolder = reinterpret_cast<TTestObjectFolder*>(&fake); },
         [] { TestObjectFolder = nullptr; }, {{10130, 0}, {10145, 1}}},
        {"light pipes", [&] { e.Document.Info.EnablePipe = 1; }, [&] { e.Document.Info.EnablePipe = 0; },
         {{10130, 0}, {10145, 0}}},
        {"selection", [&] { e.Document.SelectionActive = 1; }, [&] { e.Document.SelectionActive = 0; },
         {{10020, 1}, {13036, 1}, {13047, 1}, {102, 1}}},
        {"no selection", [] {}, [] {}, {{10020, 0}, {13036, 0}, {13047, 0}, {102, 0}, {13056, 0}}},
        {"clipboard", [&] { RenewElementClipboard().MakeNew(); }, [] {}, {{13056, 1}}},
        {"failed open", [] { SystemLoaded = 0; }, [] { SystemLoaded = 1; },
         {{10030, 0}, {10005, 0}, {10015, 0}, {10010, 0}, {10120, 0}, {10115, 0}, {13151, 0}, {10140, 0},
          {10135, 0}, {10155, 0}, {10130, 0}, {10185, 0}, {10190, 0}, {10160, 0}, {10165, 0}, {10175, 0},
          {10150, 0}, {10170, 0}, {10177, 0}, {10045, 1}, {10050, 1}, {10065, 1}}},
    };
    // Each case undoes its change, except the clipboard, which stays filled until TearDown. The
    // case "no selection" expects 13056 to be off and therefore has to come before it. The checks
    // are EXPECT, not ASSERT, so a failure still reaches undo.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.set();
        e.UpdateUndoMenu();
        for (const auto& [id, flag] : c.flags)
            EXPECT_EQ(Flag(id), flag) << id;
        c.undo();
    }
}

// The insertion commands: each posted id starts its placement (the help
// box), which Esc ends; Paste without a clipboard does nothing.
TEST_F(Commands, TheInsertionIdsReachTheirHandlers)
{
    editor->Canvas->SetFocus();
    Post(13056);
    EXPECT_TRUE(boxes.empty());
    RenewElementClipboard().MakeNew();
    for (UINT id : {13056u, 10120u, 10115u}) {
        SCOPED_TRACE(id);
        boxes.clear();
        // Post is not used here: its Drain would start the placement before Esc is queued. This
        // way the key is already waiting.
        editor->PostMessage(WM_COMMAND, id);
        plat::test::PostInput(WM_KEYDOWN, VK_ESCAPE);
        Drain();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "Help");
        EXPECT_EQ(editor->MessageQueue.Count(), 0);
    }
    const std::size_t beeps = plat::BeepLog().size();
    Post(13152);  // does nothing
    EXPECT_EQ(plat::BeepLog().size(), beeps);
}

TEST_F(Commands, TheBuiltHandlersDoTheirWork)
{
    TOpticalEditor& e = *editor;
    LastTraceWarning = "Chief ray in beam 5 does not pass!";
    Post(10180);
    EXPECT_EQ(e.StatusBar->GetText(), "Chief ray in beam 5 does not pass!");
    // Showing the warning uses it up, so the same command now leaves the status text empty.
    Post(10180);
    EXPECT_EQ(e.StatusBar->GetText(), "");

    e.Document.Xmin = e.Document.Xmax = 0;
    Post(10160);
    EXPECT_LT(e.Document.Xmin, e.Document.Xmax);

    int made = 0, closed = 0, fake = 0;
    // Stand in for the table editor and count the calls. The first 10090 opens it and the second
    // closes it, so each count ends at 1. The check mark belongs to item 10105, not to the id
    // posted.
    Services().CreateTableEditor = [&](TOpticalEditor&) {
        ++made;
        return reinterpret_cast<TSystemPropertiesFolder*>(&fake);
    };
    Services().CloseTableEditor = [&](TSystemPropertiesFolder*) { ++closed; };
    Post(10090);
    EXPECT_EQ(TableEditorFolder, reinterpret_cast<TSystemPropertiesFolder*>(&fake));
    EXPECT_EQ(GetMenuState(GetMenu(e.GetHandle()), 10105, MF_BYCOMMAND) & MF_CHECKED, UINT(MF_CHECKED));
    Post(10090);
    EXPECT_EQ(TableEditorFolder, nullptr);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(closed, 1);

    Post(10075);
    Post(10076);
    ASSERT_EQ(helpPages.size(), 2u);
    EXPECT_NE(helpPages[0].find("/help/kalmo/index.html"), std::string::npos) << helpPages[0];
    EXPECT_NE(helpPages[1].find("/help/examples/3060.html"), std::string::npos) << helpPages[1];

    Post(10045);
    EXPECT_EQ(e.Document.SurfaceCount(), 2);
    EXPECT_EQ(BeepsSinceStart(), 0u);
}

TEST_F(Commands, AboutRunsItsDialogAndOkClosesIt)
{
    TAboutDlg about(editor);
    ASSERT_TRUE(about.Create());
    EXPECT_EQ(about.GetCaption(), std::string("About Kalmo"));
    char text[32] = "";
    GetWindowText(GetDlgItem(about.GetHandle(), IDOK), text, sizeof text);
    EXPECT_STREQ(text, "Ok");
    // A colour dialog answers for its face and every control, where a plain
    // dialog leaves them to the system's colours.
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_NE(about.SendMessage(WM_CTLCOLORDLG, WPARAM(dc), LPARAM(about.GetHandle())), 0);
    for (UINT message : {WM_CTLCOLORSTATIC, WM_CTLCOLORBTN}) {
        // White is set again before each message, so the grey read afterwards can only come from
        // the dialog's answer to that message.
        SetBkColor(dc, RGB(255, 255, 255));
        EXPECT_NE(about.SendMessage(message, WPARAM(dc), LPARAM(GetDlgItem(about.GetHandle(), IDOK))), 0) << message;
        EXPECT_EQ(GetBkColor(dc), RGB(192, 192, 192)) << message;
    }
    DeleteDC(dc);
    about.Destroy();

    // The modal run ends with Ok, given by the keyboard once the box is up.
    editor->PostMessage(WM_COMMAND, 10070);
    // Queued before Drain, because the dialog started by the command runs its own loop and needs
    // the key to end. The main window must then be enabled again.
    plat::test::PostInput(WM_KEYDOWN, VK_RETURN);
    Drain();
    EXPECT_TRUE(IsWindowEnabled(editor->GetHandle()));
}

class MenuOnScreen : public Commands {
protected:
    // The GUI has to be up before the base class opens the editor's window.
    void SetUp() override
    {
        plat::test::EnsureGui();
        Commands::SetUp();
    }
    // The watcher refers to locals of the test, so it goes before the editor is closed.
    void TearDown() override
    {
        plat::test::SetMenuWatcher(nullptr);
        Commands::TearDown();
    }
};

TEST_F(MenuOnScreen, AFlagGreysItsItemAndHighlightingShowsTheHint)
{
    TOpticalEditor& e = *editor;
    plat::test::TMenuBarView bar;
    ASSERT_TRUE(plat::test::GetMenuBarView(e.GetHandle(), &bar));
    EXPECT_EQ(bar.items, (std::vector<std::string>{"&File", "&Edit", "&Alignment", "&Resource", "&Optics Catalogs",
                                                   "&Tools", "Re&port", "&View", "&Settings", "&Help"}));
    *e.CommandFlag(10050) = 0;
    // The checks sit inside the watcher, which runs while the menu is open. Without this variable
    // the test would pass even if the menu never opened. The flag set above takes effect without a
    // call to UpdateUndoMenu.
    bool fileSeen = false;
    plat::test::SetMenuWatcher([&](plat::test::TOpenMenu& open) {
        fileSeen = true;
        EXPECT_TRUE(open.ItemEnabled(0));   // New system
        EXPECT_FALSE(open.ItemEnabled(1));  // Open system, flag 0
        open.Highlight(0);
        EXPECT_EQ(e.StatusBar->GetText(), "Create new optical system");
        open.Close();
    });
    ASSERT_TRUE(plat::test::OpenMenuBarItem(e.GetHandle(), 0));
    EXPECT_TRUE(fileSeen);

    bool toolsSeen = false;
    plat::test::SetMenuWatcher([&](plat::test::TOpenMenu& open) {
        toolsSeen = true;
        // The hint left by the File menu must be replaced by an empty text, not kept.
        open.Highlight(0);  // Plane of best installation: no hint
        EXPECT_EQ(e.StatusBar->GetText(), "");
        open.Close();
    });
    ASSERT_TRUE(plat::test::OpenMenuBarItem(e.GetHandle(), 5));
    EXPECT_TRUE(toolsSeen);

    bool editSeen = false;
    plat::test::SetMenuWatcher([&](plat::test::TOpenMenu& open) {
        editSeen = true;
        EXPECT_EQ(open.ItemText(0), "Can't Undo");
        EXPECT_FALSE(open.ItemEnabled(0));
        EXPECT_FALSE(open.ItemEnabled(1));
        open.Close();
    });
    ASSERT_TRUE(plat::test::OpenMenuBarItem(e.GetHandle(), 1));
    EXPECT_TRUE(editSeen);
}

}  // namespace
}  // namespace edtest

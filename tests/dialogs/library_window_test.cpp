// "Element library" modeless beside the editor on the singlet: the file
// chooser and the title dialog answered, components added, renamed and
// deleted, and the enabling of its controls.
#include "table_editor_fixture.h"

#include "dialogs/component_library.h"
#include "editor/canvas.h"
#include "model/document.h"
#include "platform/commdlg/filedialog.h"
#include "platform/controls/combobox.h"

namespace {

using namespace dlgtest;

// What the next title dialog gets typed into it.
std::string nextTitle;

class LibraryWindow : public TableEditorTest {
protected:
    void SetUp() override
    {
        TableEditorTest::SetUp();
        OpenEditor();
        TSystemImage& doc = editor->Document;
        doc.ReadFile(SamplePath("singlet.os").c_str(), 0);
        // The document is read and prepared before the window is created, because the window is
        // given a pointer to it.
        doc.Prepare();
        doc.BuildElements(1);
        lct = (program.Path / "lib.lct").string();
        // Every file chooser is answered with the path in lct, so all library commands of a test
        // work on one file. The function captures this and must therefore be taken out again in
        // TearDown, before the fixture is gone.
        plat::test::SetFileDialogAnswerer([this](const plat::FileDialogRequest&, std::vector<std::string>& chosen) {
            chosen = {lct};
            return int(IDOK);
        });
        window = std::make_unique<TLibraryElements>(editor, &doc);
        ASSERT_TRUE(window->Create());
        Drain();
    }
    void TearDown() override
    {
        if (window && window->GetHandle())
            window->Destroy(IDCANCEL);
        window.reset();
        plat::test::SetFileDialogAnswerer({});
        TableEditorTest::TearDown();
    }
    void Command(int id)
    {
        window->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(window->GetDlgItem(id)));
        Drain();
    }
    // A command whose title dialog is answered with title and OK.
    void Titled(int id, const std::string& title)
    {
        nextTitle = title;
        // The timer is started before the command because Command returns only after the title
        // dialog has closed; the dialog's own message loop then runs this function. A timer
        // callback can't capture anything, which is why the title travels through the global
        // nextTitle.
        SetTimer(window->GetHandle(), 1, 1, [](HWND w, UINT, UINT_PTR timer, DWORD) {
            char caption[32] = {};
            HWND active = GetActiveWindow();
            GetWindowText(active, caption, sizeof caption);
            // Until the title dialog is the active window, the timer simply fires again.
            if (std::string(caption) != "Inserted component")
                return;
            // Stopped before answering, so that a later tick can't answer a second dialog.
            KillTimer(w, timer);
            SetDlgItemText(active, 101, nextTitle.c_str());
            // Posted, not sent, so that this callback returns before the dialog handles OK and
            // closes.
            PostMessage(active, WM_COMMAND, IDOK, 0);
        });
        Command(id);
    }
    bool Enabled(int id) { return IsWindowEnabled(window->GetDlgItem(id)); }
    std::vector<std::string> Entries()
    {
        std::vector<std::string> entries;
        HWND list = window->GetDlgItem(103);
        for (int i = 0; i < int(::SendMessage(list, CB_GETCOUNT, 0, 0)); ++i) {
            char text[64] = {};
            ::SendMessage(list, CB_GETLBTEXT, WPARAM(i), LPARAM(text));
            entries.push_back(text);
        }
        return entries;
    }
    // Sets the flag of each surface and the document's own flag together, so the two never
    // disagree. The window is not told; a command has to follow before its controls are checked.
    void SelectAll(int on)
    {
        TSystemImage& doc = editor->Document;
        for (int i = 0; i < doc.SurfaceCount(); ++i)
            doc.Surfaces.data[i]->EditData->Selected = on;
        doc.SelectionActive = on;
    }
    std::string lct;
    std::unique_ptr<TLibraryElements> window;
};

TEST_F(LibraryWindow, AddRenameDeleteAndTheirControls)
{
    // Before a library is chosen, only the controls that need neither a library nor a component
    // are enabled.
    for (int id : {1020, 1050, int(IDOK), 10360})
        EXPECT_TRUE(Enabled(id)) << id;
    for (int id : {107, 106, 108, 109, 104, 103})
        EXPECT_FALSE(Enabled(id)) << id;

    Command(1050);
    EXPECT_FALSE(Enabled(107)) << "nothing selected";
    SelectAll(1);
    Command(1050);
    ASSERT_TRUE(Enabled(107));
    // The title has 30 characters and the entry is expected to keep the first 20, "a" to "t".
    Titled(107, "abcdefghijklmnopqrstuvwxyz1234");
    Titled(107, "b");
    Titled(107, "c");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"abcdefghijklmnopqrst", "b", "c"}));
    EXPECT_TRUE(Enabled(108));
    EXPECT_TRUE(Enabled(104)) << "the 3D view, with the list";

    // Renaming the middle one makes it the last record.
    ::SendMessage(window->GetDlgItem(103), CB_SETCURSEL, 1, 0);
    Titled(106, "z");
    EXPECT_EQ(window->Library().Names, (std::vector<std::string>{"abcdefghijklmnopqrst", "c", "z"}));

    // The long title's entry is deleted at once; then the last entry, which
    // selects the new last.
    ::SendMessage(window->GetDlgItem(103), CB_SETCURSEL, 0, 0);
    Command(108);
    EXPECT_EQ(window->Library().Names, (std::vector<std::string>{"c", "z"}));
    ::SendMessage(window->GetDlgItem(103), CB_SETCURSEL, 1, 0);
    Command(108);
    // Deleting index 1 of two must move the selection to index 0; the next delete relies on that,
    // as nothing is selected by hand in between.
    EXPECT_EQ(::SendMessage(window->GetDlgItem(103), CB_GETCURSEL, 0, 0), 0);
    Command(108);
    EXPECT_TRUE(Entries().empty());
    for (int id : {106, 108, 103})
        EXPECT_FALSE(Enabled(id)) << id;

    // The component at the origin reads back from a fresh library.
    Titled(107, "singlet");
    // A second object opens the file from disk, so this checks what was really written and not the
    // list the window holds in memory.
    TTumoBase back;
    ASSERT_EQ(back.Open(lct), 1);
    TItemHandler record;
    ASSERT_EQ(back.FindRecord("singlet", record), 0);
    TSystemImage component;
    ASSERT_EQ(library::LoadComponent(record, component), 1);
    EXPECT_EQ(component.SurfaceCount(), editor->Document.SurfaceCount());
    EXPECT_DOUBLE_EQ(component.Surfaces.data[0]->General.Vertex.x, 0);

    // The scratch folder's name changes from run to run.
    SetDlgItemText(window->GetHandle(), 101, "lib.lct");
    window->ShowWindow(SW_SHOW);
    window->MoveWindow(20, 20, window->GetWindowRect().Width(), window->GetWindowRect().Height());
    RedrawWindow(window->GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Drain();
    EXPECT_GOLDEN(golden::FromScreen(window->GetWindowRect()), "library-window");

    // The chooser names the same file, which holds "singlet" by now; making a new library must
    // empty it.
    Command(1050);
    EXPECT_TRUE(Entries().empty()) << "a new library is empty";
}

TEST_F(LibraryWindow, ViewDrawsTheSelectedComponentAndItsRayBeside)
{
    SelectAll(1);
    Command(1050);
    Titled(107, "singlet");
    ASSERT_TRUE(Enabled(109));
    // The command works as a switch: this one opens the view, and the same command at the end
    // closes it, after which View() is null.
    Command(109);
    TEditGraph* view = window->View();
    ASSERT_NE(view, nullptr);
    char caption[32] = {};
    GetWindowText(view->GetHandle(), caption, sizeof caption);
    EXPECT_STREQ(caption, "Component view");
    // The view's left edge must meet the window's right edge, so the two stand side by side
    // without overlapping.
    EXPECT_EQ(view->GetWindowRect().left, window->GetWindowRect().right);
    // The yellow ray runs along the axis from the left part of the picture.
    const TSize size = view->GetImageSize();
    const TDC& image = *view->GetDCs().image;
    int yellow = 0;
    for (int x = 0; x < size.cx; ++x)
        for (int y = 0; y < size.cy; ++y)
            yellow += COLORREF(image.GetPixel(x, y)) == RGB(255, 255, 0);
    // A ray along the axis colours about one pixel in each column it crosses, so more than half
    // the width is asked for: over 200 yellow pixels in a picture 400 wide.
    EXPECT_GT(yellow, size.cx / 2);
    Command(109);
    EXPECT_EQ(window->View(), nullptr);
}

}  // namespace

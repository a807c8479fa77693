// Open, Save as, the recent systems of the File menu, print and the
// component library, with the file dialogs answered by the test.
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>

#include "editor_fixture.h"
#include "platform/commdlg/filedialog.h"
#include "platform/user/menu.h"
#include "support/pump.h"

namespace edtest {
namespace {

// Drives the file commands with an answerer in place of the file dialogs, so a test sets the
// chosen path first and then calls the command. The answerer also keeps each request, which lets
// tests check the folder, name and extension the dialog was offered. Results are read from the
// document, the recent list and File menu, the message boxes, and the files in temporary folders.
// Several tests open systems one after another, because a system enters the recent list when
// another replaces it.
class FileCommands : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        OpenEditor();
        // What opening the editor showed or sounded is dropped, so the tests see their own boxes
        // and beeps.
        boxes.clear();
        beepsBefore = plat::BeepLog().size();
    }
    void TearDown() override
    {
        // The answerer holds a pointer to this fixture, so it is removed before the fixture goes.
        plat::test::SetFileDialogAnswerer({});
        EditorTest::TearDown();
    }
    // The next file dialogs choose path (cancel when empty); each request is
    // kept.
    void Choose(const std::string& path)
    {
        // The path is copied into the answerer, which stays in force for later dialogs until it is
        // replaced.
        plat::test::SetFileDialogAnswerer(
            [this, path](const plat::FileDialogRequest& r, std::vector<std::string>& chosen) {
                requests.push_back(r);
                if (path.empty())
                    return IDCANCEL;
                chosen = {path};
                return IDOK;
            });
    }
    std::string Copy(const std::string& sample, const std::string& name)
    {
        const std::string path = scratch.File(name);
        fs::copy_file(SamplePath(sample), path, fs::copy_options::overwrite_existing);
        return path;
    }
    void Open(const std::string& path)
    {
        Choose(path);
        editor->CmOpenSystem();
    }
    // The File menu's texts after "&Exit".
    std::vector<std::string> RecentItems()
    {
        HMENU file = GetSubMenu(GetMenu(editor->GetHandle()), 0);
        std::vector<std::string> items;
        bool afterExit = false;
        for (int k = 0; k < GetMenuItemCount(file); ++k) {
            // The flag is tested before it is updated, so Exit itself is not listed and the
            // separator after it comes first.
            if (afterExit)
                items.push_back(plat::GetMenuText(file, k, MF_BYPOSITION));
            afterExit = afterExit || GetMenuItemID(file, k) == 24310;
        }
        return items;
    }
    std::vector<plat::FileDialogRequest> requests;
};

TEST_F(FileCommands, OpenStartsInTheSamplesThenInTheSystemsFolder)
{
    TOpticalEditor& e = *editor;
    const std::string triplet = Copy("cooke-triplet.os", "triplet.os");
    Open(triplet);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].directory, ProgramDirectory + "/os");
    EXPECT_EQ(requests[0].fileName, "");
    EXPECT_FALSE(requests[0].save);
    EXPECT_EQ(e.Document.SurfaceCount(), 9);
    EXPECT_EQ(e.Document.Name, triplet);
    EXPECT_EQ(SystemLoaded, 1);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(e.RecentFiles.rows == 0 || e.RecentFiles.data[0].empty());  // untitled: not remembered
    EXPECT_TRUE(testpump::TakeAllFindCommand(e.GetHandle(), 10160));  // Actual Size

    const std::string singlet = Copy("singlet.os", "singlet.os");
    Open(singlet);
    ASSERT_EQ(requests.size(), 2u);
    // Now that a system is loaded, the dialog starts in that system's folder with its file name
    // filled in.
    EXPECT_EQ(requests[1].directory, scratch.Path.string());
    EXPECT_EQ(requests[1].fileName, "triplet.os");
    EXPECT_EQ(e.Document.Name, singlet);
    ASSERT_GE(e.RecentFiles.rows, 1);
    // The list receives the replaced system, the triplet, and not the singlet just opened.
    EXPECT_EQ(e.RecentFiles.data[0], triplet);
    ASSERT_TRUE(fs::exists(WorkingDirectory + "/~~system.tmp"));
    // The backup in the working folder is read back as a system to show that it is complete enough
    // to load.
    TSystemImage backup;
    backup.ReadFile((WorkingDirectory + "/~~system.tmp").c_str(), 1);
    EXPECT_EQ(backup.SurfaceCount(), e.Document.SurfaceCount());
}

TEST_F(FileCommands, FilesThatCannotBeUsedLeaveWhatTheUserHad)
{
    TOpticalEditor& e = *editor;
    const std::string triplet = Copy("cooke-triplet.os", "triplet.os");
    Open(triplet);
    // The content is that of a usable system, so the refusal rests on the name's extension alone.
    // It comes without a message box.
    const std::string notes = Copy("cooke-triplet.os", "notes.txt");
    Open(notes);
    EXPECT_EQ(e.Document.Name, triplet);
    EXPECT_EQ(e.Document.SurfaceCount(), 9);
    EXPECT_TRUE(boxes.empty());

    const std::string one = scratch.File("one.os");
    // A system of one surface counts as empty: the box appears and SystemLoaded falls to 0, yet
    // the document takes the new name.
    WriteText(one, "[Common]\nNsurf=1\n[Surfaces]\n{ R=0; Glass=\"\"; Dx=0; DextY=10; }\n");
    Open(one);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"System is empty!"});
    EXPECT_EQ(SystemLoaded, 0);
    EXPECT_EQ(e.Document.Name, one);
    // CommandFlags runs parallel to CommandIds, so the position of 10030, the Select command, in
    // one gives its flag in the other.
    EXPECT_EQ(e.CommandFlags[std::find(std::begin(CommandIds), std::end(CommandIds), 10030) - std::begin(CommandIds)],
              0);
}

TEST_F(FileCommands, AnUnwritableUndoSlotKeepsTheSystemAndSaysSo)
{
    TOpticalEditor& e = *editor;
    const std::string triplet = Copy("cooke-triplet.os", "triplet.os");
    fs::remove(WorkingDirectory + "/Undo1.os");
    // A folder in place of the slot's file cannot be opened for writing, and the file inside keeps
    // it from being removed as an empty folder.
    fs::create_directory(WorkingDirectory + "/Undo1.os");
    WriteText(WorkingDirectory + "/Undo1.os/keep", "");
    Open(triplet);
    EXPECT_EQ(e.Document.SurfaceCount(), 9);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"File " + triplet +
                                                   " is marked as read-only\n\tor can't create!\nSave file and "
                                                   "continue your work."});
}

TEST_F(FileCommands, SaveAsAddsTheExtensionAndRemembersTheOldName)
{
    TOpticalEditor& e = *editor;
    const std::string triplet = Copy("cooke-triplet.os", "triplet.os");
    Open(triplet);
    // The name is chosen without an extension; both the document's name and the file on disk must
    // end in .os.
    Choose(scratch.File("copy"));
    e.CmSaveSystemAs();
    const std::string copy = scratch.File("copy.os");
    EXPECT_EQ(requests.back().fileName, "triplet.os");
    EXPECT_EQ(requests.back().defExt, "os");
    EXPECT_TRUE(requests.back().save);
    EXPECT_EQ(e.Document.Name, copy);
    ASSERT_TRUE(fs::exists(copy));
    // Saving under a new name replaces the old one much as opening does, so the triplet heads the
    // recent list.
    EXPECT_EQ(e.RecentFiles.data[0], triplet);
    char title[512];
    GetWindowText(e.GetHandle(), title, sizeof title);
    EXPECT_NE(std::string(title).find("copy"), std::string::npos) << title;
}

TEST_F(FileCommands, AReadOnlyFileIsNotWrittenAndTheQuestionComesAgain)
{
    TOpticalEditor& e = *editor;
    const std::string triplet = Copy("cooke-triplet.os", "triplet.os");
    Open(triplet);
    const std::string before = ReadText(triplet);
    chmod(triplet.c_str(), 0444);
    // Marks the document as modified, so that there is something to save and, after the failed
    // save, something to ask about.
    e.Document.LayoutChanged = 1;
    e.CmSaveSystem();
    EXPECT_EQ(ReadText(triplet), before);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"File is marked as read-only!"});
    EXPECT_TRUE(e.IsModified());
    // The file is writable again, but the answer is No. The boxes are cleared so that the question
    // on exit stands alone.
    chmod(triplet.c_str(), 0644);
    answers["Save Optical System?"] = IDNO;
    boxes.clear();
    ExitEditor();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Save Optical System?"});
}

TEST_F(FileCommands, AFailedSaveOfAWritableFileSaysWhatFailedWithTheSystemsReason)
{
    TOpticalEditor& e = *editor;
    const std::string triplet = Copy("cooke-triplet.os", "triplet.os");
    Open(triplet);
    const std::string before = ReadText(triplet);
    struct Case {
        std::string name;
        rlim_t sizeLimit;  // a full disk, as a file-size limit gives it
        const char* reason;
    } cases[] = {
        {triplet, 100, "File too large"},
        {scratch.File("gone/triplet.os"), RLIM_INFINITY, "No such file or directory"},
    };
    // By default the signal sent when a file grows past the limit ends the process. Ignored, it
    // lets the write fail with an error whose text the box can show.
    std::signal(SIGXFSZ, SIG_IGN);
    for (const Case& c : cases) {
        e.Document.Name = c.name;
        e.Document.LayoutChanged = 1;
        boxes.clear();
        rlimit old;
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit cut = old;
        // The soft limit alone is lowered, and it stays within the hard limit, so the old value
        // can be set again without special rights.
        cut.rlim_cur = std::min(c.sizeLimit, old.rlim_max);
        setrlimit(RLIMIT_FSIZE, &cut);
        e.CmSaveSystem();
        // The limit is lifted before the checks, so it cannot cut short what the test itself
        // writes.
        setrlimit(RLIMIT_FSIZE, &old);
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{"File " + c.name + " could not be written:\n" + c.reason});
        EXPECT_TRUE(e.IsModified()) << c.reason;
    }
    std::signal(SIGXFSZ, SIG_DFL);
    // The save that broke off at 100 bytes must leave the earlier file whole, and the save into a
    // missing folder must not create that folder.
    EXPECT_EQ(ReadText(triplet), before);
    EXPECT_FALSE(fs::exists(scratch.File("gone")));
}

TEST_F(FileCommands, TheFileMenuListsFiveReplacedSystemsWithoutTheCurrentOne)
{
    TOpticalEditor& e = *editor;
    std::vector<std::string> paths;
    // After seven openings s6 is current and the list runs from s5 down to s0. Opening s3 again
    // puts s6 first and takes s3 out: s6, s5, s4, s2, s1, s0. The menu shows the first five, and
    // s0 stays at index 5.
    for (int k = 0; k < 7; ++k) {
        paths.push_back(Copy("cooke-triplet.os", "s" + std::to_string(k) + ".os"));
        Open(paths.back());
    }
    Open(paths[3]);  // again: no duplicate
    const std::vector<std::string> items = RecentItems();
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(items[0], "");  // the separator
    EXPECT_EQ(items[1], "&1 " + paths[6]);
    EXPECT_EQ(items[2], "&2 " + paths[5]);
    EXPECT_EQ(items[3], "&3 " + paths[4]);
    EXPECT_EQ(items[4], "&4 " + paths[2]);
    EXPECT_EQ(items[5], "&5 " + paths[1]);
    EXPECT_EQ(e.RecentFiles.data[5], paths[0]);  // kept in memory only
    for (int k = 0; k < e.RecentFiles.rows; ++k)
        EXPECT_NE(e.RecentFiles.data[k], e.Document.Name);

    // The item of a deleted file says so, goes, and the system is read again.
    fs::remove(paths[5]);
    // 18001 is the second recent item, here s5, whose file has just been removed. Once it has
    // gone, s4 moves up to second place, so the same command sent again loads s4.
    e.SendMessage(WM_COMMAND, 18001, 0);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"System '" + paths[5] + "' does not exist!"});
    EXPECT_EQ(e.Document.Name, paths[3]);
    EXPECT_EQ(e.Document.SurfaceCount(), 9);
    EXPECT_EQ(RecentItems()[2], "&2 " + paths[4]);

    // A recent item loads that system and puts the replaced one first.
    e.SendMessage(WM_COMMAND, 18001, 0);
    EXPECT_EQ(e.Document.Name, paths[4]);
    // s3 was current until s4 replaced it, so it now stands first.
    EXPECT_EQ(RecentItems()[1], "&1 " + paths[3]);
}

TEST_F(FileCommands, PrintAndLibraryRunTheirDialogsOrBeep)
{
    TOpticalEditor& e = *editor;
    int printed = 0, library = 0;
    // Empty slots do nothing; Print beeps only for a system of fewer than
    // two surfaces.
    e.CmPrint();
    e.CmComponentLibrary();
    // The beep depends on how many surfaces the start-up document has, so the expected count is
    // worked out from it.
    EXPECT_EQ(BeepsSinceStart(), e.Document.SurfaceCount() < 2 ? 1u : 0u);
    // The slots refer to counters local to this test; the base class resets the services when the
    // test ends.
    Services().PrintSystem = [&](TOpticalEditor&) { ++printed; };
    Services().ComponentLibrary = [&](TOpticalEditor&, TSystemImage&) { ++library; };
    e.CmPrint();
    e.CmComponentLibrary();
    EXPECT_EQ(printed, 1);
    EXPECT_EQ(library, 1);
}

}  // namespace
}  // namespace edtest

// The light-source setup folder and its pages: what set-up, Open, Save and
// Save As read and write, how each page stores its rows, the tabs the type
// enables, and the test object that reads a saved file again.
#include <fstream>
#include <iterator>

#include "core/codepage.h"
#include "platform/controls/combobox.h"
#include "fixture.h"
#include "graphics/paint3d.h"
#include "lightsource/choose_dialog.h"
#include "lightsource/setup_folder.h"
#include "lightsource/setup_pages.h"
#include "editor/optical_editor.h"
#include "platform/user/help.h"
#include "platform/user/wndproc.h"
#include "window_fixture.h"

namespace {

using namespace lstest;

// Binary mode keeps line ends as they are, so two files compare equal only if every byte agrees. A
// file that cannot be opened gives an empty string.
std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Caption(HWND window)
{
    // GetWindowText cuts the text to the buffer, so at most 511 characters come back.
    char text[512];
    GetWindowText(window, text, sizeof text);
    return text;
}

// A cell of a page's table typed in.
void Type(TWinDirectTable& table, int column, int row, const std::string& text)
{
    // The text goes straight into the cell, without key messages. The source does not see it until
    // the pages are stored.
    table.GetGrid()->Cells().GetCell(column, row).Text = text;
}

TLightSource ThreeObjects()
{
    TLightSource source;
    source.Type = 1;
    for (const char* name : {"base", "lamp", "cap"}) {
        source.ObjectNames.Add(name);
        source.Temperatures.Add(300);
    }
    return source;
}

// The choose page is made first because the folder is built on it. The folder itself appears only
// when a test calls Open(), and the accessors for pages, tabs and tables follow that pointer, so
// they must not be used before.
class SetupFolder : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        object = new TLightSourceChooseDlg(page, &system);
        ASSERT_TRUE(object->Create());
    }
    void TearDown() override
    {
        // The folder goes before the base takes down the windows it was built on. Deleting null is
        // harmless, which covers a test whose folder has already closed itself.
        delete folder;
        WindowTest::TearDown();
    }
    // The folder set up on the test object's file.
    TLightSourceSetupFolder& Open(const std::string& objectFile = "")
    {
        // The name is set before the folder is built, as the set-up reads the object's file; an
        // empty name gives an empty solid. Call this once in a test, since a second call would
        // overwrite the pointer to the first folder.
        object->SourceFileName = objectFile;
        folder = new TLightSourceSetupFolder(host, &system, object);
        EXPECT_TRUE(folder->Create());
        return *folder;
    }
    TLightSourceSetupTypeDlg& TypePage() const { return *folder->TypePage(); }
    TSourceTable& LimitTable() const { return *folder->LimitPage()->Table(); }
    TSourceTable& ScreenTable() const { return *folder->ScreenPage()->Table(); }
    TSourceTable& WaveTable() const { return *folder->WaveLenghtPage()->Table(); }
    bool TabEnabled(int index) const { return folder->GetTab(index).Enabled != 0; }
    // Sends what a button press would send. In these tests 101 opens, 102 saves, 103 saves under a
    // new name, 105 shows help and 100 cancels.
    void Command(int id) { SendMessage(folder->GetHandle(), WM_COMMAND, WPARAM(id), 0); }

    TLightSourceChooseDlg* object = nullptr;
    TLightSourceSetupFolder* folder = nullptr;
};

TEST_F(SetupFolder, WithoutAFileItShowsAnEmptySolid)
{
    Open();
    EXPECT_EQ(folder->Source().Type, 1);
    EXPECT_EQ(TypePage().ObjectsTable()->GetGrid()->Rows(), 0);
    EXPECT_EQ(Caption(folder->GetHandle()), "Light Source");
    EXPECT_FALSE(TabEnabled(1));
    EXPECT_FALSE(TabEnabled(2));
    EXPECT_EQ(TypePage().Cm3DView(), nullptr);
}

TEST_F(SetupFolder, ZoneRowsStoreUpToTheLastFilledAndTwentyAtMost)
{
    TLightSource many;
    // Five zones more than the table holds; the starts 0 to 24 show that the first twenty are the
    // ones kept.
    for (int i = 0; i < 25; ++i)
        many.Zones.Add(Zone(i, 10, 4, 1));
    Open(Put("many.srl", many));
    ASSERT_EQ(ListCount(folder->Source().Zones), 20);
    EXPECT_EQ(folder->Source().Zones.data[19].Z, 19);
    EXPECT_TRUE(TabEnabled(1));
    EXPECT_FALSE(TabEnabled(2));

    TLightSourceZonesTable& zones = *TypePage().ZonesTable();
    for (int row = 0; row < 20; ++row)
        for (int column = 0; column < 4; ++column)
            Type(zones, column, row, "");
    // Row 2 stays blank between filled rows. It is stored as a zone of zeros and not skipped, so
    // row 3 keeps its index and the count is 4.
    for (int row : {0, 1, 3})
        Type(zones, 1, row, "5");
    folder->StorePages();
    ASSERT_EQ(ListCount(folder->Source().Zones), 4);
    EXPECT_EQ(folder->Source().Zones.data[2].Az, 0);
    EXPECT_EQ(folder->Source().Zones.data[3].Az, 5);
}

TEST_F(SetupFolder, TheKindEnablesTheLimitTabButNeverTheScreenTab)
{
    Open();
    // Kind 0 is zones and 1 is a solid. Going back to 0 shows that the tab and the table return as
    // well as disappear.
    for (int kind : {0, 1, 0}) {
        // CB_SETCURSEL does not notify the parent window, so the handler is called by hand
        // afterwards.
        SendMessage(GetDlgItem(TypePage().GetHandle(), 201), CB_SETCURSEL, WPARAM(kind), 0);
        TypePage().EvTypeChange();
        EXPECT_EQ(TabEnabled(1), kind == 0);
        EXPECT_FALSE(TabEnabled(2));
        EXPECT_EQ((TypePage().ZonesTable()->GetStyle() & WS_VISIBLE) != 0, kind == 0);
        EXPECT_EQ((TypePage().ObjectsTable()->GetStyle() & WS_VISIBLE) != 0, kind == 1);
    }
}

TEST_F(SetupFolder, ObjectsAfterTheFirstTakeOneTemperatureForAll)
{
    Open(Put("three.srl", ThreeObjects()));
    TWinTableEdit& grid = *TypePage().ObjectsTable()->GetGrid();
    // The first object has no row: three objects give two rows, row 0 for index 1 and row 1 for
    // index 2, "cap".
    ASSERT_EQ(grid.Rows(), 2);
    EXPECT_EQ(TypePage().ObjectsTable()->GetSideTitle(0).find('1') != std::string::npos, true);
    EXPECT_NE(grid.GetCellText(0, 1).find("cap"), std::string::npos);
    Type(*TypePage().ObjectsTable(), 1, 0, "3000");
    // Only row 0 holds 3000. With that cell current, the command must bring the value to the other
    // row too, while the first object, which is not in the table, keeps its 300.
    grid.SetCurrentCell(1, 0);
    SendMessage(TypePage().GetHandle(), WM_COMMAND, 24329, 0);
    folder->StorePages();
    const Mem<float>& t = folder->Source().Temperatures;
    EXPECT_EQ(t.data[0], 300);
    EXPECT_EQ(t.data[1], 3000);
    EXPECT_EQ(t.data[2], 3000);
}

TEST_F(SetupFolder, ThreeDViewOfANewSourceWaitsForAStore)
{
    Open();
    SendMessage(GetDlgItem(TypePage().GetHandle(), 201), CB_SETCURSEL, 0, 0);
    TypePage().EvTypeChange();
    Type(*TypePage().ZonesTable(), 1, 0, "10");
    Type(*TypePage().ZonesTable(), 2, 0, "4");
    Type(*TypePage().ZonesTable(), 3, 0, "1");
    // The view is built from the stored source and not from the cells, so typed values alone give
    // no view.
    EXPECT_EQ(TypePage().Cm3DView(), nullptr);
    folder->StorePages();
    TPaint3D* view = TypePage().Cm3DView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Caption(view->GetHandle()), "Light Source");
}

TEST_F(SetupFolder, LimitRowsStoreInactiveUnlessMaxExceedsMin)
{
    Open();
    // Only the fourth row is filled. The three above it are stored as inactive limits, which keeps
    // this one at index 3.
    Type(LimitTable(), 0, 3, "0");
    Type(LimitTable(), 1, 3, "5");
    folder->StorePages();
    // A reference to the folder's own list, so the checks after the next store see the new values.
    const Mem<TLimitLoc>& limits = folder->Source().LocationLimits;
    ASSERT_EQ(ListCount(limits), 4);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(limits.data[i].Active, 0) << i;
    EXPECT_EQ(limits.data[3].Active, 1);
    EXPECT_EQ(limits.data[3].Max, 5);

    // Equal bounds are not a range: the row is stored inactive with both values reset to 0, and
    // loading the pages again shows it blank.
    Type(LimitTable(), 0, 3, "3");
    Type(LimitTable(), 1, 3, "3");
    folder->StorePages();
    ASSERT_EQ(ListCount(limits), 4);
    EXPECT_EQ(limits.data[3].Active, 0);
    EXPECT_EQ(limits.data[3].Min, 0);
    EXPECT_EQ(limits.data[3].Max, 0);
    folder->LoadPages();
    EXPECT_EQ(LimitTable().GetGrid()->GetCellText(0, 3), "");
}

TEST_F(SetupFolder, ListRowsFollowTheLastFilledOneAndAReopenedFile)
{
    Open();
    Type(WaveTable(), 0, 0, "0.5");
    Type(WaveTable(), 0, 1, "0.6");
    Type(WaveTable(), 1, 1, "2");
    folder->StorePages();
    EXPECT_EQ(ListCount(folder->Source().WaveLengths), 2);
    // Clearing the last filled row shortens the list instead of leaving a line of zeros.
    Type(WaveTable(), 0, 1, "");
    Type(WaveTable(), 1, 1, "");
    folder->StorePages();
    EXPECT_EQ(ListCount(folder->Source().WaveLengths), 1);

    // The copy is taken before any screen is added, so the second file holds only the screen at 7.
    TLightSource three = Zones({Zone(0, 10, 4, 1)}), one = three;
    for (double z : {1.0, 2.0, 3.0})
        three.Screens.Add(TLimitDir{z, 1, 0});
    one.Screens.Add(TLimitDir{7, 1, 0});
    const std::string first = Put("three.srl", three), second = Put("one.srl", one);
    // The file with three screens is opened first, so rows left over from it would show up below
    // the single row of the second.
    for (const std::string& path : {first, second}) {
        AnswerFiles(path);
        Command(101);
    }
    EXPECT_EQ(ScreenTable().GetGrid()->GetCellText(0, 0).find('7') != std::string::npos, true);
    EXPECT_EQ(ScreenTable().GetGrid()->GetCellText(0, 1), "");
    EXPECT_EQ(ListCount(folder->Source().Screens), 1);
}

TEST_F(SetupFolder, CommentIsCutAtFiveHundredElevenCharactersAndKeptWhole)
{
    Open();
    SetWindowText(GetDlgItem(folder->MessagePage()->GetHandle(), 521), std::string(600, 'c').c_str());
    folder->StorePages();
    EXPECT_EQ(folder->Source().Comment, std::string(511, 'c'));
    // The answer for the file dialog has to be in place before the command that opens it. Reading
    // the file back shows that the comment kept all 511 characters on disk.
    AnswerFiles(File("long.srl"));
    Command(103);
    TLightSource saved;
    ASSERT_TRUE(saved.Read(File("long.srl")));
    EXPECT_EQ(saved.Comment, std::string(511, 'c'));
}

// Screens, edited on a disabled tab, still go into the file; the test
// object naming the file reads it again.
TEST_F(SetupFolder, SaveWritesTheOpenedFileAndTheTestObjectRereadsIt)
{
    TLightSource source = Zones({Zone(0, 10, 4, 1)});
    source.Screens.Add(TLimitDir{50, 2, 0});
    const std::string path = Put("screens.srl", source);
    AnswerFiles(path);
    object->CmFile();
    // A value other than 0, so that finding 0 after the save shows that the object was updated.
    object->State = 1;
    Open(path);
    Type(*TypePage().ZonesTable(), 1, 0, "12");
    Command(102);
    // The opened file already has a name, so Save wrote to it without asking for one.
    EXPECT_TRUE(Requests.size() == 1);  // only the object's own choice
    TLightSource saved;
    ASSERT_TRUE(saved.Read(path));
    ASSERT_EQ(ListCount(saved.Screens), 1);
    EXPECT_EQ(saved.Screens.data[0].Z, 50);
    EXPECT_EQ(saved.Zones.data[0].Az, 12);
    EXPECT_EQ(object->State, 0);
    EXPECT_EQ(object->Source()->Zones.data[0].Az, 12);
}

TEST_F(SetupFolder, CancelWritesNothingAndHelpOpensItsTopic)
{
    const std::string path = Put("zone.srl", Zones({Zone(0, 10, 4, 1)}));
    const std::string before = Bytes(path);
    std::vector<std::string> urls;
    plat::test::SetHelpAnswerer([&](const std::string& url) { urls.push_back(url); });
    fs::create_directories(File("help/kalmo"));
    std::ofstream(File("help/kalmo/3030.html")) << "<p>Light source</p>";
    std::ofstream(File("help/kalmo/index.html")) << "<p>Contents</p>";
    plat::test::SetHelpProgramDirectory(folder_.string());
    // HelpFileName is global. It and the help settings are put back before the first ASSERT, which
    // leaves the test when it fails and would otherwise pass them on to later tests.
    const STRING help = HelpFileName;
    HelpFileName = "kalmo.hlp";
    Open(path);
    Command(105);
    HelpFileName = help;
    plat::test::SetHelpProgramDirectory("");
    plat::test::SetHelpAnswerer(nullptr);
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_NE(urls[0].find("3030"), std::string::npos);
    // A change is typed before cancelling, so equal bytes afterwards show that it was dropped and
    // not that there was nothing to write.
    Type(*TypePage().ZonesTable(), 1, 0, "99");
    Command(100);
    folder = nullptr;  // closed and gone
    EXPECT_EQ(Bytes(path), before);
}

// Open reads by the extension as chosen, with case; Save writes only a
// ".srl" path, to the path as chosen, and says when it cannot.
TEST_F(SetupFolder, OpenAndSaveGoByTheExtensionWithCase)
{
    Open();
    fs::create_directories(File("srl-files"));
    fs::copy_file(SourceData("lightsource/data/cube.dxf"), File("srl-files/a.dxf"));
    AnswerFiles(File("srl-files/a.dxf"));
    Command(101);
    EXPECT_EQ(folder->Source().Type, 1);
    EXPECT_GT(ListCount(folder->Source().Triangles), 0);
    EXPECT_EQ(Caption(folder->GetHandle()), "Light Source - " + core::LowerCp1251(File("srl-files/a.dxf")));
    const std::string saveAs = File("copy.srl");
    AnswerFiles(saveAs);
    Requests.clear();
    // The opened file is a .dxf, which Save does not write, so it asks for a name and the folder
    // then takes over the chosen one.
    Command(102);
    ASSERT_EQ(Requests.size(), 1u);
    EXPECT_TRUE(Requests[0].save);
    EXPECT_TRUE(fs::exists(saveAs));
    EXPECT_EQ(folder->FileName, saveAs);

    // The upper-case extension is not recognised: the solid stays loaded, no zones arrive and the
    // caption still names the earlier file.
    const std::string upper = Put("A.SRL", Zones({Zone(0, 10, 4, 1)}));
    AnswerFiles(upper);
    Command(101);
    EXPECT_EQ(folder->Source().Type, 1);
    EXPECT_EQ(ListCount(folder->Source().Zones), 0);
    EXPECT_EQ(Caption(folder->GetHandle()), "Light Source - " + core::LowerCp1251(saveAs));
    Requests.clear();
    AnswerFiles("");
    Command(102);
    EXPECT_EQ(Requests.size(), 1u);

    fs::create_directories(File("Dir"));
    // The folder and file names have capitals but the extension is in lower case, so the file is
    // read. The caption shows the path in lower case, while Save must use it as chosen, since on a
    // file system that minds case the two are different files.
    const std::string mixed = Put("Dir/A.srl", Zones({Zone(0, 10, 4, 1)}));
    AnswerFiles(mixed);
    Command(101);
    EXPECT_EQ(Caption(folder->GetHandle()), "Light Source - " + core::LowerCp1251(mixed));
    Type(*TypePage().ZonesTable(), 1, 0, "6");
    Requests.clear();
    Command(102);
    EXPECT_TRUE(Requests.empty());
    TLightSource saved;
    ASSERT_TRUE(saved.Read(mixed));
    EXPECT_EQ(saved.Zones.data[0].Az, 6);

    // A target that cannot be written, whoever runs the test: a folder
    // now stands at the path.
    fs::remove(mixed);
    fs::create_directory(mixed);
    Command(102);
    // Stops the test if no box was shown, because back() on an empty vector is undefined.
    ASSERT_FALSE(Boxes.empty());
    EXPECT_EQ(Boxes.back(), "Cannot write " + mixed);
    EXPECT_TRUE(fs::is_directory(mixed));
}

}  // namespace

// The file chooser: counts, paths and names of one or several files, the
// flags of both forms, cancel, the default extension, long names and the
// owner's repaint.
#include "ui/file_chooser.h"

#include <filesystem>
#include <fstream>

#include "ui_fixture.h"

namespace {

namespace fs = std::filesystem;
// Runs the file chooser against prepared answers: Answer installs a callback that records the
// dialog request and hands back names and a result, and the tests then check the chooser's paths
// as well as the recorded request. Answer has to come before Execute, and its reply stays in force
// until the next Answer. Each test has a temporary directory of its own, made in SetUp and removed
// in TearDown.
constexpr const char* kFilter = "Optical System (*.os)|*.os|All files (*.*)|*.*|";

class FileChooserTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        std::string pattern = (fs::temp_directory_path() / "chooser.XXXXXX").string();
        // mkdtemp replaces the X characters in the string itself, so dir may be copied only after
        // this call.
        ASSERT_TRUE(mkdtemp(pattern.data()));
        dir = pattern;
    }
    void TearDown() override
    {
        // The callback holds a pointer to this fixture, so it is taken out before the fixture
        // goes.
        plat::test::SetFileDialogAnswerer({});
        fs::remove_all(dir);
        UiTest::TearDown();
    }
    void Answer(std::vector<std::string> names, int result = IDOK)
    {
        plat::test::SetFileDialogAnswerer(
            [this, names, result](const plat::FileDialogRequest& r, std::vector<std::string>& chosen) {
                // Keeps the whole request, so a test can look at flags, filters and directory
                // after Execute has returned.
                request = r;
                chosen = names;
                return result;
            });
    }
    std::string Make(const std::string& name)
    {
        const std::string path = dir + "/" + name;
        // The name may contain a folder, as "My Lenses/a b.os" does, so its parents are made
        // first.
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path) << "x";
        return path;
    }
    std::string dir;
    plat::FileDialogRequest request;
};

TEST_F(FileChooserTest, OneFileThreeFilesAndANameWithBlanks)
{
    const std::string a = Make("a.os"), b = Make("b.os"), c = Make("c.os");
    TFileName chooser(owner, kFilter, 0);
    chooser.SetInitialDir(dir);
    Answer({a});
    EXPECT_EQ(chooser.Execute(0), a);
    EXPECT_EQ(chooser.Count(), 1);
    EXPECT_EQ(chooser.GetPath(0), a);
    EXPECT_EQ(chooser.GetPath(1), "");
    EXPECT_EQ(chooser.GetName(0), "a.os");
    EXPECT_EQ(chooser.GetExtension(0), "os");
    EXPECT_EQ(request.directory, dir);

    // Bare names this time; the chooser has to put the directory before each one.
    Answer({"a.os", "b.os", "c.os"});
    EXPECT_EQ(chooser.Execute(0), a);
    EXPECT_EQ(chooser.Count(), 3);
    EXPECT_EQ(chooser.GetPath(2), dir + "/c.os");
    EXPECT_EQ(chooser.GetName(1), "b.os");
    EXPECT_EQ(chooser.Directory(), dir);
    EXPECT_EQ(chooser.GetPath(3), "");

    const std::string blank = Make("My Lenses/a b.os");
    Answer({blank});
    EXPECT_EQ(chooser.Execute(0), blank);
    EXPECT_EQ(chooser.Count(), 1);
    EXPECT_EQ(chooser.GetName(0), "a b.os");
    (void)b;
    (void)c;
}

TEST_F(FileChooserTest, CancelKeepsThePreviousChoice)
{
    Make("a.os");
    Make("b.os");
    TFileName chooser(owner, kFilter, 0);
    chooser.SetInitialDir(dir);
    Answer({"a.os", "b.os"});
    chooser.Execute(0);
    Answer({}, IDCANCEL);
    EXPECT_EQ(chooser.Execute(0), "");
    // Execute returns an empty string on cancel, yet the two files chosen before remain readable.
    EXPECT_EQ(chooser.Count(), 2);
    EXPECT_EQ(chooser.Directory(), dir);
}

TEST_F(FileChooserTest, FlagsOfBothForms)
{
    Answer({}, IDCANCEL);
    TFileName open(owner, kFilter, 0), save(owner, kFilter, 1);
    open.Execute(0);
    // Several files can be chosen only when opening; the save form asks before overwriting
    // instead.
    EXPECT_EQ(request.flags, DWORD(OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT));
    EXPECT_FALSE(request.save);
    ASSERT_EQ(request.filters.size(), 2u);
    EXPECT_EQ(request.filters[0].pattern, "*.os");
    save.Execute(0);
    EXPECT_EQ(request.flags, DWORD(OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY));
    EXPECT_TRUE(request.save);
}

TEST_F(FileChooserTest, DefaultExtensionAndLongPresetName)
{
    TFileName save(owner, kFilter, 1);
    save.SetInitialDir(dir);
    save.SetDefaultExt("os");
    Answer({"lens"});
    EXPECT_EQ(save.Execute(0), dir + "/lens.os");
    EXPECT_EQ(save.Count(), 1);

    // 296 + 3 = 299 characters, more than the 260 of MAX_PATH, and the request must carry them
    // uncut.
    const std::string longName = std::string(296, 'n') + ".os";
    save.SetFileName(longName);
    Answer({}, IDCANCEL);
    save.Execute(0);
    EXPECT_EQ(request.fileName, longName);
}

class CountingWindow : public TWindow {
public:
    CountingWindow() : TWindow(nullptr, "counting") {}
    void Paint(TDC&, bool, TRect&) override { ++paints; }
    int paints = 0;
};

TEST_F(FileChooserTest, OwnerIsRepaintedWhenTheChooserGoes)
{
    CountingWindow window;
    window.Attr.Style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
    window.Attr.W = window.Attr.H = 200;
    ASSERT_TRUE(window.Create());
    Drain();
    {
        TFileName chooser(&window, kFilter, 0);
        Answer({}, IDCANCEL);
        chooser.Execute(0);
        InvalidateRect(window.GetHandle(), nullptr, TRUE);
        // The window is left invalid and the count starts again, so the one painting expected
        // below must come from the chooser's destructor; nothing is drained in between.
        window.paints = 0;
    }
    EXPECT_EQ(window.paints, 1);
}

}  // namespace

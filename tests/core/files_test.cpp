/*
 * Runs the folder-listing and name-lookup functions against real files in a fresh temporary
 * folder, which SetUp makes and TearDown removes with its contents. Touch puts empty files there,
 * and List calls ListFiles, checks that the returned count equals the rows of the list, and hands
 * the paths over as a vector. The cases compare whole paths, so they pin order and spelling as
 * well as the matches.
 */
#include "core/files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class FilesTest : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six X characters in place, so the pattern must be a writable
        // string; the finished name is copied to folder afterwards.
        std::string pattern = (fs::temp_directory_path() / "files_test.XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override { fs::remove_all(folder); }

    void Touch(const std::string& name) const
    {
        std::FILE* f = std::fopen((folder + "/" + name).c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }

    std::vector<std::string> List(const std::string& pattern) const
    {
        Mem<STRING> out;
        const int n = ListFiles(folder, pattern, out);
        EXPECT_EQ(n, out.rows);
        return std::vector<std::string>(out.data, out.data + out.rows);
    }

    std::string folder;
};

TEST_F(FilesTest, ListsMatchingFilesSortedWithFullPaths)
{
    for (const char* name : {"Undo1.os", "undo2.OS", "UndoX", ".Undo3.os", "Redo1.os"})
        Touch(name);
    // A directory with a fitting name must stay out of the results. With the dot file left out
    // too, "*.*" below gives 4 of the 6 entries.
    fs::create_directory(folder + "/Undo4.os");

    // "Undo*.*" also matches UndoX, which has no dot. Matching ignores case but sorting goes by
    // byte value, so "UndoX" comes before "undo2.OS".
    EXPECT_EQ(List("Undo*.*"),
              (std::vector<std::string>{folder + "/Undo1.os", folder + "/UndoX", folder + "/undo2.OS"}));
    EXPECT_EQ(List("undo?.os"), (std::vector<std::string>{folder + "/Undo1.os", folder + "/undo2.OS"}));
    EXPECT_EQ(List("*o1.os"), (std::vector<std::string>{folder + "/Redo1.os", folder + "/Undo1.os"}));
    EXPECT_EQ(List("*.*").size(), 4u);

    Mem<STRING> out;
    EXPECT_EQ(ListFiles(out, "UndoX", folder), 1);
    ASSERT_EQ(out.rows, 1);
    EXPECT_EQ(out.data[0], folder + "/UndoX");
}

TEST_F(FilesTest, NoMatchLeavesTheListAlone)
{
    Touch("Undo1.os");
    // Starting with two rows shows that a search without a match neither clears nor shortens the
    // list.
    Mem<STRING> out(2, 1);
    out.data[0] = "kept";
    EXPECT_EQ(ListFiles(folder, "Undo?.txt", out), 0);
    EXPECT_EQ(ListFiles(folder, "Undo", out), 0);
    EXPECT_EQ(ListFiles(folder + "/missing", "*", out), 0);
    ASSERT_EQ(out.rows, 2);
    EXPECT_EQ(out.data[0], "kept");
}

TEST_F(FilesTest, FindsNamesWithoutRegardToCase)
{
    Touch("Misc.DGC");
    fs::create_directory(folder + "/CGlass");
    EXPECT_EQ(FindFileNoCase(folder, "misc.dgc"), folder + "/Misc.DGC");
    EXPECT_EQ(FindFileNoCase(folder, "cglass"), folder + "/CGlass");
    EXPECT_EQ(FindFileNoCase(folder, "absent.ini"), folder + "/absent.ini");

    // With both spellings present, the exact one wins; "MISC.dgc" equals neither and gets
    // "Misc.DGC".
    Touch("misc.dgc");
    EXPECT_EQ(FindFileNoCase(folder, "misc.dgc"), folder + "/misc.dgc");
    EXPECT_EQ(FindFileNoCase(folder, "MISC.dgc"), folder + "/Misc.DGC");
}

}  // namespace

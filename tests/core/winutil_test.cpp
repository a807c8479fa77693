/*
 * Tests the helpers for path splitting, file deletion, minimum and maximum search and version
 * numbers. Tables of PathCase rows go through ExpectPieces, which asks the four splitting
 * functions about one path. The backslash table runs a second time with its separators turned to
 * slashes and must give the same pieces.
 */
#include "core/winutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

namespace {

struct PathCase {
    const char* path;
    const char* directory;
    const char* name;
    const char* extension;
    const char* base;
};

// Only the last dot after the last separator splits a name: archive.tar.gz gives archive.tar and
// gz, while D:\my.dir\readme has no extension. A file directly under the root has an empty
// directory, or D: with a drive.
const PathCase kPaths[] = {
    {"D:\\dir\\file.os", "D:\\dir", "file.os", "os", "file"},
    {"D:\\file.os", "D:", "file.os", "os", "file"},
    {"dir\\archive.tar.gz", "dir", "archive.tar.gz", "gz", "archive.tar"},
    {"file", "", "file", "", "file"},
    {"file.", "", "file.", "", "file"},
    {"D:\\my.dir\\readme", "D:\\my.dir", "readme", "", "readme"},
    {"\\file.os", "", "file.os", "os", "file"},
    {"D:file.os", "D:", "file.os", "os", "file"},
    {"", "", "", "", ""},
};

void ExpectPieces(const PathCase& c, const std::string& path)
{
    SCOPED_TRACE(path);
    EXPECT_EQ(GetFileDirectory(path), c.directory);
    EXPECT_EQ(GetFileName(path), c.name);
    EXPECT_EQ(GetFileExtension(path), c.extension);
    EXPECT_EQ(GetFileBaseName(path), c.base);
}

TEST(PathPieces, CompanionPathKeepsTheDirectoryAsWritten)
{
    // Without a dot in the name the ending is appended, so the dot in v1.2/noext stays untouched.
    const std::pair<const char*, const char*> cases[] = {
        {"/a.os", "/a.len"},           {"lens.os", "lens.len"},       {"dir/sub/x.y.os", "dir/sub/x.y.len"},
        {"C:\\opt\\b", "C:\\opt\\b.len"}, {"D:c.os", "D:c.len"},        {"v1.2/noext", "v1.2/noext.len"},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(CompanionPath(path, ".len"), expected) << path;
}

TEST(PathPieces, BackslashPaths)
{
    for (const PathCase& c : kPaths)
        ExpectPieces(c, c.path);
}

TEST(PathPieces, SlashPathsGiveTheSamePieces)
{
    // c is a copy, so the shared table keeps its rows. Its directory pointer borrows from the
    // local string, which must live until ExpectPieces returns.
    for (PathCase c : kPaths) {
        std::string path = c.path, directory = c.directory;
        std::replace(path.begin(), path.end(), '\\', '/');
        std::replace(directory.begin(), directory.end(), '\\', '/');
        c.directory = directory.c_str();
        ExpectPieces(c, path);
    }
}

TEST(PathPieces, LinuxNames)
{
    // A colon ends a drive only after a single letter: D:file.os has the drive D:, but in
    // lens:v2.os and 1:file the colon belongs to the name.
    const PathCase cases[] = {
        {"/home/u/v1.2/readme", "/home/u/v1.2", "readme", "", "readme"},
        {"lens:v2.os", "", "lens:v2.os", "os", "lens:v2"},
        {"work/lens:v2.os", "work", "lens:v2.os", "os", "lens:v2"},
        {"1:file", "", "1:file", "", "1:file"},
        {"a/b\\c.txt", "a/b", "c.txt", "txt", "c"},
    };
    for (const PathCase& c : cases)
        ExpectPieces(c, c.path);
}

TEST(DeleteFileIfExists, DeletesOnlyWhatIsThere)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "winutil_test.XXXXXX").string();
    // mkdtemp fills in the X characters in place, so folder can be taken from pattern only
    // afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path folder = pattern;
    const std::string file = (folder / "gone.tmp").string();

    EXPECT_FALSE(DeleteFileIfExists(file));
    std::FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_TRUE(DeleteFileIfExists(file));
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_FALSE(DeleteFileIfExists(folder.string()));  // a folder is not deleted
    EXPECT_TRUE(std::filesystem::exists(folder));
    std::filesystem::remove_all(folder);
}

TEST(GetMinMax, SmallestAndLargest)
{
    double min = 0, max = 0;
    const double one[] = {5};
    GetMinMax(one, 1, &min, &max);
    EXPECT_EQ(min, 5);
    EXPECT_EQ(max, 5);

    const double three[] = {3, -1, 7};
    GetMinMax(three, 3, &min, &max);
    EXPECT_EQ(min, -1);
    EXPECT_EQ(max, 7);

    // A count of 0 leaves both outputs alone, so they still hold -1 and 7 from the call before.
    GetMinMax(three, 0, &min, &max);
    EXPECT_EQ(min, -1);
    EXPECT_EQ(max, 7);
}

TEST(GetWindowsVersion, PrintedAndReadBack)
{
    // The minor number counts hundredths: 4 + 10 / 100 is 4.1, and so 4.0 ranks above 3.95.
    EXPECT_EQ(core::VersionNumber(4, 10), 4.1);
    EXPECT_EQ(core::VersionNumber(3, 95), 3.95);
    EXPECT_EQ(GetWindowsVersion(), 4.0);
    EXPECT_GT(GetWindowsVersion(), 3.95);
}

}  // namespace

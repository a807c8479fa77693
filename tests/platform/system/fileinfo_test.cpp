/*
 * Checks what is reported about files on disk, and the renaming of files. Each test makes its own
 * files in a temporary folder, sets mode or time where needed, and compares plat::GetFileInfo with
 * the Windows-style GetFileAttributes or with the file's contents. Both queries are asked about
 * the same paths, so they have to agree on read-only, kind and absence.
 */
#include "platform/system/fileinfo.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <ctime>
#include <fstream>

#include "platform/system/env_tempdir.h"

namespace {

void WriteFile(const std::string& path, const std::string& text)
{
    // An existing file is emptied first, and the stream closes at the end of the statement, so the
    // text is on file before the caller goes on.
    std::ofstream(path, std::ios::binary) << text;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty string, the same as an empty file.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void SetModified(const std::string& path, std::time_t when)
{
    // The first entry is the access time, the second the modification time; both are set to the
    // whole second.
    const timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST(FileInfo, ReadOnlyFollowsTheWriteBitsEvenForRoot)
{
    TempFolder dir;
    // The mode 0200 cannot be read but can be written, so it does not count as read-only.
    const struct {
        mode_t mode;
        bool readOnly;
    } cases[] = {{0444, true}, {0400, true}, {0644, false}, {0200, false}};
    for (const auto& c : cases) {
        const std::string path = dir / "file";
        WriteFile(path, "abc");
        ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
        // Root may write even to a 0444 file, so asking whether writing is permitted would give
        // the wrong answer there; the result has to come from the mode bits.
        const auto info = plat::GetFileInfo(path.c_str());
        ASSERT_TRUE(info);
        EXPECT_EQ(info->readOnly, c.readOnly) << std::oct << c.mode;
        EXPECT_EQ(GetFileAttributes(path.c_str()) & FILE_ATTRIBUTE_READONLY,
                  c.readOnly ? FILE_ATTRIBUTE_READONLY : 0u);
        // The next round writes to the same path, which an ordinary user could not open while a
        // 0444 file stood there.
        std::remove(path.c_str());
    }
}

TEST(FileInfo, TellsSizeKindAndAbsence)
{
    TempFolder dir;
    WriteFile(dir / "five", "12345");
    const auto info = plat::GetFileInfo((dir / "five").c_str());
    ASSERT_TRUE(info);
    EXPECT_EQ(info->size, 5);
    EXPECT_FALSE(info->directory);
    // Compared as a whole, not masked, so any additional attribute bit fails the test.
    EXPECT_EQ(GetFileAttributes((dir / "five").c_str()), FILE_ATTRIBUTE_ARCHIVE);
    EXPECT_EQ(GetFileAttributes(dir.Path().c_str()), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_FALSE(plat::GetFileInfo((dir / "missing").c_str()));
    EXPECT_EQ(GetFileAttributes((dir / "missing").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetFileAttributes(nullptr), INVALID_FILE_ATTRIBUTES);
}

TEST(FileInfo, TheFileWrittenLaterHasTheLaterTime)
{
    TempFolder dir;
    const std::time_t before = std::time(nullptr);
    WriteFile(dir / "new", "x");
    const std::time_t after = std::time(nullptr);
    const auto fresh = plat::GetFileInfo((dir / "new").c_str());
    ASSERT_TRUE(fresh);
    // A second either way: the file system's clock and time() tick apart.
    EXPECT_LE(plat::LocalDateTimeOf(before - 1), fresh->modified);
    EXPECT_LE(fresh->modified, plat::LocalDateTimeOf(after + 1));

    WriteFile(dir / "older", "x");
    // Two files written one after the other can fall within the same second, so the older time is
    // set explicitly instead of waiting.
    SetModified(dir / "older", before - 1);
    const auto older = plat::GetFileInfo((dir / "older").c_str());
    ASSERT_TRUE(older);
    EXPECT_LT(older->modified, fresh->modified);
    EXPECT_EQ(older->modified, plat::LocalDateTimeOf(before - 1));
}

TEST(RenameFile, ReplacesTheTargetOrLeavesBothAsTheyWere)
{
    TempFolder dir;
    WriteFile(dir / "new", "new");
    WriteFile(dir / "target", "old");
    EXPECT_TRUE(plat::RenameFile((dir / "new").c_str(), (dir / "target").c_str()));
    EXPECT_EQ(ReadFile(dir / "target"), "new");
    EXPECT_FALSE(plat::GetFileInfo((dir / "new").c_str()));

    // First the source is missing, then the destination's folder. The target is read after each
    // failure to show that it was neither removed nor emptied.
    EXPECT_FALSE(plat::RenameFile((dir / "missing").c_str(), (dir / "target").c_str()));
    EXPECT_EQ(ReadFile(dir / "target"), "new");
    EXPECT_FALSE(plat::RenameFile((dir / "target").c_str(), (dir / "no/such/folder").c_str()));
    EXPECT_EQ(ReadFile(dir / "target"), "new");
}

}  // namespace

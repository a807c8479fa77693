/*
 * Checks how the working folder is picked from the environment, kept private to the user, and
 * locked against a second run. The functions report through the globals WorkingDirectory and
 * ProgramDirectory, so the fixture saves both, clears the three temp variables and gives each case
 * its own root. A case sets the variables or WorkingDirectory, calls the function, then inspects
 * the global, the modes on disk and the text on stderr.
 */
#include "core/folders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The order is the order of precedence the cases expect, and the index also pairs each name with
// its slot in saved and in the values array below.
const char* const kVariables[] = {"TMP", "TEMP", "TMPDIR"};

// Runs each case with its own TMP/TEMP/TMPDIR below a fresh folder and puts
// the environment and the folder texts back afterwards.
class FoldersTest : public testing::Test {
protected:
    void SetUp() override
    {
        for (int k = 0; k < 3; ++k) {
            const char* value = std::getenv(kVariables[k]);
            // An empty optional means the variable was unset, which TearDown must tell apart from
            // one set to an empty text.
            saved[k] = value ? std::optional<std::string>(value) : std::nullopt;
            unsetenv(kVariables[k]);
        }
        std::string pattern = (fs::temp_directory_path() / "folders_test.XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        savedWorking = WorkingDirectory;
        savedProgram = ProgramDirectory;
    }
    void TearDown() override
    {
        for (int k = 0; k < 3; ++k) {
            if (saved[k])
                setenv(kVariables[k], saved[k]->c_str(), 1);
            else
                unsetenv(kVariables[k]);
        }
        fs::remove_all(root);
        WorkingDirectory = savedWorking;
        ProgramDirectory = savedProgram;
    }

    // Builds the name from the effective user's account entry; the cases expect InitProgramFolders
    // to arrive at the same name.
    static std::string UserFolderName() { return std::string("kalmo-") + getpwuid(geteuid())->pw_name; }

    // Uses lstat, so a symbolic link reports its own mode and not that of its target. A missing
    // path gives 0, which cannot pass for 0700 or 0600.
    static unsigned Mode(const std::string& path)
    {
        struct stat info;
        return lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
    }

    std::string root;
    std::optional<std::string> saved[3];
    STRING savedWorking, savedProgram;
};

TEST_F(FoldersTest, CreatesAPrivateFolderInTmp)
{
    setenv("TMP", root.c_str(), 1);
    const mode_t oldMask = umask(0);  // the folder is private whatever the umask
    // Both runs are captured together: creating the folder and finding it again must each stay
    // silent.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(InitProgramFolders());
    EXPECT_TRUE(InitProgramFolders());  // the second run takes the same folder
    umask(oldMask);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    EXPECT_EQ(WorkingDirectory, root + "/" + UserFolderName());
    EXPECT_TRUE(fs::is_directory(WorkingDirectory.c_str()));
    EXPECT_EQ(Mode(WorkingDirectory), 0700u);
}

TEST_F(FoldersTest, TakesTheFirstSetVariable)
{
    struct Case {
        const char* tmp;
        const char* temp;
        const char* tmpdir;
        const char* chosen;  // relative to the test folder
    };
    // The last row shows that a variable set to an empty text is passed over like an unset one, so
    // TMPDIR wins.
    const Case cases[] = {
        {"a", "b", "c", "a"},
        {nullptr, "b", "c", "b"},
        {"", "", "c", "c"},
    };
    for (const Case& c : cases) {
        const char* values[] = {c.tmp, c.temp, c.tmpdir};
        // Every variable is set or removed in each round, because values from the previous row
        // would otherwise still be in the environment.
        for (int k = 0; k < 3; ++k) {
            if (values[k] && *values[k]) {
                fs::create_directories(root + "/" + values[k]);
                setenv(kVariables[k], (root + "/" + values[k]).c_str(), 1);
            } else if (values[k]) {
                setenv(kVariables[k], "", 1);
            } else {
                unsetenv(kVariables[k]);
            }
        }
        EXPECT_TRUE(InitProgramFolders());
        EXPECT_EQ(WorkingDirectory, root + "/" + c.chosen + "/" + UserFolderName()) << c.chosen;
    }
}

TEST_F(FoldersTest, AnUnsafeFolderIsNotUsed)
{
    setenv("TMP", root.c_str(), 1);
    const std::string planted = root + "/" + UserFolderName();
    const std::string elsewhere = root + "/elsewhere";
    fs::create_directory(elsewhere);
    // Mode 0700 makes the link's target acceptable in itself, so in the second round it is the
    // link that causes the refusal.
    chmod(elsewhere.c_str(), 0700);

    fs::create_directory(planted);
    chmod(planted.c_str(), 0777);

    // Round 0 meets the folder with mode 0777. The end of the body swaps it for a link to
    // elsewhere, which round 1 then meets under the same name.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "world-writable folder" : "symbolic link to a private folder");
        testing::internal::CaptureStderr();
        EXPECT_TRUE(InitProgramFolders());
        const std::string message = testing::internal::GetCapturedStderr();

        EXPECT_NE(WorkingDirectory, planted);
        EXPECT_NE(WorkingDirectory, elsewhere);
        // rfind with start 0 tests for a prefix: the replacement is named after the refused
        // folder, with a dash and more text behind it.
        EXPECT_EQ(WorkingDirectory.rfind(planted + "-", 0), 0u) << WorkingDirectory;
        EXPECT_EQ(Mode(WorkingDirectory), 0700u);
        // The user has to learn where the files went, so the message names the new folder, in
        // exactly one line.
        EXPECT_NE(message.find(WorkingDirectory), std::string::npos) << message;
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1);

        // remove takes away the empty folder in round 0 and just the link in round 1, so elsewhere
        // survives for the checks after the loop.
        fs::remove(planted);
        fs::create_directory_symlink(elsewhere, planted);
    }
    EXPECT_EQ(Mode(elsewhere), 0700u);
    EXPECT_TRUE(fs::is_empty(elsewhere));
}

TEST_F(FoldersTest, ProgramDirectoryHoldsTheRunningProgram)
{
    setenv("TMP", root.c_str(), 1);
    EXPECT_TRUE(InitProgramFolders());
    EXPECT_TRUE(fs::path(ProgramDirectory.c_str()).is_absolute());
    // Depends on the running test binary being called test_core.
    EXPECT_TRUE(fs::exists(fs::path(ProgramDirectory.c_str()) / "test_core"));
}

TEST_F(FoldersTest, ASecondRunWorksInAFreshFolderThatGoesAtRelease)
{
    // Sets the global directly, so the lock is tried on the root itself without
    // InitProgramFolders.
    WorkingDirectory = root;
    ASSERT_TRUE(LockWorkingDirectory());
    EXPECT_EQ(Mode(root + "/kalmo.lock"), 0600u);
    ReleaseWorkingDirectory();
    EXPECT_TRUE(fs::exists(root + "/kalmo.lock"));  // the shared folder keeps its lock file

    // Another process's lock: an open file description of its own.
    const int other = open((root + "/kalmo.lock").c_str(), O_RDWR);
    ASSERT_GE(other, 0);
    // LOCK_NB makes the call fail at once instead of waiting, so success also proves that
    // ReleaseWorkingDirectory gave up its own lock.
    ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    testing::internal::CaptureStderr();
    // False reports that the folder was taken, yet WorkingDirectory is usable afterwards: it now
    // names a new private folder beside the old one.
    EXPECT_FALSE(LockWorkingDirectory());
    const std::string message = testing::internal::GetCapturedStderr();
    const std::string fresh = WorkingDirectory;
    EXPECT_EQ(fresh.rfind(root + "-", 0), 0u) << fresh;
    EXPECT_EQ(Mode(fresh), 0700u);
    EXPECT_NE(message.find(fresh), std::string::npos) << message;
    ReleaseWorkingDirectory();
    EXPECT_FALSE(fs::exists(fresh));

    // A fresh folder that still holds a file of the user stays.
    WorkingDirectory = root;
    // The descriptor other still holds the lock, so this attempt has to move to a fresh folder as
    // well.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(LockWorkingDirectory());
    testing::internal::GetCapturedStderr();
    const std::string kept = WorkingDirectory;
    std::fclose(std::fopen((kept + "/note.txt").c_str(), "w"));
    ReleaseWorkingDirectory();
    EXPECT_TRUE(fs::exists(kept + "/note.txt"));
    EXPECT_FALSE(fs::exists(kept + "/kalmo.lock"));
    // This folder lies beside root, not below it, so TearDown's removal of root would not reach
    // it.
    fs::remove_all(kept);
    close(other);
}

}  // namespace

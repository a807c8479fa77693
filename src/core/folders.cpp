#include "core/folders.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

STRING ProgramDirectory;
STRING WorkingDirectory;

namespace {

std::string TemporaryRoot()
{
    for (const char* variable : {"TMP", "TEMP", "TMPDIR"}) {
        const char* value = std::getenv(variable);
        if (value && *value)
            return value;
    }
    return "/tmp";
}

// The user's name from the password database (a name there cannot hold a
// '/'); the numeric id when there is no entry.
std::string LoginName()
{
    const passwd* entry = getpwuid(geteuid());
    if (entry && entry->pw_name && *entry->pw_name)
        return entry->pw_name;
    return std::to_string(geteuid());
}

// A real folder (not a link) of this user that nobody else can enter.
bool IsPrivateFolder(const std::string& folder)
{
    struct stat info;
    return lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
           (info.st_mode & 07777) == 0700;
}

std::string ChooseWorkingDirectory()
{
    const std::string root = TemporaryRoot();
    const std::string folder = root + "/kalmo-" + LoginName();
    if (mkdir(folder.c_str(), 0700) == 0)
        chmod(folder.c_str(), 0700);  // the umask may have taken bits away
    if (IsPrivateFolder(folder))
        return folder;

    std::string fresh = folder + "-XXXXXX";
    if (mkdtemp(fresh.data())) {
        std::fprintf(stderr, "kalmo: %s is not a private folder of this user; this run uses %s\n",
                     folder.c_str(), fresh.c_str());
        return fresh;
    }
    std::fprintf(stderr, "kalmo: cannot create a working folder in %s\n", root.c_str());
    return {};
}

}  // namespace

bool InitProgramFolders()
{
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    ProgramDirectory = ec ? std::string() : program.parent_path().string();
    WorkingDirectory = ChooseWorkingDirectory();
    return !WorkingDirectory.empty();
}

namespace {

int lockFd = -1;
std::string freshFolder;  // made by LockWorkingDirectory, removed at release

// The lock of folder's "kalmo.lock", or -1 when another process holds it
// (or the file cannot be opened).
int TakeLock(const std::string& folder)
{
    const std::string path = folder + "/kalmo.lock";
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return -1;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

bool LockWorkingDirectory()
{
    ReleaseWorkingDirectory();
    lockFd = TakeLock(WorkingDirectory);
    if (lockFd >= 0)
        return true;
    std::string fresh = WorkingDirectory + "-XXXXXX";
    if (!mkdtemp(fresh.data()))
        return false;
    lockFd = TakeLock(fresh);
    if (lockFd < 0) {
        rmdir(fresh.c_str());
        return false;
    }
    std::fprintf(stderr, "kalmo: %s is in use by another run; this run uses %s\n",
                 WorkingDirectory.c_str(), fresh.c_str());
    WorkingDirectory = fresh;
    freshFolder = fresh;
    return false;
}

void ReleaseWorkingDirectory()
{
    if (lockFd >= 0)
        close(lockFd);
    lockFd = -1;
    if (freshFolder.empty())
        return;
    unlink((freshFolder + "/kalmo.lock").c_str());
    rmdir(freshFolder.c_str());
    freshFolder.clear();
}

#include "core/folders.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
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

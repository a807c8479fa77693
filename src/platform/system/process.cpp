/*
 * Starts other programs without waiting for them. WinExec turns the requested name into a path,
 * either the text viewer's or one found by FindProgram, and StartProgram spawns it in a session of
 * its own. Reap then collects the child on a detached thread. The viewer set by SetTextViewer is
 * kept for later calls.
 */
#include "platform/system/process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <thread>

#include "platform/system/env.h"

namespace plat {
namespace {

// Empty means xdg-open.
std::string textViewer;

// Waits for the child in the background, so no zombie is left and the
// program never blocks on it.
void Reap(pid_t child)
{
    std::thread([child] {
        int status = 0;
        // A signal can interrupt the wait, which is then taken up again.
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

// tail must be in lower case, as only the text's letters are lowered.
bool EndsWithNoCase(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() &&
           std::equal(tail.begin(), tail.end(), text.end() - tail.size(),
                      [](char lower, char c) { return std::tolower((unsigned char)c) == lower; });
}

bool IsExecutableFile(const std::string& path)
{
    struct stat st{};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string Directory(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The program's file: the given name, else the name without ".exe".
std::string FindProgram(std::string name)
{
    std::replace(name.begin(), name.end(), '\\', '/');
    // A bare name is looked for beside the running program, not on the PATH.
    if (name.find('/') == std::string::npos)
        name = Directory(ProgramPath()) + "/" + name;
    if (IsExecutableFile(name))
        return name;
    if (EndsWithNoCase(name, ".exe")) {
        name.resize(name.size() - 4);
        if (IsExecutableFile(name))
            return name;
    }
    return {};
}

bool NamesTextViewer(const std::string& program)
{
    const auto slash = program.find_last_of("/\\");
    const std::string base = slash == std::string::npos ? program : program.substr(slash + 1);
    // The length check makes this a match of the whole name, so "mynotepad.exe" does not count.
    return base.size() == 11 && EndsWithNoCase(base, "notepad.exe");
}

}  // namespace

bool StartProgram(const std::string& program, const std::vector<std::string>& arguments, int)
{
    // The pointers refer to the caller's strings, which live until the spawn call returns; the
    // list must end with a null.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0)
        return false;
    sigset_t none;
    sigemptyset(&none);
    // The child would otherwise inherit the signals blocked in the calling thread.
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK);
    pid_t child = 0;
    // Only a name without a slash, such as xdg-open, is searched for on the PATH.
    const auto spawn = program.find('/') == std::string::npos ? posix_spawnp : posix_spawn;
    const int result = spawn(&child, program.c_str(), nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (result != 0)
        return false;
    Reap(child);
    return true;
}

void SetTextViewer(const std::string& program)
{
    textViewer = program;
}

}  // namespace plat

UINT WinExec(LPCSTR program, LPCSTR argument, int show)
{
    if (!program)
        return ERROR_FILE_NOT_FOUND;
    std::vector<std::string> arguments;
    // Passed on as one argument, so a file name with spaces stays whole.
    if (argument && *argument)
        arguments.emplace_back(argument);

    std::string path;
    if (plat::NamesTextViewer(program))
        path = plat::textViewer.empty() ? "xdg-open" : plat::textViewer;
    else
        path = plat::FindProgram(program);
    if (path.empty())
        return ERROR_FILE_NOT_FOUND;
    // WinExec reports success by a value above 31, hence 33.
    return plat::StartProgram(path, arguments, show) ? 33 : ERROR_BAD_FORMAT;
}

/*
 * Answers with a fixed platform version, the executable's path and numbers from a generator whose
 * whole state is one integer.
 */
#include "platform/system/env.h"

#include <unistd.h>

#include <climits>
#include <cstring>

namespace plat {
namespace {

constexpr std::uint32_t kMajor = 4;
constexpr std::uint32_t kMinor = 0;
constexpr std::uint32_t kBuild = 1381;

std::uint32_t randState = 1;

}  // namespace

int rand()
{
    // Unsigned overflow wraps by definition, which the sequence relies on. From state 1 the first
    // number is 16838.
    randState = randState * 1103515245u + 12345u;
    return int(randState / 65536u % 32768u);
}

void srand(unsigned seed)
{
    randState = seed;
}

std::string ProgramPath()
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    // readlink cuts a long path silently, so a full buffer counts as failure.
    if (length <= 0 || length >= ssize_t(sizeof path))
        return {};
    return std::string(path, std::size_t(length));
}

}  // namespace plat

DWORD GetVersion()
{
    // Gives 0x05650004: build 0x565 above minor 0 and major 4.
    return plat::kBuild << 16 | plat::kMinor << 8 | plat::kMajor;
}

BOOL GetVersionEx(OSVERSIONINFO* info)
{
    if (!info || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFO))
        return FALSE;
    info->dwMajorVersion = plat::kMajor;
    info->dwMinorVersion = plat::kMinor;
    info->dwBuildNumber = plat::kBuild;
    info->dwPlatformId = VER_PLATFORM_WIN32_NT;
    std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
    return TRUE;
}

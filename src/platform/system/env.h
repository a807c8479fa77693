#pragma once
// The environment the program asks about: the platform version it runs on,
// its own path, and the run time's pseudo-random numbers.

#include <cstdint>
#include <string>

#include "platform/system/win32types.h"

namespace plat {

// The run time's generator: the C standard's example generator. The program
// never seeds it, so every run draws the same sequence; tests set the state
// with srand.
constexpr int RandMax = 32767;
int rand();
void srand(unsigned seed);

// The absolute path of the running program (from /proc/self/exe); empty
// when the system does not tell.
std::string ProgramPath();

}  // namespace plat

// The platform version: 4.0 of the NT family, build 1381.
struct OSVERSIONINFO {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    CHAR szCSDVersion[128];
};

constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
constexpr DWORD VER_PLATFORM_WIN32_NT = 2;

// Low byte of the low word: major version; next byte: minor version; high
// word: build number (its top bit clear for the NT family).
DWORD GetVersion();
// Fills info when its size field is sizeof(OSVERSIONINFO); FALSE otherwise.
BOOL GetVersionEx(OSVERSIONINFO* info);

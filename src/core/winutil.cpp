/*
 * Cuts file paths into parts and wraps a few system and window calls in functions that keep no
 * state between them. The name functions share one step, Split, which finds where the file name
 * starts and where its last dot is, and then take substrings at those two positions.
 * GetFileDirectory searches for the separator itself because its result ends before it.
 */
#include "core/winutil.h"

#include "core/decimal.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

struct PathParts {
    std::string::size_type nameStart;  // first character of the file name
    std::string::size_type dot;        // last '.' of the file name, or npos
};

bool HasDrive(const std::string& path)
{
    // The cast matters because isalpha is undefined for negative char values, which bytes above
    // 127 can be.
    return path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]));
}

PathParts Split(const std::string& path)
{
    const auto separator = path.find_last_of("/\\");
    PathParts parts;
    if (separator != std::string::npos)
        parts.nameStart = separator + 1;
    else
        parts.nameStart = HasDrive(path) ? 2 : 0;
    // The search covers the whole path, so a dot in a folder name must be dropped: in "a.b/c" the
    // dot is at 1 and the name starts at 4, which leaves no extension.
    parts.dot = path.find_last_of('.');
    if (parts.dot != std::string::npos && parts.dot < parts.nameStart)
        parts.dot = std::string::npos;
    return parts;
}

}  // namespace

STRING GetFileDirectory(const std::string& path)
{
    const auto separator = path.find_last_of("/\\");
    if (separator != std::string::npos)
        return path.substr(0, separator);
    return HasDrive(path) ? path.substr(0, 2) : STRING();
}

STRING GetFileName(const std::string& path)
{
    return path.substr(Split(path).nameStart);
}

STRING GetFileExtension(const std::string& path)
{
    const PathParts parts = Split(path);
    return parts.dot == std::string::npos ? STRING() : STRING(path.substr(parts.dot + 1));
}

STRING GetFileBaseName(const std::string& path)
{
    const PathParts parts = Split(path);
    if (parts.dot == std::string::npos)
        return path.substr(parts.nameStart);
    return path.substr(parts.nameStart, parts.dot - parts.nameStart);
}

STRING CompanionPath(const std::string& path, const std::string& extension)
{
    // For "a.b/lens.os" and ".len" this joins "a.b/", "lens" and ".len".
    return path.substr(0, Split(path).nameStart) + GetFileBaseName(path) + extension;
}

bool DeleteFileIfExists(const std::string& fileName)
{
    // Non-blocking, so that a FIFO of that name cannot stall the check.
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    // A directory can be opened too, but unlink refuses it and the result is false.
    return ::unlink(fileName.c_str()) == 0;
}

void GetMinMax(const double* values, int count, double* min, double* max)
{
    if (count <= 0)
        return;
    *min = *max = values[0];
    for (int k = 1; k < count; ++k) {
        // Comparisons with NaN are false, so a later NaN is passed over, while one in values[0]
        // stays as both results.
        if (values[k] < *min)
            *min = values[k];
        if (values[k] > *max)
            *max = values[k];
    }
}

void EnableDlgItem(HWND dialog, int id, bool enable)
{
    if (HWND item = GetDlgItem(dialog, id))
        EnableWindow(item, enable ? TRUE : FALSE);
}

void SetWaitCursor()
{
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
}

void SetArrowCursor()
{
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
}

double GetWindowsVersion()
{
    return core::VersionNumber(4, 0);
}

double core::VersionNumber(int major, int minor)
{
    char text[32];
    std::snprintf(text, sizeof text, "%d.%d", major, minor);
    return ReadDecimal(text);
}

STRING WithSystemReason(const STRING& text, int error)
{
    if (error == 0)
        return text;
    return text + ":\n" + std::strerror(error);
}

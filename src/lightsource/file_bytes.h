#pragma once
// The whole content of a file, for the readers that parse it in memory.

#include <cstdio>
#include <string>

// False when the file cannot be opened or read (a folder, say).
inline bool ReadWholeFile(const std::string& path, std::string& bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    char buffer[65536];
    std::size_t n;
    // A short read is the end of the file (or an error): no read after it.
    do {
        n = std::fread(buffer, 1, sizeof buffer, f);
        bytes.append(buffer, n);
    } while (n == sizeof buffer);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

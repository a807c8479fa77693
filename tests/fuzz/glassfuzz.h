#pragma once
// The glass catalog readers read files: each input is written to one scratch
// file of the process, removed at exit.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace glassfuzz {

inline const std::string& ScratchFile()
{
    static const std::string path = [] {
        char name[] = "/tmp/fuzz-glass-XXXXXX";
        const int fd = mkstemp(name);
        if (fd >= 0)
            close(fd);
        std::atexit([] { std::remove(ScratchFile().c_str()); });
        return std::string(name);
    }();
    return path;
}

// The scratch file holding the input, or null when it cannot be written.
inline const char* WriteInput(const uint8_t* data, size_t size)
{
    std::FILE* f = std::fopen(ScratchFile().c_str(), "wb");
    if (!f)
        return nullptr;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    return ScratchFile().c_str();
}

}  // namespace glassfuzz

#pragma once
// Scratch files of the fuzz targets, kept in memory so that a run costs no
// disk: the input and the files a target writes go into a private folder on
// /dev/shm (TMPDIR or /tmp without it, the input then into a memory file
// opened by its /proc/self/fd path), removed at exit; the reader opens a
// path, as the program does. Writes skip the flush to disk: nothing here is kept.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/system/safefile.h"
#include "platform/user/msgbox.h"

namespace fuzzfile {

// The private folder, made on the first call and removed at exit.
inline const std::string& Folder()
{
    struct Scratch {
        std::string path;
        Scratch()
        {
            plat::test::SetDurableWritesForTests(false);
            const char* tmp = std::getenv("TMPDIR");
            const std::string base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : tmp && *tmp ? tmp : "/tmp";
            path = base + "/kalmo-fuzz-" + std::to_string(::getpid()) + "-XXXXXX";
            if (!::mkdtemp(path.data()))
                std::abort();
        }
        ~Scratch()
        {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static const Scratch folder;
    return folder.path;
}

// The scratch file called name.
inline std::string Path(const char* name) { return Folder() + "/" + name; }

// Puts the input into a file in memory and returns its path, the same on
// every run; null when it cannot be written. The file is the folder's
// "input" when the folder is on /dev/shm (its path opens in half the time of
// a /proc/self/fd link), a memory file otherwise. It is cut only where the
// input is shorter than the last one: truncating memory is not cheap.
inline const char* WriteInput(const uint8_t* data, size_t size)
{
    static int fd = -1;
    static size_t last = 0;
    static const std::string path = [] {
        const std::string file = Path("input");
        if (file.rfind("/dev/shm/", 0) != 0) {
            fd = ::memfd_create("fuzz-input", 0);
            if (fd >= 0)
                return "/proc/self/fd/" + std::to_string(fd);
        }
        fd = ::open(file.c_str(), O_RDWR | O_CREAT, 0600);
        return file;
    }();
    if (fd < 0 || ::pwrite(fd, data, size, 0) != static_cast<ssize_t>(size) ||
        (size < last && ::ftruncate(fd, static_cast<off_t>(size)) != 0))
        return nullptr;
    last = size;
    return path.c_str();
}

// The whole content of the file at path (empty when it cannot be read).
inline std::string Text(const std::string& path)
{
    std::string text;
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return text;
    char buffer[65536];
    ssize_t got;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(got));
    ::close(fd);
    return text;
}

// Makes the file at path hold text; false when it cannot be written. The
// text is written over the old content, which is cut after it: emptying the
// file first would free its memory only to take it again.
inline bool Put(const std::string& path, const std::string& text)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0600);
    if (fd < 0)
        return false;
    const bool ok = ::pwrite(fd, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size()) &&
                    ::ftruncate(fd, static_cast<off_t>(text.size())) == 0;
    return ::close(fd) == 0 && ok;
}

// A finding: what went wrong, with the texts that show it, then abort (so
// that libFuzzer keeps the input).
[[noreturn]] inline void Fail(const char* what, const std::string& first = {}, const std::string& second = {})
{
    std::fprintf(stderr, "fuzz finding: %s\n--- first\n", what);
    std::fwrite(first.data(), 1, first.size(), stderr);
    std::fputs("\n--- second\n", stderr);
    std::fwrite(second.data(), 1, second.size(), stderr);
    std::fputs("\n---\n", stderr);
    std::abort();
}

// Every message box the reader shows answered OK, set on the first call.
inline void AnswerMessageBoxesOk()
{
    static const bool answered = [] {
        plat::test::SetMessageBoxAnswerer([](const plat::MessageBoxCall&) { return static_cast<int>(IDOK); });
        return true;
    }();
    (void)answered;
}

// Two texts that must be equal after a round trip.
inline void ExpectSame(const char* what, const std::string& first, const std::string& second)
{
    if (first != second)
        Fail(what, first, second);
}

}  // namespace fuzzfile

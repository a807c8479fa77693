/*
 * Building blocks for replacing a file in one step: resolve the target, choose a temporary name
 * beside it, write the content fully, then set the mode, flush and rename.
 */
#include "core/safefile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "core/winutil.h"

namespace core {

bool WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        // A write may take only part of the data: of 10 bytes it may accept 4, and the loop goes
        // on with the other 6.
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

std::string ResolveLinks(const std::string& path)
{
    // Null when the path cannot be resolved, for instance because the file does not exist yet; the
    // path is then used as given.
    char* resolved = realpath(path.c_str(), nullptr);
    const std::string target = resolved ? resolved : path;
    std::free(resolved);
    return target;
}

std::string SiblingTemporaryPattern(const std::string& target)
{
    const std::string name = "readnf.tmp.XXXXXX";
    const STRING folder = GetFileDirectory(target);
    // The target's own separator is reused: folder "/a/b" of "/a/b/c.dat" gives '/'. Without one
    // the bare name is returned. Staying in the target's folder matters because a rename cannot
    // cross file systems.
    const char separator = folder.size() < target.size() ? target[folder.size()] : '\0';
    return separator == '/' || separator == '\\' ? folder + separator + name : name;
}

bool FinishReplacement(int fd, const std::string& temporary, const std::string& target, mode_t mode)
{
    // The mask strips the file type bits from a stat mode, so 0100644 becomes 0644. The chain
    // stops at the first failure, so the rename comes only after the data is flushed. Neither
    // closing fd nor removing the temporary after a failure happens here.
    return ::fchmod(fd, mode & 07777) == 0 && ::fsync(fd) == 0 &&
           std::rename(temporary.c_str(), target.c_str()) == 0;
}

}  // namespace core

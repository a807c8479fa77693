/*
 * Writes a file's new content beside the old one and swaps it in by name. Replace resolves a link
 * in the last place, takes the permission bits from ReplacementMode and hands over to Write, which
 * fills a mkstemp file piece by piece. Finish then sets the mode, flushes when durability is
 * wanted and renames, in that order, so the target's name never points at a half-written file.
 */
#include "platform/system/safefile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace plat {

namespace {
bool durableWrites = true;
}  // namespace

bool WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR) continue;
        // A result of zero counts as failure too; looping on it could spin forever.
        if (written <= 0) return false;
        // A short write moves on by what was taken: 5 of 12 bytes leaves 7 to send.
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

std::string ResolveLinks(const std::string& path)
{
    // Only a link in the last place changes what a rename replaces: the
    // rename follows the folders on the way itself.
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char* resolved = realpath(path.c_str(), nullptr);
    const std::string target = resolved ? resolved : path;
    std::free(resolved);
    return target;
}

std::string SiblingTemporaryPattern(const std::string& target)
{
    // Staying in the same folder keeps the rename within one file system, which rename() needs:
    // "/a/b.txt" gives "/a/readnf.tmp.XXXXXX".
    const std::size_t separator = target.find_last_of("/\\");
    const std::string name = "readnf.tmp.XXXXXX";
    return separator == std::string::npos ? name : target.substr(0, separator + 1) + name;
}

bool SyncToDisk(int fd) { return !durableWrites || ::fsync(fd) == 0; }

namespace {

bool Finish(int fd, const std::string& temporary, const std::string& target, mode_t mode, bool durable)
{
    // mkstemp creates the file as 0600, so the mode must be set explicitly. The mask strips the
    // file type stat delivers: 0100644 becomes 0644.
    return ::fchmod(fd, mode & 07777) == 0 && (!durable || SyncToDisk(fd)) &&
           std::rename(temporary.c_str(), target.c_str()) == 0;
}

bool Write(const std::string& target, std::initializer_list<std::string_view> pieces, mode_t mode, bool durable)
{
    std::string temporary = SiblingTemporaryPattern(target);
    // mkstemp writes the real name over the X's, so temporary names the actual file from here on.
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return false;
    bool ok = true;
    for (const std::string_view piece : pieces)
        ok = ok && WriteAll(fd, piece.data(), piece.size());
    ok = ok && Finish(fd, temporary, target, mode, durable);
    // close and unlink may overwrite errno, which callers read.
    const int error = errno;
    // After the rename the temporary's name is gone and the target is new:
    // a failing close can no longer change the result.
    ::close(fd);
    if (!ok)
        ::unlink(temporary.c_str());
    errno = error;
    return ok;
}

bool Replace(const std::string& path, std::initializer_list<std::string_view> pieces, bool durable)
{
    const std::string target = ResolveLinks(path);
    mode_t mode;
    if (!ReplacementMode(target, &mode)) {
        errno = EISDIR;
        return false;
    }
    return Write(target, pieces, mode, durable);
}

}  // namespace

bool FinishReplacement(int fd, const std::string& temporary, const std::string& target, mode_t mode)
{
    return Finish(fd, temporary, target, mode, true);
}

bool ReplacementMode(const std::string& target, mode_t* mode)
{
    struct stat st;
    if (::stat(target.c_str(), &st) == 0) {
        *mode = st.st_mode;
        return S_ISREG(st.st_mode);
    }
    // The umask can only be read by setting it. With 022 a new file gets 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    *mode = 0666 & ~mask;
    return true;
}

bool WriteReplacement(const std::string& target, std::string_view bytes, mode_t mode)
{
    return Write(target, {bytes}, mode, true);
}

bool ReplaceFile(const std::string& path, std::string_view bytes) { return Replace(path, {bytes}, true); }

bool ReplaceScratchFile(const std::string& path, std::initializer_list<std::string_view> pieces)
{
    return Replace(path, pieces, false);
}

namespace test {
void SetDurableWritesForTests(bool durable) { durableWrites = durable; }
}  // namespace test

}  // namespace plat

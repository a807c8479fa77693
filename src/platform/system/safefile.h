#pragma once
// Replacing a file safely: the new content goes into a fresh file beside the
// target, which takes the target's name by a rename only once it is complete,
// so a failed write leaves the old file as it was.

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace plat {

// Writes all size bytes to fd, retrying after interruptions.
bool WriteAll(int fd, const char* data, std::size_t size);

// The file a rewrite of path replaces: links resolved, so a link stays a link.
std::string ResolveLinks(const std::string& path);

// A mkstemp pattern ("readnf.tmp.XXXXXX") for a new file in target's folder
// (after its last '/' or '\\').
std::string SiblingTemporaryPattern(const std::string& target);

// Flushes fd's content to disk (fsync), unless tests turned that off.
bool SyncToDisk(int fd);

// Whether a replacement is flushed to disk before its rename. A work file
// that the program itself deletes need not outlive a crash of the machine:
// it is replaced as safely, without the wait for the disk.
enum class Flush { ToDisk, No };

// Gives the complete temporary file (open as fd) the permission bits mode,
// flushes it to disk (unless Flush::No) and renames it over target. fd stays open; on failure
// the caller removes the temporary file.
bool FinishReplacement(int fd, const std::string& temporary, const std::string& target, mode_t mode,
                       Flush flush = Flush::ToDisk);

// The permission bits a rewrite of target (links resolved) gives: its own
// when it is a regular file, the umask's default when it is missing. False
// for a folder or anything else that is not a regular file.
bool ReplacementMode(const std::string& target, mode_t* mode);

// Writes bytes into a fresh file beside target (links resolved) and renames
// it over target with the permission bits mode once it is complete. On
// failure target is untouched, no temporary is left and errno tells why.
bool WriteReplacement(const std::string& target, std::string_view bytes, mode_t mode, Flush flush = Flush::ToDisk);

// WriteReplacement of path (links resolved) with the mode ReplacementMode
// gives: an existing file keeps its permission bits, and a folder fails.
bool ReplaceFile(const std::string& path, std::string_view bytes, Flush flush = Flush::ToDisk);

namespace test {
// False skips the flush to disk of SyncToDisk and nothing else: the
// fuzz targets, whose files are scratch in memory, turn it off for speed.
void SetDurableWritesForTests(bool durable);
}  // namespace test

}  // namespace plat

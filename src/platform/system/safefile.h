#pragma once
// Replacing a file safely: the new content goes into a fresh file beside the
// target, which takes the target's name by a rename only once it is complete,
// so a failed write leaves the old file as it was.

#include <sys/types.h>

#include <cstddef>
#include <initializer_list>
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

// Gives the complete temporary file (open as fd) the permission bits mode,
// flushes it to disk and renames it over target. fd stays open; on failure
// the caller removes the temporary file.
bool FinishReplacement(int fd, const std::string& temporary, const std::string& target, mode_t mode);

// The permission bits a rewrite of target (links resolved) gives: its own
// when it is a regular file, the umask's default when it is missing. False
// for a folder or anything else that is not a regular file.
bool ReplacementMode(const std::string& target, mode_t* mode);

// Writes bytes into a fresh file beside target (links resolved) and renames
// it over target with the permission bits mode once it is complete. On
// failure target is untouched, no temporary is left and errno tells why.
bool WriteReplacement(const std::string& target, std::string_view bytes, mode_t mode);

// WriteReplacement of path (links resolved) with the mode ReplacementMode
// gives: an existing file keeps its permission bits, and a folder fails.
bool ReplaceFile(const std::string& path, std::string_view bytes);

// ReplaceFile of the pieces one after the other, without the flush to disk:
// for work files that a crash makes worthless anyway. A failed write still
// leaves the old file whole.
bool ReplaceScratchFile(const std::string& path, std::initializer_list<std::string_view> pieces);

namespace test {
// False skips the flush to disk of SyncToDisk and nothing else: the
// fuzz targets, whose files are scratch in memory, turn it off for speed.
void SetDurableWritesForTests(bool durable);
}  // namespace test

}  // namespace plat

#pragma once
// What the program asks of a file: whether it exists, its size, whether it
// may be written, when it was last written; and renaming over a file.

#include <cstdint>
#include <optional>

#include "platform/system/clock.h"
#include "platform/system/win32types.h"

namespace plat {

struct FileInfo {
    bool directory = false;
    // No write permission bit is set, or this user may not write it.
    bool readOnly = false;
    std::int64_t size = 0;
    // Last modification, local time, to the second.
    DateTime modified;
};

// Nothing when the path does not exist (or cannot be looked at).
std::optional<FileInfo> GetFileInfo(const char* path);

// Renames from to to, replacing an existing to in one step: to is either the
// old file or the new one, never missing. False when the rename failed, and
// then both files are as they were.
bool RenameFile(const char* from, const char* to);

}  // namespace plat

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

// FILE_ATTRIBUTE_READONLY as GetFileInfo decides it, with DIRECTORY for a
// folder and ARCHIVE for a file; INVALID_FILE_ATTRIBUTES when it is missing.
DWORD GetFileAttributes(LPCSTR path);

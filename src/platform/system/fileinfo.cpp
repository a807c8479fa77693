#include "platform/system/fileinfo.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace plat {

std::optional<FileInfo> GetFileInfo(const char* path)
{
    struct stat st{};
    if (!path || stat(path, &st) != 0)
        return std::nullopt;
    FileInfo info;
    info.directory = S_ISDIR(st.st_mode);
    // root may write anything, so access() alone would call no file read-only;
    // the permission bits decide then, as the read-only attribute did.
    info.readOnly = (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || access(path, W_OK) != 0;
    info.size = std::int64_t(st.st_size);
    info.modified = LocalDateTimeOf(st.st_mtim.tv_sec);
    return info;
}

bool RenameFile(const char* from, const char* to)
{
    return from && to && std::rename(from, to) == 0;
}

}  // namespace plat

DWORD GetFileAttributes(LPCSTR path)
{
    const auto info = plat::GetFileInfo(path);
    if (!info)
        return INVALID_FILE_ATTRIBUTES;
    return (info->directory ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE) |
           (info->readOnly ? FILE_ATTRIBUTE_READONLY : 0);
}

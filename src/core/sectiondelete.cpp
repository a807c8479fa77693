#include "core/sectiondelete.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "core/codepage.h"
#include "core/winutil.h"

namespace {

// The line without its line end (LF or CR LF).
std::string_view LineText(std::string_view line)
{
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

bool WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Writes content beside target and renames it over target, keeping the
// permission bits.
bool ReplaceFile(const std::string& target, const std::string& content, mode_t mode)
{
    const STRING folder = GetFileDirectory(target);
    std::string path = (folder.empty() ? std::string() : folder + target[folder.size()]) + "readnf.tmp.XXXXXX";
    const int fd = mkstemp(path.data());
    if (fd < 0) return false;
    const bool ok = WriteAll(fd, content.data(), content.size()) && ::fchmod(fd, mode & 07777) == 0 &&
                    ::fsync(fd) == 0;
    ::close(fd);
    if (!ok || std::rename(path.c_str(), target.c_str()) != 0) {
        ::unlink(path.c_str());
        return false;
    }
    return true;
}

}  // namespace

bool DeleteSection(const std::string& fileName, const std::string& header)
{
    // A rewrite replaces the file a link points to, never the link.
    char* resolved = realpath(fileName.c_str(), nullptr);
    const std::string target = resolved ? resolved : fileName;
    std::free(resolved);

    std::ifstream in(target, std::ios::binary);
    struct stat st;
    if (!in || ::stat(target.c_str(), &st) != 0) return false;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return false;

    const std::string wanted = core::LowerCp1251(header);
    std::size_t begin = std::string::npos, end = text.size();
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t next = std::min(text.find('\n', at), text.size() - 1) + 1;
        const std::string_view line = LineText(std::string_view(text).substr(at, next - at));
        if (begin == std::string::npos) {
            if (!line.empty() && line[0] == '[' && core::LowerCp1251(line) == wanted) begin = at;
        } else if (!line.empty() && line[0] == '[') {
            end = at;
            break;
        }
        at = next;
    }
    if (begin == std::string::npos) return true;
    return ReplaceFile(target, text.substr(0, begin) + text.substr(end), st.st_mode);
}

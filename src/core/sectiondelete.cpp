#include "core/sectiondelete.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "core/codepage.h"
#include "platform/system/safefile.h"

namespace {

// The line without its line end (LF or CR LF).
std::string_view LineText(std::string_view line)
{
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

// Writes content beside target and renames it over target, keeping the
// permission bits.
bool ReplaceFile(const std::string& target, const std::string& content, mode_t mode)
{
    std::string path = plat::SiblingTemporaryPattern(target);
    const int fd = mkstemp(path.data());
    if (fd < 0) return false;
    const bool ok = plat::WriteAll(fd, content.data(), content.size()) && plat::FinishReplacement(fd, path, target, mode);
    ::close(fd);
    if (!ok) ::unlink(path.c_str());
    return ok;
}

}  // namespace

bool DeleteSection(const std::string& fileName, const std::string& header)
{
    // A rewrite replaces the file a link points to, never the link.
    const std::string target = plat::ResolveLinks(fileName);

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

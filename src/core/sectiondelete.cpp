/*
 * Copies a text line by line while leaving out chosen sections, and applies that filter to whole
 * files. The file functions read the complete content into memory, filter it there, and hand the
 * result over for replacement only when something was removed. Header comparison folds case on
 * both sides.
 */
#include "core/sectiondelete.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>
#include <unordered_set>

#include "core/codepage.h"
#include "platform/system/safefile.h"

namespace {

// The line without its line end (LF or CR LF).
std::string_view LineText(std::string_view line)
{
    // The LF has to go first, since only then is the CR of a CR LF pair the last character:
    // "[A]\r\n" becomes "[A]".
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

}  // namespace

std::string WithoutSections(std::string_view text, const std::vector<std::string>& headers, bool* removed)
{
    // A set of folded headers, so a header listed twice still removes just one section.
    std::unordered_set<std::string> wanted;
    for (const std::string& header : headers) wanted.insert(core::LowerCp1251(header));
    std::string kept;
    bool removing = false;
    *removed = false;
    for (std::size_t at = 0; at < text.size();) {
        // A last line without LF makes find return npos, and min then picks the last index: in
        // "ab\ncd" from 3 it gives 4, so next is 5, the end of the text.
        const std::size_t next = std::min(text.find('\n', at), text.size() - 1) + 1;
        const std::string_view line = LineText(text.substr(at, next - at));
        if (!line.empty() && line[0] == '[') {
            // Only the first section of a header goes.
            removing = wanted.erase(core::LowerCp1251(line)) > 0;
            *removed = *removed || removing;
        }
        // The line is copied with its line end, so kept parts stay byte for byte. Lines before the
        // first header are kept as well.
        if (!removing) kept.append(text.substr(at, next - at));
        at = next;
    }
    return kept;
}

bool DeleteSection(const std::string& fileName, const std::string& header)
{
    return DeleteSections(fileName, {header});
}

bool DeleteSections(const std::string& fileName, const std::vector<std::string>& headers)
{
    // A rewrite replaces the file a link points to, never the link.
    const std::string target = plat::ResolveLinks(fileName);

    std::ifstream in(target, std::ios::binary);
    struct stat st;
    // The stat result also supplies the mode passed on to the replacement.
    if (!in || ::stat(target.c_str(), &st) != 0) return false;
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad()) return false;

    bool removed = false;
    const std::string kept = WithoutSections(content.str(), headers, &removed);
    // When no header matched, the file is not touched and the call succeeds.
    return !removed || plat::WriteReplacement(target, kept, st.st_mode);
}

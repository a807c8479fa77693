/*
 * Looks up names in a single folder by reading its entries into a sorted list and filtering that
 * list. Listing keeps regular files that fit a wildcard pattern, while the single-name lookup
 * considers entries of every type and compares whole names. Directory errors arrive as error
 * codes, so an unreadable folder looks like an empty one to both.
 */
#include "core/files.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

bool SameNoCase(char a, char b)
{
    // The casts matter because tolower is undefined for negative char values other than EOF.
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

// '*' matches any run of characters, '?' any one character.
bool Matches(std::string_view pattern, std::string_view name)
{
    std::size_t p = 0, n = 0;
    // Only the latest '*' is remembered. On a mismatch it swallows one more character and matching
    // restarts behind it: "*ab" against "aab" fails at the second 'a', resumes at index 1 and then
    // matches.
    std::size_t star = std::string_view::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || SameNoCase(pattern[p], name[n]))) {
            ++p;
            ++n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    // Stars left over at the end of the name match nothing.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

bool MatchesFilePattern(std::string_view pattern, std::string_view name)
{
    if (Matches(pattern, name))
        return true;
    // For "data.*" and the name "data", the pattern is retried as "data".
    return pattern.ends_with(".*") && name.find('.') == std::string_view::npos &&
           Matches(pattern.substr(0, pattern.size() - 2), name);
}

// The names of the folder's entries, sorted; empty when it cannot be read.
std::vector<std::string> EntryNames(const std::string& folder, bool regularFilesOnly)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // A separate code keeps a failed type query from ending the loop; it only drops that
        // entry.
        std::error_code typeError;
        if (!regularFilesOnly || it->is_regular_file(typeError))
            names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

int ListFiles(const std::string& directory, const std::string& pattern, Mem<STRING>& out)
{
    std::vector<std::string> matches;
    for (const std::string& name : EntryNames(directory, true))
        if (name.front() != '.' && MatchesFilePattern(pattern, name))
            matches.push_back(directory + "/" + name);
    if (matches.empty())
        return 0;
    // The list is completed before out is assigned, so a failed allocation here leaves out
    // untouched.
    Mem<STRING> list(static_cast<int>(matches.size()), 1);
    for (int k = 0; k < list.rows; ++k)
        list.data[k] = std::move(matches[k]);
    out = list;
    return list.rows;
}

int ListFiles(Mem<STRING>& out, const std::string& pattern, const std::string& directory)
{
    return ListFiles(directory, pattern, out);
}

STRING FindFileNoCase(const std::string& folder, const std::string& name)
{
    const auto same = [&](const std::string& entry) {
        return std::equal(entry.begin(), entry.end(), name.begin(), name.end(), SameNoCase);
    };
    const std::vector<std::string> names = EntryNames(folder, false);
    // The exact search covers the whole list first, because "README" sorts before "readme" and
    // would otherwise win.
    auto found = std::find(names.begin(), names.end(), name);
    if (found == names.end())
        found = std::find_if(names.begin(), names.end(), same);
    return folder + "/" + (found == names.end() ? name : *found);
}

#pragma once
// Removing sections (a header line and every line up to the next header)
// from a named-parameter text file.

#include <string>
#include <string_view>
#include <vector>

// Removes the first section whose header line equals header without regard
// to case ("[Surface_3]"). The file is rewritten beside itself and replaces
// the old one by a rename, so a failure leaves it as it was. True when the
// section was removed or was not there; false when the file cannot be read
// or rewritten.
bool DeleteSection(const std::string& fileName, const std::string& header);

// Removes the first section of each of headers, in one rewrite; true and
// false as DeleteSection.
bool DeleteSections(const std::string& fileName, const std::vector<std::string>& headers);

// text without the first section of each of headers; removed tells whether
// any was there.
std::string WithoutSections(std::string_view text, const std::vector<std::string>& headers, bool* removed);

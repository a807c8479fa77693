#pragma once
// Listing and finding files inside one folder.

#include "core/mem.h"
#include "core/str.h"

#include <string>

// Fills out with directory + "/" + name for every regular, non-hidden file
// of the directory whose name matches the pattern, sorted by name, and
// returns their number. Patterns use '*' and '?' and ignore ASCII case; a
// trailing ".*" also matches a name without a dot. With no match (or no
// readable directory) out is left as it was and 0 is returned.
int ListFiles(const std::string& directory, const std::string& pattern, Mem<STRING>& out);
int ListFiles(Mem<STRING>& out, const std::string& pattern, const std::string& directory);

// The path of the entry of folder whose name equals name without regard to
// ASCII case, for files the program itself names. An exact match wins, else
// the first in name order; with none, folder + "/" + name as given, so the
// result also serves to create the file.
STRING FindFileNoCase(const std::string& folder, const std::string& name);

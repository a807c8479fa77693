#pragma once
// Small utilities used all over the program: the pieces of a file path,
// deleting a file that may be absent, the range of an array, the platform
// version.
//
// Paths: both '/' and '\' separate folders, and a ':' ends a drive name only
// as the second character after a letter ("D:file.os"), so "lens:v2.os" is a
// plain file name. Results keep the separators as found.

#include "core/str.h"
#include "platform/user/cursor.h"
#include "platform/user/dlgitem.h"

#include <string>

// The text before the last separator, or the drive ("D:") when the path has
// no separator; empty when neither is there or nothing precedes the separator.
STRING GetFileDirectory(const std::string& path);

// The file name with its extension: everything after the directory part.
STRING GetFileName(const std::string& path);

// The text after the last '.' of the file name; empty when the name has no
// '.' or ends with it. A '.' in a folder name does not count.
STRING GetFileExtension(const std::string& path);

// The file name up to its last '.'; the whole file name when it has none.
STRING GetFileBaseName(const std::string& path);

// The file beside path with the same base name and the given extension
// (".len"): the directory part as written, the base name, extension. A
// relative path gives a relative name, one without a directory a bare name.
STRING CompanionPath(const std::string& path, const std::string& extension);

// The message of a failed write: text, then ":" and on the next line the
// system's reason for the errno value error (text alone for 0).
STRING WithSystemReason(const STRING& text, int error);

// Deletes the file when it can be opened for reading. True when it was
// deleted; false when it is absent or cannot be deleted.
bool DeleteFileIfExists(const std::string& fileName);

// The smallest and largest of count values, in index order. With count <= 0
// min and max keep what they hold.
void GetMinMax(const double* values, int count, double* min, double* max);

// The platform version as major.minor; this program reports 4.0.
double GetWindowsVersion();

// Enables or disables the item with that id of a dialog's window; does
// nothing when there is no such item.
void EnableDlgItem(HWND dialog, int id, bool enable);

// The wait (hourglass) cursor and the standard arrow.
void SetWaitCursor();
void SetArrowCursor();

namespace core {

// A version as a number: major and minor printed as "%d.%d" and read back,
// so (4, 10) gives 4.1 and (3, 95) gives 3.95.
double VersionNumber(int major, int minor);

}  // namespace core

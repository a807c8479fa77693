#pragma once
// Starting other programs. Arguments always travel as a vector, never
// through a shell, so blanks, quotes and '$' in file names reach the child
// as they are.

#include <string>
#include <vector>

#include "platform/system/win32types.h"

namespace plat {

// Starts program (a path, or a name looked up in PATH) with the arguments as
// argv[1...], detached in a session of its own; it is reaped when it ends.
// show (hidden or shown) makes no difference here. True when it started.
bool StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                  int show);

// The program that opens text files for "Notepad.exe"; empty (the default)
// means the desktop's own viewer through xdg-open.
void SetTextViewer(const std::string& program);

}  // namespace plat

// WinExec's results: above 31 when the program started.
constexpr UINT ERROR_FILE_NOT_FOUND = 2;
constexpr UINT ERROR_BAD_FORMAT = 11;

// Starts program with argument (its one argument; none when empty).
// "Notepad.exe", in any case, means the text viewer. Any other program is
// taken from its folder, or from the program's folder when given without one,
// by its name or by its name without ".exe". ERROR_FILE_NOT_FOUND when there
// is no such program, ERROR_BAD_FORMAT when it could not be started.
UINT WinExec(LPCSTR program, LPCSTR argument, int show);

#pragma once
// Help by context number. A help file stands for a folder of HTML pages
// beside the program: "kalmo.hlp" is help/kalmo/, its context n the page
// help/kalmo/<n>.html and its contents help/kalmo/index.html. The page opens
// in the desktop's browser.

#include <functional>
#include <string>

#include "platform/system/win32types.h"

typedef UINT_PTR ULONG_PTR;

constexpr UINT HELP_CONTEXT = 1;
constexpr UINT HELP_QUIT = 2;
constexpr UINT HELP_CONTENTS = 3;

// Opens the topic data (HELP_CONTEXT) or the contents (HELP_CONTENTS) of
// helpFile. Only the file's base name counts: a folder before it, written
// with '/' or '\', is ignored, and names are found without regard to case.
// A context without a page opens the contents. A missing help folder (or
// contents page) is reported in a box owned by window, and gives FALSE.
// HELP_QUIT has nothing to close: the browser belongs to the desktop.
BOOL WinHelp(HWND window, LPCSTR helpFile, UINT command, ULONG_PTR data);

namespace plat::test {
// Gets the URL of each page instead of the browser. Without an answerer,
// where no one could see a browser (no display, offscreen), WinHelp stops the
// program at once. An empty function removes it.
void SetHelpAnswerer(std::function<void(const std::string& url)> answerer);
// Looks for help/ in programDirectory instead of beside the program; empty
// goes back to the program's own directory.
void SetHelpProgramDirectory(const std::string& programDirectory);
}  // namespace plat::test

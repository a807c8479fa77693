#pragma once
// The program's folders, set once at start by InitProgramFolders.

#include "core/str.h"

// The folder of the running program (the catalogs, settings and help lie
// beside it).
extern STRING ProgramDirectory;

// The private folder of this user for the program's own work files (the
// undo ring and the temporary files): "kalmo-<login name>" inside TMP, else
// TEMP, else TMPDIR, else /tmp.
extern STRING WorkingDirectory;

// Sets both folders. The working folder is created with mode 0700; an
// existing one is used only when it is a real folder of this user with mode
// 0700, otherwise this run uses a fresh folder beside it and says so on
// stderr. False (with a message) when no working folder could be made.
bool InitProgramFolders();

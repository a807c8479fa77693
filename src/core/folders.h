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

// Takes the lock file "kalmo.lock" (mode 0600) of WorkingDirectory for this
// run, so that two runs of one user never share the undo ring. True when this
// run holds the folder's lock. When another process holds it, a fresh private
// folder "kalmo-<user>-XXXXXX" is made beside it, WorkingDirectory moves
// there and its lock is taken: the result is then false (the files found in
// the shared folder are another run's). False also when no lock could be
// taken at all; WorkingDirectory then stays.
bool LockWorkingDirectory();
// Gives the lock back. A fresh folder made by LockWorkingDirectory loses
// its lock file and is removed when nothing else is left in it.
void ReleaseWorkingDirectory();

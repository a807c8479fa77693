// Kalmo's entry point. For now it sets up the program folders and reports
// its version and program folder.
#include "core/folders.h"

#include <cstdio>

int main()
{
    const bool ready = InitProgramFolders();
    std::printf("Kalmo %s\nProgram folder: %s\n", KALMO_VERSION, ProgramDirectory.c_str());
    return ready ? 0 : 1;
}

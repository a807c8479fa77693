// Kalmo's entry point: the platform layer starts the application and runs
// OwlMain. For now OwlMain registers the program's resources, sets up the
// program folders and reports its version and program folder.
#include "core/folders.h"
#include "platform/user/app.h"
#include "platform/user/resource.h"
#include "resources/resources.h"

#include <cstdio>

int OwlMain(int, char**)
{
    plat::RegisterResources(resources::ProgramResources());
    const bool ready = InitProgramFolders();
    std::printf("Kalmo %s\nProgram folder: %s\n", KALMO_VERSION, ProgramDirectory.c_str());
    return ready ? 0 : 1;
}

int main(int argc, char** argv)
{
    return plat::RunProgram(argc, argv, OwlMain);
}

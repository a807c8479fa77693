// Kalmo's entry point: registers the program's resources and the services
// of the subsystems that exist, then the platform layer starts the
// application and runs OwlMain.
#include "analysis/install.h"
#include "analysis/psfwin.h"
#include "dialogs/install.h"
#include "editor/startup.h"
#include "lightsource/install.h"
#include "optimize/install.h"
#include "platform/user/app.h"
#include "platform/user/resource.h"
#include "psf/psf_engine.h"
#include "resources/resources.h"
#include "synthesis/ui/install.h"
#include "viewer3d/install.h"

int main(int argc, char** argv)
{
    plat::RegisterResources(resources::ProgramResources());
    psf::InstallPsfEngine();
    InstallAnalysisWindows();
    InstallPsfWindowServices();
    dialogs::InstallDialogWindows();
    InstallOptimizer();
    InstallImageSynthesis();
    InstallViewer3D();
    InstallLightSourceWindows();
    return plat::RunProgram(argc, argv, OwlMain);
}

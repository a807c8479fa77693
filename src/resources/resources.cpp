#include "resources/resources.h"

namespace resources {
// Written by the resource compiler from the scripts of this folder.
extern const plat::res::Table programTable;
}  // namespace resources

const plat::res::Table& resources::ProgramResources() { return programTable; }

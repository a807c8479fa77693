#include "resources/resources.h"

namespace resources {
// Written by the resource compiler from kalmo.krc.
extern const plat::res::Table programTable;
}  // namespace resources

const plat::res::Table& resources::ProgramResources() { return programTable; }

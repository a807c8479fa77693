// The program's own resources, compiled from the scripts of this folder at
// build time. The entry registers them as the application's module.
#pragma once

#include "platform/user/restable.h"

namespace resources {

const plat::res::Table& ProgramResources();

}  // namespace resources

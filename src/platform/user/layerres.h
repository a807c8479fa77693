// The layer's own module: the framework's strings and the templates of the
// built-in dialogs (find and replace, print, codec choice), compiled from
// src/platform/*.krc.
#pragma once

#include "platform/system/win32types.h"

class TModule;

namespace plat {

// The module whose resources are the layer's; registered on the first call.
HINSTANCE LayerModule();
// The framework object of that module, for dialogs made from its templates.
TModule& LayerModuleObject();

}  // namespace plat

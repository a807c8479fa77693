#include "platform/user/layerres.h"

#include "platform/user/app.h"
#include "platform/user/resource.h"

namespace plat {
extern const res::Table layerTable;

HINSTANCE LayerModule() {
  // A handle value no real module uses; only the registry compares it.
  static const HINSTANCE module = [] {
    const HINSTANCE handle = reinterpret_cast<HINSTANCE>(std::uintptr_t(0x4C4159));
    RegisterResources(layerTable, handle);
    return handle;
  }();
  return module;
}

TModule& LayerModuleObject() {
  static TModule module("layer", LayerModule());
  return module;
}

}  // namespace plat

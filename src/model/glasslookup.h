#pragma once
// The catalog glass of a glass reference, looked up in the shared catalog
// set. Every lookup of a reference goes through here, so that a name in the
// program's code page is found the same way everywhere: the catalogs hold
// their names in code page 866.

#include <memory>

#include "core/str.h"
#include "model/glass.h"

// Null when the reference has no catalog part, there is no catalog set, or
// the catalog or the glass is not found.
std::unique_ptr<TGlassInfo> FindCatalogGlass(const STRING& reference);

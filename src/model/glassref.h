#pragma once
// Glass references: the Glass text of a surface, "glass_catalog", a number,
// "refl" or empty.

#include "core/str.h"

class TOpticalSystem;

// The text before the first underscore, or the whole reference.
STRING GlassNameOf(const STRING& reference);
// The text after the first underscore; empty when there is none.
STRING CatalogNameOf(const STRING& reference);

// The references of the system's catalog glasses whose range does not cover
// its spectral lines, each once, separated by ", ". Glasses that are not found
// are left to the preparation to report.
STRING FindNonTransparentGlasses(const TOpticalSystem& system);

// The one switch of every golden, pictures and files alike:
// KALMO_UPDATE_GOLDEN set to anything but "0" rewrites the goldens instead
// of comparing with them.
#pragma once

#include <cstdlib>
#include <string>

namespace golden {

inline bool UpdateRequested() {
  const char* update = std::getenv("KALMO_UPDATE_GOLDEN");
  return update && std::string(update) != "0";
}

}  // namespace golden

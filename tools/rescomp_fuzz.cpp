// libFuzzer target: any script text must be read, or refused with a
// message, without a crash; a script that reads must also be written out.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "rescomp.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  rescomp::Script script;
  rescomp::Diagnostics diagnostics;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (rescomp::ParseScript(text, "fuzz/input.krc", script, diagnostics)) {
    rescomp::Finish(script);
    rescomp::EmitTable(script, "table", {"input.krc"});
  }
  return 0;
}

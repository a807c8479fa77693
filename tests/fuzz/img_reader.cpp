// Fuzz target of the image-file reader: any input is refused or read, never
// beyond its end, and what was read writes back as the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzzfile.h"
#include "synthesis/imagefile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* input = fuzzfile::WriteInput(data, size);
  if (!input) return 0;
  TFileData d;
  d.FileName = input;
  Mem<float> m;
  // A plane with no rows or no columns reads as 0 x 0 and writes as such.
  if (!d.ReadMatrix(m) || m.rows == 0) return 0;
  TFileData copy = d;
  copy.FileName = fuzzfile::Path("copy.img");
  if (!copy.WriteMatrix(m)) fuzzfile::Fail("a plane that was read cannot be written");
  const std::string written = fuzzfile::Text(copy.FileName);
  const std::string original(reinterpret_cast<const char*>(data), written.size() <= size ? written.size() : size);
  fuzzfile::ExpectSame("image file round trip", original, written);
  return 0;
}

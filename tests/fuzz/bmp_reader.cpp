// Fuzz target of the .bmp reader: any input is refused or read, never read
// beyond its end. Run with a time bound, e.g. fuzz_bmp_reader -max_total_time=60.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gdi/dib.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<unsigned char> packed;
  if (plat::ReadBmp(data, size, &packed)) {
    // What was read must describe itself consistently enough to write again.
    std::vector<unsigned char> file;
    plat::WriteBmp(reinterpret_cast<const BITMAPINFO*>(packed.data()),
                   packed.data() + 40 + 4 * reinterpret_cast<const BITMAPINFOHEADER*>(packed.data())->biClrUsed,
                   &file);
  }
  return 0;
}

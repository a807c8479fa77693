// Pixels of the uncompressed .bmp files the project writes for its resources.
#include <cstring>

#include "rescomp.h"

namespace rescomp {

namespace {

// Reads a little-endian number of up to four bytes: 34 12 gives 0x1234. It does no bounds check,
// so callers must first make sure that the bytes exist.
std::uint32_t Le(const std::vector<unsigned char>& d, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | d[at + std::size_t(i)];
  return v;
}

constexpr std::size_t kFileHeader = 14;
constexpr std::int64_t kMaxSide = 4096;

}  // namespace

bool DecodeBmp(const std::vector<unsigned char>& file, Image* image, std::string* error) {
  auto fail = [&](const char* why) {
    *error = why;
    return false;
  };
  // The fixed fields read below end before byte 54, so this size test has to come before them.
  if (file.size() < kFileHeader + 40 || file[0] != 'B' || file[1] != 'M') return fail("not a .bmp file");
  const std::size_t offBits = Le(file, 10, 4);
  const std::size_t headerSize = Le(file, kFileHeader, 4);
  const std::int64_t width = std::int32_t(Le(file, kFileHeader + 4, 4));
  const std::int64_t rawHeight = std::int32_t(Le(file, kFileHeader + 8, 4));
  const int bpp = int(Le(file, kFileHeader + 14, 2));
  const std::uint32_t compression = Le(file, kFileHeader + 16, 4);
  std::uint32_t colours = Le(file, kFileHeader + 32, 4);
  // Negated in 64 bits, since the lowest 32-bit height has no positive counterpart in 32 bits.
  const std::int64_t height = rawHeight < 0 ? -rawHeight : rawHeight;
  if (headerSize < 40 || kFileHeader + headerSize > file.size()) return fail("bad header size");
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
    return fail("width and height must be 1 to 4096");
  if (Le(file, kFileHeader + 12, 2) != 1) return fail("planes must be 1");
  if (compression != 0) return fail("only uncompressed bitmaps are read");
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32)
    return fail("bits per pixel must be 1, 4, 8, 24 or 32");
  // A count of zero, or one above what the depth can index, becomes the full table: 16 entries at
  // 4 bits.
  if (bpp <= 8 && (colours == 0 || colours > (1u << bpp))) colours = 1u << bpp;
  if (bpp > 8) colours = 0;
  const std::size_t table = kFileHeader + headerSize;
  if (table + 4 * std::size_t(colours) > file.size()) return fail("the colour table is cut short");
  // Rows are padded to 32 bits: 10 pixels of 24 bits take 240 bits, hence 32 bytes.
  const std::size_t pitch = (std::size_t(width) * std::size_t(bpp) + 31) / 32 * 4;
  // offBits is compared with the size before the subtraction, which would otherwise wrap. Dividing
  // by the pitch avoids a product that could overflow.
  if (offBits < table || offBits > file.size() || (file.size() - offBits) / pitch < std::size_t(height))
    return fail("the pixels are cut short");

  image->width = int(width);
  image->height = int(height);
  image->pixels.assign(std::size_t(width * height), 0);
  for (std::int64_t y = 0; y < height; ++y) {
    // Rows are stored bottom-up unless the height is negative.
    const std::size_t row = offBits + std::size_t(rawHeight < 0 ? y : height - 1 - y) * pitch;
    for (std::int64_t x = 0; x < width; ++x) {
      std::uint32_t rgb;
      if (bpp <= 8) {
        const std::size_t bit = std::size_t(x) * std::size_t(bpp);
        // The leftmost pixel sits in the highest bits. At 4 bits, x = 3 starts at bit 12: byte 1,
        // shift 8 - 4 - 4 = 0, the low half.
        const unsigned index = (file[row + bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
        if (index >= colours) return fail("a pixel is past the colour table");
        rgb = Le(file, table + 4 * index, 3);
      } else {
        rgb = Le(file, row + std::size_t(x) * std::size_t(bpp / 8), 3);
      }
      // Each pixel becomes opaque; the fourth byte of a 32-bit pixel is not used.
      image->pixels[std::size_t(y * width + x)] = 0xFF000000u | rgb;
    }
  }
  return true;
}

}  // namespace rescomp

#pragma once
// The picture format of a movie's frames: a bitmap header with its colour
// table, read from bytes that may come from outside.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat::avi {

struct DibFormat {
    int width = 0;
    int height = 0;        // rows, always positive
    bool topDown = false;  // rows stored top first (a negative header height)
    int bitCount = 0;      // 8 or 24 for stored pixels
    std::uint32_t compression = 0;      // 0 for pixels, else the codec
    std::vector<std::uint32_t> palette;  // 0x00RRGGBB, for 8 bits
    std::int32_t xPelsPerMeter = 0;
    std::int32_t yPelsPerMeter = 0;

    std::size_t Stride() const;
    std::size_t ImageSize() const;  // Stride() x height
    // The bytes of the row that shows as row y counted from the top.
    const std::uint8_t* Row(const std::uint8_t* bits, int y) const;
    std::uint8_t* Row(std::uint8_t* bits, int y) const;
};

// Reads a bitmap header (at least 40 bytes) and its colour table from size
// bytes. Accepts uncompressed 8- and 24-bit headers ('DIB ' counts as
// uncompressed) and, with allowJpeg, Motion-JPEG ones; false for anything
// else, for sizes beyond the limits, and for a colour table that does not fit.
bool ParseDibFormat(const std::uint8_t* data, std::size_t size, bool allowJpeg, DibFormat& out);

// Writes the 40-byte header of format followed by its colour table.
std::vector<std::uint8_t> DibFormatBytes(const DibFormat& format);

// Row y (from the top) of the pixels in bits as 0x00RRGGBB, count pixels from
// the left (at most the format's width).
void RowToRgb(const DibFormat& format, const std::uint8_t* bits, int y, std::uint32_t* out,
              int count);

}  // namespace plat::avi

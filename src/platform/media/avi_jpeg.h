#pragma once
// Motion-JPEG frames: each frame is one complete JPEG picture.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat::avi {

// The JPEG data of a width x height picture of 0x00RRGGBB pixels, top row
// first, at quality 0 (smallest) to 100 (best); empty when encoding failed.
std::vector<std::uint8_t> EncodeJpeg(const std::uint32_t* pixels, int width, int height,
                                     int quality);

// The pixels (0x00RRGGBB, top row first) of JPEG data; false when the data is
// no JPEG picture of exactly width x height.
bool DecodeJpeg(const std::uint8_t* data, std::size_t size, int width, int height,
                std::vector<std::uint32_t>& pixels);

}  // namespace plat::avi

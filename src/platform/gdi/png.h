// PNG files of 32-bit pictures, for golden pictures and for looking at what a
// test drew. Pixels are 0x00RRGGBB, top row first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat::test {

// Writes a width x height picture; false when it cannot be written.
bool WritePng(const std::string& path, const std::uint32_t* pixels, int width, int height);
// Reads a PNG file of any kind; false (and nothing changed) when it cannot.
bool ReadPng(const std::string& path, std::vector<std::uint32_t>* pixels, int* width, int* height);

}  // namespace plat::test

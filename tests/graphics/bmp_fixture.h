// .bmp files written byte by byte, and packed DIBs of any depth, for the
// picture tests.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"

namespace bmp {

inline void Put16(std::vector<unsigned char>& out, unsigned v)
{
    out.push_back(BYTE(v));
    out.push_back(BYTE(v >> 8));
}
inline void Put32(std::vector<unsigned char>& out, std::uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// A BI_RGB file: table colours as 0x00RRGGBB, pixels top row first (indices
// below 24 bits, 0x00RRGGBB at 24). The table's length is biClrUsed.
inline std::vector<unsigned char> File(int bits, int width, int height, const std::vector<std::uint32_t>& table,
                                       const std::vector<std::uint32_t>& pixels)
{
    std::size_t pitch = (std::size_t(width) * bits + 31) / 32 * 4;
    std::uint32_t offBits = 14 + 40 + std::uint32_t(table.size()) * 4;
    std::vector<unsigned char> out;
    out.push_back('B');
    out.push_back('M');
    Put32(out, offBits + std::uint32_t(pitch * height));
    Put32(out, 0);
    Put32(out, offBits);
    for (std::uint32_t v : {40u, std::uint32_t(width), std::uint32_t(height)})
        Put32(out, v);
    Put16(out, 1);
    Put16(out, unsigned(bits));
    for (std::uint32_t v : {0u, std::uint32_t(pitch * height), 0u, 0u, std::uint32_t(table.size()), 0u})
        Put32(out, v);
    for (std::uint32_t c : table)
        Put32(out, c);
    for (int row = height - 1; row >= 0; --row) {
        std::vector<unsigned char> bytes(pitch, 0);
        for (int x = 0; x < width; ++x) {
            std::uint32_t p = pixels[std::size_t(row) * width + x];
            if (bits == 24) {
                bytes[3 * x] = BYTE(p), bytes[3 * x + 1] = BYTE(p >> 8), bytes[3 * x + 2] = BYTE(p >> 16);
            } else if (bits == 8) {
                bytes[x] = BYTE(p);
            } else if (bits == 4) {
                bytes[x / 2] |= BYTE(x % 2 ? p : p << 4);
            } else {
                bytes[x / 8] |= BYTE(p << (7 - x % 8));
            }
        }
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return out;
}

inline std::string Save(const std::string& name, const std::vector<unsigned char>& bytes)
{
    std::string path = ::testing::TempDir() + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
}

// A packed bottom-up DIB of any depth in a movable global block, its table
// zeroed and its pixel bytes all set to fill.
inline HGLOBAL Packed(int bits, int width, int height, BYTE fill)
{
    int colours = bits <= 8 ? 1 << bits : 0;
    std::size_t pitch = (std::size_t(width) * bits + 31) / 32 * 4;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 40 + 4 * std::size_t(colours) + pitch * height);
    auto* h = static_cast<BITMAPINFOHEADER*>(GlobalLock(block));
    *h = BITMAPINFOHEADER{40, width, height, 1, WORD(bits), BI_RGB, DWORD(pitch * height), 0, 0, DWORD(colours), 0};
    std::fill_n(reinterpret_cast<BYTE*>(h) + 40 + 4 * colours, pitch * height, fill);
    GlobalUnlock(block);
    return block;
}

}  // namespace bmp

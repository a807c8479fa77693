#pragma once
// The pieces of the RIFF AVI 1.0 layout that the movie writer and reader
// share. Everything in the file is little-endian.

#include <cstddef>
#include <cstdint>

namespace plat::avi {

constexpr std::uint32_t FourCC(char a, char b, char c, char d)
{
    return std::uint32_t(std::uint8_t(a)) | std::uint32_t(std::uint8_t(b)) << 8 |
           std::uint32_t(std::uint8_t(c)) << 16 | std::uint32_t(std::uint8_t(d)) << 24;
}

constexpr std::uint32_t kRiff = FourCC('R', 'I', 'F', 'F');
constexpr std::uint32_t kAvi = FourCC('A', 'V', 'I', ' ');
constexpr std::uint32_t kList = FourCC('L', 'I', 'S', 'T');
constexpr std::uint32_t kHdrl = FourCC('h', 'd', 'r', 'l');
constexpr std::uint32_t kAvih = FourCC('a', 'v', 'i', 'h');
constexpr std::uint32_t kStrl = FourCC('s', 't', 'r', 'l');
constexpr std::uint32_t kStrh = FourCC('s', 't', 'r', 'h');
constexpr std::uint32_t kStrf = FourCC('s', 't', 'r', 'f');
constexpr std::uint32_t kMovi = FourCC('m', 'o', 'v', 'i');
constexpr std::uint32_t kIdx1 = FourCC('i', 'd', 'x', '1');
constexpr std::uint32_t kVids = FourCC('v', 'i', 'd', 's');
constexpr std::uint32_t kDib = FourCC('D', 'I', 'B', ' ');
constexpr std::uint32_t kMjpg = FourCC('M', 'J', 'P', 'G');
constexpr std::uint32_t kUncompressedChunk = FourCC('0', '0', 'd', 'b');
constexpr std::uint32_t kCompressedChunk = FourCC('0', '0', 'd', 'c');

constexpr std::uint32_t kHasIndex = 0x10;  // AVIF_HASINDEX
constexpr std::uint32_t kKeyFrame = 0x10;  // AVIIF_KEYFRAME

// Sizes of the fixed records: main header, stream header, bitmap header,
// one index entry.
constexpr std::size_t kAvihSize = 56;
constexpr std::size_t kStrhSize = 56;
constexpr std::size_t kBitmapHeaderSize = 40;
constexpr std::size_t kIndexEntrySize = 16;

// Largest picture side either end accepts; keeps every size computation far
// from overflow.
constexpr int kMaxSide = 16384;

// Bytes in one row of a bottom-up DIB: whole 32-bit words.
constexpr std::size_t DibStride(int width, int bitCount)
{
    return (std::size_t(width) * std::size_t(bitCount) + 31) / 32 * 4;
}

inline std::uint16_t Get16(const std::uint8_t* p)
{
    return std::uint16_t(p[0] | p[1] << 8);
}

inline std::uint32_t Get32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

inline void Put16(std::uint8_t* p, std::uint32_t v)
{
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
}

inline void Put32(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = std::uint8_t(v >> (8 * i));
}

}  // namespace plat::avi

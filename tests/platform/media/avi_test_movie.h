#pragma once
// Frames and movies for the movie tests, written through the AVIFile calls
// in the order the program makes them.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "platform/media/avi.h"
#include "platform/media/avi_riff.h"

namespace avitest {

using plat::avi::Put16;
using plat::avi::Put32;

// A picture as the program hands it over: bitmap header, colour table, bits.
struct Picture {
    int width = 0;
    int height = 0;
    int bitCount = 8;
    std::vector<std::uint32_t> palette;  // 0x00RRGGBB
    std::vector<std::uint8_t> bits;      // bottom-up rows

    std::size_t Stride() const { return plat::avi::DibStride(width, bitCount); }
    std::vector<std::uint8_t> Format() const
    {
        std::vector<std::uint8_t> f(40 + 4 * palette.size());
        Put32(f.data(), 40);
        Put32(f.data() + 4, std::uint32_t(width));
        Put32(f.data() + 8, std::uint32_t(height));
        Put16(f.data() + 12, 1);
        Put16(f.data() + 14, std::uint32_t(bitCount));
        Put32(f.data() + 20, std::uint32_t(bits.size()));
        Put32(f.data() + 32, std::uint32_t(palette.size()));
        for (std::size_t i = 0; i < palette.size(); ++i)
            Put32(f.data() + 40 + 4 * i, palette[i]);
        return f;
    }
    // The pixel shown at (x, y), y from the top, as 0x00RRGGBB.
    std::uint32_t Rgb(int x, int y) const
    {
        const std::uint8_t* row = bits.data() + Stride() * std::size_t(height - 1 - y);
        if (bitCount == 8)
            return palette[row[x]];
        const std::uint8_t* p = row + 3 * x;
        return std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
    }
};

// An 8-bit picture whose pixels depend on seed, with a 256-grey-and-colour table.
inline Picture PalettePicture(int width, int height, int seed)
{
    Picture p{width, height, 8, {}, {}};
    for (std::uint32_t i = 0; i < 256; ++i)
        p.palette.push_back((i << 16) | ((255 - i) << 8) | (i * 7 & 0xFF));
    p.bits.assign(p.Stride() * std::size_t(height), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            p.bits[p.Stride() * std::size_t(y) + std::size_t(x)] =
                std::uint8_t(x * 3 + y * 5 + seed * 11);
    return p;
}

// A 24-bit picture of smooth colour ramps.
inline Picture RampPicture(int width, int height)
{
    Picture p{width, height, 24, {}, {}};
    p.bits.assign(p.Stride() * std::size_t(height), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* px = p.bits.data() + p.Stride() * std::size_t(height - 1 - y) + 3 * x;
            px[0] = std::uint8_t(255 * x / width);   // blue
            px[1] = std::uint8_t(255 * y / height);  // green
            px[2] = std::uint8_t(128);               // red
        }
    return p;
}

// The writer's objects, opened as the program opens them: file, raw stream
// with 10 frames per second, codec choice, compressed stream, format.
class MovieRecording {
public:
    MovieRecording(const std::string& path, const Picture& first, std::uint32_t codec = 0,
                   std::uint32_t quality = 0)
    {
        AVIFileInit();
        EXPECT_EQ(AVIFileOpen(&file, path.c_str(), OF_CREATE | OF_WRITE, nullptr), AVIERR_OK);
        AVISTREAMINFO info{};
        info.fccType = streamtypeVIDEO;
        info.dwScale = 1;
        info.dwRate = 10;
        info.dwSuggestedBufferSize = std::uint32_t(first.bits.size());
        info.rcFrame = {0, 0, first.width, first.height};
        EXPECT_EQ(AVIFileCreateStream(file, &raw, &info), AVIERR_OK);
        AVICOMPRESSOPTIONS options{};
        options.fccHandler = codec;
        options.dwQuality = quality;
        EXPECT_EQ(AVIMakeCompressedStream(&compressed, raw, &options, nullptr), AVIERR_OK);
        const std::vector<std::uint8_t> format = first.Format();
        EXPECT_EQ(AVIStreamSetFormat(compressed, 0, format.data(), long(format.size())),
                  AVIERR_OK);
    }
    ~MovieRecording() { Close(); }

    HRESULT Write(const Picture& picture, long position)
    {
        return AVIStreamWrite(compressed, position, 1, picture.bits.data(),
                              long(picture.bits.size()), AVIIF_KEYFRAME, nullptr, nullptr);
    }
    void Close()
    {
        if (!file)
            return;
        AVIStreamRelease(compressed);
        AVIStreamRelease(raw);
        AVIFileRelease(file);
        AVIFileExit();
        file = nullptr;
    }

    PAVIFILE file = nullptr;
    PAVISTREAM raw = nullptr;
    PAVISTREAM compressed = nullptr;
};

inline std::vector<std::uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}  // namespace avitest

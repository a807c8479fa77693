/*
 * Turns bitmap header bytes into a DibFormat and back, and converts rows of its pixels.
 * ParseDibFormat checks sizes, depth and colour table before it hands out a format, and the row
 * arithmetic relies on those limits. RowToRgb finds its bytes through Row, which hides whether the
 * rows are stored top or bottom first.
 */
#include "platform/media/avi_format.h"

#include <utility>

#include "platform/media/avi_riff.h"

namespace plat::avi {

std::size_t DibFormat::Stride() const
{
    return DibStride(width, bitCount);
}

std::size_t DibFormat::ImageSize() const
{
    return Stride() * std::size_t(height);
}

const std::uint8_t* DibFormat::Row(const std::uint8_t* bits, int y) const
{
    // In a bottom-up picture of height 10, row 0 is stored last, 10 - 1 - 0 = 9 strides in.
    return bits + Stride() * std::size_t(topDown ? y : height - 1 - y);
}

std::uint8_t* DibFormat::Row(std::uint8_t* bits, int y) const
{
    return bits + Stride() * std::size_t(topDown ? y : height - 1 - y);
}

bool ParseDibFormat(const std::uint8_t* data, std::size_t size, bool allowJpeg, DibFormat& out)
{
    if (!data || size < kBitmapHeaderSize)
        return false;
    const std::uint32_t headerSize = Get32(data);
    const auto width = std::int32_t(Get32(data + 4));
    const auto height = std::int32_t(Get32(data + 8));
    const int bitCount = Get16(data + 14);
    std::uint32_t compression = Get32(data + 16);
    const std::uint32_t colours = Get32(data + 32);
    // The colour table starts where the header says it ends, so a header may be longer than 40
    // bytes but must lie within the data.
    if (headerSize < kBitmapHeaderSize || headerSize > size)
        return false;
    // The lower limit on height also excludes the one negative value that cannot be negated below.
    if (width < 1 || width > kMaxSide || height == 0 || height < -kMaxSide || height > kMaxSide)
        return false;
    if (compression == kDib)
        compression = 0;
    const bool jpeg = compression == kMjpg;
    const bool pixels = compression == 0 && (bitCount == 8 || bitCount == 24);
    if (!pixels && !(jpeg && allowJpeg))
        return false;

    DibFormat format;
    format.width = width;
    format.height = height < 0 ? -height : height;
    format.topDown = height < 0;
    // A Motion-JPEG header counts as 24 bits whatever depth it names, so no colour table is read
    // for it.
    format.bitCount = jpeg ? 24 : bitCount;
    format.compression = compression;
    format.xPelsPerMeter = std::int32_t(Get32(data + 24));
    format.yPelsPerMeter = std::int32_t(Get32(data + 28));
    if (format.bitCount == 8) {
        // A count of 0 means the full table. The room is divided rather than the count multiplied,
        // which could overflow: 1064 bytes with a 40-byte header leave 1024 / 4 = 256 entries, one
        // byte less leaves 255 and a full table is refused.
        const std::uint32_t count = colours == 0 ? 256 : colours;
        if (count > 256 || (size - headerSize) / 4 < count)
            return false;
        for (std::uint32_t i = 0; i < count; ++i)
            format.palette.push_back(Get32(data + headerSize + 4 * i) & 0xFFFFFF);
    }
    // Reached only when everything fits, so a refused header leaves out unchanged.
    out = std::move(format);
    return true;
}

std::vector<std::uint8_t> DibFormatBytes(const DibFormat& format)
{
    std::vector<std::uint8_t> bytes(kBitmapHeaderSize + 4 * format.palette.size());
    std::uint8_t* p = bytes.data();
    Put32(p, kBitmapHeaderSize);
    Put32(p + 4, std::uint32_t(format.width));
    Put32(p + 8, std::uint32_t(format.topDown ? -format.height : format.height));
    Put16(p + 12, 1);
    Put16(p + 14, std::uint32_t(format.bitCount));
    Put32(p + 16, format.compression);
    Put32(p + 20, std::uint32_t(format.ImageSize()));
    Put32(p + 24, std::uint32_t(format.xPelsPerMeter));
    Put32(p + 28, std::uint32_t(format.yPelsPerMeter));
    // The count is written out, so a full table is stored as 256 and not as 0.
    Put32(p + 32, std::uint32_t(format.palette.size()));
    for (std::size_t i = 0; i < format.palette.size(); ++i)
        Put32(p + kBitmapHeaderSize + 4 * i, format.palette[i]);
    return bytes;
}

void RowToRgb(const DibFormat& format, const std::uint8_t* bits, int y, std::uint32_t* out,
              int count)
{
    const std::uint8_t* row = format.Row(bits, y);
    if (format.bitCount == 8) {
        // A pixel may name a colour beyond a short table; it becomes black instead of reading past
        // the end.
        for (int x = 0; x < count; ++x)
            out[x] = row[x] < format.palette.size() ? format.palette[row[x]] : 0;
        return;
    }
    // Stored pixels are blue, green, red: the bytes 10 20 30 (hex) become 0x302010.
    for (int x = 0; x < count; ++x, row += 3)
        out[x] = std::uint32_t(row[2]) << 16 | std::uint32_t(row[1]) << 8 | row[0];
}

}  // namespace plat::avi

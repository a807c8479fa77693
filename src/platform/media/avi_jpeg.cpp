/*
 * Converts between packed 0x00RRGGBB pixels and JPEG data in memory, with Qt's image classes doing
 * the coding. Both directions go through scan lines, because the arrays hold exactly width pixels
 * to a row while a QImage addresses its rows separately.
 */
#include "platform/media/avi_jpeg.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

namespace plat::avi {

std::vector<std::uint8_t> EncodeJpeg(const std::uint32_t* pixels, int width, int height,
                                     int quality)
{
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        // Format_RGB32 expects 0xFF in the top byte, which the callers' pixels leave at 0.
        for (int x = 0; x < width; ++x)
            row[x] = 0xFF000000u | pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)];
    }
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    if (!writer.write(image))
        return {};
    return std::vector<std::uint8_t>(data.begin(), data.end());
}

bool DecodeJpeg(const std::uint8_t* data, std::size_t size, int width, int height,
                std::vector<std::uint32_t>& pixels)
{
    // fromRawData does not copy, so data has to stay valid until the reader is done, which is
    // within this call.
    QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    // Asks for the size before decoding, so a picture of other dimensions is refused without the
    // full work.
    if (reader.size() != QSize(width, height))
        return false;
    QImage image = reader.read();
    // A failed read gives a null image of size 0 x 0, which this test catches as well.
    if (image.size() != QSize(width, height))
        return false;
    // A grey picture, for one, can arrive in another format, and the loop below needs 32-bit
    // pixels.
    image = image.convertToFormat(QImage::Format_RGB32);
    pixels.resize(std::size_t(width) * std::size_t(height));
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x)
            pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)] = row[x] & 0xFFFFFF;
    }
    return true;
}

}  // namespace plat::avi

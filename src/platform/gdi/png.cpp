/*
 * Moves pictures between tightly packed 32-bit pixel arrays and PNG files by way of QImage. Rows
 * are handled one at a time because QImage decides where each of its scan lines starts.
 */
#include "platform/gdi/png.h"

#include <QImage>

#include <cstring>

bool plat::test::WritePng(const std::string& path, const std::uint32_t* pixels, int width, int height) {
  if (!pixels || width <= 0 || height <= 0) return false;
  QImage image(width, height, QImage::Format_RGB32);
  if (image.isNull()) return false;
  for (int y = 0; y < height; ++y)
    std::memcpy(image.scanLine(y), pixels + std::size_t(y) * std::size_t(width),
                std::size_t(width) * sizeof(std::uint32_t));
  return image.save(QString::fromStdString(path), "PNG");
}

bool plat::test::ReadPng(const std::string& path, std::vector<std::uint32_t>* pixels, int* width,
                         int* height) {
  if (!pixels || !width || !height) return false;
  QImage image;
  if (!image.load(QString::fromStdString(path), "PNG")) return false;
  // Brings files of any depth to one 32-bit layout, which the row cast below depends on.
  image = image.convertToFormat(QImage::Format_RGB32);
  std::vector<std::uint32_t> out(std::size_t(image.width()) * std::size_t(image.height()));
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
    // Format_RGB32 keeps 0xFF in the top byte, so it is cleared to give plain 0x00RRGGBB values.
    for (int x = 0; x < image.width(); ++x)
      out[std::size_t(y) * std::size_t(image.width()) + std::size_t(x)] = row[x] & 0x00FFFFFFu;
  }
  *pixels = std::move(out);
  *width = image.width();
  *height = image.height();
  return true;
}

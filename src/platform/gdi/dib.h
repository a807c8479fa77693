// Device-independent bitmaps: the framework's TDib (header, colour table and
// pixels in one global block), the .bmp reader and writer, and the layer's
// exceptions for drawing objects that cannot be made.
#pragma once

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/gdi/gdiclasses.h"

class TXGdi : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
class TXOutOfMemory : public std::runtime_error {
 public:
  TXOutOfMemory() : std::runtime_error("Out of memory") {}
};

namespace plat {

// Reads a .bmp file image into a packed DIB (BITMAPINFOHEADER, colour table,
// bottom-up BI_RGB rows). Files that are malformed or inconsistent are
// refused (false) without reading outside data[0, size).
bool ReadBmp(const unsigned char* data, std::size_t size, std::vector<unsigned char>* packed);
// A .bmp file image of a packed DIB (BI_RGB, 40-byte header, 1/4/8/24 bits;
// other depths are written at 24 bits).
bool WriteBmp(const BITMAPINFO* info, const void* bits, std::vector<unsigned char>* file);
// The same file image handed to sink piece by piece (headers and table, then
// one row at a time), so no copy of the image is made; false when the DIB
// cannot be written or sink fails.
using BmpSink = std::function<bool(const unsigned char* data, std::size_t size)>;
bool WriteBmpTo(const BITMAPINFO* info, const void* bits, const BmpSink& sink);

// Bitmap resources: the resource layer installs the loader of a bitmap's
// .bmp image by id.
using BitmapResourceLoader = bool (*)(int id, std::vector<unsigned char>* bmp);
void SetBitmapResourceLoader(BitmapResourceLoader loader);

}  // namespace plat

class TDib {
 public:
  // A new image; the colour count chooses the depth (2: 1 bit, 16: 4, 256: 8,
  // 0: 24). A DIB_PAL_COLORS table starts as indices 0, 1, 2, ...
  TDib(int width, int height, UINT colours, WORD usage = DIB_RGB_COLORS);
  TDib(HGLOBAL packed, TAutoDelete autoDelete);
  explicit TDib(const char* fileName);  // throws TXGdi "GDI file read failure"
  TDib(HINSTANCE instance, int resourceId);
  TDib(const TBitmap& bitmap, const TPalette* palette = nullptr);
  TDib(const TDib& other);
  TDib& operator=(const TDib&) = delete;
  virtual ~TDib();

  bool IsOK() const { return info_ != nullptr; }
  operator HGLOBAL() const { return handle_; }
  int Width() const { return info_ ? int(info_->bmiHeader.biWidth) : 0; }
  int Height() const;  // rows, whatever the storage order
  TSize Size() const { return TSize(Width(), Height()); }
  int BitsPixel() const { return info_ ? info_->bmiHeader.biBitCount : 0; }
  int NumColors() const { return colours_; }
  WORD Usage() const { return usage_; }
  int Pitch() const;  // bytes per storage row
  bool IsTopDown() const { return info_ && info_->bmiHeader.biHeight < 0; }

  BITMAPINFO* GetInfo() { return info_; }
  const BITMAPINFO* GetInfo() const { return info_; }
  BITMAPINFOHEADER* GetInfoHeader() { return info_ ? &info_->bmiHeader : nullptr; }
  const BITMAPINFOHEADER* GetInfoHeader() const { return info_ ? &info_->bmiHeader : nullptr; }
  RGBQUAD* GetColors();
  WORD* GetIndices();
  void* GetBits() { return bits_; }
  const void* GetBits() const { return bits_; }
  std::size_t BitsSize() const;
  // Storage row (0 = first in memory) or null outside the image.
  unsigned char* ScanLine(int row);
  const unsigned char* ScanLine(int row) const;

  TColor GetColor(int entry) const;
  void SetColor(int entry, TColor colour);
  // Colour table as indices into a palette, or back to RGB from one.
  bool ChangeModeToPal(const TPalette& palette);
  bool ChangeModeToRGB(const TPalette& palette);

  bool WriteFile(const char* fileName) const;

 protected:
  void Adopt(HGLOBAL handle, bool autoDelete);
  void SetUsage(WORD usage) { usage_ = usage; }
  void AdoptBytes(const std::vector<unsigned char>& packed);

 private:
  HGLOBAL handle_ = nullptr;
  bool shouldDelete_ = true;
  BITMAPINFO* info_ = nullptr;
  unsigned char* bits_ = nullptr;
  int colours_ = 0;
  WORD usage_ = DIB_RGB_COLORS;
};

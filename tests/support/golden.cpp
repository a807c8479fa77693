#include "support/golden.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/gdi/png.h"
#include "platform/user/screen.h"

namespace golden {
namespace {

std::uint32_t Rgb(BYTE r, BYTE g, BYTE b) { return std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | b; }

// Entry index of a palette (the default one when null); past the end, the last.
std::uint32_t PaletteColour(HPALETTE palette, unsigned index) {
  if (!palette) palette = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
  const UINT count = GetPaletteEntries(palette, 0, 0, nullptr);
  if (count == 0) return 0;
  PALETTEENTRY e{};
  GetPaletteEntries(palette, std::min<UINT>(index, count - 1), 1, &e);
  return Rgb(e.peRed, e.peGreen, e.peBlue);
}

std::uint32_t TableColour(const TDib& dib, HPALETTE palette, unsigned index) {
  const TColor c = dib.GetColor(int(index));
  if (c.IsPaletteIndex()) return PaletteColour(palette, c.Index());
  return Rgb(c.Red(), c.Green(), c.Blue());
}

std::uint32_t DibPixel(const TDib& dib, HPALETTE palette, const unsigned char* row, int x) {
  switch (dib.BitsPixel()) {
    case 1: return TableColour(dib, palette, (row[x / 8] >> (7 - x % 8)) & 1);
    case 4: return TableColour(dib, palette, (row[x / 2] >> (x % 2 ? 0 : 4)) & 15);
    case 8: return TableColour(dib, palette, row[x]);
    case 16: {
      const unsigned v = unsigned(row[2 * x]) | unsigned(row[2 * x + 1]) << 8;
      auto five = [](unsigned c) { return BYTE((c & 31) << 3 | (c & 31) >> 2); };
      return Rgb(five(v >> 10), five(v >> 5), five(v));
    }
    case 24: return Rgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    case 32: return Rgb(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
    default: return 0;
  }
}

bool Inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

std::vector<RECT> ReadBoxes(const std::string& path) {
  std::vector<RECT> boxes;
  std::ifstream in(path);
  RECT r{};
  while (in >> r.left >> r.top >> r.right >> r.bottom) boxes.push_back(r);
  return boxes;
}

bool WriteBoxes(const std::string& path, const TextBoxes& text) {
  std::ofstream out(path);
  for (const auto& line : text.Lines())
    out << line.box.left << ' ' << line.box.top << ' ' << line.box.right << ' ' << line.box.bottom << '\n';
  return bool(out);
}

bool WriteImage(const std::string& path, const Image& image) {
  return plat::test::WritePng(path, image.pixels.data(), image.width, image.height);
}

std::string Hex(std::uint32_t v) {
  char s[16];
  std::snprintf(s, sizeof s, "%06X", unsigned(v));
  return s;
}

}  // namespace

Image FromDC(HDC dc) {
  Image image;
  BITMAP bm{};
  HGDIOBJ bitmap = GetCurrentObject(dc, OBJ_BITMAP);
  if (!bitmap || !GetObject(bitmap, sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) return image;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = bm.bmWidth;
  info.bmiHeader.biHeight = -bm.bmHeight;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  image.width = bm.bmWidth;
  image.height = bm.bmHeight;
  image.pixels.assign(std::size_t(bm.bmWidth) * std::size_t(bm.bmHeight), 0);
  GetDIBits(dc, static_cast<HBITMAP>(bitmap), 0, UINT(bm.bmHeight), image.pixels.data(), &info, DIB_RGB_COLORS);
  for (auto& p : image.pixels) p &= 0x00FFFFFFu;
  return image;
}

Image FromScreen(const RECT& r) {
  HBITMAP bits = plat::ComposeScreen(r);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bits);
  Image image = FromDC(dc);
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(bits);
  return image;
}

Image FromDib(const TDib& dib, HPALETTE palette) {
  Image image;
  if (!dib.IsOK()) return image;
  image.width = dib.Width();
  image.height = dib.Height();
  image.pixels.assign(std::size_t(image.width) * std::size_t(image.height), 0);
  for (int y = 0; y < image.height; ++y) {
    const unsigned char* row = dib.ScanLine(dib.IsTopDown() ? y : image.height - 1 - y);
    if (!row) continue;
    for (int x = 0; x < image.width; ++x)
      image.pixels[std::size_t(y) * std::size_t(image.width) + std::size_t(x)] = DibPixel(dib, palette, row, x);
  }
  return image;
}

TextBoxes::TextBoxes(HDC dc) : dc_(dc) {
  plat::test::SetTextObserver([this](const plat::test::TextOutput& line) {
    if (!dc_ || line.dc == dc_) lines_.push_back(line);
  });
}

TextBoxes::~TextBoxes() { plat::test::SetTextObserver(nullptr); }

::testing::AssertionResult Matches(const char* folder, const Image& image, const std::string& name,
                                   const TextBoxes* text) {
  namespace fs = std::filesystem;
  const fs::path goldenDir = fs::path(KALMO_TESTS_SOURCE) / folder / "golden";
  const std::string png = (goldenDir / (name + ".png")).string();
  const std::string boxes = (goldenDir / (name + ".text")).string();
  if (image.width <= 0 || image.height <= 0)
    return ::testing::AssertionFailure() << "golden " << name << ": the picture is empty";

  const char* update = std::getenv("KALMO_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    fs::create_directories(goldenDir);
    if (!WriteImage(png, image) || (text && !WriteBoxes(boxes, *text)))
      return ::testing::AssertionFailure() << "golden " << name << ": cannot write " << png;
    std::printf("golden %s rewritten: %s\n", name.c_str(), png.c_str());
    return ::testing::AssertionSuccess();
  }

  const fs::path outDir = fs::path(KALMO_TESTS_OUTPUT) / folder;
  fs::create_directories(outDir);
  const std::string actualPath = (outDir / (name + ".actual.png")).string();
  Image expected;
  if (!plat::test::ReadPng(png, &expected.pixels, &expected.width, &expected.height)) {
    WriteImage(actualPath, image);
    return ::testing::AssertionFailure() << "golden " << name << ": no picture " << png
                                         << " (KALMO_UPDATE_GOLDEN=1 writes it; this run's is " << actualPath << ")";
  }
  if (expected.width != image.width || expected.height != image.height) {
    WriteImage(actualPath, image);
    return ::testing::AssertionFailure() << "golden " << name << ": size " << image.width << " x " << image.height
                                         << ", golden " << expected.width << " x " << expected.height
                                         << " (see " << actualPath << ")";
  }

  // Text boxes of the golden and of this drawing are left to the font engine.
  std::vector<RECT> skipped;
  if (text) {
    skipped = ReadBoxes(boxes);
    for (const auto& line : text->Lines()) skipped.push_back(line.box);
  }
  auto isText = [&](int x, int y) {
    for (const RECT& r : skipped)
      if (Inside(r, x, y)) return true;
    return false;
  };

  std::ostringstream why;
  long differing = 0;
  Image diff = image;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const std::uint32_t a = image.At(x, y), e = expected.At(x, y);
      std::uint32_t& d = diff.pixels[std::size_t(y) * std::size_t(image.width) + std::size_t(x)];
      if (a == e || isText(x, y)) {
        d = (a >> 2) & 0x3F3F3Fu;
        continue;
      }
      if (differing++ == 0)
        why << "; first at (" << x << ", " << y << "): " << Hex(a) << ", golden " << Hex(e);
      d = 0xFF0000u;
    }

  // Every line of text drawn now must have left ink of its colour in its box.
  if (text)
    for (const auto& line : text->Lines()) {
      const COLORREF c = line.colour;
      if (c >> 24) continue;  // palette-relative colours are not resolved here
      const std::uint32_t ink = Rgb(GetRValue(c), GetGValue(c), GetBValue(c));
      bool found = false;
      for (int y = std::max<LONG>(line.box.top, 0); y < std::min<LONG>(line.box.bottom, image.height) && !found; ++y)
        for (int x = std::max<LONG>(line.box.left, 0); x < std::min<LONG>(line.box.right, image.width) && !found; ++x)
          found = image.At(x, y) == ink;
      if (!found) {
        ++differing;
        why << "; no ink of " << Hex(ink) << " in the text box (" << line.box.left << ", " << line.box.top << ", "
            << line.box.right << ", " << line.box.bottom << ")";
      }
    }

  if (differing == 0) return ::testing::AssertionSuccess();
  WriteImage(actualPath, image);
  const std::string diffPath = (outDir / (name + ".diff.png")).string();
  WriteImage(diffPath, diff);
  return ::testing::AssertionFailure() << "golden " << name << ": " << differing << " differences" << why.str()
                                       << " (see " << actualPath << " and " << diffPath << ")";
}

}  // namespace golden

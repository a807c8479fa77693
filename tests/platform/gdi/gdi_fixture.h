// Memory surfaces for pixel tests: a DC with a bitmap of a given size and
// depth, and its pixels printed as rows of characters for readable expectations.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/gdiclasses.h"

struct Surface {
  Surface(int w, int h, int bpp = 32, COLORREF fill = RGB(255, 255, 255)) : width(w), height(h) {
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateBitmap(w, h, 1, UINT(bpp), nullptr);
    SelectObject(dc, bitmap);
    RECT all{0, 0, w, h};
    HBRUSH b = CreateSolidBrush(fill);
    FillRect(dc, &all, b);
    DeleteObject(b);
  }
  ~Surface() {
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  // The pixel at device (x, y), whatever the DC's mapping and clip.
  COLORREF Pixel(int x, int y) const {
    int saved = SaveDC(dc);
    SetMapMode(dc, MM_TEXT);
    SetViewportOrgEx(dc, 0, 0, nullptr);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    SelectClipRgn(dc, nullptr);
    COLORREF c = GetPixel(dc, x, y);
    RestoreDC(dc, saved);
    return c;
  }
  // One character per pixel: '.' white, '#' black, 'r', 'g', 'b' the pure colours, '?' others.
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    for (int y = 0; y < height; ++y) {
      std::string row;
      for (int x = 0; x < width; ++x) row += Glyph(Pixel(x, y));
      rows.push_back(row);
    }
    return rows;
  }
  int Count(COLORREF c) const {
    int n = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) n += Pixel(x, y) == c;
    return n;
  }
  static char Glyph(COLORREF c) {
    switch (c) {
      case RGB(255, 255, 255): return '.';
      case RGB(0, 0, 0): return '#';
      case RGB(255, 0, 0): return 'r';
      case RGB(0, 255, 0): return 'g';
      case RGB(0, 0, 255): return 'b';
      default: return '?';
    }
  }
  void Select(HGDIOBJ object) { SelectObject(dc, object); }

  int width, height;
  HDC dc;
  HBITMAP bitmap;
};

using Rows = std::vector<std::string>;

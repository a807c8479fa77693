#include "synthesis/imagemath.h"

#include <algorithm>
#include <cstddef>

void SwapHalves2D(int width, int height, float* data) {
  if (width <= 0 || height <= 0) return;
  const std::size_t w = std::size_t(width), h = std::size_t(height);
  // Rotations in place: the image needs no second copy.
  for (std::size_t y = 0; y < h; ++y) std::rotate(data + y * w, data + y * w + w / 2, data + y * w + w);
  std::rotate(data, data + (h / 2) * w, data + h * w);
}

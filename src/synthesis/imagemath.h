// Small operations on the N x N planes of image synthesis (element (x, y)
// at y * width + x).
#pragma once

// Exchanges the halves of every row and of every column: new(x, y) =
// old((x + width/2) mod width, (y + height/2) mod height). For even sizes
// this is its own inverse; it moves the centre of a circular convolution of
// two planes centred on (width/2, height/2) from (0, 0) back to the centre.
void SwapHalves2D(int width, int height, float* data);

/*
 * Keeps one palette for the whole program, built from fourteen colour bands when first needed.
 * SelectPaletteRange changes the range of this shared object, so the latest call counts for
 * everyone drawing with it.
 */
#include "graphics/element_palette.h"

#include <memory>

namespace {

std::unique_ptr<TOPalette>& Palette()
{
    static std::unique_ptr<TOPalette> palette;
    return palette;
}

}  // namespace

void CreateElementPalette()
{
    static const TColorBand bands[14] = {
        {40, RGB(15, 63, 255), RGB(255, 255, 255)},   {30, RGB(31, 31, 0), RGB(255, 255, 0)},
        {5, RGB(255, 255, 0), RGB(255, 255, 127)},    {20, RGB(160, 160, 160), RGB(220, 220, 220)},
        {10, RGB(220, 220, 220), RGB(255, 255, 255)}, {1, RGB(0, 0, 90), RGB(0, 0, 90)},
        {10, RGB(0, 0, 0), RGB(124, 109, 92)},        {50, RGB(124, 109, 92), RGB(248, 220, 200)},
        {1, RGB(115, 115, 155), RGB(115, 115, 155)},  {10, RGB(0, 0, 0), RGB(0, 0, 192)},
        {10, RGB(0, 0, 192), RGB(0, 213, 255)},       {10, RGB(0, 213, 255), RGB(0, 213, 85)},
        {10, RGB(0, 213, 85), RGB(255, 255, 0)},      {10, RGB(255, 255, 0), RGB(255, 64, 0)},
    };
    if (!Palette())
        Palette() = std::make_unique<TOPalette>(bands, 14, true);
}

// References taken from ElementPalette end here. The next call to it builds a new palette, on
// which a range selected earlier is not set again.
void DeleteElementPalette() { Palette().reset(); }

TOPalette& ElementPalette()
{
    CreateElementPalette();
    return *Palette();
}

int SelectPaletteRange(int kind)
{
    static constexpr int kRamps[3][2] = {{0, 0}, {3, 4}, {1, 2}};
    if (kind < 0 || kind > 2)
        return 0;
    // The table row gives first and last ramp: kind 1 selects 3 to 4.
    ElementPalette().SetRange(kRamps[kind][0], kRamps[kind][1]);
    return kind == 0 ? 1 : 0;
}

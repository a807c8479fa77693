/*
 * Builds a colour picture's button palette from one table of command and glyph pairs, and
 * publishes the newest instance through a shared pointer.
 */
#include "synthesis/picture_tune.h"

#include <iterator>

#include "synthesis/color_picture.h"

TColorPictureTune* PictureTune = nullptr;

namespace {

// Command and glyph of each button, in palette order.
const int TuneButtons[][2] = {{201, 201}, {202, 202}, {208, 208}, {300, 400}, {216, 401}, {501, 403},
                              {302, 302}, {303, 303}, {304, 304}, {305, 305}, {306, 306}, {307, 307}};

}  // namespace

TColorPictureTune::TColorPictureTune(TColorPicture* picture)
    : TToolBarWnd(picture, "Tune", new TOToolBox(nullptr, 3, TToolBox::AsManyAsNeeded, 0)), Picture(picture) {
  AddButtons(TuneButtons, int(std::size(TuneButtons)));
  SetHintOffset(0);
  PictureTune = this;
}

TColorPictureTune::~TColorPictureTune() {
  // A newer palette may have taken over the pointer, so an older one must not clear it.
  if (PictureTune == this) PictureTune = nullptr;
}

// "Tune": the floating palette of a colour picture's most used commands.
// One exists at a time, for the newest picture.
#pragma once

#include "editor/palettes.h"

class TColorPicture;

class TColorPictureTune : public TToolBarWnd {
 public:
  // The palette's commands go to picture.
  explicit TColorPictureTune(TColorPicture* picture);
  ~TColorPictureTune() override;

  TColorPicture* const Picture;
};

// The palette now shown; null without one.
extern TColorPictureTune* PictureTune;

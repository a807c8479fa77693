// The custom test object's data side: a background picture with an object
// picture placed on it, composed in memory as the views show it, and the
// part inside the selection frame captured as one luminance plane or three
// colour planes. The object page's dialog derives from it.
#pragma once

#include <memory>

#include "core/str.h"
#include "platform/system/win32types.h"
#include "synthesis/testobject.h"

class TODib;

// The frame for an image of side n: N x N centred on the old frame (the
// isoplanatic method, real 0; (0, 0, n, n) without a frame), or the object's
// size (real set).
RECT ResetSelectionFrame(const RECT* old, int n, int real, int objectWidth, int objectHeight);

// A w x h 24-bit view, white, with the background at
// (max(0, (n - width) / 2), max(0, (n - height) / 2)) and the object's
// non-white pixels, cut to the view, at objectPlace in complementary colours.
std::unique_ptr<TODib> ComposeCustomView(const TODib* background, const TODib* object, POINT objectPlace, int n);

class TCustomBitmap : public TTestObject {
 public:
  explicit TCustomBitmap(TWindow* parent);
  ~TCustomBitmap() override;

  // The picture from its file: an empty name beeps and leaves it unloaded;
  // the name is kept as given. Marks the object not computed. false when no
  // picture was loaded.
  bool LoadBackground();
  bool LoadObject();
  // The view's size: the larger of N and the background in each direction.
  void ViewSize(int& w, int& h) const;
  // Places the frame anew over the current view size (ResetSelectionFrame).
  void ResetSelection();

  // Captures the composed view inside Frame: planes of N x N (or the frame's
  // size with Real set), scaled so that the brightest value is 1; colour
  // planes (blue, green, red) when ColorScale has bit 4. 1 at once when the
  // state is already 1.
  int Compute() override;
  // Colour byte k (0 blue, 1 green, 2 red) of the background at the object
  // point (x, y); 0 outside the picture or without one.
  double Brightness(int k, double x, double y) override;

  STRING BackgroundFile, ObjectFile;
  std::unique_ptr<TODib> Background, ObjectPicture;
  RECT Frame{0, 0, 0, 0};
  bool HasFrame = false;
  POINT ObjectPlace{0, 0};  // the object view's top left in the background view

 private:
  bool Load(const STRING& file, std::unique_ptr<TODib>& picture);
};

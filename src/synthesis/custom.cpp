/*
 * Turns a background picture and an object picture into the planes of a test object. Load brings a
 * picture into memory, ResetSelection places the frame, and Compute composes the pictures into one
 * view, cuts the frame out of it, scales the values and writes the planes. Frame and ObjectPlace
 * count pixels of that composed view, so ViewSize and ComposeCustomView must keep the same size
 * rule. A load has to set State to 0, because Compute returns at once while State is 1.
 */
#include "synthesis/custom.h"

#include <algorithm>
#include <vector>

#include "graphics/dib.h"
#include "platform/user/msgbox.h"
#include "synthesis/color.h"
#include "synthesis/state.h"

RECT ResetSelectionFrame(const RECT* old, int n, int real, int objectWidth, int objectHeight) {
  if (real) return RECT{0, 0, objectWidth, objectHeight};
  RECT frame{0, 0, n, n};
  if (old) {
    // Half of the size change goes to each side: a frame from 100 to 164 with n = 128 gets its
    // left at 100 - 32 = 68 and its right at 196. Left and top are held at 0 or above; right and
    // bottom have no such bound.
    frame.left = std::max(0L, long(old->left - (n - (old->right - old->left)) / 2));
    frame.top = std::max(0L, long(old->top - (n - (old->bottom - old->top)) / 2));
  }
  frame.right = frame.left + n;
  frame.bottom = frame.top + n;
  return frame;
}

std::unique_ptr<TODib> ComposeCustomView(const TODib* background, const TODib* object, POINT objectPlace, int n) {
  const int w = std::max(n, background ? background->Width() : 0);
  const int h = std::max(n, background ? background->Height() : 0);
  auto view = std::make_unique<TODib>(w, h);
  view->Fill(RGB(255, 255, 255));
  if (background) {
    const int x0 = std::max(0, (n - background->Width()) / 2), y0 = std::max(0, (n - background->Height()) / 2);
    for (int y = 0; y < background->Height(); ++y)
      for (int x = 0; x < background->Width(); ++x) {
        const TColorTriple c = background->GetPixelRGB(x, y);
        view->SetPixelRGB(x0 + x, y0 + y, c.red, c.green, c.blue);
      }
  }
  if (object) {
    // The object view is cut to the background view; its white is transparent.
    const int ow = std::min(object->Width(), w), oh = std::min(object->Height(), h);
    for (int y = 0; y < oh; ++y)
      for (int x = 0; x < ow; ++x) {
        const TColorTriple c = object->GetPixelRGB(x, y);
        if (c.red == 255 && c.green == 255 && c.blue == 255) continue;
        // Each channel is inverted on its own: black turns white, and (200, 50, 0) becomes (55,
        // 205, 255).
        view->SetPixelRGB(objectPlace.x + x, objectPlace.y + y, BYTE(255 - c.red), BYTE(255 - c.green),
                          BYTE(255 - c.blue));
      }
  }
  return view;
}

TCustomBitmap::TCustomBitmap(TWindow* parent) : TTestObject(parent) { Name = "Custom object"; }

TCustomBitmap::~TCustomBitmap() = default;

bool TCustomBitmap::Load(const STRING& file, std::unique_ptr<TODib>& picture) {
  // The old picture and the computed state go before the name is tested, so a failed load leaves
  // no picture behind.
  picture.reset();
  State = 0;
  if (file.empty()) {
    MessageBeep(MB_OK);
    return false;
  }
  try {
    picture = std::make_unique<TODib>(file.c_str());
  } catch (const TXGdi&) {
    MessageBeep(MB_OK);
    return false;
  }
  return true;
}

bool TCustomBitmap::LoadBackground() { return Load(BackgroundFile, Background); }

bool TCustomBitmap::LoadObject() { return Load(ObjectFile, ObjectPicture); }

void TCustomBitmap::ViewSize(int& w, int& h) const {
  const int n = TheTestImage->ImageSize;
  w = std::max(n, Background ? Background->Width() : 0);
  h = std::max(n, Background ? Background->Height() : 0);
}

void TCustomBitmap::ResetSelection() {
  Frame = ResetSelectionFrame(HasFrame ? &Frame : nullptr, TheTestImage->ImageSize, TheTestImage->Real, SizeX, SizeY);
  HasFrame = true;
}

namespace {

struct PlaneSpec {
  const char* stem;
  float wavelength;
};

// The planes of the table: blue, green, red at their wavelengths, or one
// luminance plane at 0.
void PreparePlanes(TTestObject& object, bool colour) {
  // The order blue, green, red must match m[0], m[1] and m[2] in Compute, which writes plane k
  // from m[k].
  static const PlaneSpec colours[] = {{"obj0", 0.4358f}, {"obj1", 0.5461f}, {"obj2", 0.7f}};
  static const PlaneSpec luminance[] = {{"obj0", 0.0f}};
  const PlaneSpec* specs = colour ? colours : luminance;
  const int count = colour ? 3 : 1;
  object.Planes = Mem<TFileData>(count, 1);
  object.Spectra = Mem<TFileData>(count, 1);
  for (int k = 0; k < count; ++k) {
    TFileData& plane = object.Planes.data[k];
    plane.FileName = WorkFiles.Path(STRING(specs[k].stem) + ".img");
    plane.Wavelength = specs[k].wavelength;
    plane.Weight = 1.0f;
    object.Spectra.data[k] = plane;
    object.Spectra.data[k].FileName = WorkFiles.Path(STRING(specs[k].stem) + ".spc");
  }
}

}  // namespace

int TCustomBitmap::Compute() {
  if (State == 1) return 1;
  TTestImage& shared = *TheTestImage;
  shared.PlotScale = 1.0;
  const bool colour = (shared.ColorScale & 4) != 0;
  PreparePlanes(*this, colour);
  const int n = shared.ImageSize;
  const RECT f = HasFrame ? Frame : RECT{0, 0, n, n};
  const int w = shared.Real ? int(f.right - f.left + 1) : n, h = shared.Real ? int(f.bottom - f.top + 1) : n;
  SizeX = w;
  SizeY = h;
  CenterX = int((f.left + f.right) / 2);
  CenterY = int((f.top + f.bottom) / 2);
  std::vector<Mem<float>> m(std::size_t(colour ? 3 : 1), Mem<float>(w, h));
  float largest = 0;
  if (Background || ObjectPicture) {
    const std::unique_ptr<TODib> view = ComposeCustomView(Background.get(), ObjectPicture.get(), ObjectPlace, n);
    // Both bounds are needed: the frame may be smaller than the matrix or, without Real, larger
    // than it.
    for (int y = 0; f.top + y < f.bottom && y < h; ++y)
      for (int x = 0; f.left + x < f.right && x < w; ++x) {
        const TColorTriple c = view->GetPixelRGB(int(f.left) + x, int(f.top) + y);
        const std::size_t at = std::size_t(x) + std::size_t(y) * std::size_t(w);
        if (colour) {
          m[0].data[at] = c.blue, m[1].data[at] = c.green, m[2].data[at] = c.red;
          largest = std::max({largest, float(c.blue), float(c.green), float(c.red)});
        } else {
          // The planes are divided by the largest value later, so just the ratio of the weights
          // counts: full green gives 1170.6 against 255 for full red.
          m[0].data[at] = float(c.red + 4.5907 * c.green + 0.0601 * c.blue);
          largest = std::max(largest, m[0].data[at]);
        }
      }
  }
  // One factor for all planes keeps the colour ratios: with 200 as the largest value, 50, 100 and
  // 200 become 0.25, 0.5 and 1. A black view has a largest value of 0 and takes the factor 1,
  // which avoids a division by 0.
  const float scale = largest > 0 ? 1.0f / largest : 1.0f;
  for (std::size_t k = 0; k < m.size(); ++k) {
    for (std::size_t i = 0; i < std::size_t(w) * std::size_t(h); ++i) m[k].data[i] *= scale;
    Planes.data[k].WriteMatrix(m[k]);
  }
  if (shared.ColorImage) shared.ColorImage->SetLogScale(0);
  return 1;
}

double TCustomBitmap::Brightness(int k, double x, double y) {
  if (!Background || k < 0 || k > 2) return 0;
  const double step = TheTestImage->ObjectStep;
  // y points up while rows count down. In a 100 x 100 picture with a step of 0.5 the point (5, 5)
  // falls on column 10 + 50 = 60 and row 50 - 10 = 40. The byte found there is returned unscaled,
  // from 0 to 255.
  const int i = int(x / step + Background->Width() / 2), j = int(Background->Height() / 2 - y / step);
  if (i < 0 || j < 0 || i >= Background->Width() || j >= Background->Height()) return 0;
  const TColorTriple c = Background->GetPixelRGB(i, j);
  return k == 0 ? c.blue : k == 1 ? c.green : c.red;
}

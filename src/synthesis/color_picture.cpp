#include "synthesis/color_picture.h"

#include "core/winutil.h"
#include "graphics/dib.h"
#include "graphics/trunc.h"
#include "platform/gdi/gdi.h"
#include "synthesis/state.h"
#include "trace/beams.h"

namespace {

const TColor White(255, 255, 255);

// One channel between four neighbours: along u first, then along v, each
// step truncated as the display values are.
int Blend(float c00, float c10, float c01, float c11, double fu, double fv) {
  const int a = int(c00), b = int(c10), c = int(c01), d = int(c11);
  const int top = int(a + (b - a) * fu);
  const int bottom = int(c + (d - c) * fu);
  return int(top + (bottom - top) * fv);
}

// The height of the system's default interface font.
int InterfaceFontHeight(HWND window) {
  TEXTMETRIC tm{};
  HDC dc = ::GetDC(window);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  GetTextMetrics(dc, &tm);
  ::ReleaseDC(window, dc);
  return tm.tmHeight;
}

}  // namespace

TColorPicture* TColorImage::OpenPicture(TWindow* parent, int x, int y, int width, int height, unsigned style,
                                        COLORREF background) {
  // The older window keeps its last picture but offers no more commands.
  if (Picture) Picture->EnablePopupMenu(false);
  auto* picture = new TColorPicture(parent, x, y, width, height, style, background, this);
  if (!picture->Create()) {
    delete picture;
    return nullptr;
  }
  picture->Build(true);
  picture->EnablePopupMenu(true);
  Picture = picture;
  return picture;
}

TColorPicture::TColorPicture(TWindow* parent, int x, int y, int width, int height, unsigned style,
                             TColor background, TColorImage* image)
    : TGGraph(parent, x, y, width, height, style, background),
      Contrast(image->BlackLevel),
      SavedPowerScale(image->PowerScale),
      Mode(image->Mode),
      ClientWidth(width),
      ClientHeight(height),
      Image(image) {
  Image->AttachViewer(this);
}

TColorPicture::~TColorPicture() {
  if (Image) {
    Image->DetachViewer(this);
    if (Image->Picture == this) Image->Picture = nullptr;
  }
  if (TheTestImage && TheTestImage->LastPicture == this) TheTestImage->LastPicture = nullptr;
}

void TColorPicture::SetupWindow() {
  TGGraph::SetupWindow();
  Mode = Image->Mode;
  SavedPowerScale = Image->PowerScale;
  ViewCenterX = Image->Colors.rows / 2;
  ViewCenterY = Image->Colors.cols / 2;
  Zoom = 1.0f;
  ViewLeft = ViewTop = 0;
  ViewRight = Image->Colors.rows - 1;
  ViewBottom = Image->Colors.cols - 1;
  // The shared state, when open, carries the settings of the last picture.
  if (TheTestImage) {
    Contrast = TruncToInt(TheTestImage->PictureValueC);
    ShowAxes = TheTestImage->PictureFlagB;
    TheTestImage->LastPicture = this;
  }
}

void TColorPicture::FitImageToClient() {
  const TSize image = GetImageSize();
  if (image.cx == ClientWidth && image.cy == ClientHeight) return;
  ResizeImage(ClientWidth, ClientHeight);
  const TRect r = GetWindowRect();
  MoveWindow(r.left, r.top, r.Width() + ClientWidth - image.cx, r.Height() + ClientHeight - image.cy, true);
}

void TColorPicture::SetViewWorld(double xDivisor) {
  const double p = Image->PixelSize != 0 ? Image->PixelSize : 1.0;
  const int cx = Image->Colors.rows / 2, cy = Image->Colors.cols / 2;
  SetWorldWindow((ViewLeft - cx) * p / xDivisor, (ViewRight - cx) * p / xDivisor, (cy - ViewBottom) * p,
                 (cy - ViewTop) * p);
}

void TColorPicture::Build(bool resetView) {
  if (!Image) return;
  FitImageToClient();
  SetWaitCursor();
  SetDrawTargets(gwDrawImage);
  SetPlotArea(0, 0, ClientWidth, ClientHeight, 0);
  if (resetView) {
    const int d = TruncToInt((Image->Colors.rows / 2) / Zoom);
    const int h = TruncToInt((Image->Colors.cols / 2) / Zoom);
    ViewLeft = ViewCenterX - d;
    ViewTop = ViewCenterY - h;
    ViewRight = ViewCenterX + d - 1;
    ViewBottom = ViewCenterY + h - 1;
  }
  SetViewWorld(1.0);
  SetTextColor(White);
  SetPen(PS_INSIDEFRAME, 1, White);
  UpdateCaption(Title);
  DrawColors();
  if (ShowAxes) DrawScaleAxes();
  SetDrawTargets(gwDrawImage | gwDrawScreen);
  ShowImage();
  SetArrowCursor();
}

// Each client pixel takes the colour at its place in the view, blended from
// the four image pixels around it; outside the image it stays black.
void TColorPicture::DrawColors() {
  TODib dib(ClientWidth, ClientHeight);
  const Mem<COLORVECTOR>& colours = Image->Colors;
  const int rows = colours.rows, cols = colours.cols;
  const double sx = double(ViewRight - ViewLeft + 1) / ClientWidth;
  const double sy = double(ViewBottom - ViewTop + 1) / ClientHeight;
  auto at = [&](int c, int r) -> const COLORVECTOR& { return colours.data[c + std::size_t(r) * rows]; };
  for (int y = 0; y < ClientHeight; ++y) {
    const double v = ViewTop + y * sy;
    const int iv = TruncToInt(v);
    if (iv < 0 || iv > cols - 2) continue;
    const double fv = v - iv;
    for (int x = 0; x < ClientWidth; ++x) {
      const double u = ViewLeft + x * sx;
      const int iu = TruncToInt(u);
      if (iu < 0 || iu > rows - 2) continue;
      const double fu = u - iu;
      const COLORVECTOR &a = at(iu, iv), &b = at(iu + 1, iv), &c = at(iu, iv + 1), &d = at(iu + 1, iv + 1);
      dib.SetPixelRGB(x, y, BYTE(Blend(a.R, b.R, c.R, d.R, fu, fv)), BYTE(Blend(a.G, b.G, c.G, d.G, fu, fv)),
                      BYTE(Blend(a.B, b.B, c.B, d.B, fu, fv)));
    }
  }
  dib.DrawTo(*GetDCs().image, 0, 0);
}

void TColorPicture::DrawScaleAxes() {
  // Without a scale or without colours there is no plane to measure.
  if (Image->PixelSize == 0 || Image->Colors.rows < 2 || Image->Colors.cols < 2) return;
  TOFont font("MS Serif", int(0.6 * InterfaceFontHeight(GetHandle())), 0, false);
  double scale = 1.0;
  if (TheTestImage) {
    if (TheTestImage->PlotScale == 0) TheTestImage->PlotScale = 1.0;
    scale = TheTestImage->PlotScale;
  }
  SetViewWorld(scale);
  DrawAxes(0, 2, 0, 2, 11, font);
  SetViewWorld(1.0);
}

void TColorPicture::UpdateCaption(const std::string& title) {
  Title = title;
  const TWorldWindow world = GetWorldWindow();
  const STRING label =
      FormatScaleLabel(GetDeviceCaps(plat::ScreenDC(), LOGPIXELSX), GetImageSize().cx, world.xmin, world.xmax);
  SetCaption((Title + label).c_str());
}

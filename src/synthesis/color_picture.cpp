/*
 * Shows a colour image in a window and turns menu and palette commands into changes of that image.
 * A command alters the image's settings or this window's view, and most then end in Build, which
 * sizes the window, sets the world coordinates, draws the colours, axes and colour bar into an
 * off-screen image and shows it. Commands that affect the colours go through Recolor first,
 * because the image recomputes its colour array from the planes. The array is held by the image,
 * with rows counting along x and cols along y. Settings meant to outlast one window are kept in
 * the shared state, when that is open, and read back by the next window at set-up.
 */
#include "synthesis/color_picture.h"

#include <cstdio>
#include <utility>

#include "core/winutil.h"
#include "graphics/dib.h"
#include "graphics/trunc.h"
#include "platform/gdi/gdi.h"
#include "platform/user/geometry.h"
#include "platform/user/menu.h"
#include "platform/user/msgbox.h"
#include "synthesis/picture_tune.h"
#include "synthesis/scale_dialog.h"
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

// Menu commands.
enum : UINT {
  // These ids are 200 plus the matching scale code or spectrum flag: 204 is 200 + TVColor, 232 is
  // 200 + ContinuousSpectrum.
  CmGray = 201, CmNatural = 202, CmTv = 204, CmPseudo = 208, CmLine = 216, CmContinuous = 232,
  CmLog = 300, CmLinear = 301, CmActualBrightness = 302, CmMoreBrightness = 303, CmLessBrightness = 304,
  // The contrast ids must stay above the other Z-scale ids, since CmZScale recognises them by id
  // >= CmActualContrast.
  CmActualContrast = 305, CmMoreContrast = 306, CmLessContrast = 307,
  CmActualSize = 400, CmZoom2 = 401, CmZoom5 = 402, CmCustomZoom = 403,
  CmDrawColorScale = 500, CmDrawAxes = 501, CmWindowBigger = 502, CmWindowSmaller = 503, CmWindowKeep = 504,
  CmEnergy = 600, CmRgb = 601, CmColorWindow = 700, CmCurrentPoint = 701, CmTrailPoint = 702,
  CmFlipH = 750, CmFlipV = 751
};

// The folder's message: a picture changed its colour mode (first parameter).
constexpr UINT WmPictureColorScale = 2024;
// The owner's message: a picture was rebuilt.
constexpr UINT WmPictureBuilt = 2025;

// The highest black level the contrast commands reach, and their step.
constexpr int MaxContrast = 200, ContrastStep = 40;

// An unavailable item is both greyed and disabled, so it stays visible but cannot be chosen.
void Item(HMENU menu, UINT id, const char* text, bool enabled, bool checked) {
  const UINT flags = MF_STRING | (enabled ? 0u : UINT(MF_GRAYED | MF_DISABLED)) | (checked ? UINT(MF_CHECKED) : 0u);
  AppendMenu(menu, flags, id, text);
}

// The new menu is attached to its parent, and Windows destroys attached submenus together with the
// parent, so callers need not free the handle.
HMENU Sub(HMENU menu, const char* text) {
  HMENU sub = CreatePopupMenu();
  AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), text);
  return sub;
}

void Separator(HMENU menu) { AppendMenu(menu, MF_SEPARATOR, 0, nullptr); }

}  // namespace

// Related commands share a handler that receives the id and switches on it. A new command needs an
// entry here, an item in EvRButtonDown and, if it can be unavailable or ticked, a case in
// CommandEnabled or CommandChecked.
DEFINE_RESPONSE_TABLE1(TColorPicture, TGGraph)
EV_GRAPH_MOUSE(WM_RBUTTONDOWN, EvRButtonDown), EV_GRAPH_MOUSE(WM_LBUTTONDOWN, EvLButtonDown),
    EV_GRAPH_MOUSE(WM_MOUSEMOVE, EvMouseMove), EV_GRAPH_MOUSE(WM_LBUTTONUP, EvLButtonUp), EV_WM_TIMER, EV_WM_DESTROY,
    EV_MESSAGE(WmPictureBuilt, EvColorWindowClosed), EV_COMMAND(CmEnergy, CmEnergySections),
    EV_COMMAND(CmRgb, CmRGBSections), EV_COMMAND_AND_ID(CmColorWindow, CmColorOfPoint),
    EV_COMMAND_AND_ID(CmCurrentPoint, CmColorOfPoint), EV_COMMAND_AND_ID(CmTrailPoint, CmColorOfPoint),
    EV_COMMAND_ENABLE(CmCurrentPoint, CeCommand), EV_COMMAND_ENABLE(CmTrailPoint, CeCommand),
    EV_COMMAND_AND_ID(CmGray, CmColorScale), EV_COMMAND_AND_ID(CmNatural, CmColorScale),
    EV_COMMAND_AND_ID(CmTv, CmColorScale), EV_COMMAND_AND_ID(CmPseudo, CmColorScale),
    EV_COMMAND_AND_ID(CmLine, CmColorScale), EV_COMMAND_AND_ID(CmContinuous, CmColorScale),
    EV_COMMAND_AND_ID(CmLog, CmZScale), EV_COMMAND_AND_ID(CmLinear, CmZScale),
    EV_COMMAND_AND_ID(CmActualBrightness, CmZScale), EV_COMMAND_AND_ID(CmMoreBrightness, CmZScale),
    EV_COMMAND_AND_ID(CmLessBrightness, CmZScale), EV_COMMAND_AND_ID(CmActualContrast, CmZScale),
    EV_COMMAND_AND_ID(CmMoreContrast, CmZScale), EV_COMMAND_AND_ID(CmLessContrast, CmZScale),
    EV_COMMAND_AND_ID(CmActualSize, CmXYZoom), EV_COMMAND_AND_ID(CmZoom2, CmXYZoom),
    EV_COMMAND_AND_ID(CmZoom5, CmXYZoom), EV_COMMAND_AND_ID(CmCustomZoom, CmXYZoom), EV_COMMAND_AND_ID(CmDrawColorScale, CmOptions),
    EV_COMMAND_AND_ID(CmDrawAxes, CmOptions), EV_COMMAND_AND_ID(CmWindowBigger, CmOptions),
    EV_COMMAND_AND_ID(CmWindowSmaller, CmOptions), EV_COMMAND_AND_ID(CmWindowKeep, CmOptions),
    EV_COMMAND(CmFlipH, CmFlipHorizontal), EV_COMMAND(CmFlipV, CmFlipVertical),
    EV_COMMAND_ENABLE(CmGray, CeCommand), EV_COMMAND_ENABLE(CmNatural, CeCommand),
    EV_COMMAND_ENABLE(CmTv, CeCommand), EV_COMMAND_ENABLE(CmPseudo, CeCommand),
    EV_COMMAND_ENABLE(CmLine, CeCommand), EV_COMMAND_ENABLE(CmContinuous, CeCommand),
    EV_COMMAND_ENABLE(CmLog, CeCommand), EV_COMMAND_ENABLE(CmLinear, CeCommand),
    EV_COMMAND_ENABLE(CmLessBrightness, CeCommand), EV_COMMAND_ENABLE(CmMoreContrast, CeCommand),
    EV_COMMAND_ENABLE(CmLessContrast, CeCommand), EV_COMMAND_ENABLE(CmZoom2, CeCommand),
    EV_COMMAND_ENABLE(CmZoom5, CeCommand), EV_COMMAND_ENABLE(CmDrawColorScale, CeCommand),
    EV_COMMAND_ENABLE(CmDrawAxes, CeCommand),
END_RESPONSE_TABLE;

TColorPicture* TColorImage::OpenPicture(TWindow* parent, int x, int y, int width, int height, unsigned style,
                                        COLORREF background) {
  // The older window keeps its last picture but offers no more commands.
  if (Picture) Picture->EnablePopupMenu(false);
  auto* picture = new TColorPicture(parent, x, y, width, height, style, background, this);
  // On failure the destructor of the new window detaches it from the image; Image->Picture is left
  // alone there because it does not yet point at this window.
  if (!picture->Create()) {
    delete picture;
    return nullptr;
  }
  // Build needs the window and the view fields that SetupWindow fills in, so it comes after
  // Create.
  picture->Build(true);
  picture->EnablePopupMenu(true);
  // The palette, made at set-up, floats over the picture shown since.
  if (PictureTune && PictureTune->Picture == picture) BringWindowToTop(PictureTune->GetHandle());
  Picture = picture;
  return picture;
}

// Registers with the image as a viewer, so that the window learns when the image goes; the
// destructor undoes this. The image is not owned, and Image must not be null here because the
// initialisers read it.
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

// Image may already be null, hence the test. The pointers in the image and in the shared state are
// cleared just where they still name this window, as a newer picture may have taken them over.
TColorPicture::~TColorPicture() {
  CloseReadouts();
  if (Image) {
    Image->DetachViewer(this);
    if (Image->Picture == this) Image->Picture = nullptr;
  }
  if (TheTestImage && TheTestImage->LastPicture == this) TheTestImage->LastPicture = nullptr;
}

// Starts with the whole image in view at zoom 1 and the centre in its middle. An image of 400 by
// 300 gives the view 0..399 by 0..299 and the centre (200, 150).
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
    DrawScale = TheTestImage->PictureFlagA;
    TheTestImage->LastPicture = this;
  }
  // The colour bar belongs to spectral colours over a known range.
  if (!(Mode & (NaturalColor | PseudoColor)) || !HasWavelengthRange()) DrawScale = 0;
  OpenTunePalette();
}

// The newest picture's palette replaces the one before, at this client's
// top left.
void TColorPicture::OpenTunePalette() {
  if (PictureTune) CloseAndDeleteWindow(PictureTune);
  auto* tune = new TColorPictureTune(this);
  // Without a palette the picture still works: the code that uses PictureTune tests it first.
  if (!tune->Create()) {
    delete tune;
    return;
  }
  tune->ShowWindow(SW_SHOW);
  TPoint origin(0, 0);
  ClientToScreen(origin);
  const TRect r = tune->GetWindowRect();
  tune->MoveWindow(origin.x, origin.y, r.Width(), r.Height(), true);
}

// Brings the palette buttons in line with the image's settings. The palette may belong to another
// picture, whose buttons must not be changed from here.
void TColorPicture::UpdateTuneButtons() {
  if (!PictureTune || PictureTune->Picture != this) return;
  const int scale = ImageScale();
  const std::pair<int, bool> states[] = {{CmGray, scale == GrayScale}, {CmNatural, scale == NaturalColor},
                                         {CmPseudo, scale == PseudoColor}, {CmLine, !ImageSpectrum()},
                                         {CmLog, Image->LogScale == 1}, {CmDrawAxes, ShowAxes != 0}};
  for (auto [id, down] : states) PictureTune->SetButtonState(id, down ? TButtonGadget::Down : TButtonGadget::Up);
}

// Also false when this picture has no palette; CmColorScale then takes the line spectrum for
// CmLine.
bool TColorPicture::TuneButtonUp(int id) const {
  return PictureTune && PictureTune->Picture == this && PictureTune->GetButtonState(id) == TButtonGadget::Up;
}

// Makes the off-screen image match ClientWidth by ClientHeight and grows the window by the same
// difference, so that borders and caption keep their room. With an image 400 wide, a client width
// of 800 and a window 416 wide, the new window width is 416 + 800 - 400 = 816. The old image size
// must be read before ResizeImage.
void TColorPicture::FitImageToClient() {
  const TSize image = GetImageSize();
  if (image.cx == ClientWidth && image.cy == ClientHeight) return;
  ResizeImage(ClientWidth, ClientHeight);
  const TRect r = GetWindowRect();
  MoveWindow(r.left, r.top, r.Width() + ClientWidth - image.cx, r.Height() + ClientHeight - image.cy, true);
}

// World coordinates have their origin at the image centre and y pointing up, which is why
// ViewBottom gives the lower y limit. A view 0..199 of 200 columns with pixel size 1 runs from
// -100 to 99 in x. A pixel size of 0 counts as 1, giving plain pixel units; xDivisor applies to x
// alone.
void TColorPicture::SetViewWorld(double xDivisor) {
  const double p = Image->PixelSize != 0 ? Image->PixelSize : 1.0;
  const int cx = Image->Colors.rows / 2, cy = Image->Colors.cols / 2;
  SetWorldWindow((ViewLeft - cx) * p / xDivisor, (ViewRight - cx) * p / xDivisor, (cy - ViewBottom) * p,
                 (cy - ViewTop) * p);
}

// With resetView the view is derived again from centre and zoom; without it the current view is
// kept, as for a change of colours or options.
void TColorPicture::Build(bool resetView) {
  if (!Image) return;
  UpdateTuneButtons();
  FitImageToClient();
  SetWaitCursor();
  // Drawing goes to the off-screen image alone until the picture is complete, so the half-built
  // state does not appear on the screen.
  SetDrawTargets(gwDrawImage);
  SetPlotArea(0, 0, ClientWidth, ClientHeight, 0);
  if (resetView) {
    // The half-width shrinks with the zoom: 400 image pixels at zoom 2 give d = 100, and a centre
    // of 200 gives the view 100..299. The limits are not clipped to the image, so a centre near an
    // edge leaves part of the view outside it.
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
  // The caption's scale label is worked out from the world window, so SetViewWorld must have run
  // before this.
  UpdateCaption(Title);
  // The colours cover the whole client area, so they have to be drawn before the axes and the bar.
  DrawColors();
  if (ShowAxes) DrawScaleAxes();
  if (DrawScale) DrawColorScale();
  SetDrawTargets(gwDrawImage | gwDrawScreen);
  ShowImage();
  SetArrowCursor();
  // Posted, not sent, so the owner handles it after this call has returned to the message loop.
  if (TheTestImage && TheTestImage->Owner) TheTestImage->Owner->PostMessage(WmPictureBuilt);
}

// Each client pixel takes the colour at its place in the view, blended from
// the four image pixels around it; outside the image it stays black.
void TColorPicture::DrawColors() {
  TODib dib(ClientWidth, ClientHeight);
  const Mem<COLORVECTOR>& colours = Image->Colors;
  const int rows = colours.rows, cols = colours.cols;
  // Image pixels per client pixel: 200 image pixels in view over a client 800 wide give 0.25, so
  // four client pixels span one image pixel.
  const double sx = double(ViewRight - ViewLeft + 1) / ClientWidth;
  const double sy = double(ViewBottom - ViewTop + 1) / ClientHeight;
  // Neighbours in x are adjacent in memory and a step in y is rows elements. The index is widened
  // before the product to keep it from overflowing int.
  auto at = [&](int c, int r) -> const COLORVECTOR& { return colours.data[c + std::size_t(r) * rows]; };
  for (int y = 0; y < ClientHeight; ++y) {
    const double v = ViewTop + y * sy;
    const int iv = TruncToInt(v);
    // The blend also reads iv + 1, so the last usable index is cols - 2. The same limit holds for
    // iu and rows below.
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
    // The scale is used as a divisor, so 0 is replaced by 1, in the shared state as well.
    if (TheTestImage->PlotScale == 0) TheTestImage->PlotScale = 1.0;
    scale = TheTestImage->PlotScale;
  }
  SetViewWorld(scale);
  DrawAxes(0, 2, 0, 2, 11, font);
  // Puts the undivided world window back, so that code reading it after the axes are drawn gets
  // the image's own units.
  SetViewWorld(1.0);
}

// Title keeps the bare text without the label; otherwise each Build would append another label to
// the last one.
void TColorPicture::UpdateCaption(const std::string& title) {
  Title = title;
  const TWorldWindow world = GetWorldWindow();
  const STRING label =
      FormatScaleLabel(GetDeviceCaps(plat::ScreenDC(), LOGPIXELSX), GetImageSize().cx, world.xmin, world.xmax);
  SetCaption((Title + label).c_str());
}

// A limit of 0 means that the wavelength is not known, and commands that depend on the spectrum
// are then turned off.
bool TColorPicture::HasWavelengthRange() const { return Image->MinWavelength != 0 && Image->MaxWavelength != 0; }

// Removes the spectrum flag from the image's mode: 18 (NaturalColor + LineSpectrum) and 34
// (NaturalColor + ContinuousSpectrum) both give 2. It reads the image's mode, not this window's
// Mode member, which may be changed ahead of it.
int TColorPicture::ImageScale() const {
  const int mode = Image->Mode;
  return mode & LineSpectrum ? mode - LineSpectrum : mode & ContinuousSpectrum ? mode - ContinuousSpectrum : mode;
}

// A bar of the spectrum from the shortest to the longest wavelength, fading
// to black downwards, at the client's top right, with its limits in um.
void TColorPicture::DrawColorScale() {
  const int columns = 81, rows = 16, left = ClientWidth - 15 - 80, top = 5;
  Mem<COLORVECTOR> bar(columns, rows);
  const float lo = Image->MinWavelength, hi = Image->MaxWavelength;
  // Column 0 is the shortest wavelength and column 80 the longest; for 400 to 800 nm, column 40
  // stands for 600 nm. Row 0 has full strength and row 15 is black.
  for (int i = 0; i < columns; ++i) {
    COLORVECTOR c;
    Image->WavelengthToRGB(Image->MapWavelength(lo + i * (hi - lo) / 80), c);
    for (int j = 0; j < rows; ++j) {
      const float f = 1.0f - j / 15.0f;
      bar.data[i + j * columns] = COLORVECTOR{c.R * f, c.G * f, c.B * f};
    }
  }
  // Uses the image's own display settings, so that the bar follows the scale and contrast of the
  // picture. It converts the bar in place, so the values below are display values.
  Image->FinishColors(bar);
  TDC& dc = *GetDCs().image;
  for (int i = 1; i < 80; ++i)
    for (int j = 1; j < 15; ++j) {
      const COLORVECTOR& c = bar.data[i + j * columns];
      dc.SetPixel(left + i + 1, top + j + 1, TColor(BYTE(c.R), BYTE(c.G), BYTE(c.B)));
    }
  // The frame is drawn after the pixels because it shares the right and bottom edges with them.
  LineToPixel(left, top, false);
  LineToPixel(left + 80, top, true);
  LineToPixel(left + 80, top + 15, true);
  LineToPixel(left, top + 15, true);
  LineToPixel(left, top, true);
  TOFont font("MS Serif", 8, 0, false);
  SetFont(font);
  char text[32];
  // Limits are held in nm, so the division by 1000 gives um: 380 is shown as 0.380.
  std::snprintf(text, sizeof text, "%7.3f", lo / 1000);
  TextOut(left + 2, top + 18, text, TA_CENTER | TA_TOP);
  std::snprintf(text, sizeof text, "%7.3f", hi / 1000);
  TextOut(left + 78, top + 18, text, TA_CENTER | TA_TOP);
  TextOut(left + 40, top + 18, "mk", TA_CENTER | TA_TOP);
  RestoreFont();
}

// Single source for what is available, used by the popup menu and by the command enablers, so both
// agree.
bool TColorPicture::CommandEnabled(UINT id) const {
  if (!Image) return false;
  const int scale = ImageScale();
  switch (id) {
    case CmPseudo:
    case CmLine:
    case CmContinuous: return !TvMode() && HasWavelengthRange();
    case CmNatural: {
      const float lo = Image->MinWavelength, hi = Image->MaxWavelength;
      // True when the range overlaps the visible 380 to 780 nm. A range of 300 to 400 passes; 200
      // to 300 fails the first test and 1000 to 2000 the second. Unknown limits of 0 fail the
      // first.
      return (lo >= 380 || hi > 380) && (lo < 780 || hi <= 780) && !TvMode();
    }
    case CmTv: return TvMode() && HasWavelengthRange();
    case CmLog: return !TvMode();
    // Reducing the brightness raises Range. In linear scale it doubles at each step, so from 0.001
    // the seventh step gives 0.128 and turns the command off.
    case CmLessBrightness:
    case CmLessContrast: return Image->Range < 0.1f;
    // More contrast means a lower black level, so there is nothing left to gain at 0.
    case CmMoreContrast: return Image->BlackLevel != 0;
    case CmZoom2:
    // Zooming in stops once fewer than 16 image pixels remain in view in either direction.
    case CmZoom5: return ViewRight - ViewLeft + 1 >= 16 && ViewBottom - ViewTop + 1 >= 16;
    case CmDrawColorScale: return scale == NaturalColor || scale == PseudoColor;
    case CmDrawAxes: return Image->PixelSize != 0;
    case CmCurrentPoint:
    case CmTrailPoint: return ColorWindow != nullptr;
    default: return true;
  }
}

bool TColorPicture::CommandChecked(UINT id) const {
  if (!Image) return false;
  const int scale = ImageScale();
  switch (id) {
    case CmGray: return scale == GrayScale;
    case CmPseudo: return scale == PseudoColor;
    case CmNatural: return scale == NaturalColor;
    case CmTv: return scale == TVColor;
    case CmLine: return ImageSpectrum() != 0;
    case CmContinuous: return ImageSpectrum() == 0;
    case CmLog: return Image->LogScale == 1;
    case CmLinear: return Image->LogScale == 0 || TvMode();
    case CmDrawColorScale: return DrawScale != 0;
    case CmDrawAxes: return ShowAxes != 0;
    case CmCurrentPoint: return Trail == 0;
    case CmTrailPoint: return Trail == 1;
    default: return false;
  }
}

void TColorPicture::CeCommand(TCommandEnabler& enabler) {
  enabler.Enable(CommandEnabled(enabler.GetId()));
  enabler.SetCheck(CommandChecked(enabler.GetId()) ? 1 : 0);
}

void TColorPicture::EvRButtonDown(UINT, TPoint& point) {
  if (!Image || !IsPopupMenuEnabled()) return;
  MousePoint = point;
  // Turns the clicked client point into an image pixel, which becomes the centre of the next zoom.
  // With the view 100..299 and a client 800 wide, x = 400 gives 100 + 400 * 200 / 800 = 200. The
  // view itself moves when a later Build(true) uses the centre.
  ViewCenterX = ViewLeft + TruncToInt(double(point.x) * (ViewRight - ViewLeft + 1) / ClientWidth);
  ViewCenterY = ViewTop + TruncToInt(double(point.y) * (ViewBottom - ViewTop + 1) / ClientHeight);
  if (TvMode()) Image->SetLogScale(0);
  if (!CommandEnabled(CmDrawColorScale)) DrawScale = 0;
  TPopupMenu menu;
  HMENU m = menu.GetHandle();
  auto item = [this](HMENU sub, UINT id, const char* text) {
    Item(sub, id, text, CommandEnabled(id), CommandChecked(id));
  };
  HMENU colours = Sub(m, "Colors scale");
  item(colours, CmGray, "Gray scale");
  // Colour modes that do not suit the image are left out altogether, while other unavailable
  // commands are shown greyed.
  if (CommandEnabled(CmPseudo)) item(colours, CmPseudo, "Pseudo colors");
  if (CommandEnabled(CmNatural)) item(colours, CmNatural, "Natural colors");
  if (CommandEnabled(CmTv)) item(colours, CmTv, "TV colors");
  if (CommandEnabled(CmLine)) {
    Separator(colours);
    item(colours, CmLine, "Line spectrum");
    item(colours, CmContinuous, "Continuous spectrum");
  }
  HMENU zoom = Sub(m, "XY-Zoom");
  item(zoom, CmActualSize, "Actual size");
  item(zoom, CmZoom2, "x2");
  item(zoom, CmZoom5, "x5");
  Separator(zoom);
  item(zoom, CmCustomZoom, "Custom");
  HMENU z = Sub(m, "Z-Scale");
  // The factors in the brightness labels must match the factor f in CmZScale.
  const bool log = Image->LogScale == 1;
  item(z, CmLog, "Logarithmic");
  item(z, CmLinear, "Linear");
  Separator(z);
  item(z, CmActualBrightness, "Actual brightness");
  item(z, CmMoreBrightness, log ? "Increase brightness (*10)" : "Increase brightness (*2)");
  item(z, CmLessBrightness, log ? "Reduce brightness (:10)" : "Reduce brightness (:2)");
  Separator(z);
  item(z, CmActualContrast, "Actual contrast");
  item(z, CmMoreContrast, "Increase contrast");
  item(z, CmLessContrast, "Reduce contrast");
  HMENU flip = Sub(m, "Flip");
  item(flip, CmFlipH, "Horizontal");
  item(flip, CmFlipV, "Vertical");
  Separator(m);
  HMENU sections = Sub(m, "Sections");
  item(sections, CmEnergy, "Energy");
  item(sections, CmRgb, "RGB");
  HMENU colourPoint = Sub(m, "Color of point");
  item(colourPoint, CmColorWindow, ColorWindow ? "Delete window" : "Create window");
  Separator(colourPoint);
  item(colourPoint, CmCurrentPoint, "Current mouse point");
  item(colourPoint, CmTrailPoint, "Trail mouse point");
  Separator(m);
  HMENU options = Sub(m, "Options");
  HMENU size = Sub(options, "Window size");
  item(size, CmWindowBigger, "  *2  ");
  item(size, CmWindowSmaller, "  :2  ");
  Separator(options);
  item(options, CmDrawColorScale, "Draw color scale");
  item(options, CmDrawAxes, "Draw axes");
  TPoint screen = point;
  ClientToScreen(screen);
  // The menu reports to this window, so the choice arrives as a command message and is routed by
  // the response table.
  menu.TrackPopupMenu(TPM_RIGHTBUTTON, screen.x, screen.y, 0, GetHandle());
}

// Swaps in place and runs over half of the mirrored direction, since a full pass would swap every
// pair back. With 5 columns, 0 and 4 then 1 and 3 change places and column 2 stays.
void TColorPicture::MirrorColors(bool horizontal) {
  Mem<COLORVECTOR>& c = Image->Colors;
  const int rows = c.rows, cols = c.cols;
  auto at = [&](int x, int y) -> COLORVECTOR& { return c.data[x + std::size_t(y) * rows]; };
  for (int y = 0; y < (horizontal ? cols : cols / 2); ++y)
    for (int x = 0; x < (horizontal ? rows / 2 : rows); ++x)
      std::swap(at(x, y), horizontal ? at(rows - 1 - x, y) : at(x, cols - 1 - y));
}

// The colours are rebuilt from the planes, which know nothing of flips, so the flips in force are
// applied again. The wait cursor is left on for the caller to reset after Build.
void TColorPicture::Recolor() {
  SetWaitCursor();
  Image->ComputeColors(Mode);
  if (FlipH) MirrorColors(true);
  if (FlipV) MirrorColors(false);
}

void TColorPicture::CmColorScale(WPARAM id) {
  if (!Image) return;
  // Both are read before the change, so that a new scale keeps the spectrum kind and a new
  // spectrum kind keeps the scale. Gray and TV force the line spectrum instead.
  const int scale = ImageScale(), spectrum = ImageSpectrum();
  switch (id) {
    case CmGray: Mode = GrayScale + LineSpectrum; break;
    case CmNatural: Mode = NaturalColor + spectrum; break;
    case CmTv: Mode = TVColor + LineSpectrum; break;
    case CmPseudo: Mode = PseudoColor + spectrum; break;
    case CmLine: Mode = scale + (TuneButtonUp(CmLine) ? ContinuousSpectrum : LineSpectrum); break;
    case CmContinuous: Mode = scale + ContinuousSpectrum; break;
    default: return;
  }
  Recolor();
  if (Parent) Parent->PostMessage(WmPictureColorScale, WPARAM(Mode));
  const int now = ImageScale();
  // Choosing natural or pseudo colours turns the bar on, even if it was switched off before; other
  // scales turn it off.
  DrawScale = now == NaturalColor || now == PseudoColor;
  Build(false);
  SetArrowCursor();
}

void TColorPicture::CmZScale(WPARAM id) {
  if (!Image) return;
  // A brightness step is a factor of 10 in logarithmic scale and 2 in linear scale.
  const float f = Image->LogScale == 1 ? 10.0f : 2.0f;
  // The palette's button toggles: pressed again, it gives the linear scale.
  if (id == CmLog && PictureTune && PictureTune->Picture == this &&
      PictureTune->GetButtonState(CmLog) == TButtonGadget::Down)
    id = CmLinear;
  switch (id) {
    case CmLog:
      // The power scale is off while the logarithmic scale is on; CmLinear brings back the value
      // saved at set-up.
      Image->SetPowerScale(0);
      Image->SetLogScale(1);
      break;
    case CmLinear:
      Image->SetPowerScale(SavedPowerScale);
      Image->SetLogScale(0);
      break;
    case CmActualBrightness:
      Image->Range = 0.001f;
      Image->Gain = 1;
      break;
    case CmMoreBrightness:
      // Range and Gain move in opposite directions, so their product stays the same: 0.001 and 1
      // become 0.0005 and 2 in linear scale.
      Image->Range /= f;
      Image->Gain *= f;
      break;
    case CmLessBrightness:
      Image->Range *= f;
      Image->Gain /= f;
      break;
    case CmActualContrast: Contrast = 0; break;
    case CmMoreContrast:
      Contrast -= ContrastStep;
      if (Contrast < 0) Contrast = 0, MessageBeep(MB_OK);
      break;
    case CmLessContrast:
      Contrast += ContrastStep;
      // From 0, five steps of 40 reach the limit of 200; a sixth is held there and beeps.
      if (Contrast > MaxContrast) Contrast = MaxContrast, MessageBeep(MB_OK);
      break;
    default: return;
  }
  // Contrast is copied to the image for the contrast commands alone; scale and brightness commands
  // leave its black level as it was.
  if (id >= CmActualContrast) Image->BlackLevel = Contrast;
  Recolor();
  Build(false);
  SetArrowCursor();
}

void TColorPicture::CmXYZoom(WPARAM id) {
  if (!Image) return;
  if (id == CmCustomZoom) {
    // The dialog gets the address of Zoom and so changes this window's value directly.
    TScaleImageDlg(this, &Zoom).Execute();  // it rebuilds the picture
    return;
  }
  if (id == CmActualSize) {
    ViewCenterX = Image->Colors.rows / 2;
    ViewCenterY = Image->Colors.cols / 2;
    Zoom = 1;
  } else {
    // Zoom factors accumulate: x2 followed by x5 gives 10. CmActualSize is the way back to 1 and
    // to the image's middle.
    Zoom *= id == CmZoom2 ? 2.0f : 5.0f;
  }
  Build(true);
}

void TColorPicture::CmOptions(WPARAM id) {
  if (!Image) return;
  const TSize size = GetImageSize();
  switch (id) {
    case CmDrawColorScale: DrawScale = !DrawScale; break;
    case CmDrawAxes: ShowAxes = !ShowAxes; break;
    case CmWindowBigger:
      // Just the wanted client size is set here; FitImageToClient, called from Build, does the
      // resizing. The view stays the same, so the same part of the image is drawn larger or
      // smaller.
      ClientWidth = size.cx * 2;
      ClientHeight = size.cy * 2;
      break;
    case CmWindowSmaller:
      ClientWidth = size.cx / 2;
      ClientHeight = size.cy / 2;
      break;
    // CmWindowKeep ends up here: no setting changes, and the picture is simply built again.
    default: break;
  }
  // SetupWindow of the next picture reads these flags back, so the choices carry over to it.
  if (TheTestImage) {
    TheTestImage->PictureFlagA = DrawScale;
    TheTestImage->PictureFlagB = ShowAxes;
  }
  Build(false);
}

void TColorPicture::CmFlipHorizontal() {
  if (!Image) return;
  // The flag records the flip for Recolor; the colours at hand are mirrored directly, which saves
  // computing them again. A second flip undoes the first.
  FlipH = !FlipH;
  MirrorColors(true);
  Build(false);
}

void TColorPicture::CmFlipVertical() {
  if (!Image) return;
  FlipV = !FlipV;
  MirrorColors(false);
  Build(false);
}

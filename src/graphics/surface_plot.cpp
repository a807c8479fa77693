// The surface plot window: its set-up, data, pop-up menu and commands.
#include "graphics/surface_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/winutil.h"
#include "graphics/menu3d.h"
#include "platform/user/menu.h"
#include "platform/user/msgbox.h"
#include "platform/user/paint.h"
#include "platform/user/scroller.h"

TGraphics3D* TGraphics3D::Current = nullptr;

namespace {

// Font height of the annotation by client width.
int FontHeightFor(int w) { return w <= 150 ? 10 : w <= 200 ? 11 : w <= 250 ? 12 : w <= 300 ? 13 : 14; }

// The palette used when the caller gives none.
TOPalette& FallbackPalette()
{
    static TOPalette palette;
    return palette;
}

constexpr DWORD kPlotStyle = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX;

}  // namespace

DEFINE_RESPONSE_TABLE1(TGraphics3D, TPaint3D)
EV_WM_RBUTTONDOWN, EV_WM_SETFOCUS, EV_COMMAND_AND_ID(300, CmCommand), EV_COMMAND_AND_ID(301, CmCommand),
    EV_COMMAND_AND_ID(302, CmCommand), EV_COMMAND_AND_ID(310, CmCommand), EV_COMMAND_AND_ID(320, CmCommand),
    EV_COMMAND_AND_ID(330, CmCommand), EV_COMMAND_AND_ID(340, CmCommand), EV_COMMAND_AND_ID(350, CmCommand),
    EV_COMMAND_AND_ID(351, CmCommand), EV_COMMAND_AND_ID(352, CmCommand), EV_COMMAND_AND_ID(353, CmCommand),
    EV_COMMAND_AND_ID(354, CmCommand), EV_COMMAND_AND_ID(355, CmCommand), EV_COMMAND_AND_ID(360, CmCommand),
    EV_COMMAND_AND_ID(370, CmCommand), EV_COMMAND_AND_ID(380, CmCommand), EV_COMMAND_AND_ID(381, CmCommand),
    EV_COMMAND_AND_ID(382, CmCommand), EV_COMMAND_AND_ID(383, CmCommand), EV_COMMAND_AND_ID(390, CmCommand),
    EV_COMMAND_AND_ID(391, CmCommand), EV_COMMAND_AND_ID(392, CmCommand), EV_COMMAND_AND_ID(393, CmCommand),
    EV_COMMAND_AND_ID(400, CmCommand), EV_COMMAND_AND_ID(401, CmCommand), EV_COMMAND_AND_ID(402, CmCommand),
    EV_COMMAND_AND_ID(403, CmCommand), EV_COMMAND_ENABLE(300, CeCommand), EV_COMMAND_ENABLE(301, CeCommand),
    EV_COMMAND_ENABLE(302, CeCommand), EV_COMMAND_ENABLE(310, CeCommand), EV_COMMAND_ENABLE(320, CeCommand),
    EV_COMMAND_ENABLE(330, CeCommand), EV_COMMAND_ENABLE(340, CeCommand), EV_COMMAND_ENABLE(350, CeCommand),
    EV_COMMAND_ENABLE(351, CeCommand), EV_COMMAND_ENABLE(352, CeCommand), EV_COMMAND_ENABLE(353, CeCommand),
    EV_COMMAND_ENABLE(354, CeCommand), EV_COMMAND_ENABLE(355, CeCommand), EV_COMMAND_ENABLE(360, CeCommand),
    EV_COMMAND_ENABLE(380, CeCommand), EV_COMMAND_ENABLE(381, CeCommand), EV_COMMAND_ENABLE(382, CeCommand),
    EV_COMMAND_ENABLE(383, CeCommand), EV_COMMAND_ENABLE(390, CeCommand), EV_COMMAND_ENABLE(391, CeCommand),
    EV_COMMAND_ENABLE(392, CeCommand), EV_COMMAND_ENABLE(393, CeCommand), EV_COMMAND_ENABLE(400, CeCommand),
    EV_COMMAND_ENABLE(401, CeCommand), EV_COMMAND_ENABLE(402, CeCommand), EV_COMMAND_ENABLE(403, CeCommand),
    END_RESPONSE_TABLE;

TGraphics3D::TGraphics3D(TWindow* parent, const char* title, int x, int y, int w, int h, int imageWidth,
                         int imageHeight, DWORD style, COLORREF background, TOPalette* palette)
    : TPaint3D(parent, title, x, y, w, h, imageWidth, imageHeight, style, background,
               palette ? palette : &FallbackPalette()),
      imageWidth_(imageWidth), imageHeight_(imageHeight), background_(background),
      palette_(palette ? palette : &FallbackPalette()), fontHeight_(FontHeightFor(w))
{
    LayoutLegend();
}

TGraphics3D::~TGraphics3D()
{
    if (Current == this)
        Current = nullptr;
}

void TGraphics3D::GetWindowClass(WNDCLASS& cls)
{
    TPaint3D::GetWindowClass(cls);
    cls.lpszClassName = GetClassName();
}

void TGraphics3D::SetupWindow()
{
    TPaint3D::SetupWindow();
    HDC screen = GetDC(nullptr);
    const int bits = GetDeviceCaps(screen, BITSPIXEL);
    ReleaseDC(nullptr, screen);
    if (bits >= 8)
        trueColor_ = bits != 8;
    else
        ::MessageBox(GetHandle(), "Graphics-3D requires 8-bit color mode or higher!", "Warning", MB_ICONERROR);
}

// ---- Settings ----------------------------------------------------------------

void TGraphics3D::SetXYRange(double xmin, double xmax, double ymin, double ymax)
{
    xRange_[0] = fullRange_[0] = xmin, xRange_[1] = fullRange_[1] = xmax;
    yRange_[0] = fullRange_[2] = ymin, yRange_[1] = fullRange_[3] = ymax;
    rangeKnown_ = 1;
}

void TGraphics3D::SetAnnotation(double originX, double originY, double stepX, double stepY, int gridColor,
                                int labels)
{
    gridOrigin_[0] = originX, gridOrigin_[1] = originY;
    gridStep_[0] = stepX, gridStep_[1] = stepY;
    gridColor_ = gridColor;
    gridOn_ = 1;
    labelsOn_ = labels;
}

void TGraphics3D::SetZRange(double zmin, double zmax)
{
    zmin_ = zmin, zmax_ = zmax;
    zRangeKnown_ = 1;
}

void TGraphics3D::ResetView()
{
    zRangeKnown_ = 0;
    rotation_ = 0;
    zoomFactor_ = 1;
    i0_ = j0_ = 0;
    i1_ = nx_ - 1, j1_ = ny_ - 1;
}

void TGraphics3D::SetLabelStyle(int width, int precision, int fontHeight, int textColor)
{
    labelWidth_ = width, labelPrecision_ = precision;
    fontHeight_ = fontHeight, textColor_ = textColor;
}

void TGraphics3D::VisibleRange(double* xmin, double* xmax, double* ymin, double* ymax) const
{
    *xmin = xRange_[0], *xmax = xRange_[1], *ymin = yRange_[0], *ymax = yRange_[1];
}

// ---- Data ----------------------------------------------------------------------

void TGraphics3D::Plot(const float* data, int nx, int ny, int view)
{
    grid_.clear();
    nx_ = ny_ = 0;
    if (data && nx > 0 && ny > 0) {
        // A single row or column is doubled so every cell has two sides.
        nx_ = std::max(nx, 2), ny_ = std::max(ny, 2);
        grid_.resize(std::size_t(nx_) * std::size_t(ny_));
        for (int j = 0; j < ny_; ++j)
            for (int i = 0; i < nx_; ++i)
                grid_[std::size_t(j) * std::size_t(nx_) + std::size_t(i)] =
                    data[std::size_t(std::min(j, ny - 1)) * std::size_t(nx) + std::size_t(std::min(i, nx - 1))];
    }
    zoomFactor_ = 1;
    i0_ = j0_ = 0;
    i1_ = nx_ - 1, j1_ = ny_ - 1;
    view_ = view;
    Redraw();
}

void TGraphics3D::ComputeZRange()
{
    double lo = 1e20, hi = -1e20;
    for (float v : grid_)
        if (std::isfinite(v))
            lo = std::min(lo, double(v)), hi = std::max(hi, double(v));
    if (lo > hi)
        lo = hi = 0;  // nothing finite: a constant grid at 0
    zmin_ = lo, zmax_ = hi;
    zRangeKnown_ = 1;
}

double TGraphics3D::HeightScale(double z) const
{
    if (Flat())
        return z;
    switch (zScale_) {
    case kPower2:
    case kPower4: return powerFactor_ * std::pow(std::fabs(z - zmin_), exponent_) + zmin_;
    case kLogarithmic: return logFactor_ * std::log(z - zmin_ + 1e-5) + logOffset_;
    default: return z;
    }
}

double TGraphics3D::InverseHeightScale(double v) const
{
    if (Flat())
        return v;
    switch (zScale_) {
    case kPower2:
    case kPower4: return std::pow((v - zmin_) / powerFactor_, double(float(1 / exponent_))) + zmin_;
    case kLogarithmic: return std::exp((v - logOffset_) / logFactor_) + zmin_ - 1e-5;
    default: return v;
    }
}

COLORREF TGraphics3D::StandardColor(int n) const
{
    return trueColor_ ? palette_->GetRampColor(n) : palette_->ToPaletteIndex(unsigned(n));
}

COLORREF TGraphics3D::MapColor(double t) const
{
    return trueColor_ ? palette_->GetColor(t) : palette_->GetPaletteIndex(t);
}

int TGraphics3D::Quarter() const { return std::abs(int(std::fmod(rotation_, 360.0)) / 90); }

void TGraphics3D::Redraw()
{
    switch (view_) {
    case 1: CmSolidAxonom(); break;
    case 2: CmDraftAxonom(); break;
    case 3: CmSolidIsolines(); break;
    case 4: CmDraftIsolines(); break;
    default: break;
    }
}

// ---- Pop-up menu -----------------------------------------------------------------

int TGraphics3D::ZoomLimit() const { return std::min(i1_ - i0_, j1_ - j0_); }

bool TGraphics3D::QualityPresent(int k) const
{
    const int n = j1_ - j0_ + 1;
    if (view_ == 1)
        return k <= 2 || (k == 3 && n >= 256) || (k == 4 && n >= 512);
    if (view_ == 2)
        return k <= 1 || n >= (16 << k);
    return false;
}

bool TGraphics3D::CommandEnabled(UINT id) const
{
    if (id == CM_INFORMATION)
        return true;  // no entry; always answered
    if (!menuEnabled_)
        return false;
    if (id >= CM_RESIZE && id <= CM_RESIZE + 3) {
        static const int sizes[] = {150, 250, 350, 450};
        const int size = sizes[id - CM_RESIZE];
        return resizeEnabled_ && !(imageWidth_ == size && imageHeight_ == size);
    }
    if (view_ == 0)
        return false;
    const int v = view_;
    switch (id) {
    case CM_SOLID_AXONOM: return v != 1;
    case CM_DRAFT_AXONOM: return v != 2;
    case CM_SOLID_ISOLINES: return v != 3;
    case CM_DRAFT_ISOLINES: return v != 4;
    case CM_ROTATE_90:
    case CM_ROTATE_270:
    case CM_ROTATE_180: return true;
    case CM_DUPLICATE: return true;
    default: break;
    }
    if (id >= CM_ZOOM && id <= CM_ZOOM + 2) {
        static const int steps[] = {2, 5, 10};
        return ZoomLimit() / steps[id - CM_ZOOM] >= 10 && v != 1;
    }
    if (id == CM_ZOOM + 3)
        return zoomFactor_ != 1;
    if (id >= CM_ZSCALE && id <= CM_ZSCALE + 3)
        return zScale_ != int(id - CM_ZSCALE);
    if (id >= CM_QUALITY && id <= CM_QUALITY + 5) {
        const int k = int(id - CM_QUALITY);
        if (!QualityPresent(k))
            return false;
        if (v == 1)
            return SurfaceGridNu != (64 << k);
        return v == 2 && j1_ - j0_ + 1 > 32 && draftStep_ != (1 << k);
    }
    return false;
}

void TGraphics3D::CeCommand(TCommandEnabler& enabler) { enabler.Enable(CommandEnabled(enabler.GetId())); }

namespace {

// Appends an item, greyed unless enabled.
void Item(HMENU menu, UINT id, const char* text, bool enabled)
{
    AppendMenu(menu, MF_STRING | (enabled ? 0 : MF_GRAYED | MF_DISABLED), id, text);
}

// Appends a pop-up, greyed unless enabled.
void Popup(HMENU menu, HMENU sub, const char* text, bool enabled)
{
    AppendMenu(menu, MF_POPUP | (enabled ? 0 : MF_GRAYED | MF_DISABLED), reinterpret_cast<UINT_PTR>(sub), text);
}

}  // namespace

void TGraphics3D::ShowPopupMenu(const TPoint& point)
{
    if (!menuEnabled_)
        return;
    TOMenu3D menu3d(1);
    menu3d.SetTextColors(RGB(0, 0, 127), RGB(192, 192, 192));
    menu3d.SetSelectedColors(RGB(127, 0, 0), RGB(192, 192, 192));
    TPopupMenu menu;
    HMENU m = menu.GetHandle();
    auto on = [&](UINT id) { return CommandEnabled(id); };
    const int v = view_;
    Item(m, CM_SOLID_AXONOM, "Solid Axonom", on(CM_SOLID_AXONOM));
    Item(m, CM_DRAFT_AXONOM, "Draft Axonom", on(CM_DRAFT_AXONOM));
    Item(m, CM_SOLID_ISOLINES, "Solid Isolines", on(CM_SOLID_ISOLINES));
    Item(m, CM_DRAFT_ISOLINES, "Draft Isolines", on(CM_DRAFT_ISOLINES));
    AppendMenu(m, MF_SEPARATOR, 0, nullptr);

    HMENU rotation = CreatePopupMenu();
    Item(rotation, CM_ROTATE_90, " +90 ", on(CM_ROTATE_90));
    Item(rotation, CM_ROTATE_270, " -90 ", on(CM_ROTATE_270));
    Item(rotation, CM_ROTATE_180, " 180 ", on(CM_ROTATE_180));
    Popup(m, rotation, "Rotation", v == 1 || v == 2);

    HMENU zoom = CreatePopupMenu();
    Item(zoom, CM_ZOOM, "x2", on(CM_ZOOM));
    Item(zoom, CM_ZOOM + 1, "x5", on(CM_ZOOM + 1));
    Item(zoom, CM_ZOOM + 2, "x10", on(CM_ZOOM + 2));
    Item(zoom, CM_ZOOM + 3, "Restore", on(CM_ZOOM + 3));
    Popup(m, zoom, "XY-Zoom", v == 3 || v == 4 || ((v == 1 || v == 2) && zoomFactor_ != 1));

    HMENU zscale = CreatePopupMenu();
    static const char* const scales[] = {"Linear", "Power 1/2", "Power 1/4", "Logarithmic"};
    for (UINT k = 0; k < 4; ++k)
        Item(zscale, CM_ZSCALE + k, scales[k], on(CM_ZSCALE + k));
    Popup(m, zscale, "Z-Scale", v >= 1 && v <= 4);
    AppendMenu(m, MF_SEPARATOR, 0, nullptr);

    HMENU resize = CreatePopupMenu();
    static const char* const sizes[] = {"150x150", "250x250", "350x350", "450x450"};
    for (UINT k = 0; k < 4; ++k)
        Item(resize, CM_RESIZE + k, sizes[k], on(CM_RESIZE + k));
    Popup(m, resize, "Resize", resizeEnabled_ != 0);

    HMENU quality = CreatePopupMenu();
    static const char* const grids[] = {"64x64", "128x128", "256x256", "512x512", "1024x1024"};
    static const char* const steps[] = {"1:1", "1:2", "1:4", "1:8", "1:16", "1:32"};
    for (int k = 0; k < 6; ++k)
        if (QualityPresent(k))
            Item(quality, CM_QUALITY + UINT(k), v == 1 ? grids[k] : steps[k], on(CM_QUALITY + UINT(k)));
    Popup(m, quality, "Quality", v == 1 || (v == 2 && j1_ - j0_ + 1 > 32));
    AppendMenu(m, MF_SEPARATOR, 0, nullptr);
    Item(m, CM_DUPLICATE, "Duplicate", on(CM_DUPLICATE));

    menu3d.AttachMenu(this, menu);
    TPoint screen = point;
    ClientToScreen(screen);
    menu.TrackPopupMenu(TPM_RIGHTBUTTON, screen.x, screen.y, 0, GetHandle());
}

void TGraphics3D::EvRButtonDown(UINT, const TPoint& point)
{
    click_ = point;
    ShowPopupMenu(point);
}

void TGraphics3D::EvSetFocus(HWND lost)
{
    TPaint3D::EvSetFocus(lost);
    HDC dc = GetDC(GetHandle());  // the window's own DC (CS_OWNDC): the palette stays selected
    SelectPalette(dc, *palette_, FALSE);
    RealizePalette(dc);
    UpdateColors(dc);
    ReleaseDC(GetHandle(), dc);
    Invalidate(false);
}

// ---- Commands ----------------------------------------------------------------------

void TGraphics3D::CmCommand(WPARAM wp)
{
    const UINT id = UINT(wp);
    if (!CommandEnabled(id))
        return;
    switch (id) {
    case CM_SOLID_AXONOM: return CmSolidAxonom();
    case CM_DRAFT_AXONOM: return CmDraftAxonom();
    case CM_SOLID_ISOLINES: return CmSolidIsolines();
    case CM_DRAFT_ISOLINES: return CmDraftIsolines();
    case CM_DUPLICATE: return CmDuplicate();
    case CM_INFORMATION: return CmInformation();
    default: break;
    }
    if (id <= CM_ROTATE_180)
        CmRotation(id);
    else if (id < CM_DUPLICATE)
        CmQuality(id);
    else if (id < CM_ZSCALE)
        CmXYZoom(id);
    else if (id < CM_RESIZE)
        CmZScale(id);
    else
        CmResize(id);
}

void TGraphics3D::CmRotation(UINT id)
{
    rotation_ += id == CM_ROTATE_90 ? 90 : id == CM_ROTATE_270 ? 270 : 180;
    if (view_ == 1 || view_ == 2)
        Redraw();
}

void TGraphics3D::CmQuality(UINT id)
{
    const int k = int(id - CM_QUALITY);
    if (view_ == 1) {
        SurfaceGridNu = SurfaceGridNv = 64 << k;
        CmSolidAxonom();
    } else if (view_ == 2) {
        draftStep_ = 1 << k;
        CmDraftAxonom();
    }
}

void TGraphics3D::CmXYZoom(UINT id)
{
    TScroller* scroller = GetScroller();
    const double sx = scroller ? double(scroller->XPos) : 0, sy = scroller ? double(scroller->YPos) : 0;
    const int ic = int((click_.x + sx) / imageWidth_ * (i1_ - i0_) + i0_);
    const int jc = int((imageHeight_ - (click_.y + sy)) / imageHeight_ * (j1_ - j0_) + j0_);
    static const int factors[] = {2, 5, 10};
    zoomFactor_ = id == CM_ZOOM + 3 ? 1 : zoomFactor_ * factors[id - CM_ZOOM];
    if (zoomFactor_ == 1) {
        i0_ = j0_ = 0;
        i1_ = nx_ - 1, j1_ = ny_ - 1;
        xRange_[0] = fullRange_[0], xRange_[1] = fullRange_[1];
        yRange_[0] = fullRange_[2], yRange_[1] = fullRange_[3];
    } else {
        auto window = [&](int c, int n, int* lo, int* hi) {
            const int w = n / zoomFactor_;
            *lo = std::max(0, c - w / 2);
            *hi = *lo + w;
            if (*hi > n - 1)
                *hi = n - 1, *lo = n - 1 - w;
        };
        window(ic, nx_, &i0_, &i1_);
        window(jc, ny_, &j0_, &j1_);
        const double X0 = fullRange_[0], X1 = fullRange_[1], Y0 = fullRange_[2], Y1 = fullRange_[3];
        xRange_[0] = X0 + (X1 - X0) * i0_ / (nx_ - 1), xRange_[1] = X0 + (X1 - X0) * i1_ / (nx_ - 1);
        yRange_[0] = Y0 + (Y1 - Y0) * j0_ / (ny_ - 1), yRange_[1] = Y0 + (Y1 - Y0) * j1_ / (ny_ - 1);
    }
    Redraw();
}

void TGraphics3D::CmZScale(UINT id)
{
    const double d = zmax_ - zmin_;
    zScale_ = int(id - CM_ZSCALE);
    exponent_ = zScale_ == kPower2 ? 0.5 : zScale_ == kPower4 ? 0.25 : 1.0;
    if (zScale_ == kPower2 || zScale_ == kPower4)
        powerFactor_ = d / std::pow(d, exponent_);
    if (zScale_ == kLogarithmic) {
        logFactor_ = d / std::log((d + 1e-5) / 1e-5);
        logOffset_ = zmin_ - logFactor_ * std::log(1e-5);
    }
    Redraw();
}

void TGraphics3D::CmResize(UINT id)
{
    static const int sizes[] = {150, 250, 350, 450}, fonts[] = {10, 12, 14, 14};
    imageWidth_ = imageHeight_ = sizes[id - CM_RESIZE];
    fontHeight_ = fonts[id - CM_RESIZE];
    LayoutLegend();
    ResizeImage(imageWidth_, imageHeight_);
    Redraw();
}

void TGraphics3D::CmDuplicate()
{
    const TRect frame = GetWindowRect();
    const TRect client = GetClientRect();
    char text[81] = "";
    GetWindowText(text, sizeof text);
    char number[16];
    std::snprintf(number, sizeof number, " -%2d", ++duplicateCount_);
    const std::string title = std::string(text) + number;
    auto* copy = new TGraphics3D(GetParentO(), title.c_str(), frame.left + 24, frame.top + 24, client.Width(),
                                 client.Height(), imageWidth_, imageHeight_, kPlotStyle | WS_MAXIMIZEBOX,
                                 background_, palette_);
    copy->Create();
    copy->SetPalette(palette_);
    copy->menuEnabled_ = 0;
    TDrv3D* image = Image();
    if (TMemoryDC* dc = copy->BeginGdiDraw()) {
        ::SetDIBitsToDevice(*dc, 0, 0, DWORD(imageWidth_), DWORD(imageHeight_), 0, 0, 0, UINT(imageHeight_),
                            image->GetBits(), image->GetInfo(), image->Usage());
        copy->EndDraw(true);
    }
    lastDuplicate_ = copy->GetHandle();
}

std::vector<std::string> TGraphics3D::InformationText() const
{
    char lines[3][96];
    if (rangeKnown_) {
        std::snprintf(lines[0], sizeof lines[0], "%10.3e < X <%10.3e", xRange_[0], xRange_[1]);
        std::snprintf(lines[1], sizeof lines[1], "%10.3e < Y <%10.3e", yRange_[0], yRange_[1]);
    } else {
        std::snprintf(lines[0], sizeof lines[0], " not defined < X < not defined");
        std::snprintf(lines[1], sizeof lines[1], " not defined < Y < not defined");
    }
    std::snprintf(lines[2], sizeof lines[2], "%10.3e < Z <%10.3e", zmin_, zmax_);
    return {lines[0], lines[1], lines[2]};
}

void TGraphics3D::CmInformation()
{
    TPoint corner(15, 30);
    ClientToScreen(corner);
    auto* info = new TFastGraph(this, "Information", corner.x, corner.y, 150, 70, 150, 70,
                                WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
                                palette_->GetRampColor(7), palette_);
    info->Create();
    const std::vector<std::string> lines = InformationText();
    if (TMemoryDC* dc = info->CreateMemoryDC()) {
        TFont font("MS Sans Serif", 12);
        dc->SelectObject(font);
        dc->SetTextColor(StandardColor(0));
        dc->SetBkColor(StandardColor(7));
        for (int k = 0; k < 3; ++k)
            dc->TextOut(3, 7 + 20 * k, lines[std::size_t(k)].c_str());
        dc->RestoreFont();
        info->ShowImage(true);
    }
    lastInformation_ = info->GetHandle();
}

/*
 * Shows hint notes for a control bar's gadgets, driven by a timer. Pointer movement over the bar
 * keeps the timer going; each tick finds the gadget under the pointer, counts how long it has
 * rested there, and then loads the gadget's text and opens a note. The note measures that text,
 * places itself near the pointer and creates its own shadow window. It only points at the bar's
 * text buffer, so the bar deletes a note before it loads another text.
 */
#include "ui/control_bar.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/gdi.h"
#include "platform/user/cursor.h"
#include "platform/user/app.h"
#include "platform/user/decframe.h"
#include "platform/user/geometry.h"
#include "platform/user/input.h"
#include "platform/user/resource.h"

namespace {

// WS_POPUP | WS_VISIBLE | WS_BORDER, stretched; the shadow has no border.
constexpr unsigned kNoteStyle = 0x90801000;
constexpr unsigned kShadowStyle = 0x90001000;

// Measuring and drawing both take their font from here, so the computed width fits the text drawn.
TOFont NoteFont() { return TOFont("MS Sans Serif", 12, 0, false); }

// The text's extent in the note's font on the screen.
SIZE MeasureText(const char* text)
{
    TOFont font = NoteFont();
    font.Create();
    HDC screen = GetDC(nullptr);
    HGDIOBJ old = SelectObject(screen, *font.GetFont());
    SIZE extent{0, 0};
    GetTextExtentPoint(screen, text, int(std::strlen(text)), &extent);
    // The old font goes back before the screen context is released and the local font ends.
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    return extent;
}

// Returns the palette's own entry closest to the colour. The entry starts zeroed, so black results
// if none can be read.
TColor NearestIn(const TOPalette& palette, TColor colour)
{
    PALETTEENTRY entry{};
    palette.GetPaletteEntries(WORD(palette.GetNearestPaletteIndex(colour)), 1, &entry);
    return TColor(entry.peRed, entry.peGreen, entry.peBlue);
}

}  // namespace

TShowHelpWnd::TShowHelpWnd(TWindow* parent, TPoint position, const char* text, TColor background, TColor shadow,
                           TOPalette* palette)
    : TGraph(parent, 0, 0, 0, 0, kNoteStyle, background, palette), Text(text), ShadowColor(shadow)
{
    // Without a text there is no shadow and no size, and the division by length below is never
    // reached.
    if (!Text || !*Text)
        return;
    const int length = int(std::strlen(Text));
    const SIZE extent = MeasureText(Text);
    // Adds about two average characters of room: 10 characters measuring 60 pixels give 60 * 12 /
    // 10 = 72.
    const int width = extent.cx * (length + 2) / length, height = extent.cy + 2;
    // Below the pointer and a little right of it, wholly on the screen with
    // its border (the size asked is the client's).
    const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    const int outerW = width + 2 * GetSystemMetrics(SM_CXBORDER), outerH = height + 2 * GetSystemMetrics(SM_CYBORDER);
    // With the pointer at (400, 300) and a width of 72, left is 400 - 36 + 13 = 377 and top is
    // 317. On a screen 1024 wide, an outer width of 74 then limits left to 950.
    int left = std::max(position.x - width / 2 + 13, 0), top = std::max(position.y + 17, 0);
    if (left + outerW > screenW)
        left = screenW - outerW;
    if (top + outerH > screenH)
        top = screenH - outerH;
    Attr.X = left;
    Attr.Y = top;
    Attr.W = width;
    Attr.H = height;
    // Made first, so it lies below the note.
    Focus = GetFocus();
    Shadow = new TGraph(parent, left + 4, top + 4, width, height, kShadowStyle, ShadowColor, palette);
    Shadow->Create();
}

TShowHelpWnd::~TShowHelpWnd() { delete Shadow; }

bool TShowHelpWnd::Create() { return Text && *Text && TGraph::Create(); }

// Nothing is given back if no window had the focus, if that window is gone, or if it still has the
// focus. The shadow is raised before the note, so the note ends on top, and SWP_NOACTIVATE leaves
// the focus where it was just put.
void TShowHelpWnd::Show()
{
    if (!Create() || !Focus || !::IsWindow(Focus) || GetFocus() == Focus)
        return;
    ::SetFocus(Focus);
    // The focus raised its frame: the shadow and the note go back on top.
    for (TWindow* w : {static_cast<TWindow*>(Shadow), static_cast<TWindow*>(this)})
        w->SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TShowHelpWnd::SetupWindow()
{
    TGraph::SetupWindow();
    TOFont font = NoteFont();
    SetFont(font);
    SetPlotArea(1, 1, -1, -1, 0, 0);
    SetTextColor(TColor(0, 0, 0));
    // TA_CENTER centres the text on the given x, so the spare width is split between both sides.
    TextOut(GetClientSize().cx / 2, 1, Text, TA_CENTER);
    RestoreFont();
    SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE);
}

DEFINE_RESPONSE_TABLE1(TOControlBar, TControlBar)
    EV_WM_TIMER, EV_WM_LBUTTONDOWN, EV_WM_MOUSEMOVE, EV_WM_SETCURSOR,
END_RESPONSE_TABLE;

TOControlBar::TOControlBar(TWindow* parent, TTileDirection direction, TFont* font, TModule* module)
    : TControlBar(parent, direction, font, module)
{
}

TOControlBar::~TOControlBar()
{
    DeleteHint();
    HintTimer.Stop(*this);
}

void TOControlBar::SetHintColors(TColor background, TColor shadow)
{
    HintBackground = background;
    HintShadow = shadow;
}

void TOControlBar::SetupWindow()
{
    TControlBar::SetupWindow();
    SetBkgndColor(TColor(192, 192, 192));
    HintTimer.Start(*this);
}

// EvTimer stops the timer once the pointer is off the gadgets, so this is what gets it going
// again.
bool TOControlBar::EvSetCursor(HWND, UINT, UINT)
{
    if (HintsEnabled)
        HintTimer.PointerOver(*this);
    return DefaultProcessing() != 0;
}

// The raised edge: white along the top (left) side, grey along the bottom
// (right) side.
void TOControlBar::Paint(TDC& dc, bool erase, TRect& rect)
{
    const TRect r = GetClientRect();
    TPen light(TColor(0xFFFFFF), 2, PS_INSIDEFRAME), dark(TColor(0x808080), 2, PS_INSIDEFRAME);
    dc.SelectObject(light);
    if (Direction == Vertical) {
        dc.MoveTo(0, 0);
        dc.LineTo(0, r.bottom);
        dc.SelectObject(dark);
        dc.MoveTo(r.right, r.top);
        dc.LineTo(r.right, r.bottom);
    } else {
        dc.MoveTo(0, 0);
        dc.LineTo(r.right, 0);
        dc.SelectObject(dark);
        dc.MoveTo(0, r.bottom);
        dc.LineTo(r.right, r.bottom);
    }
    // The pens are local, so they leave the device context before they are destroyed.
    dc.RestoreObjects();
    TControlBar::Paint(dc, erase, rect);
}

// The pointer rests on the bar itself, and (unless hints come whatever has
// the focus) the frame's client window has the focus.
bool TOControlBar::Resting(const POINT& cursor) const
{
    // Fails when another window covers the bar at the pointer.
    if (WindowFromPoint(cursor) != GetHandle())
        return false;
    if (HintMode == 1)
        return true;
    // A parent that is not a frame, or a frame without a client window, counts as not resting.
    const auto* frame = dynamic_cast<const TFrameWindow*>(GetParentO());
    const TWindow* client = frame ? frame->GetClientWindow() : nullptr;
    return client && client->GetHandle() && GetFocus() == client->GetHandle();
}

// One tick of the wait. The first tick on a gadget only records it; with a HintDelay of 5, the
// next five resting ticks raise TickCount from 0 to 5, and the one after that opens the note. A
// tick that is not resting sets the count back to 0.
void TOControlBar::EvTimer(UINT)
{
    if (!GetHandle())
        return;
    if (!HintsEnabled)
        return HintTimer.Stop(*this);
    POINT cursor;
    GetCursorPos(&cursor);
    TPoint p(cursor.x, cursor.y);
    ScreenToClient(p);
    TGadget* gadget = GadgetFromPoint(p);
    // The null test is needed besides the comparison: off the gadgets both pointers are null and
    // equal, and the branches below rely on CurrentGadget being set.
    if (!gadget || gadget != CurrentGadget) {
        TickCount = 0;
        CurrentGadget = gadget;
        DeleteHint();
        if (!gadget)
            HintTimer.Stop(*this);
    } else if (TickCount < HintDelay) {
        TickCount = Resting(cursor) ? TickCount + 1 : 0;
    } else if (!HintWindow) {
        ShowHint(cursor);
    } else if (WindowFromPoint(cursor) != GetHandle()) {
        TickCount = 0;
        DeleteHint();
    }
}

// The string id is the gadget's id plus HintBaseId: gadget 101 with base 2000 loads string 2101.
// An early return leaves HintWindow null, so the next resting tick tries again.
void TOControlBar::ShowHint(const POINT& cursor)
{
    const int id = CurrentGadget->GetId();
    if (id < 1)
        return;
    HINSTANCE module = GetModule() ? GetModule()->GetHandle() : nullptr;
    if (LoadString(module, UINT(id + HintBaseId), HintText, sizeof HintText) <= 0 || !HintText[0])
        return;
    if (Palette) {
        // The matched colours replace the members, so later notes start from palette colours.
        HintBackground = NearestIn(*Palette, HintBackground);
        HintShadow = NearestIn(*Palette, HintShadow);
    }
    HintWindow = new TShowHelpWnd(this, TPoint(cursor.x, cursor.y), HintText, HintBackground, HintShadow, Palette);
    HintWindow->Show();
}

// Clearing the pointer tells EvTimer that no note is open, and makes repeated calls harmless.
void TOControlBar::DeleteHint()
{
    delete HintWindow;
    HintWindow = nullptr;
}

void TOControlBar::EvLButtonDown(UINT modKeys, const TPoint& point)
{
    // A press closes the note and restarts the wait before the gadget handles the click.
    TickCount = 0;
    DeleteHint();
    TControlBar::EvLButtonDown(modKeys, point);
}

void TOControlBar::EvMouseMove(UINT modKeys, const TPoint& point) { TControlBar::EvMouseMove(modKeys, point); }

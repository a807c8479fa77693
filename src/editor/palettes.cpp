/*
 * Builds the floating button palettes and lets the main window show, hide and place them beside
 * the canvas. A menu command goes through PaletteCommand, which creates a palette on first use,
 * looks up its saved place, and keeps the menu check mark in step with its visibility. Inside a
 * palette, a cursor message arms the timer, and the ticks find the button under the pointer, send
 * its text to the status bar and later open a hint. Closing a palette leads back through
 * MainEditor to the same command with mode 0, so the window is hidden rather than destroyed.
 */
#include "editor/palettes.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>

#include "core/folders.h"
#include "core/read1nf.h"
#include "editor/editor_settings.h"

#include "editor/optical_editor.h"
#include "platform/gdi/gdi.h"
#include "platform/user/app.h"
#include "platform/user/cursor.h"
#include "platform/user/menu.h"
#include "platform/user/resource.h"
#include "platform/user/tinycaption.h"
#include "ui/control_bar.h"

namespace {

// Command and glyph of each button, in the palette's order.
constexpr int ToolsButtons[][2] = {
    {10030, 10030}, {10020, 10020}, {10035, 10035}, {10005, 10005}, {10015, 10015}, {10010, 10010},
    {10090, 10090}, {10120, 10120}, {10115, 10115}, {10175, 10175}, {10155, 10155}, {10135, 10135},
    {10017, 10017}, {11002, 11002}, {10016, 10016}, {10145, 10145}, {10150, 10150}, {10130, 10130}};
constexpr int ZoomButtons[][2] = {{13888, 13888}, {10185, 10185}, {10190, 10190}, {10160, 10160}};
// The first two entries take a glyph whose number differs from the command's, so the two columns
// must not be merged.
constexpr int ConfigButtons[][2] = {{10104, 10210}, {10103, 10200}, {106, 106}, {108, 108}};

// A palette's button: the editor's commands and UpdateUndoMenu set its
// state and enabling, the command enablers of the idle step do not.
class TPaletteButton : public TButtonGadget {
public:
    using TButtonGadget::TButtonGadget;
    void CommandEnable() override {}
};

// x moved left until a palette of size own placed at (x, y) covers none of
// the others made before it. The default distances from the canvas corner
// were set for smaller buttons; with ours one palette would hide part of the
// next one's buttons.
int ClearOf(const TRect& own, int x, int y, std::initializer_list<const TWindow*> others)
{
    // The rectangle tested stays fixed during a pass while x changes, so a pass that moved the
    // palette is followed by another. With a width of 60 at x = 500 and a neighbour starting at
    // 540, x becomes 540 - 60 - 3 = 477, and the next pass ends at 537, clear of it. The result
    // may be negative; PaletteCommand brings it back onto the screen.
    for (bool moved = true; moved;) {
        moved = false;
        const TRect at(TPoint(x, y), own.Size());
        for (const TWindow* other : others) {
            if (!other || !other->GetHandle())
                continue;
            const TRect r = other->GetWindowRect();
            // Strict comparisons: rectangles that merely touch do not count as overlapping.
            if (at.left < r.right && r.left < at.right && at.top < r.bottom && r.top < at.bottom) {
                x = r.left - own.Width() - 3;  // each move goes left, so this ends
                moved = true;
            }
        }
    }
    return x;
}

}  // namespace

HINSTANCE TToolBarWnd::Instance() const { return GetModule() ? GetModule()->GetHandle() : nullptr; }

TOToolBox::TOToolBox(TWindow* parent, int columns, int rows, int direction)
    : TToolBox(parent, columns, rows, Horizontal), Columns(columns), Rows(rows), Direction(direction)
{
}

// Changes the grid only. Columns and Rows keep the shape given at construction, which is how
// CmDefault finds its way back.
void TOToolBox::SetLayout(int columns, int rows)
{
    SetGrid(columns, rows);
    LayoutSession();
}

DEFINE_RESPONSE_TABLE1(TToolBarWnd, TFloatingFrame)
    EV_WM_TIMER, EV_WM_SETCURSOR, EV_COMMAND(1003, CmAlwaysOnTop), EV_COMMAND(1000, CmHorizontal), EV_COMMAND(1001, CmVertical),
    EV_COMMAND(1002, CmDefault), EV_COMMAND(16, CmClose),
END_RESPONSE_TABLE;

// Box is a second pointer to the client handed to the base, kept with its own type for SetLayout
// and the gadget calls.
TToolBarWnd::TToolBarWnd(TWindow* parent, const char* title, TOToolBox* client)
    : TFloatingFrame(parent, title, client, true, 58, true), Box(client)
{
    Attr.Style |= WS_POPUP | WS_BORDER | WS_SYSMENU;
}

TToolBarWnd::~TToolBarWnd()
{
    DropHint();
    HintTimer.Stop(*this);
}

// The order matters: the caption height and the grid's layout are settled before FitToBox, which
// measures the frame's borders and the grid's wanted size.
void TToolBarWnd::SetupWindow()
{
    TFloatingFrame::SetupWindow();
    plat::SetCaptionHeight(GetHandle(), plat::TinyCaptionHeight(70));
    Box->SetLayout(Box->Columns, Box->Rows);
    FitToBox();
    SetBkgndColor(RGB(192, 192, 192));
    HintTimer.Start(*this);
    // With false, GetSystemMenu gives this window its own copy of the menu, so the changes below
    // touch no other window.
    HMENU menu = ::GetSystemMenu(GetHandle(), false);
    // Position 0 is deleted each time because the remaining items move up. A failed count is -1
    // and ends the loop too.
    while (GetMenuItemCount(menu) > 0)
        DeleteMenu(menu, 0, MF_BYPOSITION);
    AppendMenu(menu, MF_STRING, CmAlwaysOnTopId, "&Always on top");
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenu(menu, MF_STRING, CmHorizontalId, "&Horizontal");
    AppendMenu(menu, MF_STRING, CmVerticalId, "&Vertical");
    AppendMenu(menu, MF_STRING, CmDefaultId, "&Default");
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenu(menu, MF_STRING, CmCloseId, "&Close");
}

// The frame takes the size of the grid's buttons (the grid itself is
// stretched to the frame's client area afterwards).
void TToolBarWnd::FitToBox()
{
    // The border and caption are the difference between window and client size. A 70 x 90 frame
    // with a 64 x 70 client area adds 6 and 20, so a grid wanting 72 x 150 gives a frame of 78 x
    // 170.
    TSize want;
    Box->GetDesiredSize(want);
    const TRect outer = GetWindowRect(), room = GetClientRect();
    SetWindowPos(nullptr, 0, 0, want.cx + outer.Width() - room.Width(), want.cy + outer.Height() - room.Height(),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Called from the palettes' constructors, so the buttons are already in the grid when SetupWindow
// lays it out and measures it.
void TToolBarWnd::AddButtons(const int (*buttons)[2], int count)
{
    for (int k = 0; k < count; ++k) {
        HBITMAP glyph = LoadBitmap(Instance(), MAKEINTRESOURCE(buttons[k][1]));
        Box->Insert(*new TPaletteButton(glyph, buttons[k][0], TButtonGadget::Command, true));
    }
}

// A button's first tick sets the status text and restarts the count. With HintDelay 5, the next
// five ticks raise the count from 0 to 5 and the seventh opens the hint, provided the pointer
// stays on that button.
void TToolBarWnd::EvTimer(UINT id)
{
    if (id != THintTimer::Id || !Box->GetHandle())
        return;
    POINT cursor;
    GetCursorPos(&cursor);
    TPoint p(cursor.x, cursor.y);
    Box->ScreenToClient(p);
    TGadget* button = Box->GadgetFromPoint(p);
    // Off the buttons the timer stops itself, and EvSetCursor arms it again. LastButton is kept,
    // so a return to the same button goes straight to counting without sending the status text
    // again.
    if (!button) {
        TickCount = 0;
        DropHint();
        HintTimer.Stop(*this);
        return;
    }
    if (button != LastButton) {
        ShowCommandText(plat::LoadStringText(Instance(), UINT(button->GetId())).c_str());
        TickCount = 0;
        LastButton = button;
        DropHint();
        return;
    }
    if (TickCount < HintDelay) {
        // A tick counts only while the grid itself is the window under the cursor. Under another
        // window the count stands still.
        if (WindowFromPoint(cursor) == Box->GetHandle())
            ++TickCount;
        return;
    }
    // The HintWindow test keeps one hint from being opened again on every tick. Gadgets with an id
    // of 0 or less get none.
    if (!HintWindow && button->GetId() > 0)
        ShowHint(cursor, button->GetId());
}

bool TToolBarWnd::EvSetCursor(HWND, UINT, UINT)
{
    HintTimer.PointerOver(*this);
    return DefaultProcessing() != 0;
}

// The note under the cursor.
void TToolBarWnd::ShowHint(const POINT& cursor, int id)
{
    // The status text has the command's own string number, the hint a number HintOffset higher.
    // With the offset 500 of the editor's palettes, button 10030 uses strings 10030 and 10530. An
    // empty string opens no window.
    HintText = plat::LoadStringText(Instance(), UINT(id + HintOffset));
    if (HintText.empty())
        return;
    HintWindow = new TShowHelpWnd(this, TPoint(cursor.x, cursor.y + 3), HintText.c_str(), TColor(255, 255, 64),
                                  TColor(64, 64, 64), nullptr);
    HintWindow->Show();
}

// May be called with no hint open, since deleting null does nothing. The pointer must be cleared,
// because EvTimer opens a hint only while it is null.
void TToolBarWnd::DropHint()
{
    delete HintWindow;
    HintWindow = nullptr;
    HintText.clear();
}

// Null both for an unknown id and for a gadget that is not a button; the callers test for it.
TButtonGadget* TToolBarWnd::Button(int id) const { return dynamic_cast<TButtonGadget*>(Box->GadgetWithId(id)); }

int TToolBarWnd::GetButtonState(int id) const
{
    const TButtonGadget* button = Button(id);
    return button ? int(button->GetButtonState()) : -1;
}

void TToolBarWnd::SetButtonState(int id, int state)
{
    if (TButtonGadget* button = Button(id))
        button->SetButtonState(TButtonGadget::TState(state));
}

void TToolBarWnd::EnableButton(int id, bool enable)
{
    if (TButtonGadget* button = Button(id))
        button->SetEnabled(enable);
}

void TToolBarWnd::EnableAllButtons(bool enable)
{
    for (TGadget* g = Box->FirstGadget(); g; g = Box->NextGadget(*g))
        g->SetEnabled(enable);
}

void TToolBarWnd::SetOrientation(int orientation)
{
    switch (orientation) {
    case 0: CmDefault(); break;
    case 1: CmVertical(); break;
    case 2: CmHorizontal(); break;
    default: Orientation = orientation;
    }
}

// The grid changes its shape; the palette keeps its top-left corner and
// fits the grid.
void TToolBarWnd::Relayout(int orientation, int columns, int rows)
{
    // Without a window only the number is kept and the grid is left alone. PaletteCommand
    // therefore creates the palette before it sets the orientation.
    Orientation = orientation;
    if (!GetHandle())
        return;
    const TRect before = GetWindowRect();
    Box->SetLayout(columns, rows);
    FitToBox();
    SetWindowPos(nullptr, before.left, before.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TToolBarWnd::CmVertical() { Relayout(1, 1, TToolBox::AsManyAsNeeded); }
void TToolBarWnd::CmHorizontal() { Relayout(2, TToolBox::AsManyAsNeeded, 1); }
void TToolBarWnd::CmDefault() { Relayout(0, Box->Columns, Box->Rows); }

void TToolBarWnd::CmAlwaysOnTop()
{
    HMENU menu = ::GetSystemMenu(GetHandle(), false);
    // The menu's check mark is the record of this setting, so it has to be read before it is
    // flipped. The window's topmost style, changed below, is what PaletteCommand and EvActivate
    // look at.
    const bool onTop = GetMenuState(menu, CmAlwaysOnTopId, MF_BYCOMMAND) & MF_CHECKED;
    CheckMenuItem(menu, CmAlwaysOnTopId, MF_BYCOMMAND | (onTop ? MF_UNCHECKED : MF_CHECKED));
    SetWindowPos(onTop ? HWND_NOTOPMOST : HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

TEditorPalette::TEditorPalette(TWindow* parent, const char* title, int columns, int rows, UINT command)
    : TToolBarWnd(parent, title, new TOToolBox(nullptr, columns, rows, 0)), Command(command)
{
    SetHintOffset(500);
}

void TEditorPalette::ShowCommandText(const char* text)
{
    // MainEditor is null outside the main window's life, and its status bar may not exist yet.
    if (MainEditor && MainEditor->StatusBar)
        MainEditor->StatusBar->SetText(text);
}

// Overrides the base's real closing: mode 0 hides the palette and clears its menu check, so the
// next showing finds the same window with its layout.
void TEditorPalette::ClosePalette()
{
    if (!MainEditor)
        return;
    switch (Command) {
    case 10095: MainEditor->CmToolsPalette(0); break;
    case 10085: MainEditor->CmZoomPalette(0); break;
    default: MainEditor->CmConfigurationsPalette(0);
    }
}

// Three columns and as many rows as needed: the 18 buttons make six rows.
TToolsBox::TToolsBox(TWindow* parent) : TEditorPalette(parent, "Tools", 3, TToolBox::AsManyAsNeeded, 10095)
{
    AddButtons(ToolsButtons, int(std::size(ToolsButtons)));
}

TAlignmentBox::TAlignmentBox(TWindow* parent) : TEditorPalette(parent, "Zoom", TToolBox::AsManyAsNeeded, 1, 10085)
{
    AddButtons(ZoomButtons, int(std::size(ZoomButtons)));
}

TConfigBox::TConfigBox(TWindow* parent) : TEditorPalette(parent, "Config", 2, TToolBox::AsManyAsNeeded, 10086)
{
    AddButtons(ConfigButtons, int(std::size(ConfigButtons)));
}

// The main window's palette commands: mode 0 hides, 1 shows, 2 keeps the
// visibility and only places a palette that exists, any other toggles.
template <class Palette>
void TOpticalEditor::PaletteCommand(Palette*& palette, UINT mode, UINT menuId, int gap, const char* section)
{
    if (!Canvas || !Canvas->GetHandle())
        return;
    const TRect canvas = Canvas->GetWindowRect();
    const TSize screen(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    // Keeps the whole palette on the screen: 80 wide on a 1024 screen, its x is at most 944. The
    // inner max holds the upper limit at 0 for a palette larger than the screen, as clamp needs
    // limits in order. The palette pointer is captured by reference, so the lambda also serves one
    // created below.
    const auto onScreen = [&](TPoint at) {
        const TRect r = palette->GetWindowRect();
        at.x = std::clamp<int>(at.x, 0, std::max(0, screen.cx - r.Width()));
        at.y = std::clamp<int>(at.y, 0, std::max(0, screen.cy - r.Height()));
        palette->SetWindowPos(nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    };
    if (!palette) {
        if (mode == 2)
            return;
        palette = new Palette(Canvas);
        // Created before it is placed, since the size used for the default place exists only after
        // SetupWindow has fitted the frame, and hidden until the mode is decided.
        palette->Create();
        palette->ShowWindow(SW_HIDE);
        const TRect own = palette->GetWindowRect();
        // The default place puts the palette's right edge gap pixels left of the canvas's: with
        // the canvas ending at 1000, a width of 80 and a gap of 18, x is 902.
        int x = canvas.right - own.Width() - gap, y = canvas.top + 3, direction = 0;
        TRead1NF settings;
        if (settings.Open(EditorSettingsFile(ProgramDirectory), 0) && settings.FindSection(section)) {
            settings.BindInt("x", &x);
            settings.BindInt("y", &y);
            settings.BindInt("Direction", &direction);
            settings.Read(1);
        } else {
            // A saved place stands as the user left it; a default one
            // keeps clear of the palettes already there.
            const TWindow* self = palette;
            // The palette reference is itself one of the ToolState members, so the new palette is
            // already among the three. It is masked with null, or it would be moved away from
            // itself.
            const auto other = [self](const TWindow* p) { return p == self ? nullptr : p; };
            x = ClearOf(own, x, y, {other(ToolState.ToolsPalette), other(ToolState.ZoomPalette),
                                    other(ToolState.ConfigurationsPalette)});
        }
        // The orientation comes first because it can change the size, which onScreen needs to keep
        // the palette within the screen.
        palette->SetOrientation(direction);
        onScreen(TPoint(x, y));
    }
    // Showing, hiding or placing the Tools or Zoom palette runs CmSelectZoom first if button 10185
    // is not up. The Config palette leaves it alone.
    if (menuId != 10086 && ToolState.ZoomPalette && ToolState.ZoomPalette->GetButtonState(10185) != 0)
        CmSelectZoom();
    // Before the frame appears (the start-up's questions) a palette shown
    // waits for it with its menu item checked.
    const bool waiting = !IsWindowVisible() && (GetMenuState(Menu(), menuId, MF_BYCOMMAND) & MF_CHECKED);
    const bool visible = palette->IsWindowVisible() || waiting;
    // A menu id such as 10095 is above 2 and so toggles. Mode 2 with a hidden palette gives false
    // and takes the hiding branch, which leaves it hidden and unchecked.
    const bool show = mode == 1 || (mode == 2 && visible) || (mode > 2 && !visible);
    if (!show) {
        palette->ShowWindow(SW_HIDE);
        SetMenuCheck(menuId, false);
        return;
    }
    // The check is set before the early return because it is the only trace of a palette waiting
    // for the frame. While the frame stays hidden, the next call reads it as waiting: mode 2 keeps
    // it, a toggle clears it.
    SetMenuCheck(menuId, true);
    if (!IsWindowVisible() && !palette->IsWindowVisible())
        return;
    // Shown without activation, so the keyboard focus stays where it was.
    palette->ShowWindow(SW_SHOWNA);
    // Above the main frame, which may have come up after it.
    palette->SetWindowPos(::GetWindowLong(palette->GetHandle(), GWL_EXSTYLE) & WS_EX_TOPMOST ? HWND_TOPMOST : HWND_TOP, 0, 0, 0, 0,
                          SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    const TRect r = palette->GetWindowRect();
    // The palette follows the canvas's top-right corner: if that was stored at x = 900 and is now
    // at 950, a palette at 800 goes to 850. CanvasCorner is not updated here, so repeating the
    // call with the old corner would shift the palette again.
    onScreen(TPoint(r.left + canvas.right - CanvasCorner.x, r.top + canvas.top - CanvasCorner.y));
    // With a single configuration only button 106 stays enabled, and it must be enabled after the
    // others are turned off. With more configurations the buttons are left as they are.
    if (menuId == 10086 && Document.ConfigurationCount() == 1) {
        palette->EnableAllButtons(false);
        palette->EnableButton(106, true);
    }
}

// The gaps 18, 96 and 197 of the three commands line the default places up from the canvas's right
// edge leftwards: Tools, Zoom, Config.
void TOpticalEditor::CmToolsPalette(UINT mode)
{
    PaletteCommand(ToolState.ToolsPalette, mode, 10095, 18, "[Tools bar]");
}

void TOpticalEditor::CmZoomPalette(UINT mode)
{
    PaletteCommand(ToolState.ZoomPalette, mode, 10085, 96, "[Alignment bar]");
}

void TOpticalEditor::CmConfigurationsPalette(UINT mode)
{
    PaletteCommand(ToolState.ConfigurationsPalette, mode, 10086, 197, "[Configuration bar]");
}

void TOpticalEditor::EvActivate(UINT active, bool, HWND)
{
    DefaultProcessing();
    if (active == WA_INACTIVE)
        return;
    // The palettes are raised in this order, so among those of equal topmost state Tools ends up
    // in front. Hidden ones are skipped, and SWP_NOACTIVATE leaves the activation with the frame
    // that has just received it.
    for (TWindow* palette : {static_cast<TWindow*>(ToolState.ConfigurationsPalette),
                             static_cast<TWindow*>(ToolState.ZoomPalette), static_cast<TWindow*>(ToolState.ToolsPalette)})
        if (palette && palette->GetHandle() && palette->IsWindowVisible())
            palette->SetWindowPos(::GetWindowLong(palette->GetHandle(), GWL_EXSTYLE) & WS_EX_TOPMOST ? HWND_TOPMOST
                                                                                               : HWND_TOP,
                                  0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

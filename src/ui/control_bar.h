// TShowHelpWnd: the yellow hint note under the pointer, a pop-up graph sized
// to its one-line text with a darker pop-up graph 4 pixels right and down as
// its shadow. TOControlBar: a frame's control bar with a raised edge that
// shows such a note when the pointer has rested on one of its buttons.
#pragma once

#include "graphics/graph.h"
#include "platform/user/gadget.h"
#include "ui/hint_timer.h"

class TShowHelpWnd : public TGraph {
public:
    // position: the pointer in screen coordinates. The text is not copied:
    // the owner keeps it while the note lives. An empty text makes no note:
    // Create then makes no window.
    TShowHelpWnd(TWindow* parent, TPoint position, const char* text, TColor background, TColor shadow,
                 TOPalette* palette);
    ~TShowHelpWnd() override;

    const char* GetClassName() override { return "TShowHelpWnd"; }
    bool Create() override;
    // Creates the note, gives the focus back to the window that had it
    // before the shadow came, and keeps the note and its shadow on top.
    void Show();
    void SetupWindow() override;
    TGraph* GetShadow() const { return Shadow; }

private:
    TGraph* Shadow = nullptr;
    HWND Focus = nullptr;
    const char* Text;
    TColor ShadowColor;
};

class TOControlBar : public TControlBar {
public:
    // The parent is the application's decorated frame.
    TOControlBar(TWindow* parent, TTileDirection direction = Horizontal, TFont* font = nullptr,
                 TModule* module = nullptr);
    ~TOControlBar() override;

    void EnableHints(bool on) { HintsEnabled = on ? 1 : 0; }
    void SetHintColors(TColor background, TColor shadow);
    void SetHintBaseId(int base) { HintBaseId = base; }
    // 1: ticks count whenever the pointer rests on the bar; any other value:
    // only while the frame's client window has the focus.
    void SetHintMode(int mode) { HintMode = mode; }
    void SetHintPalette(TOPalette* palette) { Palette = palette; }
    TShowHelpWnd* GetHintWindow() const { return HintWindow; }

    void SetupWindow() override;
    void Paint(TDC& dc, bool erase, TRect& rect) override;
    void EvTimer(UINT id);

protected:
    void EvLButtonDown(UINT modKeys, const TPoint& point);
    void EvMouseMove(UINT modKeys, const TPoint& point);
    // The pointer over the bar starts the hint timer again (hints on).
    bool EvSetCursor(HWND window, UINT hitTest, UINT mouseMessage);

private:
    bool Resting(const POINT& cursor) const;
    void ShowHint(const POINT& cursor);
    void DeleteHint();

    int HintsEnabled = 0;
    TGadget* CurrentGadget = nullptr;
    int TickCount = 0;
    int HintDelay = 5;
    int HintBaseId = 0;
    TShowHelpWnd* HintWindow = nullptr;
    char HintText[256] = {};
    TColor HintBackground = TColor(0x40FFFF);
    TColor HintShadow = TColor(0x404040);
    int HintMode = 0;
    TOPalette* Palette = nullptr;
    THintTimer HintTimer;

    DECLARE_RESPONSE_TABLE(TOControlBar);
};

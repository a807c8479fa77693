#pragma once
// TGGraph: a graph on which the user drags a rectangle with the left
// button while selection mode is on. The rubber band is a dotted outline
// drawn in XOR, so drawing it twice removes it; a press inside the
// rectangle moves it, a press elsewhere starts a new one. The rectangle is
// kept in offsets from the plot origin, unnormalised (right and bottom are
// the last pointer position).

#include "graphics/graph.h"

class TGGraph : public TGraph {
public:
    TGGraph(TWindow* parent, unsigned style, TColor background, TOPalette* palette = nullptr,
            TModule* module = nullptr);
    TGGraph(TWindow* parent, int x, int y, int w, int h, unsigned style, TColor background,
            TOPalette* palette = nullptr, TModule* module = nullptr);
    TGGraph(TWindow* parent, int resourceId, TColor background, unsigned style,
            TOPalette* palette = nullptr, TModule* module = nullptr);
    TGGraph(TWindow* parent, int resourceId, int x, int y, int w, int h, TColor background,
            unsigned style, TOPalette* palette = nullptr, TModule* module = nullptr);

    void SetupWindow() override;

    // Dragging and selection mode off; the rectangle stays.
    void ResetSelection();
    // Erases a showing outline and sets the mode; off also empties the
    // rectangle.
    void EnableSelection(bool on);
    void SetSelectionRect(int left, int top, int right, int bottom);
    void GetSelection(RECT& out) const { out = selection_; }
    TRect GetSelection() const { return selection_; }
    int IsSelectionEnabled() const { return selecting_; }
    int IsDragging() const { return dragging_; }
    void DrawSelection();

    void EvLButtonDown(UINT modKeys, TPoint& point);
    void EvMouseMove(UINT modKeys, TPoint& point);
    void EvLButtonUp(UINT modKeys, TPoint& point);

private:
    bool Inside(const TPoint& p) const;

    TRect selection_;
    TPoint anchor_;
    int dragging_ = 0;
    int selecting_ = 0;

    DECLARE_RESPONSE_TABLE(TGGraph);
};

TGGraph* CreateGGraph(TWindow* parent, unsigned style, TColor background,
                      TOPalette* palette = nullptr, TModule* module = nullptr);
TGGraph* CreateGGraph(TWindow* parent, int x, int y, int w, int h, unsigned style,
                      TColor background, TOPalette* palette = nullptr, TModule* module = nullptr);
TGGraph* CreateGGraph(TWindow* parent, const char* title, unsigned style, TColor background,
                      TOPalette* palette = nullptr, TModule* module = nullptr);
TGGraph* CreateGGraph(TWindow* parent, const char* title, int x, int y, int w, int h,
                      unsigned style, TColor background, TOPalette* palette = nullptr,
                      TModule* module = nullptr);

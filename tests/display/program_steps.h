#pragma once
// Where a person clicks on the program's windows: the middle of a control,
// of a tab, of a point of the canvas, of a text Qt draws; the windows found
// by their captions.

#include <string>

#include "display/program_fixture.h"
#include "editor/canvas.h"
#include "editor/optical_editor.h"

namespace display {

// The middle of a control, on the screen.
inline POINT ControlCentre(HWND control)
{
    RECT r{};
    GetWindowRect(control, &r);
    return Centre(r);
}

// The middle of a rectangle of window's client area (a tab), on the screen.
inline POINT OnScreen(HWND window, const RECT& client)
{
    POINT p = Centre(client);
    ClientToScreen(window, &p);
    return p;
}

// The point of the editor's canvas at world coordinates (x, y), on the screen.
inline POINT CanvasPoint(TOpticalEditor& editor, double x, double y)
{
    TPoint p = editor.Canvas->WorldToPixel(x, y);
    editor.Canvas->ClientToScreen(p);
    return POINT{p.x, p.y};
}

// Clicks the middle of a text Qt draws (a menu bar's or a menu's item);
// false, with no click, while it does not show.
inline bool ClickQtText(const std::string& text)
{
    RECT at{};
    if (!FindQtText(text, at))
        return false;
    Click(Centre(at));
    return true;
}

inline std::string Caption(HWND window)
{
    char text[256] = {};
    GetWindowText(window, text, sizeof text);
    return text;
}

// A shown top-level window with this caption, or null.
inline HWND FindCaption(const std::string& caption)
{
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT))
        if (Caption(w) == caption && IsWindowVisible(w))
            return w;
    return nullptr;
}

}  // namespace display

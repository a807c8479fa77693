#pragma once
// TOMenu3D: a window's menu tree (its menu bar or a pop-up it tracks) drawn
// as owner-drawn 3D items: raised grey buttons, or one bevelled panel per
// pop-up. Attaching subclasses the owner window so that it answers the
// measure and draw requests of those items; the chosen command still
// reaches the owner as WM_COMMAND. Several objects may be attached to one
// window; the window's previous procedure returns with the last Detach.
//
// The converted menu holds pointers to this object's records as item data:
// destroy the menu (or stop showing it) before the TOMenu3D.

#include <string>
#include <vector>

#include "graphics/axes.h"
#include "platform/user/ownerdraw.h"
#include "platform/user/window.h"

class TOMenu3D;

struct TItemInfo {
    std::string text;
    int position = 0;  // -1 first of its menu, 1 last, 0 other
    int raised = 0;
    TOMenu3D* owner = nullptr;
    // Opens a sub-menu: its requests carry id -1, yet it is no separator.
    bool popup = false;
};

struct TWindowsInfoMenu3D {
    int count = 0;
    HWND window = nullptr;  // null: a free entry
    WNDPROC previous = nullptr;
};

class TOMenu3D {
public:
    static constexpr UINT kPlaceholderId = UINT(-2);

    explicit TOMenu3D(int style);
    TOMenu3D(TWindow* owner, int style);
    ~TOMenu3D();
    TOMenu3D(const TOMenu3D&) = delete;
    TOMenu3D& operator=(const TOMenu3D&) = delete;

    void Init(int style);
    void SetTextColors(COLORREF text, COLORREF background) { textColor_ = text, backColor_ = background; }
    void SetSelectedColors(COLORREF text, COLORREF background) { selTextColor_ = text, selBackColor_ = background; }
    void SetFont(const TOFont& font);

    int AttachMenu(TWindow* owner, TMenu& menu);
    int AttachMenu(TMenu& menu) { return Attach(menu.GetHandle()); }
    int AttachTo(TWindow* owner, HMENU menu);
    // Converts the menu (null: the owner's menu bar); 1 on success.
    int Attach(HMENU menu);
    void Detach();

    HWND GetWindowHandle() const { return window_; }
    HMENU GetMenuHandle() const { return menu_; }
    const std::vector<TItemInfo>& Items() const { return items_; }
    const TOFont& Font() const { return font_; }

    static LRESULT MenuWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // The registry: entries in use (window not null) and one window's count.
    static int RegisteredWindows();
    static int RegistryCount(HWND window);
    static std::size_t RegistryCapacity();
    // Tests only: removes a window's entry without restoring its procedure.
    static void ForgetWindowForTests(HWND window);

    void MeasureItem(MEASUREITEMSTRUCT& item);
    void DrawItem(const DRAWITEMSTRUCT& item);
    void PaintMenuBarBand(const DRAWITEMSTRUCT& item);

private:
    int ItemExtraHeight(const TItemInfo& info) const { return info.raised ? 4 : 1; }
    static bool IsSeparator(UINT id, const TItemInfo& info) { return (id == 0 || id == UINT(-1)) && !info.popup; }
    int PrepareMenu(HMENU menu, int count);
    int ConvertItems(HMENU menu, int next);
    void DrawItemFrame(HDC dc, const RECT& r, const TItemInfo& info, bool pressed);
    bool OwnsRecord(ULONG_PTR data) const;

    int attached_ = 1;
    TWindow* owner_ = nullptr;
    HWND window_ = nullptr;
    HMENU menu_ = nullptr;
    std::vector<TItemInfo> items_;
    COLORREF textColor_ = RGB(0, 0, 0);
    COLORREF backColor_ = RGB(192, 192, 192);
    COLORREF selTextColor_ = 0;
    COLORREF selBackColor_ = 0;
    COLORREF greyTextColor_ = RGB(128, 128, 128);
    int style_ = 0;
    TOFont font_;
    bool registered_ = false;  // this object holds a count of its window's entry
};

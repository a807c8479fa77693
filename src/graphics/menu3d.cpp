/*
 * Makes a window's menu items owner-drawn and answers their measure and draw messages from a
 * replacement window procedure. Attach enters the window in a registry, swaps its procedure, then
 * walks the menu tree twice: once to count the items, once to hand them pointers to records in
 * items_. A request carries that pointer back, and MenuWindowProc uses it to find the object that
 * measures or paints the item. The registry and the attached list are shared by all objects, so a
 * window's old procedure returns only when the last object counted on it detaches.
 */
#include "graphics/menu3d.h"

#include <algorithm>
#include <new>
#include <set>

#include "platform/user/menu.h"
#include "platform/user/msgbox.h"
#include "platform/user/wndproc.h"

namespace {

// Holds one entry per subclassed window. A pointer into it lasts only until the vector grows in
// Attach or is cleared in Detach, so look entries up again instead of keeping them.
std::vector<TWindowsInfoMenu3D>& Registry()
{
    static std::vector<TWindowsInfoMenu3D> registry;
    return registry;
}

// Passing null finds a free entry, because a released entry has a null window; Attach relies on
// this to reuse slots.
TWindowsInfoMenu3D* Entry(HWND window)
{
    for (TWindowsInfoMenu3D& e : Registry())
        if (e.window == window)
            return &e;
    return nullptr;
}

// The objects attached to a window, so that item data is read as a record
// only when one of them made it.
std::vector<const TOMenu3D*>& Attached()
{
    static std::vector<const TOMenu3D*> attached;
    return attached;
}

// Windows that reached the procedure without an entry: each gets one box.
std::set<HWND>& Unregistered()
{
    static std::set<HWND> windows;
    return windows;
}

int CheckWidth() { return LOWORD(GetMenuCheckMarkDimensions()); }

void Opaque(HDC dc, const RECT& r, COLORREF colour)
{
    SetBkColor(dc, colour);
    // With no text, ETO_OPAQUE just fills the rectangle with the background colour, so no brush is
    // needed. The DC keeps that colour afterwards.
    ExtTextOut(dc, r.left, r.top, ETO_OPAQUE, &r, nullptr, 0, nullptr);
}

// A polyline of points in one inside-frame pen of width 1.
void Polyline(HDC dc, COLORREF colour, std::initializer_list<POINT> points)
{
    HPEN pen = CreatePen(PS_INSIDEFRAME, 1, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    const POINT* p = points.begin();
    MoveToEx(dc, p->x, p->y, nullptr);
    // LineTo leaves out its end pixel, so the last point of the list is not painted; a closed
    // outline has to name its first point again.
    for (++p; p != points.end(); ++p)
        LineTo(dc, p->x, p->y);
    // A pen must be out of the DC before it can be deleted.
    SelectObject(dc, old);
    DeleteObject(pen);
}

}  // namespace

TOMenu3D::TOMenu3D(int style) : font_("MS Sans Serif", 12, 0, false) { Init(style); }

TOMenu3D::TOMenu3D(TWindow* owner, int style) : TOMenu3D(style) { owner_ = owner; }

TOMenu3D::~TOMenu3D() { Detach(); }

void TOMenu3D::Init(int style)
{
    // Detach does nothing while this is 0.
    attached_ = 1;
    style_ = style;
    TOFont font("MS Sans Serif", 6, 0, false);
    font.SetPitchAndFamily(FF_SWISS);
    font.SetWeight(700);
    SetFont(font);
    textColor_ = RGB(0, 0, 0), backColor_ = RGB(192, 192, 192), greyTextColor_ = RGB(128, 128, 128);
    // With a style, a selected item keeps the grey face and changes only its text colour and
    // bevel; without one it gets a dark blue bar.
    if (style)
        selTextColor_ = RGB(0, 0, 128), selBackColor_ = RGB(192, 192, 192);
    else
        selTextColor_ = RGB(255, 255, 0), selBackColor_ = RGB(0, 0, 128);
}

void TOMenu3D::SetFont(const TOFont& font)
{
    font_ = font;
    font_.Create();
}

int TOMenu3D::AttachMenu(TWindow* owner, TMenu& menu) { return AttachTo(owner, menu.GetHandle()); }

int TOMenu3D::AttachTo(TWindow* owner, HMENU menu)
{
    owner_ = owner;
    return Attach(menu);
}

int TOMenu3D::Attach(HMENU menu)
{
    if (!owner_ || !owner_->GetHandle())
        return 0;
    window_ = owner_->GetHandle();
    // An object counts once however often it attaches; a second count would keep the window
    // subclassed after its only Detach.
    if (!registered_) {
        TWindowsInfoMenu3D* e = Entry(window_);
        if (!e) {
            e = Entry(nullptr);
            if (!e)
                e = &Registry().emplace_back();
            e->window = window_;
            // The old procedure must be saved before the next line replaces it, since
            // MenuWindowProc passes on to it whatever it does not handle.
            e->previous = reinterpret_cast<WNDPROC>(GetWindowLongPtr(window_, GWLP_WNDPROC));
            SetWindowLongPtr(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MenuWindowProc));
        }
        ++e->count;
        registered_ = true;
        Attached().push_back(this);
    }
    menu_ = menu ? menu : GetMenu(window_);
    if (!menu_)
        return 0;
    // Counting first lets items_ get its final size before any address is handed out. Growing it
    // during the conversion would move the records and leave the menu with dead pointers.
    const int n = PrepareMenu(menu_, 0);
    try {
        items_.assign(std::size_t(n), TItemInfo());
    } catch (const std::bad_alloc&) {
        items_.clear();
        MessageBox(nullptr, "Not enough memory", " Memory ", MB_ICONINFORMATION);
        return 0;  // nothing converted; the registry count stays for Detach
    }
    ConvertItems(menu_, 0);
    DrawMenuBar(window_);
    return 1;
}

void TOMenu3D::Detach()
{
    if (!attached_)
        return;
    // Makes a later call, such as the destructor's after an explicit Detach, return at once.
    attached_ = 0;
    font_.Delete();
    if (!registered_)
        return;
    registered_ = false;
    std::erase(Attached(), this);
    TWindowsInfoMenu3D* e = Entry(window_);
    if (!e)
        return;
    // Other objects may still serve this window, so only the last one restores the procedure and
    // frees the entry.
    if (--e->count == 0) {
        SetWindowLongPtr(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(e->previous));
        *e = TWindowsInfoMenu3D();
    }
    if (RegisteredWindows() == 0) {
        Registry().clear();
        Registry().shrink_to_fit();
    }
}

int TOMenu3D::RegisteredWindows()
{
    return int(std::count_if(Registry().begin(), Registry().end(), [](const auto& e) { return e.window; }));
}

// The null test matters: Entry(nullptr) would return a free slot instead of nothing.
int TOMenu3D::RegistryCount(HWND window)
{
    const TWindowsInfoMenu3D* e = window ? Entry(window) : nullptr;
    return e ? e->count : 0;
}

std::size_t TOMenu3D::RegistryCapacity() { return Registry().capacity(); }

void TOMenu3D::ForgetWindowForTests(HWND window)
{
    if (TWindowsInfoMenu3D* e = Entry(window))
        *e = TWindowsInfoMenu3D();
}

// Returns the running total of items, sub-menus included. A bar with one pop-up of 3 items gives 1
// for the bar item, then 4 for the pop-up with its inserted placeholder: 5 in all.
int TOMenu3D::PrepareMenu(HMENU menu, int count)
{
    // The id test keeps a menu that is attached again from getting a second placeholder. The bar
    // itself gets none.
    if (menu != GetMenu(window_) && GetMenuItemID(menu, 0) != kPlaceholderId)
        InsertMenu(menu, 0, MF_BYPOSITION | MF_STRING, kPlaceholderId, "");
    const int n = GetMenuItemCount(menu);
    for (int p = 0; p < n; ++p) {
        ++count;
        if (HMENU sub = GetSubMenu(menu, p))
            count = PrepareMenu(sub, count);
    }
    return count;
}

// Walks in the same order as PrepareMenu, passing the next unused record index through the
// recursion. In the example of 5 items, the bar item takes record 0, the placeholder 1 and the
// pop-up's items 2 to 4.
int TOMenu3D::ConvertItems(HMENU menu, int next)
{
    const int k = GetMenuItemCount(menu);
    const bool bar = menu == GetMenu(window_);
    for (int p = 0; p < k && next < int(items_.size()); ++p) {
        const UINT state = GetMenuState(menu, UINT(p), MF_BYPOSITION);
        if (state == UINT(-1) || state == 0xFFFF)
            continue;
        TItemInfo& record = items_[std::size_t(next++)];
        record.raised = bar || style_ ? 1 : 0;
        // The first test wins, so the sole item of a menu counts as first, not last.
        record.position = p == 0 ? -1 : p == k - 1 ? 1 : 0;
        record.owner = this;
        // The text has to be read now: ModifyMenu below puts the record's address in its place.
        record.text = plat::GetMenuText(menu, UINT(p), MF_BYPOSITION).substr(0, 255);
        // For a pop-up the high byte of the state is an item count, not flags, so only the low
        // byte is kept. MF_SEPARATOR is lost with it, which is why IsSeparator goes by the id.
        const UINT flags = (state & 0xFF) | MF_OWNERDRAW | MF_BYPOSITION;
        const auto data = reinterpret_cast<LPCSTR>(&record);
        if (HMENU sub = GetSubMenu(menu, p)) {
            record.popup = true;
            ModifyMenu(menu, UINT(p), flags | MF_POPUP, reinterpret_cast<UINT_PTR>(sub), data);
            next = ConvertItems(sub, next);
        } else {
            ModifyMenu(menu, UINT(p), flags, GetMenuItemID(menu, p), data);
        }
    }
    return next;
}

// Compares addresses without reading through data, so item data that is no record of this object
// can be tested too.
bool TOMenu3D::OwnsRecord(ULONG_PTR data) const
{
    for (const TItemInfo& record : items_)
        if (reinterpret_cast<ULONG_PTR>(&record) == data)
            return true;
    return false;
}

LRESULT TOMenu3D::MenuWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const TWindowsInfoMenu3D* e = Entry(window);
    if (!e) {
        // Shown once: the box's own loop brings this window's next messages.
        if (Unregistered().insert(window).second)
            MessageBox(nullptr, "Menu3D -> Error in DefWindowProc", "Error !", MB_ICONERROR);
        return DefWindowProc(window, message, wParam, lParam);
    }
    const WNDPROC previous = e->previous;
    if (message == WM_DRAWITEM || message == WM_MEASUREITEM) {
        const UINT type = message == WM_DRAWITEM ? reinterpret_cast<DRAWITEMSTRUCT*>(lParam)->CtlType
                                                 : reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->CtlType;
        const ULONG_PTR data = message == WM_DRAWITEM ? reinterpret_cast<DRAWITEMSTRUCT*>(lParam)->itemData
                                                      : reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemData;
        // A request is taken only if its data is a record of an object attached to this very
        // window. Others, such as an owner-drawn button's, go on to the previous procedure.
        for (const TOMenu3D* menu : Attached()) {
            if (type != ODT_MENU || menu->window_ != window || !menu->OwnsRecord(data))
                continue;
            TOMenu3D* self = const_cast<TOMenu3D*>(menu);
            if (message == WM_DRAWITEM) {
                // The band goes first because it would otherwise cover the item.
                self->PaintMenuBarBand(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
                self->DrawItem(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
            } else {
                self->MeasureItem(*reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
            }
            return 1;
        }
    }
    return CallWindowProc(previous, window, message, wParam, lParam);
}

void TOMenu3D::MeasureItem(MEASUREITEMSTRUCT& item)
{
    const TItemInfo& info = *reinterpret_cast<const TItemInfo*>(item.itemData);
    if (IsSeparator(item.itemID, info)) {
        item.itemWidth = 2, item.itemHeight = 5;
        return;
    }
    // Zero height keeps the placeholder out of sight. 0xFFFE is its id cut to 16 bits.
    if (item.itemID == kPlaceholderId || item.itemID == 0xFFFE) {
        item.itemWidth = 2, item.itemHeight = 0;
        return;
    }
    HDC dc = GetDC(window_);
    HGDIOBJ old = SelectObject(dc, HFONT(*font_.GetFont()));
    RECT r{0, 0, 0, 0};
    // DT_CALCRECT only sizes r and draws nothing.
    DrawText(dc, info.text.c_str(), -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_CENTER);
    SelectObject(dc, old);
    ReleaseDC(window_, dc);
    // Must agree with the text offset in DrawItem. Text of 40 by 13 with a check mark 15 wide
    // gives 57 by 17 for a raised item.
    item.itemWidth = UINT(r.right - r.left + CheckWidth() + 2);
    item.itemHeight = UINT(r.bottom - r.top + ItemExtraHeight(info));
}

void TOMenu3D::DrawItem(const DRAWITEMSTRUCT& item)
{
    const TItemInfo& info = *reinterpret_cast<const TItemInfo*>(item.itemData);
    if (item.itemID == kPlaceholderId || item.itemID == 0xFFFE)
        return;
    HDC dc = item.hDC;
    const RECT& r = item.rcItem;
    const bool selected = item.itemState & ODS_SELECTED;
    COLORREF text = selected ? selTextColor_ : textColor_;
    const COLORREF back = selected ? selBackColor_ : backColor_;
    bool pressed = selected;
    // A disabled item under the cursor keeps the selected background, but is neither shifted nor
    // drawn pressed.
    if (item.itemState & ODS_DISABLED)
        text = greyTextColor_, pressed = false;
    if (item.itemState & ODS_GRAYED)
        text = greyTextColor_;
    HGDIOBJ oldFont = SelectObject(dc, HFONT(*font_.GetFont()));
    const COLORREF oldText = SetTextColor(dc, text), oldBack = SetBkColor(dc, back);
    // Half the extra height goes above the text: 2 pixels for a raised item, 0 for a flat one, as
    // 1 / 2 is 0.
    int x = r.left + CheckWidth() + 2, y = r.top + ItemExtraHeight(info) / 2;
    if (pressed && info.raised)
        ++x, ++y;
    if (IsSeparator(item.itemID, info)) {
        Opaque(dc, r, back);
        if (!info.raised) {
            DrawItemFrame(dc, r, info, pressed);
            Polyline(dc, RGB(128, 128, 128), {{r.left, r.top + 1}, {r.right, r.top + 1}});
            Polyline(dc, RGB(255, 255, 255), {{r.left, r.top + 2}, {r.right, r.top + 2}});
        }
    } else {
        // Fills the whole item and writes the text in one call, so the check mark and the frame
        // have to follow it.
        ExtTextOut(dc, x, y, ETO_OPAQUE | ETO_CLIPPED, &r, info.text.c_str(), UINT(info.text.size()), nullptr);
        if (item.itemState & ODS_CHECKED) {
            HBITMAP check = LoadBitmap(nullptr, MAKEINTRESOURCE(OBM_CHECK));
            BITMAP bm{};
            GetObject(check, sizeof bm, &bm);
            HDC memory = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(memory, check);
            BitBlt(dc, 1, y, bm.bmWidth, bm.bmHeight, memory, 0, 0, SRCCOPY);
            SelectObject(memory, old);
            DeleteDC(memory);
            DeleteObject(check);
        }
        DrawItemFrame(dc, r, info, pressed);
    }
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBack);
    SelectObject(dc, oldFont);
}

// Raised items get a black outline with an inner bevel whose light and shade swap when pressed.
// Flat items each draw just their part of one panel around the pop-up: the sides, plus the top
// edge for the first and the bottom edge for the last.
void TOMenu3D::DrawItemFrame(HDC dc, const RECT& r, const TItemInfo& info, bool pressed)
{
    const COLORREF white = RGB(255, 255, 255), grey = RGB(128, 128, 128);
    const LONG left = r.left, top = r.top, right = r.right, bottom = r.bottom;
    if (info.raised || style_) {
        Polyline(dc, RGB(0, 0, 0), {{left, bottom}, {left, top}, {right, top}, {right, bottom}, {left, bottom}});
        Polyline(dc, pressed ? grey : white, {{left + 1, bottom - 1}, {left + 1, top + 1}, {right - 1, top + 1}});
        Polyline(dc, pressed ? white : grey, {{right - 1, top + 1}, {right - 1, bottom - 1}, {left + 1, bottom - 1}});
        return;
    }
    // Middle items stretch their side lines by one pixel at both ends to meet those of their
    // neighbours.
    const LONG d = info.position == 0 ? 1 : 0;
    if (info.position == -1)
        Polyline(dc, white, {{left, bottom + d}, {left, top - d}, {right, top - d}});
    else
        Polyline(dc, white, {{left, bottom + d}, {left, top - d}});
    if (info.position == 1)
        Polyline(dc, grey, {{right, top - d}, {right, bottom + d}, {left, bottom + d}});
    else
        Polyline(dc, grey, {{right, top - d}, {right, bottom + d}});
}

void TOMenu3D::PaintMenuBarBand(const DRAWITEMSTRUCT& item)
{
    const TItemInfo& info = *reinterpret_cast<const TItemInfo*>(item.itemData);
    // Runs once per repaint of the bar, for its first item, and not when only the selection
    // changes.
    if (info.position != -1 || reinterpret_cast<HMENU>(item.hwndItem) != GetMenu(window_) ||
        (item.itemAction & ODA_SELECT))
        return;
    RECT window{}, client{};
    GetWindowRect(window_, &window);
    GetClientRect(window_, &client);
    POINT origin{0, 0};
    ClientToScreen(window_, &origin);
    // Reaches from the window's top edge down to the client area: with the window at screen y 100
    // and the client origin at 150, the band is 50 high.
    const RECT band{0, 0, window.right - window.left, origin.y - window.top};
    Opaque(item.hDC, band, RGB(128, 128, 128));
}

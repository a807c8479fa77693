// 3D menus: the registry of subclassed windows, the conversion of a menu
// tree, measuring and drawing through the layer's owner-draw calls, foreign
// and unregistered windows, a tracked pop-up end to end.
#include "graphics/menu3d.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/user/app.h"
#include "platform/user/menu.h"
#include "platform/user/msgbox.h"
#include "platform/user/wndproc.h"
#include "support/golden.h"
#include "support/pump.h"

namespace {

// Drives 3D menus through a real window: a test builds a menu, attaches a TOMenu3D to it and to an
// owner window, asks the platform layer to measure or draw items through that window's handle, and
// compares the sizes and pixels that come back. The attached object replaces the owner's window
// procedure, and a process-wide registry counts the attachments for each window. Tests therefore
// declare the owner before the menu objects, so that reverse destruction detaches those while the
// window still exists.
struct Owner {
    std::unique_ptr<TWindow> window = std::make_unique<TWindow>(nullptr, "owner");
    Owner()
    {
        window->Attr.Style = WS_POPUP | WS_VISIBLE;
        window->Attr.W = 200, window->Attr.H = 150;
        EXPECT_TRUE(window->Create());
    }
    HWND Handle() const { return window->GetHandle(); }
    // Read before and after an attach, this value shows whether the window is subclassed at that
    // moment.
    LONG_PTR Proc() const { return GetWindowLongPtr(Handle(), GWLP_WNDPROC); }
};

// The ids run from 101 to 106. The separator has no id of its own, and the sub-menu is found by
// position.
enum : UINT { kPlain = 101, kChecked, kDisabled, kGreyed, kSelected, kInSub };

// Seven items: plain, checked, disabled, greyed, separator, selected, sub-menu.
std::unique_ptr<TPopupMenu> SevenItems()
{
    auto menu = std::make_unique<TPopupMenu>();
    menu->AppendMenu(MF_STRING, kPlain, "Plain");
    menu->AppendMenu(MF_STRING | MF_CHECKED, kChecked, "Checked");
    menu->AppendMenu(MF_STRING | MF_DISABLED, kDisabled, "Disabled");
    menu->AppendMenu(MF_STRING | MF_GRAYED, kGreyed, "Greyed");
    menu->AppendMenu(MF_SEPARATOR, 0, nullptr);
    menu->AppendMenu(MF_STRING, kSelected, "Selected");
    // A menu destroys its attached sub-menus along with itself, so nothing here frees sub
    // separately.
    HMENU sub = CreatePopupMenu();
    AppendMenu(sub, MF_STRING, kInSub, "Inner");
    menu->AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "More");
    return menu;
}

TEST(Menu3DRegistry, CountsAttachesPerWindowAndRestoresTheProcedure)
{
    Owner a, b;
    // Taken before the first attach, as this is the value that must come back when the last
    // attachment goes.
    const LONG_PTR original = a.Proc();
    TPopupMenu m1, m2, m3;
    m1.AppendMenu(MF_STRING, 1, "One");
    m2.AppendMenu(MF_STRING, 2, "Two");
    m3.AppendMenu(MF_STRING, 3, "Three");
    // Held by pointer so that first can be destroyed in the middle of the test while second stays
    // attached to the same window.
    auto first = std::make_unique<TOMenu3D>(1);
    auto second = std::make_unique<TOMenu3D>(1);
    TOMenu3D other(0);
    EXPECT_EQ(first->AttachMenu(a.window.get(), m1), 1);
    EXPECT_EQ(second->AttachMenu(a.window.get(), m2), 1);
    EXPECT_EQ(other.AttachMenu(b.window.get(), m3), 1);
    // Two menu objects on window a give a count of 2. Window b is counted apart and stays at 1.
    EXPECT_EQ(TOMenu3D::RegistryCount(a.Handle()), 2);
    EXPECT_EQ(TOMenu3D::RegistryCount(b.Handle()), 1);
    EXPECT_NE(a.Proc(), original);
    // Destruction detaches just as Detach does: the count falls from 2 to 1, and the window must
    // stay subclassed for second.
    first.reset();
    EXPECT_EQ(TOMenu3D::RegistryCount(a.Handle()), 1);
    EXPECT_NE(a.Proc(), original);
    // This takes the count from 1 to 0, and only that step gives the window its original procedure
    // back.
    second->Detach();
    second->Detach();  // a second Detach does nothing
    EXPECT_EQ(a.Proc(), original);
    EXPECT_EQ(TOMenu3D::RegistryCount(a.Handle()), 0);
    other.Detach();
    // The registry is shared by the whole process, so these two checks also need earlier tests to
    // have detached everything. A capacity of 0 means that the storage is gone too, not just the
    // entries.
    EXPECT_EQ(TOMenu3D::RegisteredWindows(), 0);
    EXPECT_EQ(TOMenu3D::RegistryCapacity(), 0u);
}

TEST(Menu3DConversion, PlaceholderRecordsAndFlags)
{
    Owner owner;
    auto menu = SevenItems();
    TOMenu3D menu3d(0);
    ASSERT_EQ(menu3d.AttachMenu(owner.window.get(), *menu), 1);
    ASSERT_EQ(menu3d.AttachMenu(owner.window.get(), *menu), 1);  // the placeholder stays single
    // Seven items plus the placeholder put in front of them. Every original position moves up by
    // one, so "Plain" is now at 1 and "More" at 7.
    EXPECT_EQ(GetMenuItemCount(*menu), 8);
    EXPECT_EQ(GetMenuItemID(*menu, 0), TOMenu3D::kPlaceholderId);
    HMENU sub = GetSubMenu(*menu, 7);
    ASSERT_NE(sub, nullptr);
    // The sub-menu is converted as well and gets a placeholder of its own ahead of "Inner".
    EXPECT_EQ(GetMenuItemCount(sub), 2);

    const std::vector<TItemInfo>& items = menu3d.Items();
    // One flat list holds 8 records for the top menu followed by 2 for the sub-menu, each group in
    // menu order.
    ASSERT_EQ(items.size(), 10u);
    const char* texts[] = {"", "Plain", "Checked", "Disabled", "Greyed", "", "Selected", "More", "", "Inner"};
    // -1 marks the first record of a menu, 1 the last and 0 those between. The pattern starts
    // again at index 8, where the sub-menu begins.
    const int positions[] = {-1, 0, 0, 0, 0, 0, 0, 1, -1, 1};
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(items[k].text, texts[k]) << k;
        EXPECT_EQ(items[k].position, positions[k]) << k;
        EXPECT_EQ(items[k].raised, 0) << k;
        EXPECT_EQ(items[k].owner, &menu3d);
    }
    // Conversion adds the owner-draw flag to the state an item already had, so the check mark and
    // the greyed state survive.
    EXPECT_EQ(GetMenuState(*menu, 2, MF_BYPOSITION) & (MF_CHECKED | MF_OWNERDRAW), UINT(MF_CHECKED | MF_OWNERDRAW));
    EXPECT_EQ(GetMenuState(*menu, 4, MF_BYPOSITION) & MF_GRAYED, UINT(MF_GRAYED));
    EXPECT_EQ(GetMenuItemID(*menu, 1), kPlain);
    // Each item's data is the address of its record inside the vector. The records must not move
    // while the menu is in use, or the menu would hold dangling pointers.
    EXPECT_EQ(plat::GetMenuItemData(*menu, 1, MF_BYPOSITION), reinterpret_cast<ULONG_PTR>(&items[1]));
    EXPECT_EQ(plat::GetMenuItemData(*menu, 7, MF_BYPOSITION), reinterpret_cast<ULONG_PTR>(&items[7]));

    // A single item is the first; style 1 raises every item.
    TPopupMenu single;
    single.AppendMenu(MF_STRING, 1, "Only");
    TOMenu3D raised(1);
    raised.AttachMenu(owner.window.get(), single);
    EXPECT_EQ(raised.Items().back().position, 1);  // after the placeholder it is the last
    EXPECT_EQ(raised.Items().back().raised, 1);
}

TEST(Menu3DConversion, MenuBarGetsNoPlaceholderAndRaisedItems)
{
    Owner owner;
    HMENU bar = CreateMenu();
    AppendMenu(bar, MF_STRING, 7, "File");
    AppendMenu(bar, MF_STRING, 8, "Edit");
    SetMenu(owner.Handle(), bar);
    TOMenu3D menu3d(0);
    // No pop-up is passed, so the window's own menu bar is converted.
    ASSERT_EQ(menu3d.AttachTo(owner.window.get(), nullptr), 1);
    EXPECT_EQ(GetMenuItemCount(bar), 2);
    ASSERT_EQ(menu3d.Items().size(), 2u);
    // Without a placeholder the first real item takes position -1. Bar items are raised even
    // though the style is 0.
    EXPECT_EQ(menu3d.Items()[0].position, -1);
    EXPECT_EQ(menu3d.Items()[0].raised, 1);

    // The band: the first bar item (not a selection change) fills the
    // strip above the client grey.
    TBitmap target(200, 40, 1, 32);
    TMemoryDC dc(target);
    dc.PatBlt(0, 0, 200, 40, WHITENESS);
    // Built by hand as a draw request for "File", whose id is 7. itemData must point to the item's
    // record, as it does in a converted menu.
    DRAWITEMSTRUCT item{ODT_MENU, 0, 7, ODA_DRAWENTIRE, 0, reinterpret_cast<HWND>(bar), dc, {0, 0, 40, 18},
                        reinterpret_cast<ULONG_PTR>(&menu3d.Items()[0])};
    menu3d.PaintMenuBarBand(item);
    // A pop-up style window has no frame or caption, so the distance from its top edge to the
    // client origin is the height of the bar.
    POINT origin{0, 0};
    ClientToScreen(owner.Handle(), &origin);
    RECT window;
    GetWindowRect(owner.Handle(), &window);
    const golden::Image image = golden::FromDC(dc);
    ASSERT_GT(origin.y - window.top, 0);  // the bar's strip
    // x = 150 lies beyond the item's 40 pixels but within the window's 200, so grey here comes
    // from the band and not from the item. With a strip of h rows, rows 0 to h - 1 are filled and
    // row h is still white.
    EXPECT_EQ(image.At(150, 0), 0x808080u);
    EXPECT_EQ(image.At(150, origin.y - window.top), 0xFFFFFFu);
    // A selection change must leave the band alone, so the freshly whitened bitmap stays white.
    item.itemAction = ODA_SELECT;
    dc.PatBlt(0, 0, 200, 40, WHITENESS);
    menu3d.PaintMenuBarBand(item);
    EXPECT_EQ(golden::FromDC(dc).At(150, 0), 0xFFFFFFu);
    // A window destroys the menu it still holds, so the bar is taken off first and then destroyed
    // here, once.
    SetMenu(owner.Handle(), nullptr);
    DestroyMenu(bar);
}

TEST(Menu3DMeasure, SeparatorPlaceholderAndText)
{
    Owner owner;
    auto menu = SevenItems();
    // Each pass attaches a new object to the same menu. The positions used below hold in both
    // passes because the placeholder is never doubled.
    for (int style : {0, 1}) {
        TOMenu3D menu3d(style);
        menu3d.AttachMenu(owner.window.get(), *menu);
        SIZE size;
        ASSERT_TRUE(plat::MeasureMenuItem(owner.Handle(), *menu, 5, &size));
        EXPECT_EQ(size.cx, 2);
        EXPECT_EQ(size.cy, 5);
        // The placeholder measures zero rows high, so it takes no room in the pop-up.
        ASSERT_TRUE(plat::MeasureMenuItem(owner.Handle(), *menu, 0, &size));
        EXPECT_EQ(size.cx, 2);
        EXPECT_EQ(size.cy, 0);
        ASSERT_TRUE(plat::MeasureMenuItem(owner.Handle(), *menu, 1, &size));
        // The expected size is worked out independently, by measuring the same text in the menu's
        // own font on the owner's DC.
        HDC dc = GetDC(owner.Handle());
        HGDIOBJ old = SelectObject(dc, HFONT(*menu3d.Font().GetFont()));
        RECT r{0, 0, 0, 0};
        DrawText(dc, "Plain", -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_CENTER);
        // The menu object's font has to be out of the DC before the DC is released.
        SelectObject(dc, old);
        ReleaseDC(owner.Handle(), dc);
        // 15 pixels more than the text, the same offset at which the drawing test below finds the
        // text's left edge. A 13-pixel text height gives an item height of 17 in style 1 and 14 in
        // style 0.
        EXPECT_EQ(size.cx, r.right - r.left + 13 + 2);
        EXPECT_EQ(size.cy, r.bottom - r.top + (style ? 4 : 1));
        EXPECT_GE(r.bottom - r.top, 13);  // the bitmap face's smallest cell
    }
}

// Counts exact matches only; a pixel blended with its background does not count.
int Count(const golden::Image& image, std::uint32_t colour)
{
    int n = 0;
    for (std::uint32_t p : image.pixels)
        n += p == colour;
    return n;
}

// A COLORREF keeps red in its low byte, while image pixels keep it in the high one: RGB(0, 0, 128)
// is 0x800000 as a COLORREF and becomes 0x000080 here.
std::uint32_t Hex(COLORREF c) { return std::uint32_t(GetRValue(c)) << 16 | GetGValue(c) << 8 | GetBValue(c); }

// Draws item position of menu into a 120 x 20 memory bitmap.
golden::Image Drawn(HWND owner, HMENU menu, int position, bool selected)
{
    TBitmap target(120, 20, 1, 32);
    TMemoryDC dc(target);
    // Starting from white makes any pixel that the item leaves untouched recognisable.
    dc.PatBlt(0, 0, 120, 20, WHITENESS);
    // The right and bottom values, 119 and 19, name the bitmap's last column and row, which is
    // where the edge tests look for the drawn edges.
    EXPECT_TRUE(plat::DrawMenuItem(owner, menu, position, selected, ODA_DRAWENTIRE, dc, RECT{0, 0, 119, 19}));
    return golden::FromDC(dc);
}

TEST(Menu3DDraw, ColoursByStateAndStyle)
{
    Owner owner;
    auto menu = SevenItems();
    const COLORREF silver = RGB(192, 192, 192), grey = RGB(128, 128, 128);
    // Positions count the placeholder: 1 is "Plain", 3 "Disabled", 4 "Greyed" and 6 "Selected". A
    // selected item in style 0 changes its background, while in style 1 only its text colour
    // changes. A disabled item keeps grey text even when selected.
    const struct Case {
        int style, position;
        bool selected, users;
        COLORREF text, back;
    } cases[] = {
        {1, 1, false, false, RGB(0, 0, 0), silver},          {1, 6, true, false, RGB(0, 0, 128), silver},
        {0, 6, true, false, RGB(255, 255, 0), RGB(0, 0, 128)}, {0, 3, false, false, grey, silver},
        {1, 3, true, false, grey, silver},                    {0, 4, false, false, grey, silver},
        {1, 1, false, true, RGB(0, 0, 127), silver},          {1, 6, true, true, RGB(127, 0, 0), silver},
    };
    for (const Case& c : cases) {
        TOMenu3D menu3d(c.style);
        if (c.users) {
            menu3d.SetTextColors(RGB(0, 0, 127), silver);
            menu3d.SetSelectedColors(RGB(127, 0, 0), silver);
        }
        menu3d.AttachMenu(owner.window.get(), *menu);
        const golden::Image image = Drawn(owner.Handle(), *menu, c.position, c.selected);
        // (100, 10) lies to the right of these short texts, so it shows the item's background.
        EXPECT_EQ(image.At(100, 10), Hex(c.back)) << c.style << " " << c.position;
        EXPECT_GT(Count(image, Hex(c.text)), 10) << c.style << " " << c.position;
    }
}

TEST(Menu3DDraw, PressedTextMovesAndBevelSwaps)
{
    Owner owner;
    auto menu = SevenItems();
    TOMenu3D menu3d(1);
    menu3d.AttachMenu(owner.window.get(), *menu);
    std::vector<RECT> boxes;
    golden::Image up, down;
    {
        // Both draws must happen while this recorder exists. Each draws one line of text, so
        // boxes[0] belongs to the raised item and boxes[1] to the pressed one.
        golden::TextBoxes text;
        up = Drawn(owner.Handle(), *menu, 6, false);
        down = Drawn(owner.Handle(), *menu, 6, true);
        for (const auto& line : text.Lines())
            boxes.push_back(line.box);
    }
    ASSERT_EQ(boxes.size(), 2u);
    // Pressing shifts the text one pixel right and one down, from (15, 2) to (16, 3).
    EXPECT_EQ(boxes[1].left, boxes[0].left + 1);
    EXPECT_EQ(boxes[1].top, boxes[0].top + 1);
    EXPECT_EQ(boxes[0].left, 15);
    EXPECT_EQ(boxes[0].top, 2);
    EXPECT_EQ(up.At(0, 10), 0u);  // black outline
    // The bevel lies just inside the outline: light on the left and dark on the right when raised,
    // the reverse when pressed.
    EXPECT_EQ(up.At(1, 10), 0xFFFFFFu);
    EXPECT_EQ(up.At(118, 10), 0x808080u);
    EXPECT_EQ(down.At(1, 10), 0x808080u);
    EXPECT_EQ(down.At(118, 10), 0xFFFFFFu);

    // The check mark lands at x = 1.
    const golden::Image checked = Drawn(owner.Handle(), *menu, 2, false);
    // 120 is outside the image, so if no black pixel is found the upper bound below fails. Column
    // 0 is skipped because the outline is black, and the scan stops at column 13, before the text
    // at 15.
    int left = 120;
    for (int y = 3; y < 16; ++y)
        for (int x = 0; x < 14; ++x)
            if (checked.At(x, y) == 0 && x > 0)
                left = std::min(left, x);
    EXPECT_GE(left, 1);
    EXPECT_LE(left, 4);
}

TEST(Menu3DDraw, StyleZeroPanelEdgesAndSeparators)
{
    Owner owner;
    auto menu = SevenItems();
    TOMenu3D flat(0);
    flat.AttachMenu(owner.window.get(), *menu);
    const golden::Image middle = Drawn(owner.Handle(), *menu, 1, false);
    EXPECT_EQ(middle.At(0, 10), 0xFFFFFFu);    // white left edge
    EXPECT_EQ(middle.At(119, 10), 0x808080u);  // grey right edge
    EXPECT_NE(middle.At(60, 19), 0x808080u);   // no bottom edge but the last item's
    // Position 7, "More", is the last item, and it closes the panel with the bottom edge that the
    // middle item lacks.
    const golden::Image last = Drawn(owner.Handle(), *menu, 7, false);
    EXPECT_EQ(last.At(60, 19), 0x808080u);
    const golden::Image groove = Drawn(owner.Handle(), *menu, 5, false);
    // The groove is a grey row above a white one. Both fall within the 5 rows a separator
    // measures.
    EXPECT_EQ(groove.At(60, 1), 0x808080u);
    EXPECT_EQ(groove.At(60, 2), 0xFFFFFFu);

    TOMenu3D buttons(1);
    // The menu is attached again while flat is still attached, and the draw below follows the
    // newer object: in style 1 the separator's rows are plain silver.
    buttons.AttachMenu(owner.window.get(), *menu);
    const golden::Image slot = Drawn(owner.Handle(), *menu, 5, false);
    EXPECT_EQ(slot.At(60, 1), 0xC0C0C0u);
    EXPECT_EQ(slot.At(60, 2), 0xC0C0C0u);
}

TEST(Menu3DGolden, SevenItemsInBothStyles)
{
    Owner owner;
    for (int style : {1, 0}) {
        auto menu = SevenItems();
        TOMenu3D menu3d(style);
        menu3d.AttachMenu(owner.window.get(), *menu);
        TBitmap target(130, 8 * 20, 1, 32);
        TMemoryDC dc(target);
        dc.PatBlt(0, 0, 130, 160, WHITENESS);
        golden::TextBoxes text;
        // Items are stacked by their measured heights, as in an open pop-up. The placeholder adds
        // 0, so "Plain" starts at row 0 too.
        int top = 0;
        for (int p = 0; p < 8; ++p) {
            SIZE size;
            ASSERT_TRUE(plat::MeasureMenuItem(owner.Handle(), *menu, p, &size));
            // The bottom is the last row and not one past it: a 5-row separator at top 40 covers
            // rows 40 to 44. Only position 6 is drawn selected.
            plat::DrawMenuItem(owner.Handle(), *menu, p, p == 6, ODA_DRAWENTIRE, dc,
                               RECT{0, top, 129, top + int(size.cy) - 1});
            top += size.cy;
        }
        EXPECT_GOLDEN(golden::FromDC(dc), style ? "menu3d_style1" : "menu3d_style0", text);
    }
}

// The owner's other messages still reach its procedure; an unregistered
// window gets one box and the default procedure answers the rest.
TEST(Menu3DProc, OtherMessagesAndUnregisteredWindows)
{
    Owner owner;
    TPopupMenu menu;
    menu.AppendMenu(MF_STRING, 1, "One");
    TOMenu3D menu3d(1);
    menu3d.AttachMenu(owner.window.get(), menu);
    SetWindowText(owner.Handle(), "renamed");
    char caption[16] = "";
    GetWindowText(owner.Handle(), caption, sizeof caption);
    EXPECT_STREQ(caption, "renamed");

    int boxes = 0;
    plat::test::SetMessageBoxAnswerer([&](const plat::MessageBoxCall& call) {
        ++boxes;
        EXPECT_EQ(call.text, "Menu3D -> Error in DefWindowProc");
        EXPECT_EQ(call.caption, "Error !");
        return IDOK;
    });
    // The registry entry goes while the window keeps its subclass procedure, so the following
    // messages take the path for unregistered windows.
    TOMenu3D::ForgetWindowForTests(owner.Handle());
    // A hundred messages go in, but the final count must be 1: the box is shown for the first one
    // only.
    for (int k = 0; k < 100; ++k)
        SendMessage(owner.Handle(), WM_NULL, 0, 0);
    // 7 is the length of "renamed", so messages are still answered by the default procedure after
    // the box.
    EXPECT_EQ(SendMessage(owner.Handle(), WM_GETTEXTLENGTH, 0, 0), 7);
    // The answerer refers to the local boxes, so it must be removed before the test returns.
    plat::test::SetMessageBoxAnswerer(nullptr);
    EXPECT_EQ(boxes, 1);
    // The window is put on the default procedure by hand before the menu object, and then the
    // owner, are destroyed.
    SetWindowLongPtr(owner.Handle(), GWLP_WNDPROC, LONG_PTR(&DefWindowProc));
}

// An owner that answers the commands of the seven items.
class TCommandOwner : public TWindow {
public:
    // Unlike Owner, the constructor does not create the window; the test calls Create itself.
    TCommandOwner() : TWindow(nullptr, "commands")
    {
        Attr.Style = WS_POPUP | WS_VISIBLE;
        Attr.W = 200, Attr.H = 150;
    }
    // The handlers log ids in order of arrival, so a missing, repeated or misplaced command shows
    // up in got.
    void CmPlain() { got.push_back(kPlain); }
    void CmSelected() { got.push_back(kSelected); }
    std::vector<UINT> got;
    DECLARE_RESPONSE_TABLE(TCommandOwner);
};
DEFINE_RESPONSE_TABLE1(TCommandOwner, TWindow)
EV_COMMAND(kPlain, CmPlain), EV_COMMAND(kSelected, CmSelected), END_RESPONSE_TABLE;

// A tracked pop-up shows the raised items drawn by the owner's subclass,
// the choice arrives as WM_COMMAND, and once the menu and TOMenu3D are gone
// the owner's own procedure is back and later messages touch nothing freed.
TEST(Menu3DTracked, PopupDrawsChoosesAndLeavesNothingBehind)
{
    plat::test::EnsureGui();
    TCommandOwner owner;
    ASSERT_TRUE(owner.Create());
    const LONG_PTR original = GetWindowLongPtr(owner.GetHandle(), GWLP_WNDPROC);
    auto menu = SevenItems();
    auto menu3d = std::make_unique<TOMenu3D>(1);
    // 127 rather than 128 keeps these colours apart from the default navy of a selected item, so
    // an exact pixel match proves that the colours set here were used.
    menu3d->SetTextColors(RGB(0, 0, 127), RGB(192, 192, 192));
    menu3d->SetSelectedColors(RGB(127, 0, 0), RGB(192, 192, 192));
    ASSERT_EQ(menu3d->AttachMenu(&owner, *menu), 1);
    bool watched = false;
    // TrackPopupMenu does not return while the pop-up is open, so the checks run from this
    // callback, which must be set beforehand. watched proves that it ran, as otherwise its checks
    // would be skipped unnoticed.
    plat::test::SetMenuWatcher([&](plat::test::TOpenMenu& open) {
        watched = true;
        // Position 0 is the placeholder; "Selected" is highlighted.
        const int plain = 1, selected = 6;
        EXPECT_GT(open.ItemRect(selected).bottom - open.ItemRect(selected).top, 13);
        open.Highlight(selected);
        int w = 0, h = 0;
        const std::vector<std::uint32_t> px = open.Grab(&w, &h);
        ASSERT_FALSE(px.empty());
        // Rows drawn by the subclass: text colours by state on the grey face.
        auto has = [&](int position, std::uint32_t colour) {
            // The item's rectangle is cut to the size of the grabbed picture, whose pixels are
            // stored row by row, so that the index stays inside px.
            const RECT r = open.ItemRect(position);
            for (int y = r.top; y < r.bottom && y < h; ++y)
                for (int x = r.left; x < r.right && x < w; ++x)
                    if (px[std::size_t(y * w + x)] == colour)
                        return true;
            return false;
        };
        EXPECT_TRUE(has(plain, 0x00007Fu));
        EXPECT_FALSE(has(plain, 0x7F0000u));
        EXPECT_TRUE(has(selected, 0x7F0000u));
        EXPECT_TRUE(has(selected, 0xC0C0C0u));
        // Ends the tracking, so that the TrackPopupMenu call below can return.
        open.Choose(selected);
    });
    EXPECT_TRUE(menu->TrackPopupMenu(TPM_RIGHTBUTTON, 40, 40, 0, owner.GetHandle()));
    plat::test::SetMenuWatcher(nullptr);
    EXPECT_TRUE(watched);
    // The menu object goes first, while the menu it converted still exists. The queue is drained
    // only after both are gone, so any late message meets the restored procedure.
    menu3d.reset();
    menu.reset();
    testpump::Drain();
    EXPECT_EQ(owner.got, (std::vector<UINT>{kSelected}));
    EXPECT_EQ(GetWindowLongPtr(owner.GetHandle(), GWLP_WNDPROC), original);
    // Owner-draw requests now reach the owner's own procedure only.
    MEASUREITEMSTRUCT measure{};
    measure.CtlType = ODT_MENU;
    measure.itemID = kPlain;
    SendMessage(owner.GetHandle(), WM_MEASUREITEM, 0, LPARAM(&measure));
    // A zero high word and a zero lParam mark a menu command. SendMessage returns after the
    // handler has run, so got can be checked at once.
    SendMessage(owner.GetHandle(), WM_COMMAND, kPlain, 0);
    EXPECT_EQ(owner.got, (std::vector<UINT>{kSelected, kPlain}));
}

}  // namespace

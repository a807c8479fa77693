// The pop-up commands: the menu, duplicates, the transparent mode over
// other windows, the focus handling of the transparent list, and the
// background colour dialog.
#include "graph_fixture.h"

#include <string>
#include <vector>

#include "platform/commdlg/colordialog.h"
#include "platform/user/menu.h"

namespace {

// One menu entry as the user would see it. Separators have id 0 and an empty text; state holds the
// MF_ flags.
struct MenuItem {
    UINT id;
    std::string text;
    UINT state;
};

// Copies the entries out, so that they can be checked after the menu is gone. Entries are
// addressed by position, because separators share the id 0.
std::vector<MenuItem> ItemsOf(HMENU menu)
{
    std::vector<MenuItem> items;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        // Emptied for each entry, so a separator does not inherit the text of the entry before it.
        // Longer texts are cut to 63 characters.
        char text[64] = "";
        GetMenuString(menu, UINT(i), text, sizeof text, MF_BYPOSITION);
        items.push_back({GetMenuItemID(menu, i), text, GetMenuState(menu, UINT(i), MF_BYPOSITION)});
    }
    return items;
}

// A top-level window showing vertical stripes, the backdrop that
// transparent windows lie over.
class TBackdrop : public TWindow {
public:
    TBackdrop() : TWindow(nullptr, "backdrop")
    {
        // Without a frame and placed at (0, 0), the window has client coordinates equal to screen
        // coordinates, which lets the tests ask At for the colour at a screen position.
        Attr.Style = WS_POPUP | WS_VISIBLE;
        Attr.X = 0, Attr.Y = 0, Attr.W = 300, Attr.H = 200;
    }
    // Along the top row, x = 0 gives 0 % 3 == 0 and yellow, x = 4 gives an odd stripe and blue, x
    // = 8 an even one and purple. The y / 6 term shifts the yellow, so a grab displaced in either
    // direction shows up.
    static COLORREF At(int x, int y) { return (x / 4 + y / 6) % 3 == 0 ? RGB(255, 255, 0) : (x / 4) % 2 ? RGB(0, 160, 255) : RGB(120, 40, 200); }
    void Paint(TDC& dc, bool, TRect&) override
    {
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 300; ++x)
                dc.SetPixel(x, y, At(x, y));
    }
};

class PopupTest : public GraphTest {
protected:
    void TearDown() override
    {
        // Both hooks may hold references to locals of the finished test body, so they are cleared
        // before the base class tears down.
        plat::test::SetMenuChooser({});
        plat::test::SetColorDialogAnswerer({});
        GraphTest::TearDown();
    }
    // Opens the pop-up of g and returns what the menu held.
    std::vector<MenuItem> PopupOf(TGraphWindow& g)
    {
        std::vector<MenuItem> seen;
        // The menu is read inside the chooser, while it is open. Returning 0 chooses nothing, so
        // looking at the menu changes no state.
        plat::test::SetMenuChooser([&](HMENU menu) {
            seen = ItemsOf(menu);
            return 0u;
        });
        TPoint p(5, 5);
        g.EvRButtonDown(0, p);
        // Stays empty when no menu opened, which is how a disabled pop-up is recognised.
        return seen;
    }
    // A frameless top-level 1:1 window with a client of w x h at (x, y).
    TGraphWindow* Window(int x, int y, int w, int h, TColor background = TColor::White)
    {
        // The constructor gets 16 less than the wanted client in each direction; 100 x 80 is
        // passed as 84 x 64.
        return Make(new TGraphWindow(nullptr, x, y, w - 16, h - 16, kPopup, background));
    }
    // Some drawing: a dark square and a red line.
    static void Draw(TGraphWindow& g)
    {
        TBrush dark(TColor(40, 40, 40));
        // The right and bottom edges are excluded, so the square covers x 10 to 49 and y 10 to 39.
        // Tests that need a background pixel pick one outside it and off the line at y = 60.
        g.GetDCs().image->FillRect(TRect(10, 10, 50, 40), dark);
        TPen red(TColor(255, 0, 0));
        g.GetDCs().image->SelectObject(red);
        g.GetDCs().image->MoveTo(0, 60);
        g.GetDCs().image->LineTo(100, 60);
        // The pen must leave the device context before red is destroyed at the end of this
        // function.
        g.GetDCs().image->RestorePen();
        g.ShowImage();
    }
};

TEST_F(PopupTest, ChildWindowsOfferNoTransparentEntryTopLevelOnesDoAndCheckIt)
{
    TWindow* parent = Parent(300, 200);
    auto* child = Make(new TGraphWindow(parent, 0, 0, 100, 80, kChildStretched | gwPopupMenu, TColor::White));
    std::vector<MenuItem> items = PopupOf(*child);
    // Two commands, a separator and Duplicate make four entries. A top-level window has two more,
    // Transparent and a separator of its own, which puts them at positions 2 and 3.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].id, 1027u);
    EXPECT_EQ(items[0].text, "Duplicate");
    EXPECT_EQ(items[1].id, 0u);
    EXPECT_EQ(items[2].id, 1026u);
    EXPECT_EQ(items[2].text, "Background color");
    EXPECT_EQ(items[3].id, 1028u);
    EXPECT_EQ(items[3].text, "Refresh window");
    for (const MenuItem& item : items)
        EXPECT_EQ(item.state & (MF_GRAYED | MF_DISABLED), 0u) << item.text;

    TGraphWindow* top = Window(0, 0, 100, 80);
    EXPECT_TRUE(PopupOf(*top).empty());  // off unless asked for
    top->EnablePopupMenu(true);
    items = PopupOf(*top);
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(items[2].text, "Transparent");
    EXPECT_EQ(items[2].id, 1025u);
    EXPECT_EQ(items[3].id, 0u);
    EXPECT_EQ(items[2].state & MF_CHECKED, 0u);
    top->SetTransparent(true);
    items = PopupOf(*top);
    EXPECT_EQ(items[2].state & MF_CHECKED, UINT(MF_CHECKED));
}

TEST_F(PopupTest, ChosenCommandsReachTheWindow)
{
    TGraphWindow* g = Window(0, 0, 100, 80);
    g->EnablePopupMenu(true);
    // 1025 is the id of the Transparent entry, so the chooser stands for a user clicking it.
    plat::test::SetMenuChooser([](HMENU) { return 1025u; });
    TPoint p(5, 5);
    g->EvRButtonDown(0, p);
    Pump();
    EXPECT_EQ(g->IsTransparent(), 1);
}

TEST_F(PopupTest, DuplicateIsATopLevelCopyOfTheWholeImage)
{
    TWindow* parent = Parent(640, 480, 30, 40);
    auto* g = Make(new TGraphWindow(parent, 0, 0, 300, 200, WS_OVERLAPPEDWINDOW, TColor::White));
    g->CreateImage(640, 480);
    ASSERT_EQ(g->GetClientSize(), TSize(300, 200));
    FillPattern(*g);
    g->SetDuplicateTitle("Copy");
    TGraphWindow* copy = g->DuplicateTo(nullptr, 0);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(g->GetLastDuplicate(), copy);
    EXPECT_EQ(copy->GetStyle() & WS_CHILD, 0u);
    EXPECT_EQ(copy->Attr.Style & WS_OVERLAPPEDWINDOW, DWORD(WS_OVERLAPPEDWINDOW));
    EXPECT_EQ(copy->GetOptions() & gwClientSize, unsigned(gwClientSize));
    // The copy is shifted by 18 pixels both ways from (30, 40), the place of the parent, in whose
    // corner the source lies.
    EXPECT_EQ(copy->GetWindowRect().TopLeft(), TPoint(30 + 18, 40 + 18));
    EXPECT_EQ(copy->GetClientSize(), TSize(301, 201));
    EXPECT_EQ(ImageOf(*copy).pixels, ImageOf(*g).pixels);
    // The scroll range is the part of the image that the client leaves out: 640 - 301 = 339 and
    // 480 - 201 = 279.
    EXPECT_EQ(copy->GetScroller()->XRange, 339);
    EXPECT_EQ(copy->GetScroller()->YRange, 279);
    EXPECT_TRUE(copy->IsPopupMenuEnabled());
    EXPECT_STREQ(copy->GetCaption(), "Copy");

    // The extra option is meant for the duplicate alone, so the options of the source must read
    // the same afterwards.
    const unsigned options = g->GetOptions();
    TGraphWindow* screenOnly = g->DuplicateTo(parent, gwDrawScreen);
    EXPECT_EQ(screenOnly->DrawsIntoImage(), 0);
    EXPECT_EQ(g->GetOptions(), options);

    // Kept apart from the object, because copy must not be touched once the close has been
    // handled; the handle can still be asked about.
    HWND h = copy->GetHandle();
    PostMessage(h, WM_SYSCOMMAND, SC_CLOSE, 0);
    Pump();
    EXPECT_FALSE(IsWindow(h));
}

TEST_F(PopupTest, DarkBackgroundsAreInvertedAndMergedLightOnesAnded)
{
    // The limit lies between 191 and 192, and one channel below it is enough: (191, 255, 255)
    // counts as dark although the other two are full.
    const struct {
        TColor background;
        unsigned rop;
    } cases[] = {{TColor(191, 255, 255), MERGEPAINT}, {TColor(192, 192, 192), SRCAND}, {TColor(0, 0, 0), MERGEPAINT}};
    for (const auto& c : cases) {
        TGraphWindow* g = Window(0, 0, 100, 80, c.background);
        Draw(*g);
        const golden::Image before = ImageOf(*g);
        g->SetTransparent(true);
        EXPECT_EQ(g->GetRasterOp(), c.rop);
        const golden::Image during = ImageOf(*g);
        // MERGEPAINT inverts its source before the OR. Keeping the image inverted cancels that, so
        // the screen gets image OR backdrop. SRCAND uses the image as it is.
        for (std::size_t i = 0; i < before.pixels.size(); ++i)
            ASSERT_EQ(during.pixels[i], c.rop == MERGEPAINT ? before.pixels[i] ^ 0xFFFFFFu : before.pixels[i]);
        g->SetTransparent(true);  // again: still one inversion
        g->SetTransparent(false);
        EXPECT_EQ(g->GetRasterOp(), unsigned(SRCCOPY));
        // Leaving the mode must undo exactly one inversion; a second one above would have left the
        // pixels reversed here.
        EXPECT_EQ(ImageOf(*g).pixels, before.pixels);
        EXPECT_EQ(COLORREF(g->GetBackgroundColor()), COLORREF(c.background));
    }
}

TEST_F(PopupTest, TransparentWindowsShowTheBackdropThroughTheirBackground)
{
    // Created before the graph windows, so that it lies behind them when the screen is grabbed.
    auto* backdrop = new TBackdrop;
    ASSERT_TRUE(backdrop->Create());
    owned.push_back(backdrop);
    Pump();
    for (TColor background : {TColor::White, TColor::Black}) {
        TGraphWindow* g = Window(20, 30, 100, 80, background);
        Draw(*g);
        const golden::Image image = ImageOf(*g);
        g->SetTransparent(true);
        EXPECT_FALSE(g->IsWindowVisible());  // hidden while the screen behind it is grabbed
        // The grab and the showing again happen while messages are handled, so the window stays
        // hidden until this call.
        Pump();
        EXPECT_TRUE(g->IsWindowVisible());
        const golden::Image screen = ScreenOf(*g);
        int wrong = 0;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 100; ++x) {
                const std::uint32_t behind = Rgb(TBackdrop::At(x + 20, y + 30));
                // A white background is neutral for AND and a black one for OR, so the backdrop
                // shows there unchanged. Elsewhere the two mix: (40, 40, 40) AND yellow (255, 255,
                // 0) gives (40, 40, 0).
                const std::uint32_t want = background == TColor::White ? (image.At(x, y) & behind) : (image.At(x, y) | behind);
                wrong += screen.At(x, y) != want;
            }
        EXPECT_EQ(wrong, 0);
        // A result of 1 tells the system that the background is done, so it does not erase the
        // mixed picture.
        EXPECT_EQ(SendMessage(g->GetHandle(), WM_ERASEBKGND, WPARAM(HDC(*g->GetDCs().screen)), 0), 1);
        g->SetTransparent(false);
        EXPECT_EQ(ImageOf(*g).pixels, image.pixels);
        // The window goes before the next round, or the next grab at the same place would include
        // it. Its entry is the last in owned and is taken out too, so it is not deleted twice.
        delete g;
        owned.pop_back();
    }
}

TEST_F(PopupTest, MovingAndRefreshingRegrabOnlyWhileTransparent)
{
    TGraphWindow* g = Window(20, 30, 100, 80);
    // 1028 is Refresh window. While the window is opaque, neither this nor a move may hide it.
    SendMessage(g->GetHandle(), WM_COMMAND, 1028, 0);
    EXPECT_TRUE(g->IsWindowVisible());
    g->SetWindowPos(nullptr, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_TRUE(g->IsWindowVisible());
    g->SetTransparent(true);
    Pump();
    // Another place has another backdrop, so the move hides the window at once and the following
    // Pump brings it back with a new grab.
    g->SetWindowPos(nullptr, 60, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_FALSE(g->IsWindowVisible());
    Pump();
    EXPECT_TRUE(g->IsWindowVisible());
    SendMessage(g->GetHandle(), WM_COMMAND, 1028, 0);
    EXPECT_FALSE(g->IsWindowVisible());
    Pump();
    EXPECT_TRUE(g->IsWindowVisible());
}

// A snapshot in list order, so later changes to the global list do not alter what was compared.
std::vector<TGraphWindow*> Listed()
{
    return std::vector<TGraphWindow*>(TransparentWindows.data, TransparentWindows.data + TransparentWindows.rows);
}

// Each window stores its own place in the list. Adding, moving to the front and removing all shift
// others, so the stored numbers must follow each time.
void ExpectIndicesMatch()
{
    for (int i = 0; i < TransparentWindows.rows; ++i)
        EXPECT_EQ(TransparentWindows.data[i]->GetTransparentIndex(), i);
}

TEST_F(PopupTest, TheTransparentListKeepsOneEntryPerWindowMostRecentFirst)
{
    TGraphWindow* a = Window(0, 0, 60, 50);
    TGraphWindow* b = Window(100, 0, 60, 50);
    TGraphWindow* c = Window(200, 0, 60, 50);
    for (TGraphWindow* w : {a, b, c})
        w->SetTransparent(true);
    Pump();
    EXPECT_EQ(Listed(), (std::vector<TGraphWindow*>{c, b, a}));
    // Already listed, so it moves from the end to the front and gets no second entry.
    a->SetTransparent(true);
    EXPECT_EQ(Listed(), (std::vector<TGraphWindow*>{a, c, b}));
    ExpectIndicesMatch();
    Pump();
    // From {a, c, b} the steps are {c, a, b}, {b, c, a} and {a, b, c}: the focused window comes
    // first and the others keep their order.
    for (TGraphWindow* w : {c, b, a}) {
        w->SetFocus();
        Pump();
        EXPECT_EQ(Listed().front(), w);
    }
    EXPECT_EQ(Listed(), (std::vector<TGraphWindow*>{a, b, c}));
    ExpectIndicesMatch();
    for (TGraphWindow* w : {a, b, c})
        EXPECT_TRUE(w->IsWindowVisible());
    // Taking out the middle entry moves c from index 2 to 1.
    b->SetTransparent(false);
    EXPECT_EQ(Listed(), (std::vector<TGraphWindow*>{a, c}));
    ExpectIndicesMatch();
}

// Focusing the last window pumps messages while it hides the windows in
// front; one of those messages closes the middle window.
TEST_F(PopupTest, AWindowClosedWhileTheFocusHandlerPumpsLeavesTheListSound)
{
    TGraphWindow* a = Window(0, 0, 60, 50);
    // Not made through Make, because closing destroys this window and owned would keep a dangling
    // pointer to it. 44 x 34 is again the client of 60 x 50 less 16.
    auto* middle = new TGraphWindow(nullptr, 100, 0, 44, 34, kPopup, TColor::White);
    ASSERT_TRUE(middle->Create());
    TGraphWindow* c = Window(200, 0, 60, 50);
    for (TGraphWindow* w : {a, middle, c})
        w->SetTransparent(true);
    Pump();
    ASSERT_EQ(Listed(), (std::vector<TGraphWindow*>{c, middle, a}));
    HWND gone = middle->GetHandle();
    // Posted and not sent: the message waits in the queue until the focus handler pumps, so the
    // list changes while that handler is at work.
    PostMessage(gone, WM_CLOSE, 0, 0);
    a->SetFocus();
    Pump();
    EXPECT_FALSE(IsWindow(gone));
    EXPECT_EQ(Listed(), (std::vector<TGraphWindow*>{a, c}));
    ExpectIndicesMatch();
    EXPECT_TRUE(a->IsWindowVisible());
    EXPECT_TRUE(c->IsWindowVisible());
}

TEST_F(PopupTest, BackgroundColourDialogStartsFromTheColourWithGreyCustoms)
{
    TGraphWindow* g = Window(0, 0, 100, 80, TColor(10, 20, 30));
    Draw(*g);
    const golden::Image before = ImageOf(*g);
    plat::ColorDialogRequest asked;
    // The hook reads this by reference, so one hook serves both the cancelled and the accepted
    // run.
    int answer = IDCANCEL;
    plat::test::SetColorDialogAnswerer([&](const plat::ColorDialogRequest& r, plat::ColorChoice& choice) {
        asked = r;
        // Set on cancel as well, so the unchanged image proves that the answer was looked at and
        // not just the colour.
        choice.color = RGB(200, 100, 50);
        return answer;
    });
    g->CmBackgroundColor();
    EXPECT_EQ(asked.flags & CC_RGBINIT, DWORD(CC_RGBINIT));
    EXPECT_EQ(asked.color, COLORREF(RGB(10, 20, 30)));
    ASSERT_TRUE(asked.hasCustom);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(asked.custom[std::size_t(i)], COLORREF(RGB(16 * i, 16 * i, 16 * i)));
    EXPECT_EQ(ImageOf(*g).pixels, before.pixels);
    answer = IDOK;
    SendMessage(g->GetHandle(), WM_COMMAND, 1026, 0);
    EXPECT_EQ(COLORREF(g->GetBackgroundColor()), COLORREF(RGB(200, 100, 50)));
    // The pixel (90, 5) lies outside the drawing. Image values keep red in the high byte, so (200,
    // 100, 50) reads 0xC86432, unlike a COLORREF.
    EXPECT_EQ(ImageOf(*g).At(90, 5), 0xC86432u);
    EXPECT_EQ(ScreenOf(*g).At(90, 5), 0xC86432u);
}

}  // namespace

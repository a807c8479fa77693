// The graph window: options, sizes, scrolling, stretching, the background
// colour, a failed image and the window's lifetime.
#include "graph_fixture.h"

#include "core/winutil.h"
#include "platform/gdi/gdi.h"
#include "platform/user/scroll.h"

namespace {

using GraphWindowTest = GraphTest;

// Constructs windows without creating them and looks at how the one style argument is split. Bits
// in the 0xFF00 range become options, the rest becomes the window style, and the drawing targets
// and display mode follow from the options.
TEST_F(GraphWindowTest, StyleWordDecodesIntoOptionsStyleTargetsAndMode)
{
    // 0x1000 turns stretching on, which removes bar styles and scroller. 0x0100 hides the window
    // and, like 0x0200, limits drawing to the image, whereas 0x0600 draws to both targets. In
    // these rows 0x4000 is added to the option bits unless 0x2000 is given.
    const struct {
        unsigned style, options;
        bool visible, scrollStyles, intoImage, onScreen, oneToOne;
    } cases[] = {
        {WS_CHILD | 0x1000, 0x5000, true, false, true, true, false},
        {0x0100, 0x4100, false, true, true, false, true},
        {0x0200, 0x4200, true, true, true, false, true},
        {0x0600, 0x4600, true, true, true, true, true},
        {WS_HSCROLL, gwScrollBars | gwClientSize, true, true, true, true, true},
        {0x2000, 0x2000, true, true, true, true, true},
        {0, 0x4000, true, true, true, true, true},
    };
    for (const auto& c : cases) {
        TGraphWindow g(nullptr, c.style, TColor::White);
        SCOPED_TRACE(c.style);
        EXPECT_EQ(g.GetOptions(), c.options);
        // Option bits must not reach the real window style, where Windows would read them with
        // other meanings.
        EXPECT_EQ((g.Attr.Style & 0xFF00), 0u);
        EXPECT_EQ((g.Attr.Style & WS_VISIBLE) != 0, c.visible);
        // Asking for one bar, as the WS_HSCROLL row does, still gives both styles.
        EXPECT_EQ((g.Attr.Style & (WS_HSCROLL | WS_VSCROLL)) == (WS_HSCROLL | WS_VSCROLL), c.scrollStyles);
        EXPECT_EQ(g.DrawsIntoImage() != 0, c.intoImage);
        EXPECT_EQ(g.DrawsOnScreen() != 0, c.onScreen);
        EXPECT_EQ(g.IsOneToOne() != 0, c.oneToOne);
        EXPECT_EQ(g.GetScroller() != nullptr, c.oneToOne);
    }
}

TEST_F(GraphWindowTest, StretchedChildWithSizesBelowOneReachesTheParentsEdges)
{
    TWindow* parent = Parent(640, 480);
    // Negative sizes count from the parent's far edges, after the offset: 640 - 10 - 20 = 610 wide
    // and 480 - 20 - 30 = 430 high.
    auto* g = Make(new TGraphWindow(parent, 10, 20, -20, -30, kChildStretched, TColor::White));
    TPoint origin(0, 0);
    MapWindowPoints(g->GetHandle(), parent->GetHandle(), &origin, 1);
    EXPECT_EQ(origin, TPoint(10, 20));
    EXPECT_EQ(g->GetClientSize(), TSize(610, 430));
    EXPECT_EQ(g->GetImageSize(), TSize(610, 430));
}

TEST_F(GraphWindowTest, OneToOneWindowGetsRoomForItsBars)
{
    auto* g = Make(new TGraphWindow(nullptr, 50, 40, 300, 200, WS_OVERLAPPEDWINDOW, TColor::White));
    // The client gets 16 pixels more per axis than the 300 x 200 asked for, as room for bars. The
    // image takes on the enlarged size, so nothing is left to scroll and both ranges are 0.
    EXPECT_EQ(g->GetClientSize(), TSize(316, 216));
    EXPECT_EQ(g->GetImageSize(), TSize(316, 216));
    EXPECT_EQ(g->GetScroller()->XRange, 0);
    EXPECT_EQ(g->GetScroller()->YRange, 0);
}

TEST_F(GraphWindowTest, DialogItemFormFillsTheItemLessItsOffset)
{
    TWindow* parent = Parent(640, 480);
    // The STATIC class must be registered before the next call can create a control of it.
    plat::ctl::RegisterClasses();
    CreateWindow("STATIC", "", WS_CHILD | WS_VISIBLE, 5, 5, 200, 150, parent->GetHandle(),
                 reinterpret_cast<HMENU>(UINT_PTR(100)), nullptr, nullptr);
    // The id 100 finds the control to fill. The window is not put on the owned list: it belongs to
    // the parent, which is on it.
    auto* g = new TGraphWindow(parent, 100, 1, 1, -1, -1, TColor::White, kChildStretched);
    ASSERT_TRUE(g->Create());
    EXPECT_EQ(g->GetWindowRect().Width(), 200 - 1 - 1);
    EXPECT_EQ(g->GetWindowRect().Height(), 150 - 1 - 1);
    // The window sits inside the control itself, although the C++ parent object is the dialog
    // around it.
    EXPECT_EQ(::GetParent(g->GetHandle()), GetDlgItem(parent->GetHandle(), 100));
}

TEST_F(GraphWindowTest, ScrollRangesFollowImageClientAndVersion)
{
    // The image is 400 x 300. A client of 300 x 300 lacks 100 across; the bar this brings covers
    // 16 rows, so version 4.0 gives (100, 16) while 3.1 ignores the lost rows and gives (100, 0).
    // Being short by just 10 on both axes gives no range at all.
    const struct {
        TSize client, range, oldRange;
    } cases[] = {
        {{390, 290}, {0, 0}, {10, 10}},
        {{300, 300}, {100, 16}, {100, 0}},
        {{400, 200}, {16, 100}, {0, 100}},
        {{300, 200}, {100, 100}, {100, 100}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(graphics::ScrollRange(TSize(400, 300), c.client, 4.0), c.range);
        EXPECT_EQ(graphics::ScrollRange(TSize(400, 300), c.client, 3.1), c.range == TSize(0, 0) ? c.range : c.oldRange);
    }
}

// A real window per row: the bars that show take their room, and the
// ranges then reach exactly the far edges of the image.
TEST_F(GraphWindowTest, BarsSettleSoTheWholeImageCanBeReached)
{
    const TSize clients[] = {{390, 290}, {300, 300}, {400, 200}, {300, 200}};
    for (TSize client : clients) {
        SCOPED_TRACE(client.cx * 1000 + client.cy);
        // A frameless window asked for client - bars gets exactly that client.
        auto* g = Make(new TGraphWindow(nullptr, 0, 0, client.cx - 16, client.cy - 16, kPopup, TColor::White));
        // The rest relies on this starting size, so the test stops here if the 16 pixels of bar
        // room are not added.
        ASSERT_EQ(g->GetClientSize(), client);
        g->CreateImage(400, 300);
        const TSize now = g->GetClientSize();
        const TScroller& s = *g->GetScroller();
        // Ten pixels short on both axes brings no bars, and the client keeps its size.
        if (client == TSize(390, 290)) {
            EXPECT_EQ(now, client);
            EXPECT_EQ(s.XRange + s.YRange, 0);
        } else {
            // Visible part plus range equals the image size, whatever width the bars take: at the
            // end of the range the last column and row are in view.
            EXPECT_EQ(now.cx + s.XRange, 400);
            EXPECT_EQ(now.cy + s.YRange, 300);
        }
    }
}

TEST_F(GraphWindowTest, ScrollPositionDropsBelowASmallerRangeAxisByAxis)
{
    auto* g = Make(new TGraphWindow(nullptr, 0, 0, 284, 184, kPopup, TColor::White));
    g->CreateImage(400, 300);
    g->ScrollTo(100, 90);
    EXPECT_EQ(g->GetScrollPosition(), TPoint(100, 90));
    TRect outer = g->GetWindowRect();
    // Widening the window by 50 takes the horizontal range below the current position of 100,
    // while the vertical position stays within its own range.
    g->SetWindowPos(nullptr, 0, 0, outer.Width() + 50, outer.Height(), SWP_NOMOVE | SWP_NOZORDER);
    // Worked out from the actual client, so the test doesn't depend on how thick the bars are.
    const int rangeX = 400 - g->GetClientSize().cx;
    EXPECT_EQ(g->GetScroller()->XRange, rangeX);
    EXPECT_EQ(g->GetScrollPosition(), TPoint(rangeX, 90));
}

TEST_F(GraphWindowTest, EnlargingBeyondTheImageSnapsBackAndComesToTheTop)
{
    for (unsigned style : {kPopup, kPopup | gwStretch}) {
        auto* g = Make(new TGraphWindow(nullptr, 0, 0, 200, 150, style, TColor::White));
        // Created after g, so it lies above g. The next check makes sure of that, since otherwise
        // g would be on top from the start.
        auto* other = Make(new TGraphWindow(nullptr, 300, 0, 100, 100, kPopup, TColor::White));
        ASSERT_NE(GetWindow(g->GetHandle(), GW_HWNDPREV), nullptr);  // other lies above
        const TSize image = g->GetImageSize();
        // SWP_NOZORDER keeps this call from changing the order, so the rise to the top must come
        // from the window's own handling of the size.
        g->SetWindowPos(nullptr, 0, 0, 500, 400, SWP_NOMOVE | SWP_NOZORDER);
        EXPECT_LE(g->GetClientSize().cx, image.cx);
        EXPECT_LE(g->GetClientSize().cy, image.cy);
        EXPECT_EQ(GetWindow(g->GetHandle(), GW_HWNDPREV), nullptr);
        (void)other;
    }
}

TEST_F(GraphWindowTest, CreateImageOfZeroKeepsTheSizeAndClears)
{
    auto* g = Make(new TGraphWindow(nullptr, 0, 0, 100, 80, kPopup | gwStretch, TColor(10, 20, 30)));
    // Gives the image a size that differs from the client's 100 x 80, so that keeping the size can
    // be told from falling back to the client.
    g->CreateImage(120, 90);
    // Covers the image with a pattern, so the background colour found afterwards proves it was
    // cleared.
    FillPattern(*g);
    EXPECT_EQ(g->CreateImage(0, 0), 1);
    EXPECT_EQ(g->GetImageSize(), TSize(120, 90));
    const golden::Image image = ImageOf(*g);
    for (std::uint32_t p : image.pixels)
        ASSERT_EQ(p, 0x0A141Eu);
}

TEST_F(GraphWindowTest, ScrolledClientShowsTheImageAtTheScrollPosition)
{
    auto* g = Make(new TGraphWindow(nullptr, 0, 0, 184, 134, kPopup, TColor::White));
    g->CreateImage(400, 300);
    FillPattern(*g);
    // The two offsets differ, so mixing up the axes would show. FillPattern changes just the image
    // bits; the scroll is what brings them to the screen.
    g->ScrollTo(37, 21);
    // A position cut by a smaller range would make all the comparisons below fail for the wrong
    // reason.
    ASSERT_EQ(g->GetScrollPosition(), TPoint(37, 21));
    const TSize client = g->GetClientSize();
    golden::Image screen = ScreenOf(*g);
    int wrong = 0;
    for (int y = 0; y < client.cy; ++y)
        for (int x = 0; x < client.cx; ++x)
            wrong += screen.At(x, y) != Rgb(Pattern(x + 37, y + 21));
    EXPECT_EQ(wrong, 0);
    // Drawing on the screen in image coordinates lands where the image shows.
    g->GetDCs().screen->SetPixel(100, 60, RGB(255, 0, 0));
    // ScreenOf returns a copy, so the surface must be read again after drawing on it.
    screen = ScreenOf(*g);
    EXPECT_EQ(screen.At(100 - 37, 60 - 21), 0xFF0000u);
}

// Shrinking keeps the default stretch mode, which ANDs the source pixels
// that meet, so thin dark lines on a light picture survive.
TEST_F(GraphWindowTest, StretchedDisplayScalesTheWholeImage)
{
    auto* g = Make(new TGraphWindow(nullptr, 0, 0, 200, 150, kPopup | gwStretch, TColor::White));
    // Exactly twice the client on both axes, so each screen pixel stands for one 2 x 2 block of
    // the image.
    g->CreateImage(400, 300);
    FillPattern(*g);
    // FillPattern writes to the image bitmap directly, and the screen doesn't change until this
    // call.
    g->ShowImage();
    const golden::Image screen = ScreenOf(*g);
    int wrong = 0;
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x)
            wrong += screen.At(x, y) != (Rgb(Pattern(2 * x, 2 * y)) & Rgb(Pattern(2 * x + 1, 2 * y)) &
                                         Rgb(Pattern(2 * x, 2 * y + 1)) & Rgb(Pattern(2 * x + 1, 2 * y + 1)));
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(g->GetScroller(), nullptr);
}

TEST_F(GraphWindowTest, NewBackgroundColourXorsEveryPixelOfImageAndScreen)
{
    auto* g = Make(new TGraphWindow(nullptr, 0, 0, 100, 80, kPopup | gwStretch, TColor::White));
    FillPattern(*g);
    g->ShowImage();
    const golden::Image image = ImageOf(*g), screen = ScreenOf(*g);
    // Every pixel is XORed with the difference of the old and new colours, here white ^ black =
    // 0xFFFFFF. Background turns into the new background, but drawn colours are inverted too.
    g->SetBackgroundColor(TColor::Black);
    EXPECT_EQ(COLORREF(g->GetBackgroundColor()), COLORREF(TColor::Black));
    const golden::Image image2 = ImageOf(*g), screen2 = ScreenOf(*g);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        ASSERT_EQ(image2.pixels[i], image.pixels[i] ^ 0xFFFFFFu);
        ASSERT_EQ(screen2.pixels[i], screen.pixels[i] ^ 0xFFFFFFu);
    }
    // Returns the previous colour and replaces the stored one without touching a pixel, unlike
    // SetBackgroundColor.
    EXPECT_EQ(COLORREF(g->ExchangeBackgroundColor(TColor::White)), COLORREF(TColor::Black));
    EXPECT_EQ(ImageOf(*g).pixels, image2.pixels);
}

// An image that cannot be made leaves the old one, its picture and size.
TEST_F(GraphWindowTest, FailedImageWarnsAndKeepsTheOldImage)
{
    auto* g = Make(new TGraphWindow(nullptr, 0, 0, 100, 80, kPopup | gwStretch, TColor::White));
    FillPattern(*g);
    const TSize size = g->GetImageSize();
    const golden::Image before = ImageOf(*g);
    // One size is too large on a single axis, the other has a pixel count that overflows 32 bits.
    for (const TSize& wanted : {TSize(40000, 10), TSize(2147483647, 2147483647)}) {
        SCOPED_TRACE(wanted.cx);
        // Emptied on each round, so the count of 1 belongs to this attempt alone.
        boxes.clear();
        EXPECT_EQ(g->CreateImage(wanted.cx, wanted.cy), 0);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "Create - too few memory!");
        EXPECT_EQ(boxes[0].caption, "Warning");
        EXPECT_EQ(boxes[0].flags, UINT(MB_ICONHAND));
        EXPECT_EQ(g->IsImageValid(), 1);
        EXPECT_EQ(g->GetImageSize(), size);
        // The new image must be made before the old one is let go; releasing first would leave
        // nothing to fall back on.
        EXPECT_EQ(ImageOf(*g).pixels, before.pixels);
    }
    g->ShowImage();
    EXPECT_EQ(ScreenOf(*g).At(5, 5), Rgb(Pattern(5, 5)));
    // After the failures a normal size still works, and a successful call clears the image to
    // white.
    EXPECT_EQ(g->CreateImage(100, 80), 1);
    EXPECT_EQ(ImageOf(*g).At(5, 5), 0xFFFFFFu);
}

TEST_F(GraphWindowTest, DestroyingReleasesEveryDrawingObject)
{
    // Counted before the window exists, so whatever it creates and fails to release shows up as a
    // difference at the end.
    const int before = plat::LiveObjectCount();
    auto* g = new TGraph(nullptr, 0, 0, 200, 150, kPopup, TColor::White);
    ASSERT_TRUE(g->Create());
    g->SetWorldWindow(-1, 1, -1, 1);
    // This and the following calls make the graph take up pens, axis drawing and a transparent
    // entry, so there is something to release.
    g->SetPen(PS_SOLID, 2, TColor(255, 0, 0));
    g->LineTo(1, 1, true);
    g->DrawAxes(0, 2, 0, 2, 11, nullptr);
    g->SetTransparent(true);
    // Destroys the window but not the C++ object. The entry in the global table must go at this
    // point, before the delete.
    DestroyWindow(g->GetHandle());
    EXPECT_EQ(TransparentWindows.rows, 0);
    // Deleted here rather than through the owned list, because TearDown would come too late for
    // the count below.
    delete g;
    EXPECT_EQ(plat::LiveObjectCount(), before);
}

// Reports its own destruction through a counter outside the object, which can still be read when
// the object is gone.
class TCountedWindow : public TGraphWindow {
public:
    TCountedWindow(int* deleted) : TGraphWindow(nullptr, 0, 0, 100, 80, kPopup, TColor::White), deleted_(deleted) {}
    ~TCountedWindow() override { ++*deleted_; }

private:
    int* deleted_;
};

TEST_F(GraphWindowTest, SystemCloseDeletesTheObject)
{
    int deleted = 0;
    // Not put on the owned list: closing deletes the object, and TearDown would then delete it
    // again.
    auto* g = new TCountedWindow(&deleted);
    ASSERT_TRUE(g->Create());
    HWND h = g->GetHandle();
    // SendMessage returns after the message is handled, so g is already gone on the next line and
    // must not be used; the handle was saved for that reason.
    SendMessage(h, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(deleted, 1);
    EXPECT_FALSE(IsWindow(h));
}

TEST_F(GraphWindowTest, MouseHandlersAddTheScrollPositionInPlace)
{
    auto* g = Make(new TGraphWindow(nullptr, 0, 0, 184, 134, kPopup, TColor::White));
    g->CreateImage(400, 300);
    g->ScrollTo(30, 40);
    // The handlers change the point they are given, so each one gets its own. With the scroll at
    // (30, 40), the window point (5, 6) becomes the image point (35, 46).
    TPoint down(5, 6), up(7, 8), move(9, 10), right(1, 2);
    g->EvLButtonDown(0, down);
    g->EvLButtonUp(0, up);
    g->EvMouseMove(0, move);
    g->EvRButtonDown(0, right);
    EXPECT_EQ(down, TPoint(35, 46));
    EXPECT_EQ(up, TPoint(37, 48));
    EXPECT_EQ(move, TPoint(39, 50));
    EXPECT_EQ(right, TPoint(31, 42));
}

}  // namespace

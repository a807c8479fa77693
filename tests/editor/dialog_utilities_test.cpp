// One font for a dialog's controls, centred texts, rule lines, the sort.
#include <gtest/gtest.h>

#include <string>

#include "editor/dialog_utilities.h"
#include "platform/controls/button.h"
#include "platform/controls/edit.h"
#include "platform/user/window.h"
#include "platform/gdi/gdi.h"
#include "platform/user/queue.h"

namespace {

// Exercises the helpers that dialogs share: centring a text, building a rule line, sorting a list
// in place and giving a window's controls one font. The text and sort cases compare plain buffers
// and need no window. The font case builds a small tree of real windows, gives its controls
// another font first, and reads the result back through messages.
TEST(TextCenter, CentresBetweenTheBoundsOrStartsAtLeft)
{
    struct Case {
        int n, left, right, start;
    };
    // Texts of 10 and 11 characters both start at 36, so an odd length does not move the start.
    // Bounds of 7 and 0 or -2 leave no room, and 90 characters exceed 80; those texts start at
    // left.
    for (const Case& c : {Case{10, 0, 80, 36}, Case{11, 0, 80, 36}, Case{5, 7, 0, 7}, Case{5, 7, -2, 7},
                          Case{90, 0, 80, 0}}) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(TextCenterStart(c.n, c.left, c.right), c.start);
    }
}

TEST(TextCenter, WritesOnlyTheTextAndNeverOutsideTheLine)
{
    std::string line(80, '.');
    TextCenter(line, "0123456789", 0, 80);
    EXPECT_EQ(line, std::string(36, '.') + "0123456789" + std::string(34, '.'));

    // Wider than the line: from index 0, cut at its end.
    const std::string wide(90, 'w');
    std::string narrow(80, '.');
    TextCenter(narrow, wide.c_str(), 0, 80);
    EXPECT_EQ(narrow, std::string(80, 'w'));

    // A bare buffer carries no length, so all 90 characters are written and the caller must
    // provide the room. The dot left at index 90 shows that no terminator is added.
    char buffer[100];
    std::fill(std::begin(buffer), std::end(buffer), '.');
    TextCenter(buffer, wide.c_str(), 0, 80);
    EXPECT_EQ(std::string(buffer, 90), wide);
    EXPECT_EQ(buffer[90], '.');
}

TEST(TextFillLine, BuildsTheRule)
{
    // Widths 3 and twice 2, a plus after each of the two narrow columns, then 4 for the opening
    // plus, the plus after the first column, the newline and the terminator: 13 characters.
    char buffer[3 + 2 * 3 + 4];
    EXPECT_EQ(TextFillLine(buffer, 3, 2, 2, '-', '+'), "+---+--+--+\n");
    EXPECT_STREQ(buffer, "+---+--+--+\n");
    EXPECT_EQ(TextFillLine(3, 2, 0, '-', '+'), "+---+\n");
}

TEST(SortDoubleArray, SortsAscendingAndKeepsAnEmptyList)
{
    Mem<double> values(3, 1);
    values.data[0] = 3, values.data[1] = 1, values.data[2] = 2;
    SortDoubleArray(values);
    EXPECT_EQ((std::vector<double>(values.data, values.data + 3)), (std::vector<double>{1, 2, 3}));
    // A list made without a size has no rows, and sorting must leave it so.
    Mem<double> empty;
    SortDoubleArray(empty);
    EXPECT_EQ(empty.rows, 0);
}

TEST(SetChildrenFont, GivesEveryControlAtAnyDepthTheStockFont)
{
    TWindow top(nullptr, "top");
    top.Attr.Style = WS_POPUP;
    ASSERT_TRUE(top.Create());
    TWindow page(&top, "page");
    page.Attr.Style = WS_CHILD;
    ASSERT_TRUE(page.Create());
    auto* editControl = new TEdit(&page, 11, "", 0, 0, 50, 20);
    auto* buttonControl = new TButton(&top, 12, "Ok", 0, 30, 50, 20);
    ASSERT_TRUE(editControl->Create() && buttonControl->Create());
    HWND edit = editControl->GetHandle(), button = buttonControl->GetHandle();
    HFONT other = CreateFont(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    // Both controls start with a different font, so the stock font found later comes from
    // SetChildrenFont and not from a default.
    for (HWND h : {edit, button})
        SendMessage(h, WM_SETFONT, WPARAM(other), FALSE);
    EXPECT_EQ(SetChildrenFont(top.GetHandle(), nullptr), 1);
    const HFONT stock = static_cast<HFONT>(GetStockObject(ANSI_VAR_FONT));
    for (HWND h : {edit, button})  // a grandchild and a child
        EXPECT_EQ(reinterpret_cast<HFONT>(SendMessage(h, WM_GETFONT, 0, 0)), stock);
    EXPECT_EQ(SetChildrenFont(nullptr, nullptr), 0);
    top.Destroy();
    DeleteObject(other);
}

}  // namespace

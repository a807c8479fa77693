// List boxes: sorted insertion without case (Cyrillic as the core folds it,
// thousands of items in any order), prefix and exact search,
// selection set by the program without a notification and by a click with
// one, item data, bounded text reads.
#include <gtest/gtest.h>

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/controls/listbox.h"
#include "platform/user/window_fixture.h"

namespace {

class ListBoxes : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    owner = std::make_unique<TWindow>(nullptr, "owner");
    owner->Attr.Style = WS_OVERLAPPEDWINDOW;
    ASSERT_TRUE(owner->Create());
    list = new TListBox(owner.get(), 30, 0, 0, 100, 130);
    ASSERT_TRUE(list->Create());
    ::SetParent(*list, parent);
  }
  std::unique_ptr<TWindow> owner;
  TListBox* list = nullptr;
};

TEST_F(ListBoxes, SortedWithoutCaseAndFoundByPrefix) {
  for (const char* s : {"cherry", "Banana", "apple", "\xC1\xE5\xF0\xE5\xE7\xE0", "\xE0\xE9\xE2\xE0"})
    list->AddString(s);
  ASSERT_EQ(list->GetCount(), 5);
  EXPECT_EQ(list->GetString(0), "apple");
  EXPECT_EQ(list->GetString(1), "Banana");
  EXPECT_EQ(list->GetString(2), "cherry");
  EXPECT_EQ(list->GetString(3), "\xE0\xE9\xE2\xE0");  // "айва" before "Береза"
  EXPECT_EQ(list->FindString("BAN"), 1);
  EXPECT_EQ(list->FindString("\xE1\xE5\xF0"), 4);  // Cyrillic without case
  EXPECT_EQ(list->FindString("apple", 0), 0);      // wraps past the start
  EXPECT_EQ(list->FindExactString("banan"), LB_ERR);
  EXPECT_EQ(list->FindExactString("BANANA"), 1);
  EXPECT_EQ(list->InsertString("zz", 0), 0);  // inserting does not sort
  EXPECT_EQ(list->InsertString("bad", 9), LB_ERR);
  EXPECT_EQ(list->DeleteString(0), 5);
}

TEST_F(ListBoxes, ProgramSelectionIsSilentAndAClickNotifies) {
  for (const char* s : {"a", "b", "c"}) list->AddString(s);
  EXPECT_EQ(list->SetSelIndex(2), 2);
  EXPECT_EQ(list->SetSelString("b"), 1);
  EXPECT_TRUE(codes.empty());
  EXPECT_EQ(list->SetSelIndex(7), LB_ERR);
  EXPECT_EQ(list->GetSelIndex(), -1);
  SendMessage(*list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 13 * 2 + 3));
  EXPECT_EQ(list->GetSelIndex(), 2);
  EXPECT_EQ(codes, (std::vector<UINT>{LBN_SETFOCUS, LBN_SELCHANGE}));
  codes.clear();
  SendMessage(*list, WM_KEYDOWN, VK_UP, 0);
  EXPECT_EQ(list->GetSelIndex(), 1);
  EXPECT_EQ(codes, (std::vector<UINT>{LBN_SELCHANGE}));
  // Deleting an item above the selection keeps the selected item.
  list->DeleteString(0);
  EXPECT_EQ(list->GetSelIndex(), 0);
  EXPECT_EQ(list->GetString(0), "b");
}

// A parent that destroys the list when it takes the focus from a click:
// the click then selects nothing in the destroyed list.
TEST_F(ListBoxes, ParentMayDestroyTheListWhenAClickFocusesIt) {
  for (const char* s : {"a", "b", "c"}) list->AddString(s);
  On(parent, WM_COMMAND, [](HWND, WPARAM wp, LPARAM lp) -> LRESULT {
    if (HIWORD(wp) == LBN_SETFOCUS) DestroyWindow(reinterpret_cast<HWND>(lp));
    return 0;
  });
  HWND h = *list;
  SendMessage(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 13 + 3));
  EXPECT_FALSE(IsWindow(h));
}

TEST_F(ListBoxes, ItemDataAndBoundedTexts) {
  int target = 0;
  int i = list->AddString("a rather long item text");
  EXPECT_EQ(list->SetItemData(i, UINT_PTR(&target)), LB_OKAY);
  EXPECT_EQ(list->GetItemData(i), UINT_PTR(&target));
  EXPECT_EQ(list->SetItemData(4, 1), LB_ERR);
  char buf[10];
  std::memset(buf, 'x', sizeof buf);
  EXPECT_EQ(list->GetString(buf, 10, i), 9);
  EXPECT_STREQ(buf, "a rather ");
  EXPECT_EQ(list->GetSelString(buf, 10), -1);
  EXPECT_STREQ(buf, "");
}

// Cyrillic without case as the core folds it: "ЁЖ" and "ёж" side by side in
// the order added, the letters outside А-Я (Ё, Ї) by their small forms,
// which sort before а-я.
TEST_F(ListBoxes, SortsCyrillicByTheCodePagesSmallLetters) {
  const char* added[] = {"\xE6\xF3\xEA", "\xA8\xC6", "\xE5\xE6", "\xB8\xE6",
                         "\xA8\xEB\xEA\xE0", "\xAF\xE6\xE0\xEA", "\xBF\xE6\xE0"};
  for (const char* s : added) list->AddString(s);
  const char* sorted[] = {"\xA8\xC6", "\xB8\xE6", "\xA8\xEB\xEA\xE0", "\xBF\xE6\xE0",
                          "\xAF\xE6\xE0\xEA", "\xE5\xE6", "\xE6\xF3\xEA"};
  ASSERT_EQ(list->GetCount(), 7);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(list->GetString(i), sorted[i]) << i;
  EXPECT_EQ(list->FindExactString("\xB8\xC6"), 0);  // "ёЖ"
  EXPECT_EQ(list->FindString("\xBF\xC6"), 3);       // "їЖ"
}

// Enough items for the list to be kept in several blocks: order, positions,
// search and deletion stay those of one sorted array.
TEST_F(ListBoxes, ThousandsOfItemsStayOneSortedList) {
  std::vector<std::string> expected;
  unsigned seed = 7;
  for (int i = 0; i < 2000; ++i) {
    seed = seed * 1103515245u + 12345u;
    std::string s = (seed >> 20) % 2 ? "Item " : "item ";
    s += std::to_string((seed >> 8) % 5000);
    int at = list->AddString(s.c_str());
    auto pos = std::upper_bound(expected.begin(), expected.end(), s, [](const std::string& a, const std::string& b) {
      return strcasecmp(a.c_str(), b.c_str()) < 0;
    });
    ASSERT_EQ(at, int(pos - expected.begin())) << s;
    expected.insert(pos, s);
  }
  for (int i = 0; i < 2000; i += 3) {
    ASSERT_EQ(list->DeleteString(i - i / 3), 1999 - i / 3);
    expected.erase(expected.begin() + (i - i / 3));
  }
  EXPECT_EQ(list->InsertString("middle", 700), 700);
  expected.insert(expected.begin() + 700, "middle");
  ASSERT_EQ(list->GetCount(), int(expected.size()));
  for (int i = 0; i < list->GetCount(); ++i) ASSERT_EQ(list->GetString(i), expected[std::size_t(i)]) << i;
  EXPECT_EQ(list->FindExactString("MIDDLE"), 700);
  EXPECT_EQ(list->FindExactString("Middle", 900), 700);  // wraps past the end
  EXPECT_EQ(list->FindString("mid", 700), 700);          // and back to the start
  list->ClearList();
  EXPECT_EQ(list->GetCount(), 0);
  EXPECT_EQ(list->AddString("again"), 0);
}

// Items added or deleted below the visible rows change nothing on screen;
// above or among them, the list repaints.
TEST_F(ListBoxes, OnlyChangesInViewRepaint) {
  for (int i = 0; i < 20; ++i) list->AddString(("m" + std::to_string(10 + i)).c_str());
  RECT dirty;
  auto repaints = [&] {
    bool any = GetUpdateRect(*list, &dirty, FALSE);
    UpdateWindow(*list);
    return any;
  };
  repaints();
  list->AddString("z");  // below the ten rows shown
  EXPECT_FALSE(repaints());
  list->DeleteString(15);
  EXPECT_FALSE(repaints());
  list->AddString("a");  // first row
  EXPECT_TRUE(repaints());
  list->DeleteString(3);
  EXPECT_TRUE(repaints());
}

}  // namespace

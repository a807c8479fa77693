// Searching an edit's text: the matching rule (case, whole words,
// direction), the find and replace dialogs driven through their controls,
// the search commands and their enablers, and the "Cannot find" box.
#include <gtest/gtest.h>

#include <string>

#include "platform/commdlg/editsearch.h"
#include "platform/commdlg/findreplace_fixture.h"
#include "platform/controls/button.h"

namespace {

TEST(FindInTextTest, CaseWordsAndDirection) {
  const std::string npos = "none";
  struct Case {
    const char* text;
    const char* what;
    std::size_t from;
    DWORD flags;
    std::size_t found;
  } cases[] = {
      {"one two ONE", "one", 1, FR_DOWN, 8},
      {"one two ONE", "one", 1, FR_DOWN | FR_MATCHCASE, std::string::npos},
      {"one two ONE", "one", 0, FR_DOWN | FR_MATCHCASE, 0},
      // Cyrillic capitals and small letters are the same letter (cp1251).
      {"\xEC\xE8\xF0 \xCC\xC8\xD0", "\xEC\xE8\xF0", 1, FR_DOWN, 4},
      {"\xB8\xEB\xEA\xE0 \xA8\xCB\xCA\xC0", "\xA8\xEB\xEA\xE0", 1, FR_DOWN, 5},
      // Whole words: no letter, digit or '_' beside the match.
      {"ones one_ one", "one", 0, FR_DOWN | FR_WHOLEWORD, 10},
      {"\xEC\xE8\xF0\xFB \xEC\xE8\xF0", "\xEC\xE8\xF0", 0, FR_DOWN | FR_WHOLEWORD, 5},
      // Up: the last match that ends at or before the start.
      {"ab ab ab", "ab", 6, 0, 3},
      {"ab ab ab", "ab", 5, 0, 3},
      {"ab ab ab", "ab", 4, 0, 0},
      {"ab ab ab", "ab", 1, 0, std::string::npos},
      {"ab", "", 0, FR_DOWN, std::string::npos},
      {"a", "abc", 0, FR_DOWN, std::string::npos},
  };
  for (const Case& c : cases)
    EXPECT_EQ(plat::FindInText(c.text, c.what, c.from, c.flags), c.found)
        << c.text << " / " << c.what << " from " << c.from;
}

class TSearchEdit : public TEditSearch {
 public:
  explicit TSearchEdit(TWindow* parent) : TEditSearch(parent, 101, "", 5, 5, 300, 200) {}
  HWND Dialog() const { return SearchDialogOpen() ? SearchDialog->GetHandle() : nullptr; }
};

class EditSearchTest : public EditWindowTest {
 protected:
  void SetUp() override {
    EditWindowTest::SetUp();
    edit = MakeChild(new TSearchEdit(&owner));
  }
  std::pair<int, int> Selection() const {
    int s, e;
    edit->GetSelection(s, e);
    return {s, e};
  }
  void Press(int id) { SendMessage(GetDlgItem(edit->Dialog(), id), BM_CLICK, 0, 0); }
  void Type(int id, const char* text) { SetDlgItemText(edit->Dialog(), id, text); }
  bool Enabled(UINT command) {
    TCommandEnabler ce(command);
    plat::RouteCommandEnable(edit, ce);
    return ce.Enabled();
  }
  TSearchEdit* edit = nullptr;
};

TEST_F(EditSearchTest, FindThenNextSelectsTheSecondMatch) {
  edit->SetText("one two one two\r\ntwo");
  EXPECT_FALSE(Enabled(CM_EDITFINDNEXT));  // nothing to find yet
  edit->CmEditFind();
  ASSERT_TRUE(edit->Dialog());
  EXPECT_FALSE(Enabled(CM_EDITFIND));
  EXPECT_FALSE(Enabled(CM_EDITREPLACE));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(edit->Dialog(), IDOK)));  // empty "Find what"
  Type(IDC_FINDWHAT, "two");
  Press(IDOK);
  EXPECT_EQ(Selection(), std::make_pair(4, 7));
  EXPECT_TRUE(Enabled(CM_EDITFINDNEXT));
  edit->CmEditFindNext();
  EXPECT_EQ(Selection(), std::make_pair(12, 15));
  edit->CmEditFindNext();
  EXPECT_EQ(Selection(), std::make_pair(17, 20));  // across the line end
  EXPECT_TRUE(boxes.empty());
  // Cancel closes the dialog; the commands are open again and Next goes on
  // with what was asked.
  Press(IDCANCEL);
  EXPECT_FALSE(edit->Dialog());
  EXPECT_TRUE(Enabled(CM_EDITFIND));
  edit->SetSelection(0, 0);
  edit->CmEditFindNext();
  EXPECT_EQ(Selection(), std::make_pair(4, 7));
}

TEST_F(EditSearchTest, UpFromTheEndFindsTheLastMatchFirst) {
  edit->SetText("ab ab ab");
  edit->SetSelection(8, 8);
  edit->CmEditFind();
  Type(IDC_FINDWHAT, "ab");
  Press(IDC_SEARCHUP);
  Press(IDOK);
  EXPECT_EQ(Selection(), std::make_pair(6, 8));
  // Enter in the field is the default button, Find Next.
  SendMessage(GetDlgItem(edit->Dialog(), IDC_FINDWHAT), WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(Selection(), std::make_pair(3, 5));
  EXPECT_FALSE(edit->SearchData.Flags & FR_DOWN);
}

TEST_F(EditSearchTest, ReplaceAllWithMatchCaseIsOneUndoStep) {
  edit->SetText("Cat cat CAT cat. Cat");
  edit->SetSelection(10, 10);
  edit->CmEditReplace();
  ASSERT_TRUE(edit->Dialog());
  Type(IDC_FINDWHAT, "cat");
  Type(IDC_REPLACEWITH, "dog");
  Press(IDC_MATCHCASE);
  Press(IDC_REPLACEALL);
  // Every match of the text, before the caret too; other cases stay.
  EXPECT_EQ(edit->GetText(), "Cat dog CAT dog. Cat");
  EXPECT_TRUE(edit->IsModified());
  EXPECT_EQ(Selection(), std::make_pair(15, 15));
  edit->CmEditUndo();
  EXPECT_EQ(edit->GetText(), "Cat cat CAT cat. Cat");
  EXPECT_TRUE(boxes.empty());
}

TEST_F(EditSearchTest, ReplaceChangesTheSelectedMatchAndSelectsTheNext) {
  edit->SetText("a-b a-b a-b");
  edit->CmEditReplace();
  Type(IDC_FINDWHAT, "a-b");
  Type(IDC_REPLACEWITH, "x");
  Press(IDC_REPLACE);  // nothing selected: finds the first
  EXPECT_EQ(Selection(), std::make_pair(0, 3));
  EXPECT_EQ(edit->GetText(), "a-b a-b a-b");
  Press(IDC_REPLACE);
  EXPECT_EQ(edit->GetText(), "x a-b a-b");
  EXPECT_EQ(Selection(), std::make_pair(2, 5));
  // Switching to the find dialog closes the replace dialog.
  edit->CmEditFind();
  EXPECT_EQ(GetDlgItem(edit->Dialog(), IDC_REPLACEWITH), nullptr);
  EXPECT_EQ(plat::GetDlgItemString(edit->Dialog(), IDC_FINDWHAT), "a-b");
}

TEST_F(EditSearchTest, NothingFoundShowsTheBoxAndChangesNothing) {
  edit->SetText("alpha beta");
  edit->SetSelection(2, 4);
  edit->CmEditReplace();
  Type(IDC_FINDWHAT, "Gamma");
  Type(IDC_REPLACEWITH, "delta");
  for (int button : {int(IDOK), int(IDC_REPLACE), int(IDC_REPLACEALL)}) {
    boxes.clear();
    Press(button);
    ASSERT_EQ(boxes.size(), 1u) << button;
    EXPECT_EQ(boxes[0].text, "Cannot find \"Gamma\".");
    EXPECT_EQ(boxes[0].caption, "Kalmo test");
    EXPECT_EQ(boxes[0].flags & (MB_ICONMASK | MB_TYPEMASK), UINT(MB_ICONINFORMATION | MB_OK));
    EXPECT_EQ(boxes[0].owner, edit->Dialog());
  }
  EXPECT_EQ(edit->GetText(), "alpha beta");
  EXPECT_EQ(Selection(), std::make_pair(2, 4));
  EXPECT_FALSE(edit->IsModified());
}

// A window holding an edit that enables the search only while its edit
// holds text, as an editor frame does.
class TSearchFrame : public TWindow {
 public:
  TSearchFrame() : TWindow(nullptr, "frame") { Attr.Style = WS_OVERLAPPEDWINDOW | WS_VISIBLE; }
  void CeSearch(TCommandEnabler& ce) { ce.Enable(edit && edit->GetTextLen() > 0); }
  TSearchEdit* edit = nullptr;
  DECLARE_RESPONSE_TABLE(TSearchFrame);
};
DEFINE_RESPONSE_TABLE1(TSearchFrame, TWindow)
  EV_COMMAND_ENABLE(CM_EDITFIND, CeSearch),
  EV_COMMAND_ENABLE(CM_EDITFINDNEXT, CeSearch),
END_RESPONSE_TABLE;

TEST_F(EditSearchTest, EnablersLeaveTheAnswerToTheWindowsAfterTheEdit) {
  TSearchFrame frame;
  ASSERT_TRUE(frame.Create());
  frame.edit = MakeChild(new TSearchEdit(&frame));
  frame.edit->SetFocus();
  auto enabled = [&](UINT command) {
    TCommandEnabler ce(command);
    plat::RouteCommandEnable(&frame, ce);
    return ce.Enabled();
  };
  EXPECT_FALSE(enabled(CM_EDITFIND));  // the frame's answer: no text
  frame.edit->SetText("abc");
  EXPECT_TRUE(enabled(CM_EDITFIND));
  EXPECT_FALSE(enabled(CM_EDITFINDNEXT));  // the edit's: nothing to find yet
  frame.edit->SearchData.FindWhat = "b";
  EXPECT_TRUE(enabled(CM_EDITFINDNEXT));
  frame.edit->CmEditFind();
  frame.edit->SetFocus();  // back in the text, the dialog still open
  EXPECT_FALSE(enabled(CM_EDITFIND));  // the edit's: its dialog is open
}

}  // namespace


// Dialogs from templates, modal and modeless, with and without a menu,
// message boxes and a dropped combo list show on the X server what the
// layer composes (and Qt's boxes show Qt's own pictures).
#include <algorithm>
#include <memory>

#include "display/display_fixture.h"
#include "platform/controls/combobox.h"
#include "platform/controls/dialog.h"
#include "platform/user/frame.h"
#include "platform/user/msgbox.h"

namespace display {
namespace {

std::unique_ptr<TFrameWindow> ShownFrame() {
  auto frame = std::make_unique<TFrameWindow>(nullptr, "Owner", new TWindow(nullptr));
  frame->Attr.X = 20, frame->Attr.Y = 30, frame->Attr.W = 600, frame->Attr.H = 450;
  EXPECT_TRUE(frame->Create());
  frame->ShowWindow(SW_SHOW);
  return frame;
}

// The template and the texts of its menu bar (none for no menu).
struct Template {
  const char* name;
  std::vector<std::string> bar;
  friend void PrintTo(const Template& t, std::ostream* os) { *os << t.name; }
};

class TemplateDialogs : public DisplayTest, public ::testing::WithParamInterface<Template> {};

TEST_P(TemplateDialogs, ModelessOverItsOwner) {
  auto frame = ShownFrame();
  auto* dialog = new TDialog(frame.get(), GetParam().name);
  ASSERT_TRUE(dialog->Create());
  dialog->ShowWindow(SW_SHOW);
  EXPECT_TRUE(ScreenShowsLayer());
  EXPECT_TRUE(MenuBarShows(dialog->GetHandle(), GetParam().bar));
}

TEST_P(TemplateDialogs, ModalOverItsDisabledOwner) {
  auto frame = ShownFrame();
  auto* dialog = new TDialog(frame.get(), GetParam().name);
  ::testing::AssertionResult shown = ::testing::AssertionFailure() << "never shown";
  ::testing::AssertionResult bar = ::testing::AssertionFailure() << "never shown";
  ModalScript script(frame->GetHandle(), [&] {
    shown = ScreenShowsLayer();
    bar = MenuBarShows(dialog->GetHandle(), GetParam().bar);
    dialog->EndDialog(IDOK);
    return true;
  });
  EXPECT_EQ(dialog->Execute(), IDOK);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(bar);
}

INSTANTIATE_TEST_SUITE_P(Templates, TemplateDialogs,
                         ::testing::Values(Template{"RADIOGROUPS", {}},
                                           Template{"ALLCONTROLS", {"&File", "&Edit", "&Help"}}),
                         [](const auto& info) { return std::string(info.param.name); });

class DialogsTest : public DisplayTest {};

// Qt draws the box: the screen shows Qt's picture of it, the owner below
// shows the layer's; a real click on Cancel answers it.
TEST_F(DialogsTest, MessageBoxShowsItsTextAndIsAnsweredByAClick) {
  auto frame = ShownFrame();
  ::testing::AssertionResult shown = ::testing::AssertionFailure() << "never shown";
  std::vector<std::string> texts;
  ModalScript script(frame->GetHandle(), [&] {
    std::vector<QtWindow> boxes = QtWindows();
    if (boxes.empty()) return false;
    shown = ScreenShowsLayer();
    for (const auto& t : boxes.front().texts) {
      std::string text = t.text;
      std::erase(text, '&');
      texts.push_back(text);
      if (text == "Cancel") Click(Centre(t.rect));
    }
    return true;
  });
  int answer = MessageBox(frame->GetHandle(), "Save the changes?", "Display",
                          MB_OKCANCEL | MB_ICONQUESTION);
  EXPECT_EQ(answer, IDCANCEL);
  EXPECT_TRUE(shown);
  for (const char* want : {"Save the changes?", "OK", "Cancel"})
    EXPECT_NE(std::find(texts.begin(), texts.end(), want), texts.end()) << want;
}

TEST_F(DialogsTest, DroppedComboListLiesOverTheDialog) {
  auto frame = ShownFrame();
  auto* dialog = new TDialog(frame.get(), "ALLCONTROLS");
  ASSERT_TRUE(dialog->Create());
  dialog->ShowWindow(SW_SHOW);
  HWND combo = GetDlgItem(dialog->GetHandle(), 109);
  for (const char* item : {"one", "two", "three", "four", "five", "six", "seven"})
    SendMessage(combo, CB_ADDSTRING, 0, LPARAM(item));
  SendMessage(combo, CB_SETCURSEL, 2, 0);
  SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
  ASSERT_TRUE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_TRUE(ScreenShowsLayer());
}

}  // namespace
}  // namespace display

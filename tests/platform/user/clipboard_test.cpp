// The text clipboard: cp1251 with CR LF inside the program, UTF-8 with LF
// on the desktop's clipboard (Qt's when a widget application runs, the
// in-process stand-in otherwise).
#include <gtest/gtest.h>

#include <string>

#include "platform/controls/edit.h"
#include "platform/user/app.h"
#include "platform/user/clipboard.h"
#include "platform/user/window_fixture.h"

namespace {

const char kCp1251[] = "\xCF\xF0\xE8\xE2\xE5\xF2\r\n\xEC\xE8\xF0";  // "Привет\r\nмир"
const char kUtf8[] = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\n\xD0\xBC\xD0\xB8\xD1\x80";

class Clipboard : public WindowTest {
 protected:
  // Copies kCp1251 out of one multi-line edit and pastes it into another.
  void CopyAndPaste() {
    plat::ctl::RegisterClasses();
    HWND parent = Make();
    auto edit = [&](int id) {
      return CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 0, 0, 100, 40, parent,
                          reinterpret_cast<HMENU>(UINT_PTR(id)), nullptr, nullptr);
    };
    HWND from = edit(1), to = edit(2);
    SetWindowText(from, kCp1251);
    SendMessage(from, EM_SETSEL, 0, -1);
    SendMessage(from, WM_COPY, 0, 0);
    EXPECT_EQ(plat::test::ClipboardUtf8(), kUtf8);
    SendMessage(to, WM_PASTE, 0, 0);
    EXPECT_EQ(plat::GetWindowString(to), kCp1251);
  }
};

TEST_F(Clipboard, CopiedCyrillicArrivesAsUtf8AndPastesBackAsTheSameBytes) { CopyAndPaste(); }

TEST_F(Clipboard, TheDesktopClipboardCarriesTheText) {
  plat::test::EnsureGui();
  CopyAndPaste();
}

// The edit's clipboard keys: Ctrl+X and Shift+Del cut, Ctrl+C and Ctrl+Ins
// copy, Ctrl+V and Shift+Ins paste.
TEST_F(Clipboard, EditKeysCutCopyAndPaste) {
  plat::ctl::RegisterClasses();
  HWND parent = Make();
  HWND e = CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, parent,
                        reinterpret_cast<HMENU>(UINT_PTR(1)), nullptr, nullptr);
  auto withKey = [](int held, auto action) {
    BYTE state[256] = {};
    if (held) state[held] = 0x80;
    SetKeyboardState(state);
    action();
    BYTE none[256] = {};
    SetKeyboardState(none);
  };
  auto key = [&](int held, UINT vk) { withKey(held, [&] { SendMessage(e, WM_KEYDOWN, vk, 0); }); };
  auto ctrl = [&](char c) { SendMessage(e, WM_CHAR, WPARAM(c - 'a' + 1), 0); };
  SetWindowText(e, "abcdef");
  SendMessage(e, EM_SETSEL, 0, 2);
  ctrl('x');
  EXPECT_EQ(plat::GetClipboardText(), "ab");
  EXPECT_EQ(plat::GetWindowString(e), "cdef");
  SendMessage(e, EM_SETSEL, 0, 1);
  key(VK_SHIFT, VK_DELETE);
  EXPECT_EQ(plat::GetClipboardText(), "c");
  SendMessage(e, EM_SETSEL, 0, 2);
  key(VK_CONTROL, VK_INSERT);
  EXPECT_EQ(plat::GetClipboardText(), "de");
  SendMessage(e, EM_SETSEL, 3, 3);
  key(VK_SHIFT, VK_INSERT);
  ctrl('v');
  EXPECT_EQ(plat::GetWindowString(e), "defdede");
  SendMessage(e, EM_SETSEL, 0, 1);
  ctrl('c');
  EXPECT_EQ(plat::GetClipboardText(), "d");
}

TEST_F(Clipboard, PasteIsEnabledWhileTheClipboardHoldsText) {
  TWindow owner(nullptr, "owner");
  owner.Attr.Style = WS_OVERLAPPEDWINDOW;
  ASSERT_TRUE(owner.Create());
  auto* edit = new TEdit(&owner, 20, "", 0, 0, 80, 20);
  ASSERT_TRUE(edit->Create());
  SetFocus(*edit);
  auto pasteEnabled = [&] {
    TCommandEnabler ce(CM_EDITPASTE);
    owner.EvCommandEnable(ce);
    return ce.Enabled();
  };
  plat::SetClipboardText("");
  EXPECT_FALSE(pasteEnabled());
  plat::test::SetClipboardUtf8("\xD0\xB0");  // another program's "а"
  EXPECT_TRUE(pasteEnabled());
  edit->CmEditPaste();
  EXPECT_EQ(edit->GetText(), "\xE0");
}

TEST(ClipboardText, ConversionAtTheBoundary) {
  // Another program's text: LF and CR LF both become CR LF; a character
  // that cp1251 lacks becomes '?'.
  EXPECT_EQ(plat::Utf8ToCp1251Lines("a\nb\r\nc\xCE\xB1\xE2\x82\xAC"), "a\r\nb\r\nc?\x88");
  EXPECT_EQ(plat::Cp1251ToUtf8Lines("\xA8\xB9\r\n"), "\xD0\x81\xE2\x84\x96\n");  // Ё№
  plat::test::SetClipboardUtf8("x\ny");
  EXPECT_EQ(plat::GetClipboardText(), "x\r\ny");
  EXPECT_TRUE(plat::ClipboardHasText());
  plat::SetClipboardText("");
  EXPECT_FALSE(plat::ClipboardHasText());
}

}  // namespace

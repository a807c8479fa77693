// Message boxes: the answerer sees the program's exact bytes; a box with no
// one to answer it stops the program instead of waiting.
#include <gtest/gtest.h>

#include "platform/user/msgbox.h"

namespace {

TEST(MessageBoxTest, AnswererGetsExactTextAndDecidesTheResult) {
  plat::MessageBoxCall seen;
  plat::test::SetMessageBoxAnswerer([&](const plat::MessageBoxCall& c) {
    seen = c;
    return IDNO;
  });
  const char* text = "     The previous session was aborted...";
  EXPECT_EQ(MessageBox(nullptr, text, "Kalmo", MB_YESNO | MB_ICONQUESTION), IDNO);
  EXPECT_EQ(seen.text, text);
  EXPECT_EQ(seen.caption, "Kalmo");
  EXPECT_EQ(seen.flags, UINT(MB_YESNO | MB_ICONQUESTION));
  // Windows-1251 text is shown as the Russian it is.
  MessageBox(nullptr, "\xCE\xF8\xE8\xE1\xEA\xE0", "\xC2\xED\xE8\xEC\xE0\xED\xE8\xE5", MB_OK);
  EXPECT_EQ(seen.shownText, "Ошибка");
  EXPECT_EQ(seen.shownCaption, "Внимание");
  plat::test::SetMessageBoxAnswerer({});
}

TEST(MessageBoxDeathTest, BoxWithoutAnswererFailsAtOnce) {
  plat::test::SetMessageBoxAnswerer({});
  EXPECT_DEATH(MessageBox(nullptr, "Nobody answers", "Test", MB_OK), "no one to answer");
}

TEST(MessageBoxTest, BeepsAreLogged) {
  std::size_t before = plat::BeepLog().size();
  MessageBeep(MB_ICONEXCLAMATION);
  ASSERT_EQ(plat::BeepLog().size(), before + 1);
  EXPECT_EQ(plat::BeepLog().back(), UINT(MB_ICONEXCLAMATION));
}

}  // namespace

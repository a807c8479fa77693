// The colour dialog: the caller's colour and sixteen custom colours reach
// the dialog, come back on OK and stay as they were on cancel.
#include <gtest/gtest.h>

#include "platform/commdlg/colordialog.h"
#include "platform/user/app.h"

namespace {

// Checks how a colour choice travels between the caller's data and the dialog. SetUp fills the
// data that Run hands to the dialog, and the installed callback stands in for the user: an
// answerer, which also keeps the request, or a driver for the real Qt dialog. Since data only
// points at greys, new custom colours show up in that array. The callbacks are global, so TearDown
// clears them for the next test.
class ColorDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Entry i is 0x101010 times i, so no two slots are equal and a shifted or swapped one shows:
    // entry 5 is 0x505050.
    for (int i = 0; i < 16; ++i) greys[i] = TColor(COLORREF(0x101010u * unsigned(i)));
    data.Flags = CC_RGBINIT;
    data.Color = RGB(0, 0, 90);
    data.CustColors = greys;
  }
  void TearDown() override {
    plat::test::SetColorDialogAnswerer({});
    plat::test::SetColorDialogDriver({});
  }

  // Answers with result after letting change alter the choice.
  void Answer(int result, std::function<void(plat::ColorChoice&)> change = {}) {
    // Captures result and change by value, because the answerer runs later, inside Run, when
    // Answer's parameters are gone.
    plat::test::SetColorDialogAnswerer([=, this](const plat::ColorDialogRequest& r, plat::ColorChoice& c) {
      request = r;
      if (change) change(c);
      return result;
    });
  }
  int Run() { return TChooseColorDialog(nullptr, data).Execute(); }

  TColor greys[16];
  TChooseColorDialog::TData data;
  plat::ColorDialogRequest request;
};

void ChangeColours(plat::ColorChoice& c) {
  c.color = RGB(200, 100, 50);
  c.custom[5] = RGB(1, 2, 3);
}

TEST_F(ColorDialogTest, TheSixteenGreysAndTheColourReachTheDialog) {
  Answer(IDCANCEL);
  Run();
  EXPECT_EQ(request.color, RGB(0, 0, 90));
  EXPECT_EQ(request.flags, DWORD(CC_RGBINIT));
  ASSERT_TRUE(request.hasCustom);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(request.custom[std::size_t(i)], 0x101010u * unsigned(i)) << i;
  EXPECT_EQ(request.custom[15], 0xF0F0F0u);
}

TEST_F(ColorDialogTest, OkGivesTheChosenColourAndTheChangedCustomColours) {
  Answer(IDOK, ChangeColours);
  ASSERT_EQ(Run(), IDOK);
  EXPECT_EQ(COLORREF(data.Color), RGB(200, 100, 50));
  EXPECT_EQ(COLORREF(greys[5]), RGB(1, 2, 3));
  EXPECT_EQ(COLORREF(greys[6]), 0x606060u);
}

TEST_F(ColorDialogTest, CancelLeavesTheColours) {
  Answer(IDCANCEL, ChangeColours);
  EXPECT_EQ(Run(), IDCANCEL);
  EXPECT_EQ(COLORREF(data.Color), RGB(0, 0, 90));
  EXPECT_EQ(COLORREF(greys[5]), 0x505050u);
}

TEST_F(ColorDialogTest, WithoutRgbInitTheDialogStartsFromBlack) {
  // data.Color still holds RGB(0, 0, 90) from SetUp, so a black request shows that the colour is
  // ignored without the flag.
  data.Flags = 0;
  data.CustColors = nullptr;
  Answer(IDOK);
  ASSERT_EQ(Run(), IDOK);
  EXPECT_EQ(request.color, RGB(0, 0, 0));
  EXPECT_FALSE(request.hasCustom);
}

TEST_F(ColorDialogTest, RealQtDialogShowsAndReturnsTheColoursInTheirOrder) {
  plat::test::EnsureGui();
  data.Color = RGB(10, 20, 30);
  plat::ColorChoice shown;
  plat::test::SetColorDialogDriver([&](plat::ColorChoice& c) {
    shown = c;
    ChangeColours(c);
    return IDOK;
  });
  ASSERT_EQ(Run(), IDOK);
  EXPECT_EQ(shown.color, RGB(10, 20, 30));
  EXPECT_EQ(shown.custom[1], 0x101010u);
  EXPECT_EQ(COLORREF(data.Color), RGB(200, 100, 50));
  EXPECT_EQ(COLORREF(greys[5]), RGB(1, 2, 3));

  plat::test::SetColorDialogDriver([](plat::ColorChoice& c) {
    c.color = RGB(9, 9, 9);
    return IDCANCEL;
  });
  // The start colour is now the one chosen in the first run, and RGB(9, 9, 9) must not replace it.
  EXPECT_EQ(Run(), IDCANCEL);
  EXPECT_EQ(COLORREF(data.Color), RGB(200, 100, 50));
}

TEST(ColorDialogDeathTest, DialogWithoutAnswererFailsAtOnce) {
  plat::test::SetColorDialogAnswerer({});
  plat::test::SetColorDialogDriver({});
  TChooseColorDialog::TData data;
  // The statement runs in a child process, so its abort does not end the test program.
  EXPECT_DEATH(TChooseColorDialog(nullptr, data).Execute(), "no one to answer");
}

}  // namespace

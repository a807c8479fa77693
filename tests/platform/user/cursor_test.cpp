// Cursors and icons of the resources: shared handles with their images and
// hot spots, drawn into DCs, and shown on a widget as image cursors.
#include <gtest/gtest.h>

#include "platform/user/app.h"
#include "platform/user/cursor.h"
#include "platform/user/resource.h"
#include "platform/user/window_fixture.h"

extern const plat::res::Table testResources;

namespace {

class Cursors : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    plat::RegisterResources(testResources);
  }
};

TEST_F(Cursors, ResourceCursorsAndIconsCarryTheirImages) {
  HCURSOR cross = LoadCursor(nullptr, "cross_cur");  // names compare without case
  ASSERT_NE(cross, nullptr);
  EXPECT_EQ(LoadCursor(nullptr, "CROSS_CUR"), cross);
  const plat::res::Image* image = plat::CursorImage(cross);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->width, 4);
  EXPECT_EQ(image->height, 3);
  EXPECT_EQ(image->hotX, 2);
  EXPECT_EQ(image->hotY, 1);
  EXPECT_EQ(plat::StockCursorId(cross), 0);
  // Stock cursors and icons have no image; unknown names give null.
  HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
  EXPECT_EQ(plat::StockCursorId(arrow), IDC_ARROW_ID);
  EXPECT_EQ(plat::CursorImage(arrow), nullptr);
  EXPECT_EQ(LoadCursor(nullptr, "NoSuch_Cur"), nullptr);
  EXPECT_NE(LoadIcon(nullptr, IDI_APPLICATION), nullptr);
  HICON icon = LoadIcon(nullptr, reinterpret_cast<LPCSTR>(UINT_PTR(10850)));
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(plat::CursorImage(icon)->width, 2);
  EXPECT_EQ(LoadIcon(nullptr, reinterpret_cast<LPCSTR>(UINT_PTR(10851))), nullptr);
  EXPECT_TRUE(DestroyIcon(icon));
  EXPECT_EQ(LoadIcon(nullptr, reinterpret_cast<LPCSTR>(UINT_PTR(10850))), icon);  // shared
  // A module without the resource still finds a registered stand-in.
  HINSTANCE other = reinterpret_cast<HINSTANCE>(UINT_PTR(0x5000));
  HCURSOR standIn = plat::RegisterModuleCursor(other, "Move_Cur");
  EXPECT_EQ(LoadCursor(other, "move_cur"), standIn);
}

TEST_F(Cursors, DrawIconPaintsReplacesAndInverts) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateBitmap(8, 8, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all{0, 0, 8, 8};
  HBRUSH grey = CreateSolidBrush(RGB(0x20, 0x40, 0x60));
  FillRect(dc, &all, grey);
  ASSERT_TRUE(DrawIcon(dc, 1, 1, LoadCursor(nullptr, "Cross_Cur")));
  // Rows " o# ", "o##~", " o# " from (1, 1).
  EXPECT_EQ(GetPixel(dc, 1, 1), RGB(0x20, 0x40, 0x60));  // transparent
  EXPECT_EQ(GetPixel(dc, 2, 1), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, 3, 1), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 4, 2), RGB(0xDF, 0xBF, 0x9F));  // inverted
  SelectObject(dc, old);
  DeleteObject(grey);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

TEST_F(Cursors, SetCursorShowsTheImageOnTheWidget) {
  plat::test::EnsureGui();
  HWND w = Make();
  SetCapture(w);
  HCURSOR cross = LoadCursor(nullptr, "Cross_Cur");
  HCURSOR before = SetCursor(cross);
  EXPECT_EQ(GetCursor(), cross);
  plat::test::WidgetCursor shown;
  ASSERT_TRUE(plat::test::WidgetCursorOf(w, &shown));
  EXPECT_TRUE(shown.image);
  EXPECT_EQ(shown.hotX, 2);
  EXPECT_EQ(shown.hotY, 1);
  EXPECT_EQ(shown.width, 4);
  EXPECT_EQ(shown.height, 3);
  EXPECT_EQ(SetCursor(LoadCursor(nullptr, IDC_ARROW)), cross);
  ASSERT_TRUE(plat::test::WidgetCursorOf(w, &shown));
  EXPECT_FALSE(shown.image);
  (void)before;
}

}  // namespace

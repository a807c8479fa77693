// The windows that show image-synthesis results: the colour picture of a
// colour image and the 3D surface plot of a matrix.
#include <algorithm>
#include <cmath>
#include <memory>

#include "graphics/surface_plot.h"
#include "platform/user/app.h"
#include "platform/user/geometry.h"
#include "platform/user/menu.h"
#include "platform/user/resource.h"
#include "resources/resources.h"
#include "synthesis/picture_tune.h"
#include "synthesis/scale_dialog.h"
#include "support/golden.h"
#include "synthesis/color_picture.h"
#include "synthesis/plot3d.h"
#include "synthesis_fixture.h"

namespace {

// Opens picture and plot windows over small computed planes and checks their pixels, captions,
// menus and members. Fill writes a plane and computes the image's colours, which has to happen
// before Open makes a window that shows them. Commands, mouse and timer handlers are called
// directly, so a test decides when a tick comes. The newest picture is also reachable through the
// image, through TheTestImage and through the tune palette, and the tests follow those pointers as
// windows and images go away in different orders. Larger drawings are compared with stored golden
// images.
constexpr unsigned kPopup = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;

// A bell-shaped spot of height 1 at pixel (n / 2, n / 2) that falls to 1/e, about 0.37, at the
// distance width. For n = 64 and width 6 that is pixel (38, 32).
double Spot(int x, int y, int n, double width) {
  const double u = (x - n / 2) / width, v = (y - n / 2) / width;
  return std::exp(-(u * u + v * v));
}

class PictureWindows : public SynthesisTest {
 protected:
  void SetUp() override {
    SynthesisTest::SetUp();
    plat::test::EnsureGui();
    image = std::make_unique<TColorImage>(0.55f, 0.55f, 0.001f, 0.001f);
  }
  // The windows go first, while the image they draw from still exists; the test of an image that
  // goes earlier does this on purpose.
  void TearDown() override {
    pictures.clear();
    image.reset();
    SynthesisTest::TearDown();
  }
  // A grey picture of a plane n x n of values f(x, y).
  template <class F>
  void Fill(int n, F f) {
    // Drops the planes of an earlier call, so that the colours come from the new plane alone.
    image->Clear();
    image->AddPlane(Plane("p.img", n, n, 0.55f, 1, f));
    ASSERT_EQ(image->ComputeColors(GrayScale + LineSpectrum), 1);
  }
  // The fixture owns the window. The pointer returned is good until the picture is taken out of
  // the list, which some tests do in order to close it.
  TColorPicture* Open(int x = 40, int y = 40) {
    TColorPicture* p = image->OpenPicture(nullptr, x, y, 256, 256, kPopup, RGB(0, 0, 0));
    EXPECT_NE(p, nullptr);
    pictures.emplace_back(p);
    return p;
  }
  static golden::Image Shown(const TColorPicture& p) { return golden::FromDC(*p.GetDCs().image); }
  static COLORREF Colour(const golden::Image& shown, int x, int y) {
    // Golden images hold red in the upper of the three bytes and a COLORREF holds it in the
    // lowest, so the bytes are taken apart and put together anew.
    const std::uint32_t c = shown.At(x, y);
    return RGB((c >> 16) & 255, (c >> 8) & 255, c & 255);
  }
  COLORREF Expected(int c, int r) const {
    const COLORVECTOR& v = image->Colors.data[c + r * image->Colors.rows];
    // The colours are fractions and the screen gets whole numbers: int() cuts them off, it does
    // not round.
    return RGB(int(v.R), int(v.G), int(v.B));
  }
  static std::string Caption(HWND window) {
    char text[128] = {};
    GetWindowText(window, text, sizeof text);
    return text;
  }

  // The texts of the picture's menu after a right click at (x, y), as
  // "Sub/Item" with "*" for checked and "~" for greyed items.
  static std::vector<std::string> MenuAt(TColorPicture& p, int x, int y) {
    std::vector<std::string> texts;
    // The chooser receives the menu in place of a user and answers 0, for no item. It refers to
    // the local list, so it is taken out again before the function returns.
    plat::test::SetMenuChooser([&](HMENU menu) {
      List(menu, "", texts);
      return 0u;
    });
    // The right click also moves the centre of a later zoom to this point, so the choice of x and
    // y can matter to the commands that follow.
    TPoint point(x, y);
    p.EvRButtonDown(0, point);
    plat::test::SetMenuChooser(nullptr);
    return texts;
  }
  // Walks the submenus by calling itself with a longer prefix. A submenu is not listed as an entry
  // of its own, and items without text, such as separators, are left out.
  static void List(HMENU menu, const std::string& prefix, std::vector<std::string>& texts) {
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
      char text[64] = {};
      GetMenuString(menu, UINT(i), text, sizeof text, MF_BYPOSITION);
      if (!*text) continue;
      if (HMENU sub = GetSubMenu(menu, i)) {
        List(sub, prefix + text + "/", texts);
        continue;
      }
      const UINT state = GetMenuState(menu, UINT(i), MF_BYPOSITION);
      texts.push_back(prefix + text + (state & MF_CHECKED ? "*" : "") + (state & MF_GRAYED ? "~" : ""));
    }
  }
  // Compares whole texts with their marks, so asking for a plain item also says that it is neither
  // checked nor greyed.
  static bool Has(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }

  std::unique_ptr<TColorImage> image;
  std::vector<std::unique_ptr<TColorPicture>> pictures;
};

TEST_F(PictureWindows, PictureShowsTheColoursPixelForPixelAndZoomed) {
  TheTestImage->PictureFlagB = 0;  // no axes over the colours
  // Neighbouring pixels differ in both directions, so a picture shifted by one pixel does not
  // pass.
  Fill(256, [](int x, int y) { return 0.1 + x + 3.0 * y; });
  TColorPicture& p = *Open();
  RECT client;
  GetClientRect(p.GetHandle(), &client);
  EXPECT_EQ(client.right, 256);
  EXPECT_EQ(client.bottom, 256);
  EXPECT_EQ(p.GetWindowRect().TopLeft(), TPoint(40, 40));
  golden::Image shown = Shown(p);
  ASSERT_EQ(shown.width, 256);
  for (auto [x, y] : {std::pair{0, 0}, {17, 3}, {128, 128}, {254, 254}, {254, 0}})
    EXPECT_EQ(Colour(shown, x, y), Expected(x, y)) << x << "," << y;
  // The last image row and column are no interpolation base.
  EXPECT_EQ(Colour(shown, 255, 10), RGB(0, 0, 0));
  EXPECT_EQ(Colour(shown, 10, 255), RGB(0, 0, 0));
  EXPECT_EQ(p.Title, "");

  // Zoom 2 shows the quarter around the centre, halfway pixels blended.
  p.Zoom = 2;
  p.Build(true);
  // At zoom 2 the window covers 128 of the 256 pixels. Around the centre, 128, these are 64 to
  // 191, both included.
  EXPECT_EQ(p.ViewLeft, 64);
  EXPECT_EQ(p.ViewBottom, 191);
  shown = Shown(p);
  EXPECT_EQ(Colour(shown, 0, 0), Expected(64, 64));
  // Two window pixels make one image pixel: 64 + 20 / 2 is 74 and 64 + 40 / 2 is 84.
  EXPECT_EQ(Colour(shown, 20, 40), Expected(74, 84));
  const int a = GetRValue(Expected(64, 64)), b = GetRValue(Expected(65, 64));
  // Window pixel 1 lies at 64.5, so it gets the mean of the two red values, cut to a whole number.
  EXPECT_EQ(GetRValue(Colour(shown, 1, 0)), int(a + (b - a) * 0.5));
}

TEST_F(PictureWindows, NewestPictureOffersTheCommandsAndOutlivesNothing) {
  Fill(64, [](int x, int y) { return Spot(x, y, 64, 6); });
  TColorPicture* first = Open();
  TColorPicture* second = Open(60, 60);
  EXPECT_FALSE(first->IsPopupMenuEnabled());
  EXPECT_TRUE(second->IsPopupMenuEnabled());
  EXPECT_EQ(image->Picture, second);
  EXPECT_EQ(TheTestImage->LastPicture, second);
  second->UpdateCaption("Real PSF (Y=0)");
  // rfind from position 0 asks whether the caption begins with the text; the scale that follows is
  // left open.
  EXPECT_EQ(Caption(second->GetHandle()).rfind("Real PSF (Y=0) (1:", 0), 0u) << Caption(second->GetHandle());

  pictures.pop_back();  // the newest closed
  // The older picture does not move up when the newest one closes; both pointers are simply
  // cleared.
  EXPECT_EQ(image->Picture, nullptr);
  EXPECT_EQ(TheTestImage->LastPicture, nullptr);
  // The image goes while a picture still shows it: the picture keeps its
  // last picture and draws nothing more.
  const golden::Image before = Shown(*first);
  image.reset();
  // The image must clear the pointer in its window when it goes, or the next Build would draw from
  // freed memory.
  EXPECT_EQ(first->Image, nullptr);
  first->Build(true);
  EXPECT_EQ(Shown(*first).pixels, before.pixels);
}

TEST_F(PictureWindows, PictureOfASpotWithItsAxes) {
  Fill(64, [](int x, int y) { return Spot(x, y, 64, 5); });
  TColorPicture& p = *Open();
  p.UpdateCaption("Real PSF (Y=0)");
  // The text of the picture alone (the caption goes to the frame), drawn anew.
  golden::TextBoxes text(*p.GetDCs().image);
  p.Build(true);
  EXPECT_GOLDEN(Shown(p), "color-picture-spot", text);
}

TEST_F(PictureWindows, MenuOffersTheImagesScalesAndFollowsTheLogScale) {
  Fill(64, [](int x, int y) { return Spot(x, y, 64, 6); });
  image->SetSpectralRange(0.5f, 0.6f, 0.001f, 0.001f);
  TColorPicture& p = *Open();
  std::vector<std::string> menu = MenuAt(p, 10, 10);
  EXPECT_TRUE(Has(menu, "Colors scale/Gray scale*"));
  EXPECT_TRUE(Has(menu, "Colors scale/Pseudo colors"));
  EXPECT_TRUE(Has(menu, "Colors scale/Natural colors"));
  EXPECT_FALSE(Has(menu, "Colors scale/TV colors"));
  // Two checks in one submenu, one for the kind of colours and one for the spectrum: the two
  // settings are independent.
  EXPECT_TRUE(Has(menu, "Colors scale/Line spectrum*"));
  EXPECT_TRUE(Has(menu, "Z-Scale/Increase brightness (*2)"));
  EXPECT_TRUE(Has(menu, "Z-Scale/Increase contrast~"));  // black level 0
  EXPECT_TRUE(Has(menu, "Options/Draw color scale~"));   // grey has no colour bar
  EXPECT_TRUE(Has(menu, "Options/Window size/  *2  "));
  // Command 300 turns the logarithmic scale on. Brightness steps are then by 10 instead of 2, in
  // the menu texts as well as in what command 303 does to Range.
  p.CmZScale(300);
  menu = MenuAt(p, 10, 10);
  EXPECT_TRUE(Has(menu, "Z-Scale/Logarithmic*"));
  EXPECT_TRUE(Has(menu, "Z-Scale/Increase brightness (*10)"));
  EXPECT_TRUE(Has(menu, "Z-Scale/Reduce brightness (:10)"));
  const float range = image->Range;
  p.CmZScale(303);
  EXPECT_FLOAT_EQ(image->Range, range / 10);

  // Without its image the picture opens no menu.
  image.reset();
  EXPECT_TRUE(MenuAt(p, 10, 10).empty());
}

TEST_F(PictureWindows, TvColoursAreOfferedOnlyInTvMode) {
  image->Clear();
  // Each wavelength also goes into the file name, so that the three planes do not overwrite one
  // another.
  for (float lambda : {0.4358f, 0.5461f, 0.7f})
    image->AddPlane(Plane("tv" + std::to_string(int(lambda * 1e4)) + ".img", 32, 32, lambda, 1,
                          [](int x, int y) { return Spot(x, y, 32, 4); }));
  ASSERT_EQ(image->ComputeColors(TVColor + LineSpectrum), 1);
  TColorPicture& p = *Open();
  const std::vector<std::string> menu = MenuAt(p, 10, 10);
  EXPECT_TRUE(Has(menu, "Colors scale/TV colors*"));
  EXPECT_FALSE(Has(menu, "Colors scale/Natural colors"));
  EXPECT_FALSE(Has(menu, "Colors scale/Pseudo colors"));
  EXPECT_TRUE(Has(menu, "Z-Scale/Logarithmic~"));
  // This mode has the linear scale alone: it is checked, and the logarithmic one is greyed.
  EXPECT_TRUE(Has(menu, "Z-Scale/Linear*"));
}

TEST_F(PictureWindows, ReducingTheContrastStopsAtTwoHundred) {
  Fill(32, [](int x, int y) { return Spot(x, y, 32, 4); });
  TColorPicture& p = *Open();
  for (int k = 1; k <= 6; ++k) {
    p.CmZScale(307);
    // A step adds 40, so the level runs 40, 80, 120, 160, 200, and the sixth step changes nothing.
    EXPECT_EQ(image->BlackLevel, std::min(40 * k, 200)) << k;
  }
  EXPECT_EQ(p.Contrast, 200);
  p.CmZScale(306);
  // The way back goes in the same steps of 40, and command 305 returns to 0 at once.
  EXPECT_EQ(image->BlackLevel, 160);
  p.CmZScale(305);
  EXPECT_EQ(image->BlackLevel, 0);
}

TEST_F(PictureWindows, RightClickCentresTheZoomOnThePoint) {
  TheTestImage->PictureFlagB = 0;
  Fill(256, [](int x, int y) { return 0.1 + x + 3.0 * y; });
  TColorPicture& p = *Open();
  // The click alone sets the centre, although no item of the menu is chosen.
  MenuAt(p, 64, 192);
  p.CmXYZoom(401);
  // The view of 128 pixels around (64, 192) begins at 64 - 64 = 0 and 192 - 64 = 128, so it just
  // touches the left and lower edges.
  EXPECT_EQ(p.ViewLeft, 0);
  EXPECT_EQ(p.ViewTop, 128);
  EXPECT_EQ(p.ViewRight, 127);
  EXPECT_EQ(p.ViewBottom, 255);
  EXPECT_EQ(Colour(Shown(p), 0, 0), Expected(0, 128));
  EXPECT_GOLDEN(Shown(p), "color-picture-zoom2");
  p.CmXYZoom(400);
  EXPECT_EQ(p.ViewLeft, 0);
  EXPECT_EQ(p.ViewBottom, 255);
}

TEST_F(PictureWindows, FlipsMirrorTheColoursAndTwiceRestore) {
  TheTestImage->PictureFlagB = 0;
  // The square makes the rows uneven, so a wrong mirroring cannot be taken for the right one.
  Fill(64, [](int x, int y) { return 0.1 + x + 5.0 * y * y; });
  TColorPicture& p = *Open();
  // A copy of its own, because the flips rearrange the image's colours themselves and not just the
  // drawing.
  const Mem<COLORVECTOR> original = image->Colors;
  auto same = [&](int x, int y, int ox, int oy) {
    // Red stands for the whole colour here, since the picture is grey.
    return image->Colors.data[x + y * 64].R == original.data[ox + oy * 64].R;
  };
  p.CmFlipHorizontal();
  EXPECT_TRUE(same(0, 3, 63, 3));
  p.CmFlipVertical();
  EXPECT_TRUE(same(0, 0, 63, 63));
  EXPECT_GOLDEN(Shown(p), "color-picture-flipped");
  // A new colour scale keeps the mirroring.
  p.CmColorScale(201);
  EXPECT_TRUE(same(0, 0, 63, 63));
  p.CmFlipHorizontal();
  p.CmFlipVertical();
  for (int k = 0; k < 64 * 64; ++k) ASSERT_EQ(image->Colors.data[k].R, original.data[k].R) << k;
}

TEST_F(PictureWindows, NaturalColoursWithAxesAndColourBar) {
  image->Clear();
  for (int k = 0; k < 3; ++k)
    image->AddPlane(Plane("n" + std::to_string(k) + ".img", 256, 256, 0.45f + 0.1f * k, 1, [k](int x, int y) {
      // The shift puts the three spots at x = 88, 128 and 168, from the shortest wavelength to the
      // longest, so their colours overlap side by side.
      return Spot(x - 40 * (k - 1), y, 256, 40);
    }));
  image->SetSpectralRange(0.45f, 0.65f, 0.001f, 0.001f);
  ASSERT_EQ(image->ComputeColors(NaturalColor + LineSpectrum), 1);
  // Both flags are set before Open, and the new picture has DrawScale 1.
  TheTestImage->PictureFlagA = 1;
  TheTestImage->PictureFlagB = 1;
  TColorPicture& p = *Open();
  EXPECT_EQ(p.DrawScale, 1);
  golden::TextBoxes text(*p.GetDCs().image);
  p.Build(false);
  EXPECT_GOLDEN(Shown(p), "color-picture-natural", text);
}

TEST_F(PictureWindows, IntensityWeighsPlanesOfOneWavelength) {
  // Weights 1 and 3 give (2 + 18) / 4 = 5. When both weights are 0 the plain mean of 2 and 6 is
  // expected, not a division by 0.
  struct Case {
    float w1, w2, expected;
  } cases[] = {{1, 3, (2 + 3 * 6) / 4.0f}, {0, 0, 4}};
  for (const Case& c : cases) {
    image->Clear();
    image->AddPlane(Plane("a.img", 32, 32, 0.55f, c.w1, [](int, int) { return 2; }));
    image->AddPlane(Plane("b.img", 32, 32, 0.55f, c.w2, [](int, int) { return 6; }));
    ASSERT_EQ(image->ComputeColors(GrayScale + LineSpectrum), 1);
    // An empty matrix makes IntensityAt work the intensities out from the planes.
    image->Intensity = Mem<float>();
    TColorPicture& p = *Open();
    EXPECT_FLOAT_EQ(p.IntensityAt(TPoint(100, 100)), c.expected) << c.w1 << "," << c.w2;
  }
}

TEST_F(PictureWindows, DraggingTracksUntilShiftOrRelease) {
  Fill(64, [](int x, int y) { return Spot(x, y, 64, 6); });
  TColorPicture& p = *Open();
  SetFocus(p.GetHandle());
  TPoint down(30, 30);
  p.EvLButtonDown(MK_LBUTTON, down);
  EXPECT_EQ(p.Tracking, 1);
  // The note appears at the timer tick, not at the button press.
  p.EvTimer(10);
  ASSERT_NE(p.NoteWindow, nullptr);
  EXPECT_EQ(p.NoteText.rfind("x=", 0), 0u) << p.NoteText;
  TPoint up(30, 30);
  p.EvLButtonUp(0, up);
  EXPECT_EQ(p.NoteWindow, nullptr);

  p.EvLButtonDown(MK_LBUTTON, down);
  TPoint moved(40, 40);
  // Shift with the button held ends the tracking and freezes the point, so MousePoint keeps the
  // place of the press and not (40, 40).
  p.EvMouseMove(MK_LBUTTON | MK_SHIFT, moved);
  EXPECT_EQ(p.Tracking, 0);
  EXPECT_EQ(p.MousePoint, TPoint(30, 30));
  p.EvLButtonUp(0, up);
}

TEST_F(PictureWindows, NoteReadsThePixelSeenAfterAZoom) {
  TheTestImage->PictureFlagB = 0;
  // A row counts 1000 and a column 1, so a wrong value tells which pixel was read instead.
  Fill(256, [](int x, int y) { return 1.0 + x + 1000.0 * y; });
  TColorPicture& p = *Open();
  p.Zoom = 2;
  p.Build(true);  // the view (64, 64) .. (191, 191)
  const Mem<float>& e = image->Intensity;
  // The window point is halved by the zoom and added to the corner of the view: column 64 + 25,
  // row 64 + 10.
  EXPECT_FLOAT_EQ(p.IntensityAt(TPoint(50, 20)), e.data[(64 + 25) + (64 + 10) * 256]);
  p.Zoom = 0.5f;
  p.Build(true);  // zoomed out: black beyond the image, and E = 0 there
  EXPECT_EQ(p.IntensityAt(TPoint(10, 10)), 0);
}

TEST_F(PictureWindows, EnergySectionsFollowAndRgbSectionsAreTakenOnce) {
  Fill(64, [](int x, int y) { return Spot(x, y, 64, 6); });
  TColorPicture& p = *Open();
  SetFocus(p.GetHandle());
  TPoint down(30, 30);
  p.EvLButtonDown(MK_LBUTTON, down);
  p.CmEnergySections();
  ASSERT_NE(p.SectionX, nullptr);
  ASSERT_NE(p.SectionY, nullptr);
  const std::string first = Caption(p.SectionY->GetHandle());
  // Only y changes, so the section whose caption names the row is the one that must follow.
  TPoint moved(30, 100);
  p.EvMouseMove(MK_LBUTTON, moved);
  p.EvTimer(10);
  EXPECT_NE(Caption(p.SectionY->GetHandle()), first);  // the row followed the mouse
  TPoint up = moved;
  p.EvLButtonUp(0, up);

  const std::size_t children = p.GetChildren().size();
  p.CmRGBSections();
  p.CmRGBSections();
  // Each call leaves two more windows, since RGB sections are snapshots and do not replace earlier
  // ones.
  EXPECT_EQ(p.GetChildren().size(), children + 4);

  // A section closed by its system menu is forgotten; the next drag is safe.
  SendMessage(p.SectionY->GetHandle(), WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_EQ(p.SectionY, nullptr);
  // The drag runs through press, move, tick and release once more, as any of them might still
  // reach for the closed section.
  p.EvLButtonDown(MK_LBUTTON, down);
  p.EvMouseMove(MK_LBUTTON, moved);
  p.EvTimer(10);
  p.EvLButtonUp(0, up);
}

TEST_F(PictureWindows, ColourWindowComesAndGoes) {
  Fill(64, [](int x, int y) { return Spot(x, y, 64, 6); });
  TColorPicture& p = *Open();
  // The trail needs a colour window to be drawn in and is greyed until there is one.
  EXPECT_TRUE(Has(MenuAt(p, 5, 5), "Color of point/Trail mouse point~"));
  p.CmColorOfPoint(700);
  ASSERT_NE(p.ColorWindow, nullptr);
  EXPECT_EQ(Caption(p.ColorWindow->GetHandle()), "Color");
  EXPECT_TRUE(Has(MenuAt(p, 5, 5), "Color of point/Delete window"));
  p.CmColorOfPoint(702);
  EXPECT_EQ(p.Trail, 1);
  TPoint down(32, 32);
  p.EvLButtonDown(MK_LBUTTON, down);
  p.EvLButtonUp(0, down);
  // Calls the handler directly, as the window reports its own closing. The pointer must be
  // cleared, or command 700 could not open a new window.
  p.EvColorWindowClosed(0, 0);  // the window's own close
  EXPECT_EQ(p.ColorWindow, nullptr);
  p.CmColorOfPoint(700);
  ASSERT_NE(p.ColorWindow, nullptr);
  // Closes the picture while its colour window is still open, the one order not tried so far.
  pictures.clear();  // the picture goes with its colour window
}

TEST_F(PictureWindows, ScaleDialogSetsTheZoomByTheRatio) {
  // The dialog's template comes from the program's resources, so they must be registered before
  // Create.
  plat::RegisterResources(resources::ProgramResources());
  Fill(64, [](int x, int y) { return Spot(x, y, 64, 6); });
  TColorPicture& p = *Open();
  TScaleImageDlg dialog(&p, &p.Zoom);
  ASSERT_TRUE(dialog.Create());
  // The denominator at zoom 1 is the reference; the zoom is the ratio of it to the number typed.
  const float shown = dialog.ScaleDenominator;
  ASSERT_GT(shown, 0);
  auto apply = [&](float n) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", n);
    ::SetWindowText(dialog.GetDlgItem(101), text);
    dialog.CmApply();
  };
  apply(shown);
  EXPECT_NEAR(p.Zoom, 1, 1e-5);
  // Half the denominator means twice the size, so the zoom becomes 2.
  apply(shown / 2);
  EXPECT_NEAR(p.Zoom, 2, 1e-4);
  // A scale of 1:0 has no meaning, so the zoom in force is kept.
  apply(0);
  EXPECT_NEAR(p.Zoom, 2, 1e-4);
  dialog.Destroy();
}

TEST_F(PictureWindows, TunePaletteFollowsTheNewestPicture) {
  plat::RegisterResources(resources::ProgramResources());
  Fill(64, [](int x, int y) { return Spot(x, y, 64, 6); });
  TColorPicture* first = Open();
  ASSERT_NE(PictureTune, nullptr);
  EXPECT_EQ(PictureTune->Picture, first);
  // The palette's buttons carry the ids of the picture's commands: 201 for the grey scale, 300 for
  // the logarithmic one.
  EXPECT_EQ(PictureTune->GetButtonState(201), 1);  // grey scale shown
  EXPECT_EQ(PictureTune->GetButtonState(300), 0);
  TPoint origin(0, 0);
  ClientToScreen(first->GetHandle(), &origin);
  // The palette sits at the corner of the picture's client area, so the point (0, 0) is turned
  // into screen coordinates first.
  EXPECT_EQ(PictureTune->GetWindowRect().TopLeft(), origin);
  // The log button toggles the scale.
  first->CmZScale(300);
  EXPECT_EQ(image->LogScale, 1);
  EXPECT_EQ(PictureTune->GetButtonState(300), 1);
  first->CmZScale(300);
  EXPECT_EQ(image->LogScale, 0);

  TColorPicture* second = Open(60, 60);
  ASSERT_NE(PictureTune, nullptr);
  // There is one palette, which passes on to the newest picture.
  EXPECT_EQ(PictureTune->Picture, second);
  pictures.clear();
  EXPECT_EQ(PictureTune, nullptr);  // it goes with its picture
}

TEST_F(PictureWindows, SurfacePlotOfAMatrix) {
  const int n = 64;
  std::vector<float> data(std::size_t(n) * n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) data[std::size_t(x + y * n)] = float(Spot(x, y, n, 6));
  TheTestImage->PlotScale = 2;
  std::unique_ptr<TGraphics3D> plot(
      Show3DPlotWindow(nullptr, "Real PSF (Y=0)", 50, 60, 270, 270, data.data(), n, 0.002, 1.0, 0.032, 1, 128));
  ASSERT_NE(plot, nullptr);
  data.assign(data.size(), 0.0f);  // the plot keeps its own copy
  EXPECT_EQ(Caption(plot->GetHandle()), "Real PSF (Y=0)");
  EXPECT_EQ(plot->GetWindowRect().TopLeft(), TPoint(50, 60));
  EXPECT_EQ(plot->View(), 1);
  EXPECT_EQ(plot->SurfaceGridNu, 128);
  EXPECT_EQ(plot->SurfaceGridNv, 128);
  double xmin, xmax, ymin, ymax;
  plot->VisibleRange(&xmin, &xmax, &ymin, &ymax);
  // 32 * 0.002 is 0.064, and the plot scale of 2 halves it for x to 0.032; y keeps the full 0.064.
  EXPECT_DOUBLE_EQ(xmin, -0.032);  // half = 32 pixels of 0.002, x over the plot scale
  EXPECT_DOUBLE_EQ(xmax, 0.032);
  EXPECT_DOUBLE_EQ(ymin, -0.064);
  EXPECT_DOUBLE_EQ(ymax, 0.064);
  EXPECT_NEAR(plot->ZMax(), 1.0, 1e-6);
  EXPECT_GOLDEN(golden::FromDib(*plot->Image()), "surface-plot-spot");

  // The data is all zero by now, so this also asks for a plot of a flat matrix.
  std::unique_ptr<TGraphics3D> isolines(
      Show3DPlotWindow(nullptr, "Map", 50, 60, 270, 270, data.data(), n, 0.002, 1.0, -1.0, 3, 128));
  ASSERT_NE(isolines, nullptr);
  EXPECT_EQ(isolines->View(), 3);
}

TEST_F(PictureWindows, EnergySectionsIntegrateWithoutAZeroDivision) {
  struct Case {
    float w1, w2, expected;
  } cases[] = {{1, 3, (2 + 3 * 6) / 4.0f}, {0, 0, 4}};
  for (const Case& c : cases) {
    image->Clear();
    image->AddPlane(Plane("a.img", 16, 16, 0.55f, c.w1, [](int, int) { return 2; }));
    image->AddPlane(Plane("b.img", 16, 16, 0.55f, c.w2, [](int, int) { return 6; }));
    image->Intensity = Mem<float>();  // not yet computed
    TColorPicture& p = *Open();
    p.CmEnergySections();
    ASSERT_EQ(image->Intensity.rows, 16);
    // The planes are constant, so one element, here column 8 of row 2, speaks for the whole
    // matrix.
    EXPECT_FLOAT_EQ(image->Intensity.data[40], c.expected) << c.w1 << "," << c.w2;
    pictures.clear();
  }
}

TEST_F(PictureWindows, ChromaticityChartKeepsATrail) {
  // Natural colours over three lines: blue on the left, red on the right.
  image = std::make_unique<TColorImage>(0.45f, 0.65f, 0.001f, 0.001f);
  // Blue falls from 1 at the left edge to 0 in the middle, where green has its peak and from where
  // red rises, so a drag to the right passes through the colours in order.
  image->AddPlane(Plane("b.img", 64, 64, 0.45f, 1, [](int x, int) { return std::max(0.0, 1 - x / 32.0); }));
  image->AddPlane(Plane("g.img", 64, 64, 0.55f, 1, [](int x, int) { return std::max(0.0, 1 - std::abs(x - 32) / 32.0); }));
  image->AddPlane(Plane("r.img", 64, 64, 0.65f, 1, [](int x, int) { return std::max(0.0, x / 32.0 - 1); }));
  ASSERT_EQ(image->ComputeColors(NaturalColor + LineSpectrum), 1);
  TColorPicture& p = *Open();
  golden::TextBoxes text;
  p.CmColorOfPoint(700);
  p.CmColorOfPoint(702);
  ASSERT_NE(p.ColorWindow, nullptr);
  TPoint down(8, 128);
  p.EvLButtonDown(MK_LBUTTON, down);
  // The window is four times as wide as the image, so a step of 16 moves the point by about four
  // image pixels. The trail gets 15 points between press and release.
  for (int x = 16; x < 256; x += 16) {
    TPoint moved(x, 128);
    p.EvMouseMove(MK_LBUTTON, moved);
  }
  TPoint up(248, 128);
  p.EvLButtonUp(0, up);
  EXPECT_GOLDEN(golden::FromDC(*p.ColorWindow->GetDCs().image), "chromaticity-trail", text);
}

}  // namespace

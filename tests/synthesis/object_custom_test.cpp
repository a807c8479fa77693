// The "Custom bitmap" page and its views: the files chosen and named as the
// user chose them, the background and object views, and the capture of
// what they show.
#include <cstdint>
#include <fstream>
#include <functional>

#include "graphics/dib.h"
#include "object_fixture.h"
#include "platform/commdlg/filedialog.h"
#include "support/golden.h"
#include "synthesis/ui/custom_object.h"
#include "synthesis/ui/custom_views.h"

namespace {

using namespace objtest;

enum { IDC_OBJECT = 10330, IDC_OBJECT_NAME = 10420, IDC_BACKGROUND = 10331, IDC_BACKGROUND_NAME = 10332 };

struct Rgb {
  std::uint8_t r, g, b;
};
using Pixels = std::function<Rgb(int, int)>;

// A bottom-up ".bmp" of w x h pixels f(x, y), y from the top: 24 bits, or
// 8 bits with a grey colour table (the pixel's red value as its index).
void WriteBmp(const std::string& path, int w, int h, int bits, const Pixels& f) {
  // The pixels follow 14 bytes of file header and 40 of info header, hence 54. An 8-bit file adds
  // 256 entries of 4 bytes, which moves the offset to 1078.
  const int palette = bits == 8 ? 256 * 4 : 0, offset = 54 + palette;
  // Rows are padded to a multiple of four bytes: 5 pixels of 24 bits take 15 bytes, and (15 + 3) /
  // 4 * 4 makes that 16.
  const int row = (w * bits / 8 + 3) / 4 * 4, size = offset + row * h;
  std::string b(std::size_t(size), '\0');
  // Stores the low n bytes of v, lowest byte first, as the format wants whatever the byte order of
  // the host.
  auto put = [&](int at, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b[std::size_t(at + i)] = char((v >> (8 * i)) & 0xff);
  };
  // Fields that are not written here keep the zeros the string was filled with. The compression
  // field is one of them, and zero there means uncompressed pixels.
  b[0] = 'B', b[1] = 'M';
  put(2, std::uint32_t(size), 4);
  put(10, std::uint32_t(offset), 4);
  put(14, 40, 4);
  put(18, std::uint32_t(w), 4);
  put(22, std::uint32_t(h), 4);
  put(26, 1, 2);
  put(28, std::uint32_t(bits), 2);
  if (bits == 8) {
    put(46, 256, 4);
    // Multiplying by 0x010101 copies the index into blue, green and red, so entry 200 becomes
    // 0x00C8C8C8 and an index shows as the grey of the same value.
    for (int i = 0; i < 256; ++i) put(54 + 4 * i, std::uint32_t(i * 0x010101), 4);
  }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Rgb c = f(x, y);
      // The row order is flipped because the file is bottom-up. The last term is x for 8 bits and
      // 3 * x for 24 bits.
      const int at = offset + (h - 1 - y) * row + x * bits / 8;
      if (bits == 8) {
        b[std::size_t(at)] = char(c.r);
      } else {
        b[std::size_t(at)] = char(c.b), b[std::size_t(at + 1)] = char(c.g), b[std::size_t(at + 2)] = char(c.r);
      }
    }
  // The stream is a temporary that closes at the end of this statement, so the file is complete
  // before a test hands its name to the page.
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(b.data(), std::streamsize(b.size()));
}

Rgb White(int, int) { return {255, 255, 255}; }
Rgb Black(int, int) { return {0, 0, 0}; }
// A black cross through (3, 2) on white.
Rgb Cross(int x, int y) { return x == 3 || y == 2 ? Rgb{0, 0, 0} : Rgb{255, 255, 255}; }

// Works the page through its button commands while a scripted answer stands in for the file
// chooser. The usual order is to write a picture, call Choose with its path, then Press the button
// that opens the chooser.
class CustomPageTest : public ObjectPageTest {
 protected:
  void TearDown() override {
    // The answerer is set globally, so it is removed here to keep one test's file choice from
    // reaching the next test.
    plat::test::SetFileDialogAnswerer({});
    ObjectPageTest::TearDown();
  }
  // The custom page of a folder on the triplet, chosen in the type list.
  TCustomObject& Custom() {
    Open("cooke-triplet.os");
    Select(3);
    return *dynamic_cast<TCustomObject*>(TestObjectFolder->Objects[3]);
  }
  // The next file chooser answers with path, or is cancelled when it is empty.
  void Choose(const std::string& path) {
    // The path is captured by value because the answerer is called after Choose has returned. It
    // stays in force for later presses until another Choose replaces it.
    plat::test::SetFileDialogAnswerer([path](const plat::FileDialogRequest&, std::vector<std::string>& chosen) {
      if (path.empty()) return IDCANCEL;
      chosen = {path};
      return IDOK;
    });
  }
  void Press(TCustomObject& custom, int button) {
    // The high word of WPARAM is zero, which equals BN_CLICKED, so the page sees an ordinary
    // button click.
    SendMessage(custom.GetHandle(), WM_COMMAND, WPARAM(button), 0);
    Drain();
  }
  // A black background of size x size, then the cross chosen as the object.
  void ChooseCrossOnBlack(TCustomObject& custom, int size) {
    WriteBmp(scratch.File("black.bmp"), size, size, 24, Black);
    WriteBmp(scratch.File("cross.bmp"), 8, 8, 8, Cross);
    Choose(scratch.File("black.bmp"));
    Press(custom, IDC_BACKGROUND);
    Choose(scratch.File("cross.bmp"));
    Press(custom, IDC_OBJECT);
  }
  // The cross as the object over a white background: both views show.
  void ShowCrossOnWhite(TCustomObject& custom) {
    WriteBmp(scratch.File("white.bmp"), 16, 16, 24, White);
    WriteBmp(scratch.File("cross.bmp"), 8, 8, 24, Cross);
    // Naming the object file directly means one press of the background button is enough to bring
    // up both views, with no second chooser answer.
    custom.ObjectFile = scratch.File("cross.bmp");
    Choose(scratch.File("white.bmp"));
    Press(custom, IDC_BACKGROUND);
  }
  HWND CustomItem(TCustomObject& custom, int id) { return GetDlgItem(custom.GetHandle(), id); }
  bool FolderColorEnabled() { return IsWindowEnabled(GetDlgItem(TestObjectFolder->GetHandle(), 12085)) != 0; }
  Mem<float> Plane(TCustomObject& custom, int k) {
    Mem<float> m;
    EXPECT_EQ(custom.Planes.data[k].ReadMatrix(m), 1);
    return m;
  }
  // The matrix is stored with x running fastest, and rows is its width. In a plane 64 wide, (3, 5)
  // is element 3 + 5 * 64 = 323.
  static float At(const Mem<float>& m, int x, int y) { return m.data[std::size_t(x) + std::size_t(y) * std::size_t(m.rows)]; }
};

TEST_F(CustomPageTest, ABackgroundAloneGivesAnNxNFrameAndTheViewButtons) {
  TCustomObject& custom = Custom();
  EXPECT_FALSE(IsWindowEnabled(Item(12090)));  // nothing to show yet
  EXPECT_FALSE(FolderColorEnabled());
  // With neither file chosen there is nothing to show, and the page answers with a message box
  // whose text is compared exactly.
  custom.ShowColorMap();
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().text, "Not enougn information!");
  fs::create_directories(scratch.Path / "Pics");
  const std::string path = scratch.File("Pics/Cross.BMP");
  WriteBmp(path, 8, 8, 24, Cross);
  Choose(path);
  const std::size_t beeps = BeepsSinceStart();
  Press(custom, IDC_BACKGROUND);
  EXPECT_EQ(BeepsSinceStart(), beeps + 1);  // no object file
  // The name as chosen, its directory's spelling too.
  EXPECT_EQ(custom.BackgroundFile, path);
  EXPECT_EQ(Text(CustomItem(custom, IDC_BACKGROUND_NAME)), path);
  EXPECT_EQ(Text(CustomItem(custom, IDC_OBJECT_NAME)), "---");
  ASSERT_NE(custom.Background, nullptr);
  ASSERT_NE(custom.BackgroundView, nullptr);
  EXPECT_EQ(custom.ObjectView, nullptr);
  const int n = TheTestImage->ImageSize;
  const TRect frame = custom.BackgroundView->GetSelection();
  // The frame and the view are n x n although the picture is just 8 x 8, so a small background
  // does not shrink the captured area.
  EXPECT_EQ(frame, TRect(0, 0, n, n));
  EXPECT_EQ(custom.BackgroundView->GetClientSize(), TSize(n, n));
  EXPECT_TRUE(IsWindowEnabled(Item(12090)));
  EXPECT_TRUE(FolderColorEnabled());

  ASSERT_EQ(custom.Compute(), 1);  // the background alone, drawn about the centre
  const Mem<float> m = Plane(custom, 0);
  // Top left corner of the centred picture; an n of 64 would give 28. The first point tested lies
  // on the cross's vertical stroke and reads 0, the second is the white corner and reads 1.
  const int x0 = (n - 8) / 2, y0 = (n - 8) / 2;
  EXPECT_EQ(At(m, x0 + 3, y0 + 5), 0);
  EXPECT_FLOAT_EQ(At(m, x0, y0), 1);

  Select(1);  // another kind closes the views and forgets the pictures
  EXPECT_EQ(custom.BackgroundView, nullptr);
  EXPECT_EQ(custom.Background, nullptr);
  EXPECT_TRUE(custom.BackgroundFile.empty());
}

TEST_F(CustomPageTest, ALongPathIsShownWhole) {
  TCustomObject& custom = Custom();
  fs::path folder = scratch.Path;
  while (folder.string().size() < 600) folder /= std::string(60, 'd');
  // Each directory name has 60 characters, within the usual limit for one name, while the whole
  // path goes far beyond the 260 of MAX_PATH.
  fs::create_directories(folder);
  const std::string path = (folder / "background.bmp").string();
  ASSERT_GT(path.size(), 600u);
  WriteBmp(path, 8, 8, 24, White);
  Choose(path);
  Press(custom, IDC_BACKGROUND);
  // Comparing the lengths first makes a cut-off name show up as two numbers before the long texts
  // are compared.
  EXPECT_EQ(Text(CustomItem(custom, IDC_BACKGROUND_NAME)).size(), path.size());
  EXPECT_EQ(Text(CustomItem(custom, IDC_BACKGROUND_NAME)), path);
}

TEST_F(CustomPageTest, CancellingTheObjectChooserClearsTheObject) {
  TCustomObject& custom = Custom();
  const int n = TheTestImage->ImageSize;
  // The background is given the full n x n size, so that once the object is gone the whole plane
  // must read 0.
  ChooseCrossOnBlack(custom, n);
  ASSERT_NE(custom.ObjectView, nullptr);
  EXPECT_EQ(Text(CustomItem(custom, IDC_OBJECT_NAME)), scratch.File("cross.bmp"));

  Choose("");
  const std::size_t beeps = BeepsSinceStart();
  Press(custom, IDC_OBJECT);
  EXPECT_EQ(BeepsSinceStart(), beeps + 1);
  EXPECT_EQ(Text(CustomItem(custom, IDC_OBJECT_NAME)), "---");
  EXPECT_EQ(custom.ObjectView, nullptr);
  EXPECT_EQ(custom.ObjectPicture, nullptr);
  // The capture still ran, on the black background alone.
  ASSERT_EQ(custom.Planes.rows, 1);
  const Mem<float> m = Plane(custom, 0);
  // Samples every 97th value instead of all of them. In a plane 64 wide each step moves one row
  // down and 33 columns on, so the samples spread over the columns.
  for (std::size_t i = 0; i < std::size_t(m.rows) * std::size_t(m.cols); i += 97) ASSERT_EQ(m.data[i], 0) << i;
}

// The object view shows the cross over the background where the user drags
// it, and the capture takes it from there.
TEST_F(CustomPageTest, TheDraggedObjectIsCapturedWhereItIsShown) {
  TCustomObject& custom = Custom();
  ChooseCrossOnBlack(custom, 64);
  ASSERT_NE(custom.ObjectView, nullptr);
  const int n = TheTestImage->ImageSize;
  const POINT start = custom.ObjectView->PlaceInBackground();
  // An 8 x 8 object centred in n pixels starts at (n - 8) / 2, which is n / 2 - 4 for an even n.
  EXPECT_EQ(start.x, n / 2 - 4);
  EXPECT_EQ(start.y, n / 2 - 4);

  HWND view = custom.ObjectView->GetHandle();
  // The drag goes from (1, 1) to (11, 6) in the view's client coordinates, so the object must end
  // 10 pixels right and 5 down from its start.
  SendMessage(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
  SendMessage(view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(11, 6));
  SendMessage(view, WM_LBUTTONUP, 0, MAKELPARAM(11, 6));
  Drain();
  const POINT moved = custom.ObjectView->PlaceInBackground();
  EXPECT_EQ(moved.x, start.x + 10);
  EXPECT_EQ(moved.y, start.y + 5);

  // Pressing the buttons has already run a capture, so State goes back to 0 before Compute is
  // asked for the plane at the new place.
  custom.State = 0;
  ASSERT_EQ(custom.Compute(), 1);
  const Mem<float> m = Plane(custom, 0);
  // The cross's black strokes show white over the black background.
  EXPECT_FLOAT_EQ(At(m, moved.x + 3, moved.y + 7), 1);
  // This point is on the horizontal stroke, as the one above is on the vertical. The next lies off
  // both strokes and stays black.
  EXPECT_FLOAT_EQ(At(m, moved.x + 7, moved.y + 2), 1);
  EXPECT_EQ(At(m, moved.x + 1, moved.y + 1), 0);
  // The old place of the vertical stroke is 7 pixels left of the moved picture, so it must show
  // the bare background again.
  EXPECT_EQ(At(m, start.x + 3, start.y + 7), 0);
}

TEST_F(CustomPageTest, ViewsTakeTheLargerSizeAndCutTheObject) {
  TCustomObject& custom = Custom();
  const int n = TheTestImage->ImageSize;
  // White with a black left column.
  WriteBmp(scratch.File("wide.bmp"), n + 40, 16, 24, [](int x, int y) { return x == 0 ? Black(x, y) : White(x, y); });
  // Larger than either background view in this test, so the object view has to be cut to the size
  // of the background view both times.
  WriteBmp(scratch.File("huge.bmp"), n + 80, n + 80, 24, Cross);
  custom.ObjectFile = scratch.File("huge.bmp");
  Choose("");  // no background: an empty N x N view, the object over it
  Press(custom, IDC_BACKGROUND);
  ASSERT_NE(custom.BackgroundView, nullptr);
  EXPECT_EQ(custom.BackgroundView->GetClientSize(), TSize(n, n));
  ASSERT_NE(custom.ObjectView, nullptr);
  EXPECT_EQ(custom.ObjectView->GetClientSize(), TSize(n, n));

  Choose(scratch.File("wide.bmp"));
  Press(custom, IDC_BACKGROUND);
  ASSERT_NE(custom.BackgroundView, nullptr);
  // Each dimension is the larger of picture and n: the width comes from the picture, n + 40, and
  // the height from n, since the picture is 16 rows high.
  EXPECT_EQ(custom.BackgroundView->GetClientSize(), TSize(n + 40, n));
  // Drawn from the left edge, centred in height, as the capture composes it.
  const golden::Image shown = golden::FromDC(*custom.BackgroundView->GetDCs().image);
  // The picture fills rows y0 to y0 + 15. Its black column 0 marks the left edge and both end
  // rows, and the row above must not be black, which pins the position to the pixel.
  const int y0 = (n - 16) / 2;
  EXPECT_EQ(shown.At(0, y0), 0u);
  EXPECT_EQ(shown.At(0, y0 + 15), 0u);
  EXPECT_EQ(shown.At(1, y0), 0xFFFFFFu);
  EXPECT_NE(shown.At(0, y0 - 1), 0u);
  ASSERT_NE(custom.ObjectView, nullptr);
  EXPECT_EQ(custom.ObjectView->GetClientSize(), TSize(n + 40, n));
}

TEST_F(CustomPageTest, AFirstClickOnlyFocusesTheBackgroundView) {
  TCustomObject& custom = Custom();
  WriteBmp(scratch.File("white.bmp"), 16, 16, 24, White);
  Choose(scratch.File("white.bmp"));
  Press(custom, IDC_BACKGROUND);
  ASSERT_NE(custom.BackgroundView, nullptr);
  HWND view = custom.BackgroundView->GetHandle();
  // The focus is put on the page first, so that the click below reaches a view that does not have
  // it.
  SetFocus(Page().GetHandle());
  SendMessage(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
  EXPECT_EQ(GetFocus(), view);
  EXPECT_FALSE(custom.BackgroundView->IsDragging());
  // The button is released before the second press, which then arrives as a click of its own on a
  // view that already has the focus.
  SendMessage(view, WM_LBUTTONUP, 0, MAKELPARAM(20, 20));
  SendMessage(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
  EXPECT_TRUE(custom.BackgroundView->IsDragging());
  SendMessage(view, WM_LBUTTONUP, 0, MAKELPARAM(20, 20));
}

TEST_F(CustomPageTest, TheObjectViewsBorderTogglesBackAndTheCloseBoxOnlyHides) {
  TCustomObject& custom = Custom();
  ShowCrossOnWhite(custom);
  ASSERT_NE(custom.ObjectView, nullptr);
  TObjectGraph& object = *custom.ObjectView;
  // The geometry without a border is kept here, to prove later that switching the border on and
  // off brings back the same rectangles.
  const TRect client = object.GetClientRect(), outer = object.GetWindowRect();
  const POINT place = object.PlaceInBackground();
  std::vector<std::string> items;
  // The chooser notes the caption of the first menu item and answers with command 101 both times.
  // One command therefore toggles the border, and the caption tells which way it will go.
  plat::test::SetMenuChooser([&items](HMENU menu) {
    char text[64] = {};
    GetMenuString(menu, 0, text, int(sizeof text), MF_BYPOSITION);
    items.push_back(text);
    return UINT(101);
  });
  SendMessage(object.GetHandle(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(2, 2));
  Drain();
  EXPECT_EQ(object.HasBorder(), 1);
  EXPECT_NE(object.GetWindowRect(), outer);
  SendMessage(object.GetHandle(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(2, 2));
  Drain();
  // The chooser refers to the local items, so it is removed before that vector goes out of scope.
  plat::test::SetMenuChooser(nullptr);
  EXPECT_EQ(items, (std::vector<std::string>{"Enable border", "Disable border"}));
  EXPECT_EQ(object.HasBorder(), 0);
  EXPECT_EQ(object.GetWindowRect(), outer);
  EXPECT_EQ(object.GetClientRect(), client);
  EXPECT_EQ(object.PlaceInBackground().x, place.x);

  // WM_CLOSE would by default destroy the window. The checks below require the view to survive it,
  // hidden but with its handle still valid.
  SendMessage(custom.BackgroundView->GetHandle(), WM_CLOSE, 0, 0);
  Drain();
  ASSERT_NE(custom.BackgroundView, nullptr);
  EXPECT_TRUE(IsWindow(custom.BackgroundView->GetHandle()));
  EXPECT_FALSE(IsWindowVisible(custom.BackgroundView->GetHandle()));
}

TEST_F(CustomPageTest, TheObjectViewMovesWithTheBackgroundView) {
  TCustomObject& custom = Custom();
  ShowCrossOnWhite(custom);
  ASSERT_NE(custom.ObjectView, nullptr);
  const POINT place = custom.ObjectView->PlaceInBackground();
  const TRect before = custom.ObjectView->GetWindowRect();
  const TRect background = custom.BackgroundView->GetWindowRect();
  // The background view is shifted by (30, 20) with its size unchanged. The object view must
  // follow by the same amount on the screen, which leaves its place within the background as it
  // was.
  custom.BackgroundView->MoveWindow(int(background.left) + 30, int(background.top) + 20, background.Width(),
                                    background.Height(), true);
  Drain();
  const TRect after = custom.ObjectView->GetWindowRect();
  EXPECT_EQ(after.left, before.left + 30);
  EXPECT_EQ(after.top, before.top + 20);
  EXPECT_EQ(custom.ObjectView->PlaceInBackground().x, place.x);
  EXPECT_EQ(custom.ObjectView->PlaceInBackground().y, place.y);
}

}  // namespace

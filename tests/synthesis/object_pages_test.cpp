// The test objects' pages on the object page: their fields bound to the
// objects' values, and the corrections they show.
#include "object_fixture.h"
#include "synthesis/objects.h"

namespace {

using namespace objtest;

// Checks how the kinds' pages carry values between their fields and the test objects. Field and
// Object take the same kind index, one for the control on the page window, the other for the
// object behind it, and both need a folder from Open. Tests type a text, run a transfer or
// ApplyControls, then compare the object's members and the texts shown. A State set by hand plays
// a computed object, so that its fall to 0 shows that a changed value made the result stale.
class ObjectPagesTest : public ObjectPageTest {
 protected:
  HWND Field(int kind, int id) { return GetDlgItem(Page().PageWindow(kind)->GetHandle(), id); }
  template <class T>
  T& Object(int kind) {
    // The result of the cast is dereferenced unchecked, so T must be the real type of the object
    // at that index.
    return *dynamic_cast<T*>(TestObjectFolder->Objects[kind]);
  }
};

TEST_F(ObjectPagesTest, ARadialMiraOfNoStrokesBecomesOneAndShowsIt) {
  Open("cooke-triplet.os");
  TRadialMira& mira = Object<TRadialMira>(1);
  EXPECT_EQ(Text(Field(1, 12000)), "20");
  mira.State = 1;
  SetWindowText(Field(1, 12000), "0");
  mira.TransferFromControls();
  EXPECT_EQ(mira.StrokeCount, 1);
  EXPECT_EQ(Text(Field(1, 12000)), "1");
  EXPECT_EQ(mira.State, 0);
}

TEST_F(ObjectPagesTest, TheSquareMiraShowsItsCorrectionsAtTheNextTransfer) {
  Open("cooke-triplet.os");
  Select(2);
  TSquareMira& mira = Object<TSquareMira>(2);
  // The typed maximum of 3 lies below the minimum of 5 and is raised to 5; 0 groups in a row
  // become 1; the 5 is valid and stays.
  const struct { int id; const char* typed; int kept; const char* shown; } fields[] = {
      {12050, "0", 1, "1"}, {12060, "5", 5, "5"}, {12055, "3", 5, "5"}};
  for (const auto& f : fields) SetWindowText(Field(2, f.id), f.typed);
  mira.TransferFromControls();
  EXPECT_EQ(mira.GroupsInRow, 1);
  EXPECT_EQ(mira.StrokesMin, 5);
  EXPECT_EQ(mira.StrokesMax, 5);
  // Reading the fields corrects the members but leaves the typed texts standing; they change at
  // TransferToControls.
  for (const auto& f : fields) EXPECT_EQ(Text(Field(2, f.id)), f.typed) << f.id;
  mira.TransferToControls();
  for (const auto& f : fields) EXPECT_EQ(Text(Field(2, f.id)), f.shown) << f.id;
}

TEST_F(ObjectPagesTest, TheDiskShowsATenthOfTheImageWidthAndASizeOfZeroRestoresIt) {
  TTestObjectFolder& folder = Open("cooke-triplet.os", true);
  ASSERT_EQ(folder.Page.TypeIndex, 0);
  TDiffractionPoint& disk = Object<TDiffractionPoint>(0);
  TTestImage& shared = *TheTestImage;
  const double tenth = shared.ImageSize * shared.PixelSize * 0.1;
  EXPECT_DOUBLE_EQ(disk.PointDiameter, tenth);
  // The disk is kept in image units and shown in object units, hence the factor ObjectSize / Size.
  const double shown = tenth * shared.ObjectSize / shared.Size;
  EXPECT_NEAR(std::stod(Text(Item(10466))), shown, 1e-5 * shown);
  EXPECT_NEAR(std::stod(Text(Field(0, 10295))), shared.ObjectSize, 1e-5 * shared.ObjectSize);

  disk.State = 1;
  Page().ApplyControls();  // the page as shown: the disk stays computed
  EXPECT_EQ(disk.State, 1);
  EXPECT_DOUBLE_EQ(disk.PointDiameter, tenth);

  SetWindowText(Item(10466), std::to_string(2 * shown).c_str());
  Page().ApplyControls();
  EXPECT_NEAR(disk.PointDiameter, 2 * tenth, 1e-5 * tenth);
  SetWindowText(Item(10466), "0");
  Page().ApplyControls();
  EXPECT_DOUBLE_EQ(disk.PointDiameter, shared.ImageSize * shared.PixelSize * 0.1);
  EXPECT_NE(Text(Item(10466)), "0");

  // Size is the divisor of that conversion. With 0 the field has to show 0 rather than the result
  // of a division.
  shared.Size = 0;
  disk.TransferToControls();
  EXPECT_EQ(Text(Item(10466)), "0");
}

TEST_F(ObjectPagesTest, TheFirstSurfaceBindsRaysAndScaleAndTheScaleBecomesThePlotScale) {
  Open("synthesis:singlet-finite.os");
  Select(4);
  T1stSurface& surface = Object<T1stSurface>(4);
  EXPECT_EQ(Text(Field(4, 12000)), "10000");
  EXPECT_EQ(Text(Field(4, 12001)), "1");
  SetWindowText(Field(4, 12000), "500");
  SetWindowText(Field(4, 12001), "2.5");
  surface.State = 1;
  surface.TransferFromControls();
  EXPECT_EQ(surface.RayCount, 500);
  EXPECT_EQ(surface.ScaleFactor, 2.5);
  // One transfer sets the scale in two places, the object's own member and the shared image. 2.5
  // is exact in binary, so plain equality will do.
  EXPECT_EQ(TheTestImage->PlotScale, 2.5);
  EXPECT_EQ(surface.State, 0);
}

}  // namespace

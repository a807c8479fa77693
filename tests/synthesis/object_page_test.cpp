// The folder's " Object " page: the kinds offered, the unit and space, the
// object distance written back into the system, and the light-source
// entry.
#include <cmath>

#include "object_fixture.h"
#include "synthesis/psfpage.h"
#include "synthesis/ui/object_pages.h"
#include "ui/folders.h"
#include "ui/gauge.h"

namespace {

using namespace objtest;

// Works the object page by window messages and checks what comes of it in three places: the
// controls, the shared TheTestImage and the system in the editor. A test first calls Open, since
// Page() and Item() go through the TestObjectFolder it leaves behind. It then acts through Select
// or Click, which drain the message queue, or sets a text and calls ApplyControls. Where silence
// or a refusal is the result, the count of beeps or of undo steps is taken beforehand and compared
// afterwards.
enum { IDC_DISTANCE = 10451, IDC_M = 10241, IDC_MIN = 10242, IDC_DEG = 10243,
       IDC_OBJECT_SPACE = 10244, IDC_IMAGE_SPACE = 10245, IDC_COLOR_MAP = 12090, IDC_3D_PLOT = 12080 };

// The expected kind serves as an index twice: into the type list and into the page windows, so
// both must keep the same order.
struct KindsCase {
  const char* sample;
  bool raster;
  int entries;
  int kind;
};

TEST_F(ObjectPageTest, TheListAndTheFirstKindFollowTheSystem) {
  const KindsCase cases[] = {
      {"cooke-triplet.os", false, 4, 1},         // object at infinity, radial mira
      {"synthesis:singlet-finite.os", false, 6, 1},  // finite: "1st surface" and "Light source" too
      {"cooke-triplet.os", true, 4, 0},          // raster surfaces: the disk
  };
  for (const KindsCase& c : cases) {
    SCOPED_TRACE(c.sample);
    TTestObjectFolder& folder = Open(c.sample, c.raster);
    EXPECT_EQ(Entries(), c.entries);
    EXPECT_EQ(folder.Page.TypeIndex, c.kind);
    EXPECT_EQ(Page().GetTypeIndex(), c.kind);
    EXPECT_TRUE(IsWindowVisible(Page().PageWindow(c.kind)->GetHandle()));
    // Any page but the current one must be hidden. Page 0 is looked at, or page 1 when page 0 is
    // itself the current one.
    EXPECT_FALSE(IsWindowVisible(Page().PageWindow(c.kind == 0 ? 1 : 0)->GetHandle()));
    // The folder goes before the editor, because CloseFolder works through the editor's command
    // and does nothing once the editor is gone.
    CloseFolder();
    CloseEditor();
  }
}

TEST_F(ObjectPageTest, AFiniteObjectForcesMetresAndShowsTheDistance) {
  Open("synthesis:singlet-finite.os");
  EXPECT_TRUE(Checked(IDC_M));
  EXPECT_FALSE(IsWindowEnabled(Item(IDC_MIN)));
  EXPECT_FALSE(IsWindowEnabled(Item(IDC_DEG)));
  EXPECT_EQ(TheTestImage->Units, 0);
  EXPECT_EQ(Text(Item(IDC_DISTANCE)), "0.2");  // surface 1 lies 200 mm behind surface 0
}

TEST_F(ObjectPageTest, AChangedDistanceMovesTheSurfacesWithOneUndoStep) {
  TTestObjectFolder& folder = Open("synthesis:singlet-finite.os");
  TSystemImage& system = *folder.Document();
  const int surfaces = system.SurfaceCount();
  std::vector<DPOINT3> before;
  for (int i = 0; i < surfaces; ++i) before.push_back(system.GetSurfacePosition(i, 0, 1));
  const int steps = system.Options.UndoCounter;

  // ApplyControls reads the text back, so an unchanged text must count as no change; otherwise
  // merely leaving the page would add an undo step.
  Page().ApplyControls();  // the distance as shown: nothing moves, nothing is recorded
  EXPECT_EQ(system.Options.UndoCounter, steps);
  EXPECT_DOUBLE_EQ(system.GetSurfacePosition(1, 0, 1).x, before[1].x);

  SetWindowText(Item(IDC_DISTANCE), "0.25");
  Page().ApplyControls();
  EXPECT_EQ(system.Options.UndoCounter, steps + 1);
  EXPECT_EQ(system.UndoMenuText().find("Change object distance") != std::string::npos, true)
      << system.UndoMenuText();
  EXPECT_DOUBLE_EQ(system.GetSurfacePosition(0, 0, 1).x, before[0].x);
  // From 0.2 m to 0.25 m is 0.05 m, or 50 mm. Surface 0 stays where it was and the surfaces from 1
  // on move together by +50 in x, which keeps the spacing within the system.
  for (int i = 1; i < surfaces; ++i) EXPECT_NEAR(system.GetSurfacePosition(i, 0, 1).x, before[i].x + 50, 1e-9) << i;
  EXPECT_EQ(Text(Item(IDC_DISTANCE)), "0.25");

  Page().ApplyControls();
  EXPECT_EQ(system.Options.UndoCounter, steps + 1);
}

TEST_F(ObjectPageTest, ImageSpaceAtInfinitySwitchesMetresToMinutes) {
  Open("synthesis:telescope.os");
  Click(Item(IDC_M));
  // An ASSERT, because the change to unit 1 below proves something only if the unit was 0 before
  // it.
  ASSERT_EQ(TheTestImage->Units, 0);
  Click(Item(IDC_IMAGE_SPACE));
  EXPECT_EQ(TheTestImage->ObjectSpace, 0);
  EXPECT_EQ(TheTestImage->Units, 1);
  EXPECT_TRUE(Checked(IDC_MIN));
  EXPECT_FALSE(Checked(IDC_M));
  EXPECT_FALSE(IsWindowEnabled(Item(IDC_M)));

  Click(Item(IDC_OBJECT_SPACE));  // a distance other than 0: "m" comes back
  EXPECT_EQ(TheTestImage->ObjectSpace, 1);
  EXPECT_TRUE(IsWindowEnabled(Item(IDC_M)));
}

TEST_F(ObjectPageTest, UnitsConvertTheImageSizeIntoTheObjectSize) {
  Open("cooke-triplet.os");
  const double size = TheTestImage->Size;
  Click(Item(IDC_DEG));
  EXPECT_EQ(TheTestImage->Units, 2);
  const double degrees = TheTestImage->ObjectSize;
  Click(Item(IDC_MIN));
  EXPECT_EQ(TheTestImage->Units, 1);
  // The same angle in minutes is 60 times its number of degrees. The tolerance is relative, 1e-5
  // of the expected value.
  EXPECT_NEAR(TheTestImage->ObjectSize, 60 * degrees, 1e-5 * std::fabs(degrees) * 60);
  EXPECT_NEAR(TheTestImage->Size, size, 1e-5 * size);  // the image keeps its extent
}

TEST_F(ObjectPageTest, LightSourceDisablesThePsfPageAndBeepsWithoutItsSlot) {
  TTestObjectFolder& folder = Open("synthesis:singlet-finite.os");
  Select(5);
  EXPECT_EQ(folder.Page.TypeIndex, 5);
  EXPECT_TRUE(IsWindowVisible(Page().PageWindow(5)->GetHandle()));
  // The counter runs on from the start, so the checks below compare against this base: one beep
  // more for each view button and one for the direct Compute, which also returns 0.
  const std::size_t beeps = BeepsSinceStart();
  Click(Item(IDC_COLOR_MAP));
  EXPECT_EQ(BeepsSinceStart(), beeps + 1);
  Click(Item(IDC_3D_PLOT));
  EXPECT_EQ(BeepsSinceStart(), beeps + 2);
  EXPECT_EQ(folder.Objects[5]->Compute(), 0);
  EXPECT_EQ(BeepsSinceStart(), beeps + 3);
  EXPECT_EQ(TheTestImage->LastPicture, nullptr);
  // The PSF page, once the folder has one, follows the kind.
  if (auto* psf = dynamic_cast<TBookMarkDlg*>(folder.Psf)) {
    EXPECT_FALSE(folder.GetTab(folder.IndexOf(psf)).Enabled);
    Select(1);
    EXPECT_TRUE(folder.GetTab(folder.IndexOf(psf)).Enabled);
  }
}

TEST_F(ObjectPageTest, AnInstalledLightSourcePageIsEntryFive) {
  TColorDlg* made = nullptr;
  // The slot has to be filled before Open, as the page is made while the folder opens. The lambda
  // refers to a local variable; TearDown puts empty slots back, so no later test calls it.
  SynthesisSlots().CreateLightSourcePage = [&made](TWindow* page) -> TTestObject* {
    auto* empty = new TEmptyObjectDlg(page);
    made = empty;
    return empty;
  };
  TTestObjectFolder& folder = Open("synthesis:singlet-finite.os");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(Page().PageWindow(5), made);
  // Here the same object is known by two base types. The cast leads from the dialog pointer to the
  // TTestObject pointer that Objects holds, so that the comparison is one of identity.
  EXPECT_EQ(folder.Objects[5], dynamic_cast<TTestObject*>(made));
}

TEST_F(ObjectPageTest, ColorMapShowsTheCurrentObject) {
  Open("cooke-triplet.os");
  Select(2);
  Click(Item(IDC_COLOR_MAP));
  ASSERT_NE(TheTestImage->LastPicture, nullptr);
  EXPECT_TRUE(IsWindow(TheTestImage->LastPicture->GetHandle()));
}

TEST_F(ObjectPageTest, DuringAComputationTheKindAndTheViewsOnlyBeep) {
  TTestObjectFolder& folder = Open("cooke-triplet.os");
  // Puts the gauge into the state of a running computation without computing anything. The
  // matching EndAbortCheck at the end takes it out again before TearDown closes the folder.
  folder.Gauge()->BeginAbortCheck();
  const std::size_t beeps = BeepsSinceStart();
  Select(2);
  EXPECT_EQ(folder.Page.TypeIndex, 1);
  EXPECT_EQ(Page().GetTypeIndex(), 1);  // the list shows the kind again
  Click(Item(IDC_COLOR_MAP));
  Click(Item(IDC_3D_PLOT));
  // One beep for the refused kind and one for each of the two view buttons.
  EXPECT_EQ(BeepsSinceStart(), beeps + 3);
  EXPECT_EQ(TheTestImage->LastPicture, nullptr);
  folder.Gauge()->EndAbortCheck(false);
}

}  // namespace

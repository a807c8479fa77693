// The image-synthesis folder on the program's main window: opened and
// closed by Tools > Image Synthesis, a radial mira computed and shown by
// "Color", the system's PSF settings put back on close, the settings file's
// store, the menu, and the messages of its pictures.
#include <cmath>

#include "analysis/psfwin.h"
#include "editor/palettes.h"
#include "editor/view_commands.h"
#include "folder_fixture.h"
#include "platform/controls/button.h"
#include "platform/controls/combobox.h"
#include "platform/user/gadget.h"
#include "synthesis/color.h"
#include "synthesis/color_picture.h"
#include "synthesis/psfpage.h"
#include "synthesis/ui/detector_page.h"
#include "synthesis/ui/psf_page.h"
#include "synthesis/ui/scanner_page.h"
#include "synthesis/ui/settings_page.h"
#include "ui/gauge.h"

namespace {

using namespace foldertest;

// These tests drive the folder as a user would, with editor commands, window messages and button
// clicks, and then look at its state, the settings store, the message boxes and the tool buttons.
// The command that opens a folder also closes it when it is idle, and Drain lets the closing
// finish before the pointers are checked. A folder's State is 1 once its image is computed and 0
// when it has to be computed again. Much of the checking is about what remains after closing: the
// system's own PSF settings, the command flags and the working files.
bool ButtonEnabled(TToolBarWnd& palette, int id) {
  // Needs a palette whose window exists: its first child is taken to be the box that holds the
  // buttons.
  auto& box = *static_cast<TGadgetWindow*>(TWindow::FromHandle(GetWindow(palette.GetHandle(), GW_CHILD)));
  TGadget* g = box.GadgetWithId(id);
  // A number without a button counts as disabled, so an EXPECT_TRUE on this also proves that the
  // button is there.
  return g && g->GetEnabled();
}

TEST_F(FolderTest, ColorShowsTheRadialMiraAndClosingRestoresTheSystem) {
  TOpticalEditor& e = OpenSample("cooke-triplet.os");
  if (!e.ToolState.ToolsPalette) e.CmToolsPalette(0);
  ASSERT_NE(e.ToolState.ToolsPalette, nullptr);
  // Set before the copy is taken, so that the value expected after closing is known to be 0.
  e.Document.Info.Difrac = 0;
  // This must be a copy: the folder changes the document's settings in place, and a reference
  // would follow those changes.
  const TOpticalSystemInformation before = e.Document.Info;
  e.CmImageSynthesis();
  ASSERT_NE(TestObjectFolder, nullptr);
  TTestObjectFolder& folder = *TestObjectFolder;
  EXPECT_TRUE(IsWindow(folder.GetHandle()));
  EXPECT_EQ(*e.CommandFlag(10130), 0);
  EXPECT_EQ(folder.Page.TypeIndex, 1);  // no raster surfaces: the radial mira
  EXPECT_EQ(e.Document.Info.Nd, 256);
  // The factor of ten between the pixel and Discrete is checked just for the case where the opened
  // folder has Difrac at 0.
  if (!e.Document.Info.Difrac) {
    EXPECT_DOUBLE_EQ(TheTestImage->PixelSize, 10 * e.Document.Info.Discrete);
  }

  SendMessage(folder.GetHandle(), WM_COMMAND, 12085, 0);
  Drain();
  EXPECT_EQ(folder.State, 1);
  ASSERT_NE(TheTestImage->LastPicture, nullptr);
  EXPECT_TRUE(IsWindow(TheTestImage->LastPicture->GetHandle()));

  // A changed system makes both the image and the PSF stale. If either State stayed 1, a later run
  // could reuse results of the old system.
  e.CmRefresh();  // reaches SystemChanged
  EXPECT_EQ(folder.State, 0);
  EXPECT_EQ(folder.Psf->State, 0);

  e.CmImageSynthesis();  // Cancel while idle closes it
  Drain();
  EXPECT_EQ(TestObjectFolder, nullptr);
  EXPECT_EQ(TheTestImage, nullptr);
  const TOpticalSystemInformation& after = e.Document.Info;
  EXPECT_EQ(after.Nd, before.Nd);
  // Exact equality is right here, since the old numbers are put back and not calculated again.
  EXPECT_EQ(after.Discrete, before.Discrete);
  EXPECT_EQ(after.Difrac, 0);
  EXPECT_EQ(after.MonochromeSystem, before.MonochromeSystem);
  // The loop below indexes both spectra with one counter, so a difference in rows has to stop the
  // test first.
  ASSERT_EQ(after.Spectrum.rows, before.Spectrum.rows);
  for (int k = 0; k < before.Spectrum.rows * before.Spectrum.cols; ++k) {
    EXPECT_EQ(after.Spectrum.data[k].Lambda, before.Spectrum.data[k].Lambda) << k;
    EXPECT_EQ(after.Spectrum.data[k].Weight, before.Spectrum.data[k].Weight) << k;
  }
  EXPECT_EQ(*e.CommandFlag(10130), 1);
  // 10145 is the command of the PSF and MTF folder; closing this folder must leave that button in
  // state 0.
  EXPECT_EQ(e.ToolState.ToolsPalette->GetButtonState(10145), 0);
  EXPECT_TRUE(ButtonEnabled(*e.ToolState.ToolsPalette, 10130));
}

TEST_F(FolderTest, ATwoSurfaceSystemHasNo3D) {
  TOpticalEditor& e = OpenSample("cooke-triplet.os");
  while (e.Document.SurfaceCount() > 2) e.Document.DeleteSurface(1);
  e.CmImageSynthesis();
  ASSERT_NE(TestObjectFolder, nullptr);
  // With two surfaces left the 3D button is off, while "Color" stays available.
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(TestObjectFolder->GetHandle(), 12080)));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(TestObjectFolder->GetHandle(), 12085)));
  e.CmImageSynthesis();
  Drain();
  EXPECT_EQ(TestObjectFolder, nullptr);
}

TEST_F(FolderTest, PagesInTheirOrder) {
  TTestObjectFolder& folder = OpenFolder();
  const char* tabs[] = {" Object ", " PSF ", " Detector ", " Energy ", " Settings "};
  ASSERT_EQ(folder.GetPageCount(), 5);
  // The blanks around the words are part of the tab texts and are compared too.
  for (int k = 0; k < 5; ++k) EXPECT_EQ(folder.GetTab(k).Text, tabs[k]);
  ASSERT_NE(folder.DetectorPage(), nullptr);
  EXPECT_EQ(folder.Detector, folder.DetectorPage()->Folder->TypePage->Detector(0));  // "None"
  // The cast gives both pointers the same type. The folder computes with the page itself, so a
  // choice made on the page needs no copying.
  EXPECT_EQ(folder.Psf, static_cast<TTestPSF*>(folder.PsfPage()));
  EXPECT_NE(folder.SettingsPage, nullptr);
  EXPECT_NE(folder.EnergyPage, nullptr);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(folder.SelectPage(k), 1) << tabs[k];
}

TEST_F(FolderTest, SettingsAreReadAtOpeningAndSavedByAnIdleCancel) {
  TTestObjectFolder& folder = OpenFolder();
  const std::string tti = scratch.File("cooke-triplet.tti");
  EXPECT_EQ(SettingsFileName, tti);
  // Comparing the whole list also proves that opening reads the settings exactly once.
  EXPECT_EQ(store.reads, std::vector<std::string>{tti});
  Click(folder.GetHandle(), 12085);
  ASSERT_EQ(folder.State, 1);
  ASSERT_GT(folder.Planes.rows, 0);
  // The name is copied because the folder's Planes are gone after the Cancel, when the file's
  // absence is checked.
  const std::string plane = folder.Planes.data[0].FileName;
  ASSERT_TRUE(fs::exists(plane));

  Click(folder.GetHandle(), IDCANCEL);
  EXPECT_EQ(store.writes, std::vector<std::string>{""});  // the store writes SettingsFileName
  EXPECT_FALSE(fs::exists(plane));
  // Beyond the one plane checked above, no image or spectrum file may remain in the working
  // folder.
  for (const std::string& name : WorkingFiles()) {
    EXPECT_EQ(name.find(".img"), std::string::npos) << name;
    EXPECT_EQ(name.find(".spc"), std::string::npos) << name;
  }
  EXPECT_EQ(TestObjectFolder, nullptr);
}

TEST_F(FolderTest, ASystemWithoutFolderHasARelativeSettingsFile) {
  TOpticalEditor& e = OpenSample("cooke-triplet.os");
  // The name is changed after loading, so the system stays valid while its path has no folder
  // part.
  e.Document.Name = "a.os";
  e.CmImageSynthesis();
  ASSERT_NE(TestObjectFolder, nullptr);
  EXPECT_EQ(SettingsFileName, "a.tti");
}

TEST_F(FolderTest, CancelDuringARunStopsItAndKeepsTheFolder) {
  TTestObjectFolder& folder = OpenFolder();
  TOGauge& gauge = *folder.Gauge();
  // Raises the gauge's abort level without computing anything, which is enough for the folder to
  // take itself as busy.
  gauge.BeginAbortCheck();  // as a computation does
  gauge.SetValue(40);
  const std::size_t beeps = BeepsSinceStart();
  // A second "Color" during a run is refused with a single beep, and State shows that nothing was
  // computed.
  Click(folder.GetHandle(), 12085);
  EXPECT_EQ(BeepsSinceStart(), beeps + 1);
  EXPECT_EQ(folder.State, 0);

  Click(folder.GetHandle(), IDCANCEL);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Process is canceled by user!");
  EXPECT_EQ(boxes[0].caption, "Warning");
  // The cancel has to clear the level as well as the bar; a level left over would make the folder
  // look busy for good.
  EXPECT_EQ(gauge.AbortLevels(), 0);
  EXPECT_EQ(gauge.GetValue(), 0);
  EXPECT_EQ(TestObjectFolder, &folder);
  // Unlike an idle Cancel, one that stops a run neither saves the settings nor closes the folder.
  EXPECT_TRUE(store.writes.empty());
}

TEST_F(FolderTest, CancelPostedDuringColorStopsTheComputation) {
  TTestObjectFolder& folder = OpenFolder();
  // Posted and not sent: a sent Cancel would be handled at once, with the folder still idle, and
  // would close it before the run began.
  PostMessage(folder.GetHandle(), WM_COMMAND, IDCANCEL, 0);  // seen at the first progress step
  Click(folder.GetHandle(), 12085);
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes[0].text, "Process is canceled by user!");
  EXPECT_EQ(TheTestImage->LastPicture, nullptr);
  EXPECT_EQ(folder.Gauge()->AbortLevels(), 0);
  EXPECT_EQ(TestObjectFolder, &folder);
  // This run succeeds only if the canceled one left no abort level behind.
  Click(folder.GetHandle(), 12085);  // and runs again afterwards
  EXPECT_NE(TheTestImage->LastPicture, nullptr);
}

TEST_F(FolderTest, APicturesColourScaleMovesTheSettingsLists) {
  TTestObjectFolder& folder = OpenFolder();
  HWND page = folder.Settings()->GetHandle();
  // A code joins one scale bit with one spectrum bit. 8 | 16 = 24 selects scale entry 1 and
  // spectrum entry 0, 2 | 32 = 34 selects entries 2 and 1, and 1 | 16 = 17 selects the first entry
  // of both lists.
  struct Case {
    int code, scale, spectrum;
  } cases[] = {{8 | 16, 1, 0}, {2 | 32, 2, 1}, {1 | 16, 0, 0}};
  for (const Case& c : cases) {
    // Message 2024 brings the code in wParam. The folder must answer 1, store the code unchanged
    // and move both lists to match.
    EXPECT_EQ(SendMessage(folder.GetHandle(), 2024, WPARAM(c.code), 0), 1);
    EXPECT_EQ(TheTestImage->ColorScale, c.code);
    EXPECT_EQ(SendDlgItemMessage(page, 10240, CB_GETCURSEL, 0, 0), c.scale) << c.code;
    EXPECT_EQ(SendDlgItemMessage(page, 10405, CB_GETCURSEL, 0, 0), c.spectrum) << c.code;
  }
}

TEST_F(FolderTest, MenuReadsSavesAndOpensHelp) {
  TTestObjectFolder& folder = OpenFolder();
  HWND window = folder.GetHandle();
  ASSERT_NE(GetMenu(window), nullptr);
  // The settings page's buttons 102 and 103 share their numbers with Save
  // and Default: a menu command reaches the folder even from that page.
  folder.SelectPage(4);
  SetFocus(GetDlgItem(folder.Settings()->GetHandle(), 103));
  // A zero lParam names no control, which marks the message as a menu choice and not as a button
  // press.
  SendMessage(window, WM_COMMAND, 102, 0);
  EXPECT_EQ(store.writes, std::vector<std::string>{""});
  // Real must stay 0, because the command is meant for the folder and not for the page's button of
  // the same number.
  EXPECT_EQ(TheTestImage->Real, 0);
  SendMessage(window, WM_COMMAND, 101, 0);
  // The first read came from the opening, the second from this command.
  EXPECT_EQ(store.reads.size(), 2u);
  // An empty name means different things in the two directions: reading asks for a file, writing
  // uses SettingsFileName.
  EXPECT_EQ(store.reads[1], "");  // asks for a file
  SendMessage(window, WM_COMMAND, 12210, 0);
  EXPECT_EQ(store.writesAs, 1);
  SendMessage(window, WM_COMMAND, 10075, 0);
  ASSERT_EQ(helpPages.size(), 1u);
  EXPECT_NE(helpPages[0].find("65.html"), std::string::npos) << helpPages[0];
}

TEST_F(FolderTest, DefaultPutsThePagesBack) {
  TTestObjectFolder& folder = OpenFolder();
  TTestObjectSettings& settings = *folder.Settings();
  settings.Choose(101, 3);
  ASSERT_EQ(TheTestImage->ImageSize, 512);
  settings.Choose(10240, 1);
  auto& radial = dynamic_cast<TRadialMira&>(*folder.Objects[1]);
  radial.StrokeCount = 7;
  HWND psf = folder.PsfPage()->GetHandle();
  // CB_SETCURSEL sends no selection notice to the parent window, so the handler has to be called
  // by hand on the next line.
  SendDlgItemMessage(psf, 12130, CB_SETCURSEL, 1, 0);
  folder.PsfPage()->CmBeamSelected();
  ASSERT_NE(folder.PsfPage()->BeamY, 0);

  SendMessage(folder.GetHandle(), WM_COMMAND, 103, 0);
  EXPECT_EQ(TheTestImage->ImageSize, 128);
  EXPECT_EQ(SendDlgItemMessage(settings.GetHandle(), 10240, CB_GETCURSEL, 0, 0), 0);
  // 17 is 1 | 16, the first entry of both colour lists.
  EXPECT_EQ(TheTestImage->ColorScale, 17);
  EXPECT_EQ(folder.Page.TypeIndex, 1);
  // Read through the reference taken before the command, so Default must reset the existing object
  // and not replace it.
  EXPECT_EQ(radial.StrokeCount, 20);
  EXPECT_EQ(folder.PsfPage()->Selection, 0);
  EXPECT_EQ(folder.PsfPage()->BeamY, 0);
}

TEST_F(FolderTest, InstalledFoldersExcludeEachOtherAndGiveTheCommandBack) {
  InstallPsfWindowServices();
  TOpticalEditor& e = OpenSample("cooke-triplet.os");
  if (!e.ToolState.ToolsPalette) e.CmToolsPalette(0);
  TToolBarWnd& tools = *e.ToolState.ToolsPalette;
  // The second round shows that each closing gives its command back completely enough for another
  // opening.
  for (int round = 0; round < 2; ++round) {
    e.CmPsfAndMtf();
    ASSERT_NE(PsfFolder, nullptr);
    EXPECT_EQ(*e.CommandFlag(10145), 0);
    // The button is disabled while its folder is open, yet calling the command directly still
    // closes the folder.
    EXPECT_FALSE(ButtonEnabled(tools, 10145));
    e.CmPsfAndMtf();
    Drain();
    ASSERT_EQ(PsfFolder, nullptr);
    EXPECT_EQ(*e.CommandFlag(10145), 1);
    EXPECT_TRUE(ButtonEnabled(tools, 10145));
    EXPECT_EQ(tools.GetButtonState(10130), 0);

    e.CmImageSynthesis();
    ASSERT_NE(TestObjectFolder, nullptr);
    EXPECT_EQ(*e.CommandFlag(10130), 0);
    EXPECT_FALSE(ButtonEnabled(tools, 10130));
    // The refresh comes after the PSF folder has closed and must work with just the synthesis
    // folder open.
    e.CmRefresh();
    EXPECT_EQ(TestObjectFolder->State, 0);
    e.CmImageSynthesis();
    Drain();
    ASSERT_EQ(TestObjectFolder, nullptr);
    EXPECT_EQ(*e.CommandFlag(10130), 1);
    EXPECT_TRUE(ButtonEnabled(tools, 10130));
    EXPECT_EQ(tools.GetButtonState(10145), 0);
  }
}

// "Color" prepares the scanner itself, and the detector's noise and scan
// reach the image the folder computes.
TEST_F(FolderTest, ColorRunsTheDetectorsNoiseAndScan) {
  TTestObjectFolder& folder = OpenFolder();
  TTestDetectorFolder& detector = *folder.DetectorPage()->Folder;
  detector.TypePage->SelectType(1);
  auto image = [&] {
    // Changing the detector or scanner records does not by itself make the image stale, so State
    // is cleared to force a new run.
    folder.State = 0;
    Click(folder.GetHandle(), 12085);
    EXPECT_EQ(folder.State, 1);
    Mem<float> m;
    // The plane is read back from its file, so the comparison covers what was stored.
    EXPECT_EQ(folder.Planes.data[0].ReadMatrix(m), 1);
    return m;
  };
  auto difference = [](const Mem<float>& a, const Mem<float>& b) {
    // The sum of absolute differences over the sum of a's absolute values. For a = {1, 3} and b =
    // {1, 2} it is 1 / 4 = 0.25. The first argument must not be all zero.
    double d = 0, sum = 0;
    for (int k = 0; k < a.rows * a.cols; ++k) d += std::fabs(a.data[k] - b.data[k]), sum += std::fabs(a.data[k]);
    return d / sum;
  };
  const Mem<float> plain = image();
  TheDetectorParameters->NoiseType = 1;
  TheDetectorParameters->NoiseRatio = 0.1f;
  // Puts the new values in the controls, so that reading the page back does not restore the old
  // ones.
  detector.NoisePage->TransferToControls();
  EXPECT_GT(difference(image(), plain), 0.01);

  // Noise is turned off again so that the next difference comes from the scan alone.
  TheDetectorParameters->NoiseType = 0;
  detector.NoisePage->TransferToControls();
  TheScannerParameters->Frequence = 50;
  TheScannerParameters->Tau = 0.002f;
  detector.ScannerPage->TransferToControls();
  const Mem<float> scanned = image();
  // The test does not set Enabled or Period itself. "Color" has to derive them: a Frequence of 50
  // gives a period of 1 / 50 = 0.02.
  EXPECT_EQ(TheScannerParameters->Enabled, 1);
  EXPECT_DOUBLE_EQ(TheScannerParameters->Period, 0.02);
  EXPECT_GT(difference(scanned, plain), 1e-3);
}

// The gauge's blue belongs to the real method's time line; another loop's
// progress text (the light source's, say) leaves its bar as it set it.
TEST_F(FolderTest, AProgressTextOutsideTheRealMethodKeepsTheBarsColour) {
  TOGauge& gauge = *OpenFolder().Gauge();
  // Green is set first so that a change to blue by the text would be seen.
  gauge.SetColor(TColor(0, 255, 0));
  // The text has the form of a time line on purpose: the wording alone must not recolour the bar.
  gauge.SetStageText("Image. Times: elapsed- 00:01, estimated- 00:02");
  EXPECT_EQ(COLORREF(gauge.GetColor()), RGB(0, 255, 0));
}

}  // namespace

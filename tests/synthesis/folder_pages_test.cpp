// The folder's PSF, Energy and Settings pages as the user works them: lists
// chosen, fields typed, buttons clicked.
#include <cmath>

#include "folder_fixture.h"
#include "model/rays.h"
#include "platform/controls/combobox.h"
#include "synthesis/color_picture.h"
#include "synthesis/energy.h"
#include "synthesis/imagefile.h"
#include "ui/gauge.h"

namespace {

using namespace foldertest;

int Selection(HWND page, int id) { return int(::SendMessage(::GetDlgItem(page, id), CB_GETCURSEL, 0, 0)); }
int Count(HWND page, int id) { return int(::SendMessage(::GetDlgItem(page, id), CB_GETCOUNT, 0, 0)); }

// Returns a copy of the wavelengths, so a list taken before a choice can be compared with the
// system's lines after it.
std::vector<double> Lines(const TOpticalSystem& system) {
  std::vector<double> lambdas;
  for (int k = 0; k < system.Info.Spectrum.rows * system.Info.Spectrum.cols; ++k)
    lambdas.push_back(system.Info.Spectrum.data[k].Lambda);
  return lambdas;
}

// The settings page.

TEST_F(FolderTest, SettingsScalesFollowTheSpectrumAndKeepTheChoice) {
  TTestObjectFolder& folder = OpenFolder();
  TTestObjectSettings& settings = *folder.Settings();
  HWND page = settings.GetHandle();
  ASSERT_EQ(Count(page, 10240), 4);  // the triplet's glasses pass the primaries
  settings.Choose(10240, 2);
  // The stored scale is not the list index: entry 1 stores 8, entry 2 stores 2 and entry 3 stores
  // 4, each combined with 16.
  EXPECT_EQ(TheTestImage->ColorScale, 2 | 16);
  settings.FillColorScales();
  EXPECT_EQ(Selection(page, 10240), 2);  // "Natural color" kept

  Mem<TSpectralInfo>& spectrum = folder.System->Info.Spectrum;
  // Wavelengths from 0.9 upwards lie outside the visible range, so the colour entries go. The
  // chosen entry 2 no longer exists and the selection falls back to 0.
  for (int k = 0; k < spectrum.rows * spectrum.cols; ++k) spectrum.data[k].Lambda = 0.9 + 0.1 * k;
  settings.FillColorScales();
  EXPECT_EQ(Count(page, 10240), 2);  // grey and pseudo colour only
  EXPECT_EQ(Selection(page, 10240), 0);
}

TEST_F(FolderTest, SettingsTvColourTakesThePrimariesWhileChosen) {
  TTestObjectFolder& folder = OpenFolder();
  TTestObjectSettings& settings = *folder.Settings();
  HWND page = settings.GetHandle();
  const std::vector<double> own = Lines(*folder.System);
  // State 1 stands for a computed PSF; the change of spectrum below has to reset it to 0.
  folder.Psf->State = 1;
  // Chosen first so that the TV colour has something to undo: it must put this list back to entry
  // 0 and disable it.
  settings.Choose(10405, 1);  // continuous spectrum
  settings.Choose(10240, 3);
  EXPECT_EQ(Lines(*folder.System), (std::vector<double>{0.4358, 0.5461, 0.7}));
  EXPECT_EQ(folder.System->Info.LambdaW, 0.5461);
  EXPECT_EQ(Selection(page, 10405), 0);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, 10405)));
  EXPECT_EQ(TheTestImage->ColorScale, 4 | 16);  // the lines the list shows
  EXPECT_EQ(folder.Psf->State, 0);

  folder.Psf->State = 1;
  // Leaving the TV colour brings back the system's own lines and frees the spectrum list. This
  // changes the wavelengths again, so the PSF is dropped a second time.
  settings.Choose(10240, 1);
  EXPECT_EQ(Lines(*folder.System), own);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, 10405)));
  EXPECT_EQ(TheTestImage->ColorScale, 8 | 16);
  EXPECT_EQ(folder.Psf->State, 0);

  settings.Choose(10240, 3);  // chosen again and kept at closing: restored
  // Closing clears TestObjectFolder, so the lines are read from the editor's document and the
  // folder references above are not used again.
  Click(folder.GetHandle(), IDCANCEL);
  ASSERT_EQ(TestObjectFolder, nullptr);
  EXPECT_EQ(Lines(editor->Document), own);
}

TEST_F(FolderTest, SettingsQualityIsRefusedDuringARunAndASameSizeMarksNothing) {
  TTestObjectFolder& folder = OpenFolder();
  TTestObjectSettings& settings = *folder.Settings();
  HWND page = settings.GetHandle();
  ASSERT_EQ(TheTestImage->ImageSize, 256);
  folder.State = folder.Psf->State = 1;
  // Entry 2 is the size of 256 already in force, so both results stay valid.
  settings.Choose(101, 2);
  EXPECT_EQ(folder.State, 1);
  EXPECT_EQ(folder.Psf->State, 1);

  // From here the gauge counts as running. The refused choice must beep once, keep the size and
  // set the list back to entry 2.
  folder.Gauge()->BeginAbortCheck();
  const std::size_t beeps = BeepsSinceStart();
  settings.Choose(101, 0);
  EXPECT_EQ(BeepsSinceStart(), beeps + 1);
  EXPECT_EQ(TheTestImage->ImageSize, 256);
  EXPECT_EQ(Selection(page, 101), 2);
  // Ends the pretended run; without this the next choice would be refused as well.
  folder.Gauge()->EndAbortCheck(true);

  settings.Choose(101, 0);
  EXPECT_EQ(TheTestImage->ImageSize, 64);
  EXPECT_EQ(folder.State, 0);
  EXPECT_EQ(folder.Psf->State, 0);
}

TEST_F(FolderTest, SettingsMethodAndGeneration) {
  TTestObjectFolder& folder = OpenFolder();
  HWND page = folder.Settings()->GetHandle();
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, 102)));  // "Real" stays off
  EXPECT_EQ(IsDlgButtonChecked(page, 103), BST_CHECKED);
  // Called directly because its button is disabled and a user could not reach it.
  folder.Settings()->CmReal();
  EXPECT_EQ(TheTestImage->Real, 1);
  Click(page, 103);
  EXPECT_EQ(TheTestImage->Real, 0);

  const std::size_t beeps = BeepsSinceStart();
  // Nothing is installed in the slot yet, so the button can only beep. Once a handler is set, it
  // gets the settings page as parent and the beep count stays the same.
  Click(page, 104);
  EXPECT_EQ(BeepsSinceStart(), beeps + 1);
  TWindow* parent = nullptr;
  SynthesisSlots().RunLightSourceSetup = [&](TWindow* p) { parent = p; };
  Click(page, 104);
  EXPECT_EQ(parent, static_cast<TWindow*>(folder.Settings()));
  EXPECT_EQ(BeepsSinceStart(), beeps + 1);
}

// The energy page.

class NoRayPasses : public ZoneTracer {
 public:
  // Fails the chief ray as well as the fans, since the flag for ignoring stops is not looked at.
  int Trace(TOpticalSystem&, double, double, double, double, bool, TCurrentRay& ray) override {
    ray = TCurrentRay();
    return 0;
  }
};

TEST_F(FolderTest, EnergyInitializationWithoutPassingRaysGivesAZeroZone) {
  TTestObjectFolder& folder = OpenFolder();
  TTestLight& energy = *folder.Energy();
  HWND page = energy.GetHandle();
  // The zone must start out non-zero, or the zeros below would not prove that the click wrote
  // them.
  ASSERT_GT(energy.Zone.Width, 0);  // the triplet's axial beam at set-up
  NoRayPasses tracer;
  // The page holds a plain pointer, so the tracer has to outlive every click that traces rays.
  energy.Tracer = &tracer;
  Click(page, 10284);
  for (int id : {101, 102, 103, 104, 200, 201}) EXPECT_EQ(std::atof(Text(page, id).c_str()), 0) << id;
  EXPECT_EQ(energy.Zone.Width, 0);
  EXPECT_EQ(energy.Zone.Y, 0);
}

TEST_F(FolderTest, EnergyMeasuresTheImageInTheTypedZone) {
  TTestObjectFolder& folder = OpenFolder();
  TTestLight& energy = *folder.Energy();
  HWND page = energy.GetHandle();
  // The two fields try both corrections: a negative width loses its sign, and a zero height is
  // raised to one pixel, rounded to thousandths like the field.
  SetDlgItemText(page, 101, "-0.05");
  SetDlgItemText(page, 102, "0");
  CheckDlgButton(page, 105, BST_CHECKED);
  Click(page, 106);  // computes the image first
  EXPECT_EQ(folder.State, 1);
  EXPECT_EQ(energy.State, 1);
  EXPECT_EQ(Text(page, 101), "0.05");  // its absolute value
  EXPECT_DOUBLE_EQ(energy.Zone.Height, RoundToThousandth(TheTestImage->PixelSize));  // at least a pixel
  EXPECT_EQ(IsDlgButtonChecked(page, 105), BST_UNCHECKED);  // narrower than 2 pixels
  EXPECT_GT(energy.EnergyInZone, 0);
  EXPECT_LT(energy.EnergyInZone, 100);
  EXPECT_GT(energy.ZoneContrast, 0);

  folder.SystemChanged();  // a new image needs a new total
  Click(page, 106);
  EXPECT_EQ(energy.State, 1);
  EXPECT_EQ(folder.State, 1);
}

// A zone at infinity is in milliradians about the chief ray, as the PSF is.
TEST_F(FolderTest, EnergyZoneAtInfinityLiesOnTheBeamsPsf) {
  const std::string copy = scratch.File("singlet-collimator.os");
  fs::copy_file(std::string(KALMO_SOURCE_DIR) + "/tests/synthesis/data/singlet-collimator.os", copy);
  OpenEditor(copy).CmImageSynthesis();
  ASSERT_NE(TestObjectFolder, nullptr);
  TTestObjectFolder& folder = *TestObjectFolder;
  // The test means something only for an image at infinity, where the zone is in milliradians.
  ASSERT_EQ(folder.System->Info.ImageFinite, 0);
  TTestPSFPage& psf = *folder.PsfPage();
  HWND page = psf.GetHandle();
  ::SendMessage(::GetDlgItem(page, 12130), CB_SETCURSEL, 1, 0);
  // CB_SETCURSEL sends no notification to the parent, so the handler is called by hand.
  psf.CmBeamSelected();
  // On the axis the chief ray's direction would be zero and a wrong offset could go unnoticed.
  ASSERT_EQ(psf.BeamY, 1);  // off axis
  ASSERT_EQ(psf.Compute(), 1);
  const int n = TheTestImage->ImageSize;
  const Mem<float> total = BuildTotalImage(psf.Planes, n);
  int peakX = 0, peakY = 0;
  FindPeak(total, &peakX, &peakY);

  TTestLight& energy = *folder.Energy();
  Click(energy.GetHandle(), 10284);
  const double p = TheTestImage->PixelSize;
  const TEnergyZone& zone = energy.Zone;
  // Turns the zone's centre into a pixel: with n = 256, X = 3p gives column 131. Y is negated
  // because rows count downwards, so Y = 3p gives row 125. The peak may be off by half the zone's
  // size, but at least 2 pixels are allowed.
  EXPECT_NEAR(zone.X / p + n / 2, peakX, std::max(2.0, zone.Width / p / 2)) << zone.X << " " << p;
  EXPECT_NEAR(-zone.Y / p + n / 2, peakY, std::max(2.0, zone.Height / p / 2)) << zone.Y << " " << p;
}

// Counts pixels of pure red, the colour the zone is drawn in. The picture without a zone has none,
// so any count above zero comes from the drawing.
int RedPixels(TColorPicture& picture) {
  int red = 0;
  for (int y = 0; y < picture.ClientHeight; ++y)
    for (int x = 0; x < picture.ClientWidth; ++x) red += picture.ColorAt(TPoint(x, y)) == RGB(255, 0, 0);
  return red;
}

TEST_F(FolderTest, EnergyZoneIsDrawnIntoTheImagesPictureOnly) {
  TTestObjectFolder& folder = OpenFolder();
  HWND page = folder.Energy()->GetHandle();
  SetDlgItemText(page, 101, "0.2");
  SetDlgItemText(page, 102, "0.1");
  Click(folder.GetHandle(), 12085);
  ASSERT_NE(TheTestImage->LastPicture, nullptr);
  // Kept as a reference because LastPicture moves on to the PSF's picture below, and the two are
  // then compared by address.
  TColorPicture& image = *TheTestImage->LastPicture;
  EXPECT_EQ(RedPixels(image), 0);
  // Click only sends the notification to the page and does not toggle the box, so the check mark
  // is set first.
  CheckDlgButton(page, 109, BST_CHECKED);
  Click(page, 109);
  EXPECT_GT(RedPixels(image), 100);

  Click(folder.PsfPage()->GetHandle(), 12090);  // the PSF's picture gets none
  ASSERT_NE(TheTestImage->LastPicture, &image);
  EXPECT_EQ(RedPixels(*TheTestImage->LastPicture), 0);
}

// The PSF page.

TEST_F(FolderTest, PsfBeamFromTheListOrTyped) {
  TTestObjectFolder& folder = OpenFolder();
  TTestPSFPage& psf = *folder.PsfPage();
  HWND page = psf.GetHandle();
  ASSERT_GE(Count(page, 12130), 2);
  // Both states start at 1 so that the reset made by choosing a beam can be seen.
  folder.Settings()->State = psf.State = 1;
  ::SendMessage(::GetDlgItem(page, 12130), CB_SETCURSEL, 1, 0);
  ::SendMessage(page, WM_COMMAND, MAKEWPARAM(12130, CBN_SELCHANGE), LPARAM(::GetDlgItem(page, 12130)));
  EXPECT_EQ(psf.State, 0);
  EXPECT_EQ(folder.Settings()->State, 0);
  // AlfaM is scaled by 60 when Unit is 1, so an entry of 0.5 becomes a BeamY of 30; for other
  // units it is taken unchanged.
  EXPECT_EQ(psf.BeamY, folder.System->Info.AlfaM.data[1] * (folder.System->Info.Unit == 1 ? 60 : 1));
  char shown[32];
  // The field shows at most six significant digits, so the expected text is made with the same %g.
  std::snprintf(shown, sizeof shown, "%g", psf.BeamY);
  EXPECT_EQ(Text(page, 10490), shown);

  psf.State = folder.State = 1;
  psf.TransferFromControls();  // the same values: nothing to compute
  EXPECT_EQ(psf.State, 1);
  // A typed value counts only when TransferFromControls reads it. Being new, it drops the PSF and
  // the folder's image together.
  SetDlgItemText(page, 10495, "0.5");
  psf.TransferFromControls();
  EXPECT_EQ(psf.BeamX, 0.5);
  EXPECT_EQ(psf.State, 0);
  EXPECT_EQ(folder.State, 0);
}

TEST_F(FolderTest, PsfColorMapShowsTheSamplingAndBeepsDuringARun) {
  TTestObjectFolder& folder = OpenFolder();
  HWND page = folder.PsfPage()->GetHandle();
  Click(page, 12090);
  // Searching backwards from position 0 tests for a prefix; the sampling figure that follows is
  // left open.
  EXPECT_EQ(Text(page, 10491).rfind("Pixel number: 256, Discrete: ", 0), 0u) << Text(page, 10491);
  ASSERT_NE(TheTestImage->LastPicture, nullptr);
  EXPECT_NE(TheTestImage->LastPicture->Title.find("PSF"), std::string::npos);

  // During a run both picture buttons must refuse, with one beep each.
  folder.Gauge()->BeginAbortCheck();
  const std::size_t beeps = BeepsSinceStart();
  Click(page, 12090);
  Click(page, 12080);
  EXPECT_EQ(BeepsSinceStart(), beeps + 2);
  folder.Gauge()->EndAbortCheck(true);
}

}  // namespace

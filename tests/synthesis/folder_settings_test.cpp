// The folder and its ".tti" file: what an idle Cancel writes comes back at
// the next opening on every page, a save with Size 0 keeps every section,
// an old short file leaves the sections it lacks alone, and the detector
// and scanner records live as long as the folder.
#include <fstream>
#include <sstream>

#include "folder_fixture.h"
#include "synthesis/custom.h"
#include "synthesis/detector.h"
#include "synthesis/detector_array.h"
#include "synthesis/detector_transformer.h"
#include "synthesis/objects.h"
#include "synthesis/settings_file.h"
#include "synthesis/ui/detector_page.h"
#include "synthesis/ui/scanner_page.h"

namespace {

using namespace foldertest;

// These tests set values on the folder's pages, write them to a ".tti" file on disk, read that
// file and expect the values back. Three of them share a pair of helpers, one filling the
// detector, scanner and energy pages and the other checking them, so a value changed in one has to
// be changed in the other. Both helpers use records that exist while a folder is open and
// therefore need an open folder. References into a folder end with its closing, so a test takes
// new ones from TestObjectFolder after each opening.
class FolderFile : public FolderTest {
 protected:
  void SetUp() override {
    FolderTest::SetUp();
    SetSettingsStore(nullptr);  // the folder's own ".tti" reader and writer
  }
  static TDetectorTypeDlg& Type(TTestObjectFolder& folder) { return *folder.DetectorPage()->Folder->TypePage; }
  // Values of their own on the detector, scanner and energy pages, shown
  // in their controls so that the pages read them back before a write.
  static void SetDetectorScannerEnergy(TTestObjectFolder& folder) {
    TDetectorTypeDlg& type = Type(folder);
    type.SelectType(1);
    // 0.0625 is 1/16, which a float holds exactly, so its decimal text brings back the same
    // number.
    static_cast<TDetectorRound*>(type.Detector(1))->Diameter = 0.0625f;
    auto* matrix = static_cast<TDetectorArray*>(type.Detector(3));
    // The four values differ, so a field stored under another's name would show as a wrong number.
    matrix->Ly = 0.5f, matrix->Lz = 0.25f, matrix->dY0 = 0.75f, matrix->dZ0 = 1.5f;
    static_cast<TTransformerDlg*>(type.Dialog(6))->SetFileName("Data/MTF.otd");
    // Index 0 is the "None" entry, so the loop starts at 1. A page left out here would still show
    // its old values, and reading it back would overwrite the ones just set.
    for (int k = 1; k <= 6; ++k) type.Dialog(k)->TransferToControls();
    TheScannerParameters->Frequence = 50, TheScannerParameters->Tau = 0.002f, TheScannerParameters->Yscanning = 0;
    folder.DetectorPage()->Folder->ScannerPage->TransferToControls();
    TEnergyZone& zone = folder.Energy()->Zone;
    zone.Shape = 1, zone.Width = 0.125, zone.Height = 0.5, zone.X = 0.25, zone.Y = -0.125;
    folder.Energy()->TransferToControls();
  }
  static void ExpectDetectorScannerEnergy(TTestObjectFolder& folder) {
    TDetectorTypeDlg& type = Type(folder);
    EXPECT_EQ(type.Current, 1);
    // The folder must point at the page's own detector object, not merely agree with it on the
    // type number.
    EXPECT_EQ(folder.Detector, type.Detector(1));
    EXPECT_FLOAT_EQ(static_cast<TDetectorRound*>(type.Detector(1))->Diameter, 0.0625f);
    auto* matrix = static_cast<TDetectorArray*>(type.Detector(3));
    EXPECT_FLOAT_EQ(matrix->Lz, 0.25f);
    EXPECT_FLOAT_EQ(matrix->dZ0, 1.5f);
    EXPECT_EQ(static_cast<TDetectorOpticalTransformer*>(type.Detector(6))->FileName, "Data/MTF.otd");
    // The lines below dereference the pointer. ASSERT leaves this helper alone; the calling test
    // goes on after it.
    ASSERT_NE(TheScannerParameters, nullptr);
    EXPECT_FLOAT_EQ(TheScannerParameters->Frequence, 50);
    EXPECT_FLOAT_EQ(TheScannerParameters->Tau, 0.002f);
    EXPECT_EQ(TheScannerParameters->Yscanning, 0);
    const TEnergyZone& zone = folder.Energy()->Zone;
    EXPECT_EQ(zone.Shape, 1);
    EXPECT_DOUBLE_EQ(zone.Width, 0.125);
    EXPECT_DOUBLE_EQ(zone.Y, -0.125);
  }
  static std::string Bytes(const std::string& path) {
    // Binary mode keeps line ends as they are in the file. A file that cannot be opened gives an
    // empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  static void Reopen(TOpticalEditor& e) {
    // The same command closes a folder that is open and idle, so Reopen has to be called with none
    // open.
    e.CmImageSynthesis();
    Drain();
    ASSERT_NE(TestObjectFolder, nullptr);
  }
};

TEST_F(FolderFile, AnIdleCancelWritesWhatTheNextOpeningReads) {
  TOpticalEditor& e = OpenSample("cooke-triplet.os");
  Reopen(e);
  TTestObjectFolder& first = *TestObjectFolder;
  first.Settings()->Choose(101, 1);  // 128 pixels
  first.Settings()->Choose(10240, 1);
  ChooseEntryOf(first.ObjectPage()->GetHandle(), 10465, 2);  // square mira
  auto& square = dynamic_cast<TSquareMira&>(*first.Objects[2]);
  square.GroupsInRow = 2, square.StrokesMin = 4, square.StrokesMax = 16;
  // Types 1 and 4 are changed while type 2 is the chosen one, which shows that the file also keeps
  // the objects not in use.
  dynamic_cast<TRadialMira&>(*first.Objects[1]).StrokeCount = 12;
  dynamic_cast<T1stSurface&>(*first.Objects[4]).RayCount = 5000;
  ChooseEntryOf(first.PsfPage()->GetHandle(), 12130, 1);
  SetDetectorScannerEnergy(first);
  // Copied now because TheTestImage goes away with the folder.
  const int scaleCode = TheTestImage->ColorScale;
  const double objectSize = TheTestImage->ObjectSize;
  Click(first.GetHandle(), IDCANCEL);
  ASSERT_EQ(TestObjectFolder, nullptr);
  EXPECT_EQ(TheDetectorParameters, nullptr);
  EXPECT_EQ(TheScannerParameters, nullptr);
  const std::string tti = scratch.File("cooke-triplet.tti");
  ASSERT_TRUE(fs::exists(tti));

  Reopen(e);
  TTestObjectFolder& next = *TestObjectFolder;
  EXPECT_EQ(TheTestImage->ImageSize, 128);
  EXPECT_EQ(TheTestImage->ColorScale, scaleCode);
  // The chosen type must come back in two places, the folder's index and the object page's own.
  EXPECT_EQ(next.Page.TypeIndex, 2);
  EXPECT_EQ(next.ObjectPage()->GetTypeIndex(), 2);
  auto& square2 = dynamic_cast<TSquareMira&>(*next.Objects[2]);
  EXPECT_EQ(square2.GroupsInRow, 2);
  EXPECT_EQ(square2.StrokesMax, 16);
  EXPECT_EQ(dynamic_cast<TRadialMira&>(*next.Objects[1]).StrokeCount, 12);
  EXPECT_EQ(dynamic_cast<T1stSurface&>(*next.Objects[4]).RayCount, 5000);
  EXPECT_EQ(next.PsfPage()->Selection, 1);
  // Entry 1 goes with a non-zero BeamY, so the choice must be applied again and not just shown in
  // the list.
  EXPECT_NE(next.PsfPage()->BeamY, 0);
  // Rounding to six significant digits errs by at most 5e-6 of the value, half of this tolerance.
  EXPECT_NEAR(TheTestImage->ObjectSize, objectSize, 1e-5 * objectSize);  // written with six digits
  ExpectDetectorScannerEnergy(next);
}

TEST_F(FolderFile, ASaveWithSizeZeroKeepsEverySection) {
  TOpticalEditor& e = OpenSample("cooke-triplet.os");
  Reopen(e);
  TTestObjectFolder& first = *TestObjectFolder;
  SetDetectorScannerEnergy(first);
  // A computation refuses Size 0 with a warning; a save has to go through all the same.
  TheTestImage->Size = 0;
  Click(first.GetHandle(), 102);  // Save
  const std::string tti = scratch.File("cooke-triplet.tti");
  const std::string text = Bytes(tti);
  // Each string spans a line end, so the section's name and its first values must stand directly
  // one after the other.
  for (const char* section : {"[Optical transformer]\nFileName=Data/MTF.otd\n", "[Scanner]\nFrequence=50; Tau=0.002",
                              "[Energy]\nTypeZone=1\nSizeRectX=0.125; SizeRectY=0.5\n"})
    EXPECT_NE(text.find(section), std::string::npos) << section << "\n" << text;
  // An idle Cancel writes the file once more, so the opening below reads this later write and not
  // the text just checked.
  Click(first.GetHandle(), IDCANCEL);

  Reopen(e);
  ExpectDetectorScannerEnergy(*TestObjectFolder);
}

TEST_F(FolderFile, AnOldShortFileLeavesTheSectionsItLacks) {
  TOpticalEditor& e = OpenSample("cooke-triplet.os");
  Reopen(e);
  TTestObjectFolder& folder = *TestObjectFolder;
  SetDetectorScannerEnergy(folder);
  TSynthesisSettings s;
  folder.StoreSettings(s);
  std::string text = SettingsText(s);
  // Cuts this section and whatever follows it. If the name were not found, erase would throw and
  // the test would fail rather than pass on an uncut file.
  text.erase(text.find("[Optical transformer]"));  // the file ends after the single line
  const std::string old = scratch.File("old.tti");
  std::ofstream(old, std::ios::binary) << text;
  // Missing sections are no error: the reading still reports 1, and the values set before it must
  // stay.
  ASSERT_EQ(folder.ReadSettings(old), 1);
  EXPECT_EQ(SettingsFileName, old);
  ExpectDetectorScannerEnergy(folder);
}

TEST_F(FolderFile, TheRecordsLiveAsLongAsTheFolder) {
  EXPECT_EQ(TheDetectorParameters, nullptr);
  EXPECT_EQ(TheScannerParameters, nullptr);
  TTestObjectFolder& folder = OpenFolder();
  EXPECT_NE(TheDetectorParameters, nullptr);
  EXPECT_NE(TheScannerParameters, nullptr);
  EXPECT_EQ(folder.Detector, Type(folder).Detector(0));  // "None"
  // One choice moves the folder's Detector pointer and the record's DetectorType together.
  Type(folder).SelectType(2);
  EXPECT_EQ(folder.Detector, Type(folder).Detector(2));
  EXPECT_EQ(TheDetectorParameters->DetectorType, 2);
  Click(folder.GetHandle(), IDCANCEL);
  EXPECT_EQ(TestObjectFolder, nullptr);
  EXPECT_EQ(TheDetectorParameters, nullptr);
  EXPECT_EQ(TheScannerParameters, nullptr);
}

}  // namespace

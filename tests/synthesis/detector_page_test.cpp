// The Detector page hosted in a folder of its own: the records it makes,
// the type choice with its tab colours and the Scanner tab, the Filter tab
// that cannot be chosen, and "Map" for each kind of detector.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "platform/gdi/png.h"
#include "platform/user/resource.h"
#include "resources/resources.h"
#include "platform/controls/button.h"
#include "platform/controls/edit.h"
#include "platform/user/dlgitem.h"
#include "fake_track.h"
#include "road_fixture.h"
#include "support/golden.h"
#include "support/pump.h"
#include "synthesis/color.h"
#include "synthesis/color_picture.h"
#include "synthesis/detector.h"
#include "synthesis/detector_transformer.h"
#include "synthesis/settings_file.h"
#include "synthesis/ui/curve_graph_window.h"
#include "synthesis/ui/detector_page.h"
#include "synthesis/ui/scanner_page.h"

namespace {

class DetectorPage : public road::RoadTest {
 protected:
  void SetUp() override {
    RoadTest::SetUp();
    Load("singlet-infinite.os", 32);
    TheDetectorParameters = nullptr;
    plat::RegisterResources(resources::ProgramResources());
    host = new TBookMarkFolder(nullptr, "TestFolder", 10220, 1);
    page = new TTestDetector(host, folder.get());
    host->AddPage(page, " Detector ");
    ASSERT_TRUE(host->Create());
    ::ShowWindow(host->GetHandle(), SW_SHOW);
    TheTestImage->ColorImage = new TColorImage(0.4f, 0.7f, 0.001f, 1.0f);
    TheTestImage->Owner = host;
  }
  void TearDown() override {
    if (host) Close();
    RoadTest::TearDown();
  }
  void Close() {
    host->Destroy(IDCANCEL);
    delete host;
    host = nullptr;
  }
  TDetectorTypeDlg& Type() { return *page->Folder->TypePage; }
  // The page's window (and another one beside it) as the screen shows
  // it, kept beside the test log.
  void Picture(const std::string& name, HWND beside = nullptr) {
    testpump::Drain();
    RECT r, b;
    ::GetWindowRect(host->GetHandle(), &r);
    if (beside && ::GetWindowRect(beside, &b))
      r = {std::min(r.left, b.left), std::min(r.top, b.top), std::max(r.right, b.right), std::max(r.bottom, b.bottom)};
    const golden::Image shown = golden::FromScreen(r);
    const std::string dir = std::string(KALMO_TESTS_OUTPUT) + "/synthesis";
    std::filesystem::create_directories(dir);
    plat::test::WritePng(dir + "/" + name + ".png", shown.pixels.data(), shown.width, shown.height);
  }
  TBookMarkFolder* host = nullptr;
  TTestDetector* page = nullptr;
};

TEST_F(DetectorPage, BothRecordsLiveExactlyAsLongAsThePage) {
  EXPECT_NE(TheDetectorParameters, nullptr);
  EXPECT_NE(TheScannerParameters, nullptr);
  EXPECT_EQ(folder->Detector, Type().Detector(0));
  Close();
  EXPECT_EQ(TheDetectorParameters, nullptr);
  EXPECT_EQ(TheScannerParameters, nullptr);
  EXPECT_EQ(folder->Detector, nullptr);
}

TEST_F(DetectorPage, ChoosingATypeKeepsTheValuesLeftAndSetsTheTabs) {
  TTestDetectorFolder& inner = *page->Folder;
  Type().SelectType(1);
  Picture("detector-round");
  ::SetDlgItemText(Type().Dialog(1)->GetHandle(), 10285, "0.5");
  EXPECT_EQ(host->GetTab(0).NormalColor, RGB(192, 0, 0));
  EXPECT_TRUE(inner.GetTab(3).Enabled);

  folder->State = 1;
  Type().SelectType(1);
  EXPECT_EQ(folder->State, 1) << "the same type changes nothing";

  Type().SelectType(3);
  EXPECT_FLOAT_EQ(static_cast<TDetectorRound*>(Type().Detector(1))->Diameter, 0.5f);
  EXPECT_EQ(folder->State, 0);
  EXPECT_EQ(folder->Detector, Type().Detector(3));
  EXPECT_EQ(TheDetectorParameters->DetectorType, 3);
  EXPECT_FALSE(inner.GetTab(3).Enabled) << "no scanner for a matrix";
  EXPECT_TRUE(::IsWindowVisible(Type().Dialog(3)->GetHandle()));
  EXPECT_FALSE(::IsWindowVisible(Type().Dialog(1)->GetHandle()));
  Picture("detector-matrix");

  Type().SelectType(0);
  EXPECT_EQ(host->GetTab(0).NormalColor, RGB(0, 0, 0));
  EXPECT_EQ(inner.SelectPage(2), 0) << "the Filter tab";
  EXPECT_EQ(inner.SelectPage(1), 1);
  Picture("detector-noise");
  Type().SelectType(5);
  EXPECT_EQ(inner.SelectPage(3), 1);
  Picture("detector-scanner");
}

TEST_F(DetectorPage, MapShowsThePlaneTheLayoutOrTellsWhyNot) {
  road::Boxes boxes;
  page->CmMap();
  ASSERT_EQ(boxes.seen.size(), 1u) << "None";
  EXPECT_EQ(boxes.seen[0], "Warning|Not enougn information!");
  EXPECT_EQ(TheTestImage->LastPicture, nullptr);

  Type().SelectType(6);
  page->CmMap();
  EXPECT_EQ(TheTestImage->LastPicture, nullptr) << "a transformer without a table";
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(Type().Dialog(6)->GetHandle(), 12232))) << "View before a file";
  Picture("detector-transformer");

  for (int type : {1, 3}) {
    Type().SelectType(type);
    TheTestImage->LastPicture = nullptr;
    page->CmMap();
    ASSERT_NE(TheTestImage->LastPicture, nullptr) << type;
  }
  EXPECT_EQ(boxes.seen.size(), 1u);
}

// The records the pages make reach the image: white noise on a round
// element's image, then a linear scan that lags along the lines.
TEST_F(DetectorPage, NoiseAndScanningReachTheImage) {
  road::ShapeSource gaussian = road::Gaussian();
  psf->Source = &gaussian;
  Object([](int x, int y) { return x > 16 && y > 8 && y < 24 ? 1.0 : 0.0; });
  Type().SelectType(1);
  auto run = [&] {
    folder->State = object.State = 0;
    EXPECT_EQ(folder->Compute(), 1);
    return Image();
  };
  const Mem<float> plain = run();
  TheDetectorParameters->NoiseType = 1;
  TheDetectorParameters->NoiseRatio = 0.1f;
  const Mem<float> noisy = run();
  double changed = 0;
  for (int k = 0; k < plain.rows * plain.cols; ++k) changed += std::fabs(noisy.data[k] - plain.data[k]);
  EXPECT_GT(changed, 0.01 * road::Sum(plain));

  TheDetectorParameters->NoiseType = 0;
  TDetectorScannerDlg& scanner = *page->Folder->ScannerPage;
  TheScannerParameters->Frequence = 50;
  TheScannerParameters->Tau = 0.002f;
  scanner.TransferToControls();
  scanner.SimulateScanning();
  EXPECT_EQ(TheScannerParameters->Enabled, 1);
  EXPECT_DOUBLE_EQ(TheScannerParameters->Period, 0.02);
  const Mem<float> scanned = run();
  // The edge at x = 17 rises late: the lag leaves less light just after it.
  EXPECT_LT(road::Pixel(scanned, 18, 16), 0.9f * road::Pixel(plain, 18, 16));
}

// What the settings file keeps of the pages goes out and comes back, the
// values typed last included.
TEST_F(DetectorPage, TheSettingsOfEveryDetectorAndTheScannerGoBothWays) {
  Type().SelectType(3);
  ::SetDlgItemText(Type().Dialog(3)->GetHandle(), 10287, "5");
  TSynthesisSettings file;
  file.Diameter = 3, file.RectLy = 4, file.RectLz = 6, file.Matrix = {2, 3, 4, 5}, file.DoubleLine = {2, 2, 2, 8};
  file.SingleLine = {3, 2, 4, 0}, file.TransformerFile = "Data/MTF.otd", file.Frequence = 25, file.Tau = 0.5f;
  file.RealMovement = 1, file.Yscanning = 0, file.DetectorList = 5;
  page->ApplySettings(file);
  EXPECT_EQ(Type().Current, 5);
  EXPECT_EQ(folder->Detector, Type().Detector(5));
  TSynthesisSettings back;
  page->StoreSettings(back);
  EXPECT_EQ(SettingsText(back), SettingsText(file));
  EXPECT_EQ(static_cast<TDetectorOpticalTransformer*>(Type().Detector(6))->FileName, "Data/MTF.otd");
}

// Pixels of each colour in a graph window's image.
std::map<std::uint32_t, int> Colours(TGraphWindow& window) {
  std::map<std::uint32_t, int> count;
  const golden::Image image = golden::FromDC(*window.GetDCs().image);
  for (std::uint32_t p : image.pixels) ++count[p];
  return count;
}

// "Track of chief ray": a real-movement simulation with "Show image track"
// opens it beside the page and draws the track; leaving the page closes it,
// the next simulation opens it again, and unchecked it stays closed. A
// window the user closed is not drawn into again.
TEST_F(DetectorPage, TheTrackWindowDrawsTheTrackWhileThePageShows) {
  road::Boxes boxes;
  Type().SelectType(1);
  TTestDetectorFolder& inner = *page->Folder;
  TDetectorScannerDlg& scanner = *inner.ScannerPage;
  ASSERT_EQ(inner.SelectPage(3), 1);
  FakeTrack track(41, [](int i) { return i < 20 ? 0.5 * i : 20.0 - 0.5 * i; });
  TheTestImage->Size = 5;
  scanner.Track = &track;
  TheScannerParameters->RealMovement = 1;
  scanner.TransferToControls();
  scanner.SimulateScanning();
  EXPECT_TRUE(boxes.seen.empty());
  EXPECT_EQ(TheScannerParameters->RealMovement, 1);
  ASSERT_NE(scanner.TrackWindow, nullptr);
  const HWND shown = scanner.TrackWindow->GetHandle();
  EXPECT_TRUE(::IsWindowVisible(shown));
  char caption[64] = {};
  ::GetWindowText(shown, caption, sizeof caption);
  EXPECT_STREQ(caption, "Track of chief ray");
  const TRect at = scanner.TrackWindow->GetWindowRect(), pageAt = scanner.GetWindowRect();
  EXPECT_EQ(at.left, pageAt.right + 2);
  EXPECT_EQ(at.top, pageAt.top);
  std::map<std::uint32_t, int> colours = Colours(*scanner.TrackWindow);
  EXPECT_GT(colours[0x00005C], 0) << "the dark blue ground";
  EXPECT_GT(colours[0xFF0000], 20) << "the scan coordinate";
  EXPECT_GT(colours[0x00FF00], 20) << "the other coordinate";
  EXPECT_GT(colours[0xFFFFFF], 20) << "the axes";
  Picture("scanner-track", shown);

  ASSERT_EQ(inner.SelectPage(0), 1);
  EXPECT_EQ(scanner.TrackWindow, nullptr);
  EXPECT_FALSE(::IsWindow(shown));
  ASSERT_EQ(inner.SelectPage(3), 1);
  scanner.SimulateScanning();
  ASSERT_NE(scanner.TrackWindow, nullptr) << "opened again";

  ::SendMessage(scanner.TrackWindow->GetHandle(), WM_CLOSE, 0, 0);
  EXPECT_EQ(scanner.TrackWindow, nullptr);
  ::CheckDlgButton(scanner.GetHandle(), 10287, BST_UNCHECKED);
  scanner.SimulateScanning();
  EXPECT_EQ(scanner.TrackWindow, nullptr) << "the track is not to be shown";
  EXPECT_EQ(track.reads, 3);
  EXPECT_TRUE(boxes.seen.empty());
}

// The field shown read-only is the image size until a simulation gives
// the scan's range: a size changed after the page was made (as a settings
// file read at opening changes it) shows when the page is entered.
TEST_F(DetectorPage, TheScannerFieldFollowsTheImageSizeUntilASimulation) {
  Type().SelectType(1);
  TTestDetectorFolder& inner = *page->Folder;
  auto shown = [&] {
    char text[32] = {};
    ::GetDlgItemText(inner.ScannerPage->GetHandle(), 10282, text, sizeof text);
    return std::string(text);
  };
  TheTestImage->Size = 0.41;
  ASSERT_EQ(inner.SelectPage(3), 1);
  EXPECT_EQ(shown(), "0.41");
  inner.ScannerPage->SimulateScanning();
  ASSERT_EQ(inner.SelectPage(0), 1);
  TheTestImage->Size = 0.5;
  ASSERT_EQ(inner.SelectPage(3), 1);
  EXPECT_EQ(shown(), "0.41") << "the simulation's field stays";
}

// "View": G over F of the file chosen beside the image-synthesis folder, in
// yellow on white axes; a file without a table beeps and opens nothing.
TEST_F(DetectorPage, ViewDrawsTheTransformersTableOrBeeps) {
  Type().SelectType(6);
  auto& dialog = *static_cast<TTransformerDlg*>(Type().Dialog(6));
  const std::size_t windows = host->GetChildren().size(), beeps = plat::BeepLog().size();
  dialog.SetFileName(File("none.otd"));
  dialog.CmView();
  EXPECT_EQ(plat::BeepLog().size(), beeps + 1);
  EXPECT_EQ(host->GetChildren().size(), windows);

  WriteBytes(File("t.otd"), "dF=0.5;\nF=0,1,2,3;\nG=1,0.8,0.4,0.1;\n");
  dialog.SetFileName(File("t.otd"));
  dialog.CmView();
  EXPECT_EQ(plat::BeepLog().size(), beeps + 1);
  ASSERT_EQ(host->GetChildren().size(), windows + 1);
  auto* graph = dynamic_cast<TGraph*>(host->GetChildren().back());
  ASSERT_NE(graph, nullptr);
  char caption[64] = {};
  ::GetWindowText(graph->GetHandle(), caption, sizeof caption);
  EXPECT_STREQ(caption, "Optical transformer");
  EXPECT_EQ(graph->GetWorldWindow().xmax, 1.1 * 3.0f);
  std::map<std::uint32_t, int> colours = Colours(*graph);
  EXPECT_GT(colours[0xFFFF00], 50) << "the curve";
  EXPECT_GT(colours[0xFFFFFF], 50) << "the frame and axes";
  Picture("transformer-view", graph->GetHandle());
}

TEST(TransformerDialog, ALongNameShowsItsEnd) {
  EXPECT_EQ(TTransformerDlg::ShownName("Untitled"), "Untitled");
  EXPECT_EQ(TTransformerDlg::ShownName("/home/user/data/mtf-curve-a.otd"), "...data/mtf-curve-a.otd");
  EXPECT_EQ(TTransformerDlg::ShownName(std::string(22, 'a')), std::string(22, 'a'));
}

}  // namespace

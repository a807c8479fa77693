// The PSF and MTF window as a user drives it: settings and their state
// rules, "Color map" twice, the MTF, the reports, Cancel and closing.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "analysis/fixture.h"
#include "analysis/planes.h"
#include "analysis/psfwin.h"
#include "analysis/psfwin_compute.h"
#include "analysis/psf_window_fixture.h"
#include "core/folders.h"
#include "core/progress.h"
#include "model/document.h"
#include "platform/controls/button.h"
#include "platform/controls/combobox.h"
#include "platform/controls/edit.h"
#include "platform/user/dlgitem.h"
#include "platform/user/geometry.h"
#include "psf/advisor.h"
#include "psf/psf_engine.h"
#include "support/pump.h"
#include "synthesis/color.h"
#include "synthesis/state.h"
#include "graphics/graph.h"
#include "platform/user/input.h"
#include "ui/gauge.h"

namespace {

int diffractionCalls = 0;
// Forwards to the real engine, so the results stay genuine while the counter shows how often the
// window really computes. The engine is called once for each wavelength, so a system of two lines
// raises the counter by 2.
PsfMethodResult CountingDiffraction(TOpticalSystem& system, double y, double z, int centre) {
  ++diffractionCalls;
  return ComputeDiffractionPSF(system, y, z, centre);
}

struct Opened {
  std::string title;
  int x, y, w, h;
};

// Puts recorders in place of the picture and plot windows, counts the engine's calls and silences
// the pixel advisor. A test calls Open first, since Page, Text and Press all reach the window
// through folder. SetUp and TearDown swap the global hooks as a pair, so no test leaves its own
// behind.
class PsfWindow : public AnalysisWindowTest {
 protected:
  void SetUp() override {
    AnalysisWindowTest::SetUp();
    keptWorking = WorkingDirectory;
    WorkingDirectory = scratch.Path().string();
    psf::DiffractionMethod = CountingDiffraction;
    diffractionCalls = 0;
    // Both lambdas capture this fixture, so TearDown has to reset the table before the fixture is
    // destroyed.
    PsfPictureServices().OpenColorPicture = [this](TWindow*, const std::string& title, int x, int y, int w, int h) {
      pictures.push_back({title, x, y, w, h});
    };
    PsfPictureServices().Show3DPlotWindow = [this](TWindow*, const std::string& title, int x, int y, int w, int h,
                                                   const Mem<float>& m, int n, double step, double, double, int,
                                                   int) {
      plots.push_back({title, x, y, w, h});
      // Takes the element in the middle of an n by n plane stored as one run: for n = 64 that is
      // 32 + 32 * 64 = 2080. The MTF has its zero frequency there.
      plotCentre = m.data[std::size_t(n / 2) + std::size_t(n / 2) * std::size_t(n)];
      plotStep = step;
    };
    psf::RecommendDiscrete = [](TOpticalSystem&, double*, int*, int) { return 1; };
  }
  void TearDown() override {
    // The window goes first, while WorkingDirectory still points to the scratch folder, because
    // closing removes its psf files from there. A test that has already closed the window sets
    // folder to null, which makes this delete do nothing.
    delete folder;
    PsfPictureServices() = TPsfPictureServices();
    psf::DiffractionMethod = ComputeDiffractionPSF;
    psf::RecommendDiscrete = keptRecommend;
    WorkingDirectory = keptWorking;
    AnalysisWindowTest::TearDown();
  }
  // The size and the diffraction flag go into the document before ComputeDiscrete and before the
  // window is created, because the controls are filled from the document.
  void Open(const std::string& path, int nd = 64) {
    analysistest::Load(document, path);
    document.Info.Nd = nd;
    document.Info.Difrac = 1;
    document.ComputeDiscrete();
    folder = new TShowPSFFolder(owner, &document);
    ASSERT_TRUE(folder->Create());
    folder->ShowWindow(SW_SHOWNORMAL);
    testpump::Drain();
  }
  HWND Page() { return folder->Page()->GetHandle(); }
  std::string Text(int id) {
    char text[128] = {};
    GetDlgItemText(Page(), id, text, sizeof text);
    return text;
  }
  // The zero high word of the parameter is the code of a button click. SendMessage waits for the
  // handler, so the whole computation is over when Press returns.
  void Press(int id) { SendMessage(Page(), WM_COMMAND, WPARAM(id), 0); }

  analysistest::ScratchFolder scratch;
  std::string keptWorking;
  // Initialised when the fixture is constructed, before SetUp installs the stub, so it holds the
  // real advisor. TearDown restores it, and a test can put it back earlier.
  psf::RecommendFunction keptRecommend = psf::RecommendDiscrete;
  TSystemImage document;
  TShowPSFFolder* folder = nullptr;
  std::vector<Opened> pictures, plots;
  float plotCentre = 0;
  double plotStep = 0;
};

}  // namespace

TEST_F(PsfWindow, StateRules) {
  Open(analysistest::PsfFixture("parab-f10.os"));
  TShowPSF& page = *folder->Page();
  EXPECT_EQ(Text(10427), "64");
  EXPECT_EQ(Text(1000), "Discrete (mm)");
  // Unchecking the diffraction checks and disables Real/Ideal.
  CheckDlgButton(Page(), 10296, BST_UNCHECKED);
  CheckDlgButton(Page(), 1001, BST_UNCHECKED);
  // CheckDlgButton changes the mark without telling the parent, so the command must be sent
  // separately for the window's rule to run.
  Press(10296);
  EXPECT_EQ(IsDlgButtonChecked(Page(), 1001), UINT(BST_CHECKED));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(Page(), 1001)));
  CheckDlgButton(Page(), 10296, BST_CHECKED);
  Press(10296);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(Page(), 1001)));

  // State is raised by hand, so the 0 found afterwards can only come from the press.
  page.State = 1;
  Press(1003);
  EXPECT_EQ(Text(10491), "Sections");
  EXPECT_EQ(page.State, 0);
  Press(1002);
  EXPECT_EQ(Text(10491), "Concentration");

  struct Change {
    int id;
    const char* text;
  } changes[] = {{10490, "0.1"}, {10495, "0.2"}, {10297, "0.0001"}, {1010, "3"}};
  // The first transfer takes in whatever the controls hold now. The second finds nothing new and
  // must leave State at 1, and only the edited text may drop it to 0. Without that first transfer,
  // a change left by the previous round could be mistaken for this one.
  for (const Change& c : changes) {
    page.TransferFromControls();
    page.State = 1;
    page.TransferFromControls();
    EXPECT_EQ(page.State, 1) << c.id;
    SetDlgItemText(Page(), c.id, c.text);
    page.TransferFromControls();
    EXPECT_EQ(page.State, 0) << c.id;
  }
  page.State = 1;
  // CB_SETCURSEL sends no selection notice, so the new size is noticed only by the transfer. Entry
  // 1 is 128, and entry 4, used further down, is 1024: the sizes double from 64.
  SendMessage(GetDlgItem(Page(), 10427), CB_SETCURSEL, 1, 0);
  page.TransferFromControls();
  EXPECT_EQ(page.State, 0);
  EXPECT_EQ(TheTestImage->ImageSize, 128);
}

TEST_F(PsfWindow, ColorMapTwiceComputesOnceAndCascades) {
  Open(analysistest::PsfFixture("parab-2lines.os"));
  for (int k = 0; k < 7; ++k) Press(12090);
  EXPECT_EQ(diffractionCalls, 2);  // two lines, one computation
  ASSERT_EQ(pictures.size(), 7u);
  const int caption = GetSystemMetrics(SM_CYCAPTION);
  EXPECT_EQ(pictures[1].x - pictures[0].x, caption);
  EXPECT_EQ(pictures[1].y - pictures[0].y, caption);
  // Each picture is moved by one caption height, and the cascade starts again in time for the
  // seventh to stand at the first one's x. The first begins at the folder's right edge.
  EXPECT_EQ(pictures[6].x, pictures[0].x);
  EXPECT_EQ(pictures[0].title, "Real PSF (Y=0)");
  RECT r;
  GetWindowRect(folder->GetHandle(), &r);
  EXPECT_EQ(pictures[0].x, r.right);
  // The image holds one row of planes for each wavelength of the system.
  EXPECT_EQ(TheTestImage->ColorImage->Planes.rows, 2);
  EXPECT_TRUE(boxes.empty());
}

// The document asks for 100, which the list does not offer. The window shows 64 instead, and after
// the MTF is computed the document holds 64 too.
TEST_F(PsfWindow, MtfPlotAndSmallSizeOfTheSharedNd) {
  Open(analysistest::PsfFixture("parab-f10.os"), 100);
  EXPECT_EQ(Text(10427), "64");
  CheckRadioButton(Page(), 1002, 1003, 1003);
  Press(12080);
  ASSERT_EQ(plots.size(), 1u);
  EXPECT_EQ(document.Info.Nd, 64);
  EXPECT_NEAR(plotCentre, 1.0, 1e-6);
  // Neighbouring frequencies are 1 / (N p) apart, with N = 64 samples of size p.
  EXPECT_NEAR(plotStep, 1 / (64 * TheTestImage->PixelSize), 1e-9);
  EXPECT_EQ(plots[0].title, "Real MTF: PSF (Y=0)");
  EXPECT_TRUE(golden::Matches(KALMO_TEST_FOLDER, Picture(folder->GetHandle()), "psf-window"));
}

TEST_F(PsfWindow, SectionsReportFile) {
  Open(analysistest::PsfFixture("parab-f10.os"));
  CheckRadioButton(Page(), 1002, 1003, 1003);
  folder->Page()->State = 0;
  // A result of 1 says that the sum was made; the same call gives 0 while a computation is
  // running.
  ASSERT_EQ(folder->Page()->SumOverWavelengths(), 1);
  // The report's numbers come from the same sum the window shows.
  TSectionsInput in;
  in.Psf = 0;
  in.N = 64;
  in.Pixel = TheTestImage->PixelSize;
  in.Result = &TheTestImage->Result;
  // For N = 64 the centre is 32. At offset 0 from it the section is the zero frequency, where the
  // MTF is 1.
  EXPECT_NEAR(MtfSectionAt(TheTestImage->Result, 32, 0).Meridional, 1.0, 1e-6);
  // The MTF gives a meridional and a sagittal curve.
  EXPECT_EQ(SectionsGraph(in).Curves.size(), 2u);
}

TEST_F(PsfWindow, ReportsAsTextAndGraph) {
  Open(analysistest::PsfFixture("parab-f10.os"));
  CheckRadioButton(Page(), 1002, 1003, 1003);
  Press(1003);
  // The step dialog takes its default with Enter.
  plat::test::PostInput(WM_KEYDOWN, VK_RETURN);
  plat::test::PostInput(WM_KEYUP, VK_RETURN);
  // Both key messages have to be in the queue before this call: the step dialog runs its own
  // message loop inside it, and the test gets control back only when the dialog has ended.
  folder->Page()->WriteSections();
  std::ifstream in(TShowPSF::SectionsFile());
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("MTF sections"), std::string::npos);
  EXPECT_NE(text.str().find("|  Meridional|        1 |"), std::string::npos);

  TGraph* graph = folder->Page()->ShowSectionsGraph();
  ASSERT_NE(graph, nullptr);
  char title[80] = {};
  GetWindowText(graph->GetHandle(), title, sizeof title);
  EXPECT_STREQ(title, "Real MTF sections: PSF (Y=0)");
  EXPECT_TRUE(golden::Matches(KALMO_TEST_FOLDER, Picture(graph->GetHandle()), "mtf-sections-graph"));
  CheckRadioButton(Page(), 1002, 1003, 1002);
  Press(1002);
  // The same method draws the concentration now, because the other radio button is chosen.
  graph = folder->Page()->ShowSectionsGraph();
  ASSERT_NE(graph, nullptr);
  EXPECT_TRUE(golden::Matches(KALMO_TEST_FOLDER, Picture(graph->GetHandle()), "concentration-graph"));
}

// Cancel pressed while the PSF is computed: the engine hears of it at its
// next look at the gauge.
HWND cancelledFolder = nullptr;
// PostMessage only queues the Cancel. ProcessMessages then delivers it while Press is still inside
// the computation, which is the moment under test. The real engine runs afterwards, so the window
// has to cope with a result that arrives after the request to stop.
PsfMethodResult CancelledDiffraction(TOpticalSystem& system, double y, double z, int centre) {
  PostMessage(cancelledFolder, WM_COMMAND, IDCANCEL, 0);
  PsfGauge->ProcessMessages();
  return ComputeDiffractionPSF(system, y, z, centre);
}

TEST_F(PsfWindow, CancelDuringTheComputation) {
  Open(analysistest::PsfFixture("parab-2lines.os"));
  psf::DiffractionMethod = CancelledDiffraction;
  // The handle is kept because the folder object is gone after the press, and only the handle can
  // still be asked about.
  HWND window = folder->GetHandle();
  cancelledFolder = window;
  Press(12090);
  EXPECT_FALSE(IsWindow(window));
  // TearDown deletes folder, so a pointer left here would be deleted a second time.
  folder = nullptr;  // closed and deleted
  EXPECT_TRUE(pictures.empty());
  EXPECT_EQ(PsfGauge, nullptr);
  EXPECT_EQ(TheTestImage, nullptr);
  EXPECT_FALSE(std::filesystem::exists(scratch.File("psf0.img")));
}

TEST_F(PsfWindow, ApplyAsksAboutAnUnsuitablePixel) {
  Open(analysistest::PsfFixture("parab-f10.os"));
  // The question has to come from the real advisor, so the fixture's stub is taken out again. The
  // answer is set before the press because the box is answered during it.
  psf::RecommendDiscrete = keptRecommend;
  SetDlgItemText(Page(), 10297, "0.5");
  answer = IDYES;
  Press(10205);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("Parameter Discrete=0.5 is too large."), std::string::npos) << boxes[0];
  EXPECT_NE(boxes[0].find("Change it?"), std::string::npos);
  // Yes changes both sides: the document gets a smaller pixel and the field no longer shows 0.5.
  EXPECT_LT(document.Info.Discrete, 0.5);
  EXPECT_NE(Text(10297), "0.5");
}

// A report asked for while the PSF is computed.
TShowPSF* busyPage = nullptr;
int busyResults = 0;
// Asks for a sum and a graph from inside the engine call. A refused sum gives 0 and a refused
// graph gives null, so busyResults stays 0 as long as both are turned away.
PsfMethodResult ReportWhileComputing(TOpticalSystem& system, double y, double z, int centre) {
  busyResults += busyPage->SumOverWavelengths();
  busyResults += busyPage->ShowSectionsGraph() != nullptr;
  return ComputeDiffractionPSF(system, y, z, centre);
}

TEST_F(PsfWindow, ReportsOnlyBeepWhileComputing) {
  Open(analysistest::PsfFixture("parab-f10.os"));
  busyPage = folder->Page();
  busyResults = 0;
  psf::DiffractionMethod = ReportWhileComputing;
  // Beeps is a running total, so only the difference counts: one engine call makes two refused
  // requests, hence 2. The outer computation still ends with its picture.
  const std::size_t before = Beeps();
  Press(12090);
  EXPECT_EQ(busyResults, 0);
  EXPECT_EQ(Beeps() - before, 2u);
  EXPECT_EQ(pictures.size(), 1u);
}

// The step dialog shows the step rounded to a preferred value.
class TStepProbe : public TStepSectionsDlg {
 public:
  using TStepSectionsDlg::TStepSectionsDlg;
  // The base class fills the field first, then the text is read. IDOK is posted and not sent, so
  // that it is handled after setup has finished.
  void SetupWindow() override {
    TStepSectionsDlg::SetupWindow();
    char text[32] = {};
    GetDlgItemText(GetHandle(), 101, text, sizeof text);
    shown = text;
    ::PostMessage(GetHandle(), WM_COMMAND, IDOK, 0);
  }
  std::string shown;
};

// The step goes to the nearer neighbour, and a tie goes up: between 2.5 and 4 the middle is 3.25,
// so 3.2 becomes 2.5 and 3.25 becomes 4. The text is set to the right in eight characters, and the
// caller's value becomes the number shown.
TEST_F(PsfWindow, StepDialogRoundsToPreferredValues) {
  for (auto [step, text] : {std::pair{0.0033, "   0.004"}, {0.012, "    0.01"}, {3.2, "     2.5"}, {3.25, "       4"}}) {
    double value = step;
    TStepProbe dialog(owner, &value);
    EXPECT_EQ(dialog.Execute(), IDOK);
    EXPECT_EQ(dialog.shown, text) << step;
    EXPECT_DOUBLE_EQ(value, std::atof(text));
  }
}

TEST_F(PsfWindow, NoPlanesWarns) {
  Open(analysistest::PsfFixture("parab-f10.os"));
  // Called directly, with nothing computed yet, so there are no planes to show and a warning takes
  // the picture's place.
  folder->Page()->ShowColorMap();
  EXPECT_EQ(boxes, (std::vector<std::string>{"Warning|Not enougn information!"}));
  EXPECT_TRUE(pictures.empty());
}

TEST_F(PsfWindow, ClosingRemovesOnlyItsOwnFiles) {
  Open(analysistest::PsfFixture("parab-2lines.os"));
  CheckDlgButton(Page(), 1001, BST_UNCHECKED);
  Press(12090);
  EXPECT_EQ(document.Info.IdealPupil, 1);
  // These two files look like the window's own, but a system of two lines writes only psf0.img and
  // psf1.img. Closing must go by what it wrote and not by a name pattern.
  std::ofstream(scratch.File("x.img")) << "x";
  std::ofstream(scratch.File("psf7.img")) << "x";
  EXPECT_TRUE(std::filesystem::exists(scratch.File("psf1.img")));
  EXPECT_EQ(PsfGauge, folder->Gauge());
  delete folder;
  folder = nullptr;
  // The unchecked box set IdealPupil to 1 in the shared document, and closing puts the earlier 0
  // back.
  EXPECT_EQ(document.Info.IdealPupil, 0);
  EXPECT_EQ(PsfGauge, nullptr);
  EXPECT_EQ(TheTestImage, nullptr);
  EXPECT_FALSE(std::filesystem::exists(scratch.File("psf0.img")));
  EXPECT_FALSE(std::filesystem::exists(scratch.File("psf1.img")));
  EXPECT_TRUE(std::filesystem::exists(scratch.File("x.img")));
  EXPECT_TRUE(std::filesystem::exists(scratch.File("psf7.img")));
}

TEST_F(PsfWindow, AdvisorWrapperReadsTheControls) {
  Open(analysistest::PsfFixture("parab-f10.os"));
  // Returning 0 together with a suggested pixel of 0.002 brings up the question.
  psf::RecommendDiscrete = [](TOpticalSystem&, double* discrete, int* difrac, int) {
    *discrete = 0.002;
    *difrac = 1;
    return 0;
  };
  document.Info.Discrete = 0.01;
  SendMessage(GetDlgItem(Page(), 10427), CB_SETCURSEL, 4, 0);
  CheckDlgButton(Page(), 10296, BST_CHECKED);
  SetDlgItemText(Page(), 10297, "0.01");
  TMultiEdit& fields = folder->Page()->Fields();
  answer = IDNO;
  EXPECT_EQ(AdviseDiscreteSettings(folder->Page(), document, 1, GetDlgItem(Page(), 10427), fields,
                                   GetDlgItem(Page(), 10296)),
            0);
  // The size chosen in the list reaches the document even though the answer is No. The suggested
  // 0.002 is dropped and Discrete stays 0.01.
  EXPECT_EQ(document.Info.Nd, 1024);
  EXPECT_EQ(document.Info.Difrac, 1);
  EXPECT_EQ(document.Info.Discrete, 0.01);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("Change it?"), std::string::npos);
  EXPECT_EQ(boxes[0].rfind("Warning|", 0), 0u);
}

// Each operation the other subsystems call, called once under its name.
#include <gtest/gtest.h>

#include "analysis/fixture.h"
#include "analysis/narciss_compute.h"
#include "analysis/narciss_dlg.h"
#include "analysis/planes.h"
#include "analysis/psfwin.h"
#include "analysis/psf_window_fixture.h"
#include "core/folders.h"
#include "core/progress.h"
#include "editor/services.h"
#include "psf/advisor.h"
#include "synthesis/state.h"
#include "ui/gauge.h"

TEST_F(AnalysisWindowTest, ServiceNames) {
  TSystemImage document;
  analysistest::Load(document, analysistest::Fixture("ir-scanner.os"));
  EXPECT_GE(ComputeNarcissusFunction(document, 3), 0.0);

  TNarcissPar par;
  par.Scanner = 4;
  // The dialog is allocated with new and never deleted here, because CmClose below ends its life;
  // narciss must not be used after that call.
  TNarcissDlg* narciss = new TNarcissDlg(owner, &document, &par, 0);
  ASSERT_TRUE(narciss->Create());
  // Closing a modeless window deletes it.
  narciss->CmClose();

  const STRING kept = WorkingDirectory;
  analysistest::ScratchFolder scratch;
  WorkingDirectory = scratch.Path().string();
  auto keptRecommend = psf::RecommendDiscrete;
  psf::RecommendDiscrete = [](TOpticalSystem&, double*, int*, int) { return 1; };
  auto* folder = new TShowPSFFolder(owner, &document);
  ASSERT_TRUE(folder->Create());
  ASSERT_NE(TheTestImage, nullptr);
  EXPECT_NE(TheTestImage->ColorImage, nullptr);
  EXPECT_EQ(ImageGauge, static_cast<ProgressGauge*>(folder->Gauge()));
  TTestPSF* page = folder->Page();
  EXPECT_EQ(page->State, 0);
  EXPECT_EQ(PsfColorMapRequest, 0);
  folder->SystemChanged();
  // The same notice is sent once directly and once through the service table, which is reset
  // straight after.
  InstallPsfWindowServices();
  Services().PsfSystemChanged(folder);
  ResetServices();
  // SendMessage returns only after the folder has handled Cancel, so TheTestImage can be checked
  // on the next line. The folder and page pointers are finished with by then.
  SendMessage(folder->GetHandle(), WM_COMMAND, IDCANCEL, 0);
  EXPECT_EQ(TheTestImage, nullptr);
  psf::RecommendDiscrete = keptRecommend;
  WorkingDirectory = kept;
}

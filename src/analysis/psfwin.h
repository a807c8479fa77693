#pragma once
// The PSF and MTF window: a folder with one settings page that computes the
// PSF of one beam per spectral line through the image-synthesis PSF page,
// turns it into the MTF on request, and shows the wavelength sum as a
// colour map, a 3D plot, and energy-concentration or MTF-section tables and
// graphs.

#include <functional>
#include <memory>
#include <string>

#include "core/mem.h"
#include "synthesis/psfpage.h"
#include "ui/bound_fields.h"
#include "ui/color_dialog.h"
#include "ui/folders.h"

class TGraph;
class TOGauge;
class TSystemImage;
class TShowPSFFolder;

// The windows of image synthesis the page opens: the colour picture of the
// shared colour image (after ComputeColors) and the 3D plot of a matrix.
// They start as the real windows; tests may put recorders in their place.
// Empty slots open nothing.
struct TPsfPictureServices {
  std::function<void(TWindow* parent, const std::string& title, int x, int y, int w, int h)> OpenColorPicture =
      OpenSharedColorPicture;
  std::function<void(TWindow* parent, const std::string& title, int x, int y, int w, int h, const Mem<float>& m,
                     int n, double step, double scale, double height, int mode, int levels)>
      Show3DPlotWindow = OpenSurfacePlot;

  // The shared colour image's picture window, captioned title.
  static void OpenSharedColorPicture(TWindow* parent, const std::string& title, int x, int y, int w, int h);
  static void OpenSurfacePlot(TWindow* parent, const std::string& title, int x, int y, int w, int h,
                              const Mem<float>& m, int n, double step, double scale, double height, int mode,
                              int levels);
};
TPsfPictureServices& PsfPictureServices();

// Reads the size list (at most 9 characters) and the diffraction check box,
// moves the bound fields in, asks the sampling advisor (its question in a
// Yes/No box over parent) and moves fields and check box back out. The
// advisor's result.
int AdviseDiscreteSettings(TWindow* parent, TOpticalSystem& system, int ask, HWND sizeList, TMultiEdit& fields,
                           HWND difracBox);

// The step of a sections report, asked before the text is written.
class TStepSectionsDlg : public TColorDlg {
 public:
  // step: the caller's, written on Ok only; shown rounded to a preferred value.
  TStepSectionsDlg(TWindow* parent, double* step);
  void SetupWindow() override;
  void CmOk() override;

 private:
  double* step_;
  double value_;
  std::unique_ptr<TMultiEdit> edits_;
};

class TShowPSF : public TBookMarkDlg, public TTestPSF {
 public:
  TShowPSF(TShowPSFFolder* folder, TSystemImage* document);
  ~TShowPSF() override;

  void SetupWindow() override;
  int TransferFromControls() override;
  int TransferToControls() override;
  int Compute() override;
  void ShowColorMap() override;
  void Show3DPlot() override;
  // The planes' sum into the shared result, computing first; 0 (with a beep
  // while a computation runs) when there is none.
  int SumOverWavelengths();

  void CmApply();
  void CmPsf();
  void CmMtf();
  void CmDifrac();
  void CmColorMap();
  void Cm3DPlot();
  void CmBeamSelected();
  void CmReportMenu();
  void WriteSections();
  void CmSectionsGraph() { ShowSectionsGraph(); }
  // The graph window, or null when nothing was computed.
  TGraph* ShowSectionsGraph();

  bool Mtf() const;
  bool RealPupil() const;
  TMultiEdit& Fields() { return *fields_; }
  // The sections report's file, in the working folder.
  static std::string SectionsFile();

 private:
  bool Running() const;
  // After a computation: true, with the folder closed (and this page gone),
  // when Cancel came during it.
  bool ClosedMeanwhile();
  void RealIdealRule();
  // Where the next picture goes; false, with the warning, without planes.
  bool PlaceNext(int& x, int& y);
  std::string Title(const char* psfPrefix, const char* mtfPrefix) const;
  double SampleStep();

  TShowPSFFolder* folder_;
  TSystemImage* document_;
  std::unique_ptr<TMultiEdit> fields_;
  int computing_ = 0;
  bool wroteSections_ = false;

  DECLARE_RESPONSE_TABLE(TShowPSF);
};

class TShowPSFFolder : public TBookMarkFolder {
 public:
  TShowPSFFolder(TWindow* parent, TSystemImage* document);
  ~TShowPSFFolder() override;

  void SetupWindow() override;
  // The document changed: the page is computed again at its next display.
  void SystemChanged();
  void CmCancel() override;
  void CmHelp();
  LRESULT EvColorScale(WPARAM scale, LPARAM);

  TShowPSF* Page() const { return page_; }
  // Cancel came while a computation ran: the folder closes once it unwinds.
  bool ClosePending() const { return closePending_; }
  TOGauge* Gauge() const { return gauge_; }

 private:
  TShowPSF* page_;
  TOGauge* gauge_;
  TSystemImage* document_;
  bool madeState_ = false;
  bool closePending_ = false;

  DECLARE_RESPONSE_TABLE(TShowPSFFolder);
};

// Fills the editor's slot for the PSF window's refresh.
void InstallPsfWindowServices();

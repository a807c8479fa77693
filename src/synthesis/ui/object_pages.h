// The pages of the test objects that the object page hosts: each is a
// child dialog over the object's computing half (synthesis/objects.h), its
// fields bound to that object's values.
#pragma once

#include <memory>

#include "synthesis/objects.h"
#include "ui/color_dialog.h"

class TMultiEdit;
class TTestObjectParent;

// A test-object page's dialog: its binder with the focused field on dark
// blue, one font for all controls at set-up.
class TObjectPageDlg : public TColorDlg {
 public:
  TObjectPageDlg(TWindow* parent, const char* resource);
  ~TObjectPageDlg() override;
  void SetupWindow() override;

 protected:
  std::unique_ptr<TMultiEdit> Fields;
};

class TRadialMiraDlg : public TObjectPageDlg, public TRadialMira {
 public:
  explicit TRadialMiraDlg(TWindow* parent);
  void SetupWindow() override;
  // A stroke count corrected to 1 is shown again at once.
  int TransferFromControls() override;
  int TransferToControls() override;
};

class TSquareMiraDlg : public TObjectPageDlg, public TSquareMira {
 public:
  explicit TSquareMiraDlg(TWindow* parent);
  void SetupWindow() override;
  // Corrected values show only at the next transfer to the controls.
  int TransferFromControls() override;
  int TransferToControls() override;
};

// "Disk": its "Field" is the object page's PointField; the object page's
// "Size" shows the disk's diameter.
class TDiffractionPointDlg : public TObjectPageDlg, public TDiffractionPoint {
 public:
  TDiffractionPointDlg(TTestObjectParent* parent, ObjectPageData* page, TImageSynthesis* folder);
  void SetupWindow() override;
  int TransferFromControls() override;
  // Both binders written: the object page's "Size" and this "Field".
  int TransferToControls() override;
  // "Field" read into the object page's PointField.
  void ReadField();
  // The unit label beside "Field": 0 "(m)", 1 "(min)", 2 "(deg)".
  void ShowUnits(int units);

 private:
  TTestObjectParent* objectPage_;
};

class T1stSurfaceDlg : public TObjectPageDlg, public T1stSurface {
 public:
  T1stSurfaceDlg(TWindow* parent, TOpticalSystem* system);
  void SetupWindow() override;
  int TransferFromControls() override;
  int TransferToControls() override;
};

// Entry 5 while no light-source page is installed: an empty page whose
// colour map, 3D plot and computation only beep.
class TEmptyObjectDlg : public TColorDlg, public TTestObject {
 public:
  explicit TEmptyObjectDlg(TWindow* parent);
  int Compute() override;
  void ShowColorMap() override;
  void Show3DPlot() override;
};

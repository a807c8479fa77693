// The image-synthesis folder's " Object " page: the kind of test object,
// its size and unit, the object distance and the space the size is given
// in. It hosts the six test-object pages in its " Type " box, one shown at
// a time, and offers "Color map" and "3D Plot" of the current object.
#pragma once

#include <memory>

#include "synthesis/testobject.h"
#include "ui/folders.h"

class TMultiEdit;
class TTestObjectFolder;
class TDiffractionPointDlg;

class TTestObjectParent : public TBookMarkDlg {
 public:
  explicit TTestObjectParent(TTestObjectFolder* folder);
  ~TTestObjectParent() override;

  void SetupWindow() override;
  // Controls and shared state from the system: unit, distance, space, size.
  bool UpdateFromSystem();
  // The page read and passed on: the distance written back into the system
  // (one undo step when it changed), the size into the folder's geometry.
  bool ApplyControls();
  // The index selected in the type list.
  int GetTypeIndex() const;
  // The test object selected in the type list; null outside 0..5.
  TTestObject* GetCurrentObject() const;
  bool EnterPage() override { return UpdateFromSystem(); }
  bool LeavePage() override;
  // The page's own fields written ("Size" and "Distance").
  void ShowFields();

  void EvTypeSelChange();
  void CmColorMap();
  void Cm3DPlot();
  void CmUnitsM() { SetUnits(0); }
  void CmUnitsMin() { SetUnits(1); }
  void CmUnitsDeg() { SetUnits(2); }
  void CmSpace();

  // The buttons that show the object, here and on the folder.
  void EnableViewButtons(bool on) const;

  TTestObjectFolder* Folder() const { return folder_; }
  // The page window of entry k (0..5).
  TWindow* PageWindow(int k) const { return pages_[k]; }

 private:
  bool Running() const;
  void SetUnits(int units);
  void Enable(int id, bool on) const;
  // Distance written back: surfaces 1.. moved so that surface 1 lies at
  // the distance from surface 0 along its former direction.
  void MoveObjectSurface();
  TTestObjectFolder* folder_;
  std::unique_ptr<TMultiEdit> fields_;
  TTestObject* objects_[6] = {};  // the pages' test-object parts
  TWindow* pages_[6] = {};        // the same pages, children of this one
  TDiffractionPointDlg* disk_ = nullptr;

  DECLARE_RESPONSE_TABLE(TTestObjectParent);
};

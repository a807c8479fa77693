// The image-synthesis folder's " Object " page: the kind of test object,
// its size and the object distance.
#pragma once

#include <memory>

#include "synthesis/testobject.h"
#include "ui/folders.h"

class TMultiEdit;
class TTestObjectFolder;

// It owns the test objects and lists them in the
// folder's Objects.
class TTestObjectParent : public TBookMarkDlg {
 public:
  explicit TTestObjectParent(TTestObjectFolder* folder);
  ~TTestObjectParent() override;

  void SetupWindow() override;
  // The size shown from the folder's object size, and the kind.
  bool UpdateFromSystem();
  // The kind and the size passed on to the folder's page data.
  bool ApplyControls();
  // The index selected in the type list.
  int GetTypeIndex() const;
  bool EnterPage() override { return UpdateFromSystem(); }
  bool LeavePage() override;

 private:
  TTestObjectFolder* folder_;
  std::unique_ptr<TMultiEdit> fields_;
  std::unique_ptr<TTestObject> objects_[6];
};


// The " Detector " tab while there are no detector pages: it shows "None",
// and the folder computes without a detector.
#pragma once

#include "ui/folders.h"

class TDetectorPlaceholder : public TBookMarkDlg {
 public:
  explicit TDetectorPlaceholder(TWindow* folder) : TBookMarkDlg(folder, "TestDetectorNone") {}
};

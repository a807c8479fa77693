// The status bar: one recessed text field across the bottom of a frame.
#pragma once

#include <string>

#include "platform/user/gadget.h"

class TStatusBar : public TGadgetWindow {
 public:
  explicit TStatusBar(TWindow* parent = nullptr, TGadget::TBorderStyle style = TGadget::Recessed,
                      UINT modeIndicators = 0, TFont* font = nullptr, TModule* module = nullptr);
  void SetText(const char* text);
  const std::string& GetText() const { return text_; }
  void GetDesiredSize(TSize& size) override;
  void Paint(TDC& dc, bool erase, TRect& rect) override;

 private:
  TGadget::TBorderStyle style_;
  std::string text_;
};

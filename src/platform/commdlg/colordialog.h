// The common colour dialog, as Qt's colour dialog under the layer's modal
// loop, with the caller's sixteen custom colours passed in and written
// back. A test answers it through the answerer; without one, a dialog where
// no person can answer (offscreen, no display) stops the program at once.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "platform/gdi/gdiclasses.h"
#include "platform/user/msgbox.h"
#include "platform/user/resource.h"

class TWindow;
class TModule;

enum : DWORD {
  CC_RGBINIT = 0x00000001,  // start from the data's colour (else black)
  CC_FULLOPEN = 0x00000002,
  CC_PREVENTFULLOPEN = 0x00000004,
};

class TChooseColorDialog {
 public:
  class TData {
   public:
    DWORD Flags = 0;
    // In (with CC_RGBINIT), the colour to start from; after OK, the chosen
    // RGB colour.
    TColor Color;
    // Not owned: 16 colours shown as the custom colours and written back on
    // OK; null shows none and writes nothing.
    TColor* CustColors = nullptr;
  };

  // The template id and the module are accepted for the callers' sake; the
  // Qt dialog has its own layout. A null title gives "Color".
  TChooseColorDialog(TWindow* parent, TData& data, TResId templateId = 0, const char* title = nullptr,
                     TModule* module = nullptr);
  virtual ~TChooseColorDialog() = default;
  TChooseColorDialog(const TChooseColorDialog&) = delete;
  TChooseColorDialog& operator=(const TChooseColorDialog&) = delete;

  // Runs the dialog modally: IDOK with the colour (and the custom colours)
  // in the data, or IDCANCEL leaving the data as it was.
  virtual int Execute();
  TData& GetData() { return Data; }

 protected:
  TWindow* Parent;
  TData& Data;
  std::string Title;
};

namespace plat {

constexpr int kCustomColorCount = 16;
using CustomColors = std::array<COLORREF, kCustomColorCount>;

// One colour dialog as the program asked for it.
struct ColorDialogRequest {
  HWND owner = nullptr;
  DWORD flags = 0;
  std::string title;       // the program's bytes; empty: the default
  std::string shownTitle;  // as shown (UTF-8)
  COLORREF color = 0;      // the colour the dialog starts from
  bool hasCustom = false;  // whether the program passed custom colours
  CustomColors custom{};
};

// What the person leaves in the dialog: starts as the request's colour and
// custom colours.
struct ColorChoice {
  COLORREF color = 0;
  CustomColors custom{};
};

namespace test {
// fn gets every colour dialog, may change the choice, and returns IDOK or
// IDCANCEL. Empty: no answerer.
void SetColorDialogAnswerer(std::function<int(const ColorDialogRequest&, ColorChoice& choice)> fn);
// Lets real colour dialogs open even where no person can answer and drives
// them: fn gets the dialog's state once it shows (its colour and custom
// colours), changes it as a person would and returns IDOK or IDCANCEL.
// Empty: no driver.
void SetColorDialogDriver(std::function<int(ColorChoice& shown)> fn);
}  // namespace test
}  // namespace plat

// Inside of the message boxes and the common dialogs: who answers a dialog
// and how a Qt dialog runs under the layer's modal loop. Not for use
// outside src/platform.
#pragma once

#include <functional>
#include <string>

#include "platform/system/win32types.h"

class QDialog;

namespace plat::commdlg {

// Whether a real dialog can run: a widget application, and a person to
// answer it (not the offscreen or minimal platform) or a test driver.
bool CanRun(bool driven);
// Stops the program at once: a dialog no one can answer.
[[noreturn]] void NoOneToAnswer(const char* kind, const std::string& shownTitle);
// Program text as shown (Windows-1251 unless valid UTF-8), in UTF-8.
std::string Shown(const std::string& text);

// Opens dialog application-modal without blocking and runs the layer's
// modal loop, with the owner's top-level window disabled, until the dialog
// has finished or stop() is true; true when it has finished. The loop
// looks at both whenever Qt has run, so Qt handlers may change them.
bool RunModal(QDialog& dialog, HWND owner, const std::function<bool()>& stop);

// The test hooks of one kind of dialog: the answerer, else the driver of
// the real dialog.
template <class Answerer, class Driver>
struct Hooks {
  Answerer answerer;
  Driver driver;
  static Hooks& Get() {
    static Hooks hooks;
    return hooks;
  }
};

}  // namespace plat::commdlg

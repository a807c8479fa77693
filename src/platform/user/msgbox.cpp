// Message boxes: the test answerer, else a non-blocking Qt box run by the
// layer's own modal loop, so timers and paints go on meanwhile.
#include "platform/user/msgbox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <cstdio>
#include <cstdlib>

#include "platform/user/commdlg_internal.h"

namespace {

// Answers message boxes and records beeps. MessageBox gathers its arguments into a MessageBoxCall
// and gives it to the answerer if one is set; otherwise it aborts when nobody could answer, or
// lets RunBox show a Qt box built from the flags. The answerer and the beep log share one
// function-local static, so both last for the whole run.
struct BoxState {
  std::function<int(const plat::MessageBoxCall&)> answerer;
  std::vector<UINT> beeps;
};

BoxState& B() {
  static BoxState b;
  return b;
}

struct Button {
  QMessageBox::StandardButton qt;
  int id;
};

// The order counts: RunBox finds the default button by index and takes the last one as its
// fallback result.
std::vector<Button> ButtonsOf(UINT type) {
  using Q = QMessageBox;
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{Q::Ok, IDOK}, {Q::Cancel, IDCANCEL}};
    case MB_ABORTRETRYIGNORE: return {{Q::Abort, IDABORT}, {Q::Retry, IDRETRY}, {Q::Ignore, IDIGNORE}};
    case MB_YESNOCANCEL: return {{Q::Yes, IDYES}, {Q::No, IDNO}, {Q::Cancel, IDCANCEL}};
    case MB_YESNO: return {{Q::Yes, IDYES}, {Q::No, IDNO}};
    case MB_RETRYCANCEL: return {{Q::Retry, IDRETRY}, {Q::Cancel, IDCANCEL}};
    default: return {{Q::Ok, IDOK}};
  }
}

QMessageBox::Icon IconOf(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONWARNING: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

int RunBox(const plat::MessageBoxCall& call) {
  auto buttons = ButtonsOf(call.flags);
  QMessageBox box(IconOf(call.flags), QString::fromStdString(call.shownCaption),
                  QString::fromStdString(call.shownText));
  for (auto& b : buttons) box.addButton(b.qt);
  // MB_DEFBUTTON2 is 0x100, so the shift gives index 1, the second button. An index past the last
  // button sets no default.
  std::size_t def = (call.flags & MB_DEFMASK) >> 8;
  if (def < buttons.size()) box.setDefaultButton(buttons[def].qt);
  // For MB_YESNO this is IDNO, for MB_OKCANCEL IDCANCEL.
  int result = buttons.back().id;  // also when a quit request ends the loop
  if (!plat::commdlg::RunModal(box, call.owner, [] { return false; })) return result;
  auto* clicked = box.clickedButton();
  for (auto& b : buttons)
    if (clicked && box.standardButton(clicked) == b.qt) result = b.id;
  return result;
}

}  // namespace

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  plat::MessageBoxCall call;
  call.owner = owner;
  call.text = text ? text : "";
  // Only a null caption becomes "Error"; an empty one stays empty.
  call.caption = caption ? caption : "Error";
  call.shownText = plat::commdlg::Shown(call.text);
  call.shownCaption = plat::commdlg::Shown(call.caption);
  call.flags = type;
  // Asked before the CanRun test, so an answered box needs no display.
  if (B().answerer) return B().answerer(call);
  if (!plat::commdlg::CanRun(false)) {
    std::fprintf(stderr, "Message box with no one to answer it: [%s] %s\n",
                 call.shownCaption.c_str(), call.shownText.c_str());
    std::abort();
  }
  return RunBox(call);
}

BOOL MessageBeep(UINT type) {
  // Logged even where no sound can be made.
  B().beeps.push_back(type);
  if (plat::commdlg::CanRun(false)) QApplication::beep();
  return TRUE;
}

const std::vector<UINT>& plat::BeepLog() { return B().beeps; }

void plat::test::SetMessageBoxAnswerer(std::function<int(const MessageBoxCall&)> fn) {
  B().answerer = std::move(fn);
}

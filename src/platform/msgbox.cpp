// Message boxes: the test answerer, else a non-blocking Qt box run by the
// layer's own modal loop, so timers and paints go on meanwhile.
#include "platform/msgbox.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

#include <cstdio>
#include <cstring>
#include <cstdlib>

#include "platform/queue.h"
#include "platform/text_internal.h"
#include "platform/window_internal.h"

namespace {

// Answers message boxes and records beeps. MessageBox decodes its texts into a call record and
// hands it to the installed answerer; without one it shows a Qt box through RunBox, or aborts when
// no user could see it. While the box is up, the owner's top-level window is disabled. The
// answerer and the beep log live in one static record reached through B().
struct BoxState {
  std::function<int(const plat::MessageBoxCall&)> answerer;
  std::vector<UINT> beeps;
};

BoxState& B() {
  static BoxState b;
  return b;
}

std::string Shown(const char* s) {
  if (!s) return {};
  std::u32string u = plat::gdi::DecodeText(s, int(std::strlen(s)));
  return QString::fromUcs4(u.data(), qsizetype(u.size())).toStdString();
}

struct Button {
  QMessageBox::StandardButton qt;
  int id;
};

// The order matters: RunBox picks the default button by index and uses the last one as the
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

bool NoOneToAsk() {
  if (!plat::win::HaveGui()) return true;
  return QGuiApplication::platformName() == "offscreen" ||
         QGuiApplication::platformName() == "minimal";
}

// Stops at the first window without WS_CHILD, because GetParent on a pop-up gives its owner, not a
// container.
HWND TopLevel(HWND h) {
  while (GetParent(h) && (GetWindowLongPtr(h, GWL_STYLE) & WS_CHILD)) h = GetParent(h);
  return h;
}

int RunBox(const plat::MessageBoxCall& call) {
  auto buttons = ButtonsOf(call.flags);
  QMessageBox box(IconOf(call.flags), QString::fromStdString(call.shownCaption),
                  QString::fromStdString(call.shownText));
  for (auto& b : buttons) box.addButton(b.qt);
  // The default button's number sits in bits 8 and up: MB_DEFBUTTON2 is 0x100, which gives index
  // 1. An index beyond the buttons leaves the choice to Qt.
  std::size_t def = (call.flags & MB_DEFMASK) >> 8;
  if (def < buttons.size()) box.setDefaultButton(buttons[def].qt);
  bool done = false;
  // Stands if the box closes with no matching button clicked; for MB_YESNO that is IDNO.
  int result = buttons.back().id;
  QObject::connect(&box, &QMessageBox::finished, [&](int) {
    auto* clicked = box.clickedButton();
    for (auto& b : buttons)
      if (clicked && box.standardButton(clicked) == b.qt) result = b.id;
    done = true;
  });
  box.setWindowModality(Qt::ApplicationModal);
  box.open();
  // open() returns at once, so this loop keeps box and the captured locals alive until finished
  // fires.
  plat::ModalLoop([&] { return done; });
  return result;
}

}  // namespace

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  plat::MessageBoxCall call;
  call.owner = owner;
  call.text = text ? text : "";
  call.caption = caption ? caption : "Error";
  call.shownText = Shown(call.text.c_str());
  call.shownCaption = Shown(call.caption.c_str());
  call.flags = type;
  // The answerer replaces the whole dialog, so the owner is not disabled on this path.
  if (B().answerer) return B().answerer(call);
  if (NoOneToAsk()) {
    std::fprintf(stderr, "Message box with no one to answer it: [%s] %s\n",
                 call.shownCaption.c_str(), call.shownText.c_str());
    std::abort();
  }
  HWND top = owner ? TopLevel(owner) : nullptr;
  // True only if this call does the disabling. A window already disabled, say by an outer box, is
  // left that way afterwards.
  bool disabled = top && IsWindowEnabled(top);
  if (disabled) EnableWindow(top, FALSE);
  int r = RunBox(call);
  // The modal loop dispatches messages, so the window may have been destroyed meanwhile.
  if (disabled && IsWindow(top)) EnableWindow(top, TRUE);
  return r;
}

// Each beep is logged, even when no sound can be made.
BOOL MessageBeep(UINT type) {
  B().beeps.push_back(type);
  if (plat::win::HaveGui() && !NoOneToAsk()) QApplication::beep();
  return TRUE;
}

const std::vector<UINT>& plat::BeepLog() { return B().beeps; }

void plat::test::SetMessageBoxAnswerer(std::function<int(const MessageBoxCall&)> fn) {
  B().answerer = std::move(fn);
}

// What the message boxes and the common dialogs share: whether a person
// can answer, the text as shown, and the modal run of a Qt dialog under the
// layer's loop.
#include "platform/user/commdlg_internal.h"

#include <QDialog>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/gdi/text_internal.h"
#include "platform/user/queue.h"
#include "platform/user/window_internal.h"

namespace {

// Climbs as long as the window is a WS_CHILD with a parent. The style test matters because
// GetParent also gives the owner of a pop-up, and an owned pop-up must stop the climb at itself.
HWND TopLevel(HWND h) {
  while (GetParent(h) && (GetWindowLongPtr(h, GWL_STYLE) & WS_CHILD)) h = GetParent(h);
  return h;
}

}  // namespace

bool plat::commdlg::CanRun(bool driven) {
  // Tested first, so a driver cannot stand in for a missing widget application.
  if (!plat::win::HaveGui()) return false;
  return driven || (QGuiApplication::platformName() != "offscreen" &&
                    QGuiApplication::platformName() != "minimal");
}

void plat::commdlg::NoOneToAnswer(const char* kind, const std::string& shownTitle) {
  std::fprintf(stderr, "%s with no one to answer it: [%s]\n", kind, shownTitle.c_str());
  std::abort();
}

std::string plat::commdlg::Shown(const std::string& text) {
  std::u32string u = plat::gdi::DecodeText(text.data(), int(text.size()));
  return QString::fromUcs4(u.data(), qsizetype(u.size())).toStdString();
}

bool plat::commdlg::RunModal(QDialog& dialog, HWND owner, const std::function<bool()>& stop) {
  bool finished = false;
  auto connection = QObject::connect(&dialog, &QDialog::finished, [&](int) { finished = true; });
  HWND top = owner ? TopLevel(owner) : nullptr;
  // Remembers whether this call is the one that disables the window. A nested dialog with the same
  // owner finds it disabled already and so leaves the enabling to the outer call.
  bool disabled = top && IsWindowEnabled(top);
  if (disabled) EnableWindow(top, FALSE);
  dialog.setWindowModality(Qt::ApplicationModal);
  if (!dialog.isVisible()) dialog.open();
  plat::ModalLoop([&] { return finished || stop(); });
  // The owner may have been destroyed while the loop ran.
  if (disabled && IsWindow(top)) EnableWindow(top, TRUE);
  // The lambda holds a reference to the local finished, so it must be gone before the return: the
  // dialog outlives this call.
  QObject::disconnect(connection);
  return finished;
}

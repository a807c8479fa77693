// Pop-up menus on the screen: the model shown as a Qt menu built when it
// opens, under the layer's modal loop.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QString>

#include "platform/menu.h"
#include "platform/menu_internal.h"
#include "platform/queue.h"
#include "platform/text_internal.h"
#include "platform/window.h"

namespace {

std::function<UINT(HMENU)>& Chooser() {
  static std::function<UINT(HMENU)> chooser;
  return chooser;
}

// Sets a menu item from the owner's enablers.
class TMenuItemEnabler : public TCommandEnabler {
 public:
  TMenuItemEnabler(HMENU menu, UINT id, HWND owner) : TCommandEnabler(id, owner), menu_(menu) {}
  void Enable(bool enable) override {
    TCommandEnabler::Enable(enable);
    EnableMenuItem(menu_, GetId(), MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED));
  }
  void SetCheck(int state) override {
    TCommandEnabler::SetCheck(state);
    CheckMenuItem(menu_, GetId(), MF_BYCOMMAND | (state == Checked ? MF_CHECKED : MF_UNCHECKED));
  }

 private:
  HMENU menu_;
};

QString Shown(const std::string& text) {
  std::u32string u = plat::gdi::DecodeText(text.data(), int(text.size()));
  QString s = QString::fromUcs4(u.data(), qsizetype(u.size()));
  s.replace(QChar(8), QChar('\t'));  // the right-hand shortcut text
  return s;
}

void Fill(QMenu& q, HMENU menu, HWND owner, UINT& chosen, int depth = 0) {
  plat::menu::Menu* m = plat::menu::Get(menu);
  if (!m || depth > 32) return;
  for (const plat::menu::Item& it : m->items) {
    if (it.flags & MF_SEPARATOR) {
      q.addSeparator();
      continue;
    }
    bool enabled = !(it.flags & (MF_GRAYED | MF_DISABLED));
    if (it.flags & MF_POPUP) {
      QMenu* sub = q.addMenu(Shown(it.text));
      sub->setEnabled(enabled);
      Fill(*sub, it.sub, owner, chosen, depth + 1);
      continue;
    }
    QAction* a = q.addAction(Shown(it.text));
    a->setEnabled(enabled);
    if (it.flags & MF_CHECKED) {
      a->setCheckable(true);
      a->setChecked(true);
    }
    UINT id = UINT(it.id);
    QObject::connect(a, &QAction::triggered, [&chosen, id] { chosen = id; });
    QObject::connect(a, &QAction::hovered, [owner, id, menu] {
      SendMessage(owner, WM_MENUSELECT, MAKEWPARAM(WORD(id), 0), reinterpret_cast<LPARAM>(menu));
    });
  }
}

UINT Show(HMENU menu, int x, int y, HWND owner) {
  if (!QApplication::instance()) return 0;
  UINT chosen = 0;
  QMenu q;
  Fill(q, menu, owner, chosen);
  q.popup(QPoint(x, y));
  plat::ModalLoop([&q] { return !q.isVisible(); });
  return chosen;
}

}  // namespace

namespace plat {

void EnableMenuItems(HMENU menu, HWND owner) {
  TWindow* w = TWindow::FromHandle(owner);
  int n = GetMenuItemCount(menu);
  for (int i = 0; i < n; ++i) {
    UINT id = GetMenuItemID(menu, i);
    if (id == 0 || id == UINT(-1) || !w) continue;
    TMenuItemEnabler enabler(menu, id, owner);
    RouteCommandEnable(w, enabler);
  }
}

void test::SetMenuChooser(std::function<UINT(HMENU)> chooser) { Chooser() = std::move(chooser); }

}  // namespace plat

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  if (!IsMenu(menu) || !IsWindow(owner)) return FALSE;
  SendMessage(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
  plat::EnableMenuItems(menu, owner);
  UINT chosen = Chooser() ? Chooser()(menu) : Show(menu, x, y, owner);
  if (!(flags & TPM_NONOTIFY))
    SendMessage(owner, WM_MENUSELECT, MAKEWPARAM(0xFFFF, 0), 0);  // the menu closed
  if (!chosen) return FALSE;
  if (flags & TPM_RETURNCMD) return BOOL(chosen);
  PostMessage(owner, WM_COMMAND, MAKEWPARAM(WORD(chosen), 0), 0);
  return TRUE;
}

bool TPopupMenu::TrackPopupMenu(UINT flags, int x, int y, int reserved, HWND owner,
                                const RECT* rect) {
  return ::TrackPopupMenu(Handle, flags, x, y, reserved, owner, rect) != 0;
}

// Pop-up menus on the screen: the model shown as a Qt menu built when it
// opens, under the layer's modal loop.
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QProxyStyle>
#include <QString>
#include <QStyleOptionMenuItem>

#include <utility>
#include <vector>

#include "platform/menu.h"
#include "platform/menu_internal.h"
#include "platform/ownerdraw.h"
#include "platform/paint.h"
#include "platform/queue.h"
#include "platform/text_internal.h"
#include "platform/window.h"

namespace {

// Shows a pop-up menu and reports the chosen command. TrackPopupMenu lets the owner prepare the
// menu and enable its items, then gets a command from the installed chooser or, without one, from
// Show. Show has Fill copy the menu model into a QMenu and its sub-menus and runs the modal loop
// until the menu hides; the actions' handlers write the choice into a variable of Show.
// Owner-drawn items travel through Qt as text keys, which the style resolves back to a menu and
// position when it measures or draws. The result is returned to the caller or posted to the owner
// as WM_COMMAND.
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
  // Only Checked sets the tick; every other state clears it.
  void SetCheck(int state) override {
    TCommandEnabler::SetCheck(state);
    CheckMenuItem(menu_, GetId(), MF_BYCOMMAND | (state == Checked ? MF_CHECKED : MF_UNCHECKED));
  }

 private:
  HMENU menu_;
};

// Qt puts what follows a tab in the shortcut column, so "Open\bCtrl+O" becomes "Open\tCtrl+O".
QString Shown(const std::string& text) {
  std::u32string u = plat::gdi::DecodeText(text.data(), int(text.size()));
  QString s = QString::fromUcs4(u.data(), qsizetype(u.size()));
  s.replace(QChar(8), QChar('\t'));  // the right-hand shortcut text
  return s;
}

// Owner-drawn items of one open menu: the action text holds a key (a
// control character and the item's number) that is never shown; the style
// measures and draws those items through the owner's window procedure.
class OwnerDrawStyle : public QProxyStyle {
 public:
  explicit OwnerDrawStyle(HWND owner) : owner_(owner) {}
  // The key's number is the entry's index in items_: the first item gets 0, the third gets 2.
  // Entries are only ever appended, so keys already handed out stay valid.
  QString Key(HMENU menu, int position) {
    items_.push_back({menu, position});
    return QString(QChar(1)) + QString::number(items_.size() - 1);
  }
  bool Any() const { return !items_.empty(); }

  QSize sizeFromContents(ContentsType type, const QStyleOption* opt, const QSize& size,
                         const QWidget* w) const override {
    if (type == CT_MenuItem)
      if (const auto* it = Item(opt)) {
        SIZE s{0, 0};
        plat::MeasureMenuItem(owner_, it->first, it->second, &s);
        return QSize(int(s.cx), int(s.cy));
      }
    return QProxyStyle::sizeFromContents(type, opt, size, w);
  }
  void drawControl(ControlElement element, const QStyleOption* opt, QPainter* p,
                   const QWidget* w) const override {
    if (element == CE_MenuItem)
      if (const auto* it = Item(opt)) return Draw(*it, *opt, *p);
    QProxyStyle::drawControl(element, opt, p, w);
  }
  // The margins vanish only once a key has been handed out; a menu of plain text items keeps the
  // base style's metrics.
  int pixelMetric(PixelMetric metric, const QStyleOption* opt, const QWidget* w) const override {
    // The items' own bevels form the panel.
    if (Any() && (metric == PM_MenuPanelWidth || metric == PM_MenuHMargin ||
                  metric == PM_MenuVMargin))
      return 0;
    return QProxyStyle::pixelMetric(metric, opt, w);
  }

 private:
  // Null means the item is not owner-drawn and the base style handles it. The pointer goes into
  // items_, so it must not be kept across a call to Key, which may reallocate the vector.
  const std::pair<HMENU, int>* Item(const QStyleOption* opt) const {
    const auto* mi = qstyleoption_cast<const QStyleOptionMenuItem*>(opt);
    if (!mi || mi->text.size() < 2 || mi->text[0] != QChar(1)) return nullptr;
    bool ok = false;
    int k = mi->text.mid(1).toInt(&ok);
    return ok && k >= 0 && k < int(items_.size()) ? &items_[std::size_t(k)] : nullptr;
  }
  // The owner draws into a buffer of the item's size, painted over the menu.
  void Draw(const std::pair<HMENU, int>& item, const QStyleOption& opt, QPainter& p) const {
    int w = opt.rect.width(), h = opt.rect.height();
    if (w <= 0 || h <= 0) return;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bits = CreateCompatibleBitmap(screen, w, h);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bits);
    bool selected = (opt.state & QStyle::State_Selected) != 0;
    plat::DrawMenuItem(owner_, item.first, item.second, selected,
                       selected ? ODA_SELECT : ODA_DRAWENTIRE, dc, RECT{0, 0, w, h});
    // The QImage wraps the bitmap's pixels without copying them, at w * 4 bytes a row, so it has
    // to be painted before the bitmap is deleted below.
    if (const std::uint32_t* px = plat::BitmapPixels32(bits))
      p.drawImage(opt.rect.topLeft(), QImage(reinterpret_cast<const uchar*>(px), w, h, w * 4,
                                             QImage::Format_RGB32));
    // GDI does not delete a bitmap that is still selected into a DC, so the old one goes back
    // first.
    SelectObject(dc, old);
    DeleteObject(bits);
    DeleteDC(dc);
  }

  HWND owner_;
  std::vector<std::pair<HMENU, int>> items_;
};

// Builds one level of the menu and recurses for sub-menus. The handlers hold chosen by reference,
// so it must outlive q. The depth limit ends the recursion if a menu contains itself.
void Fill(QMenu& q, HMENU menu, HWND owner, UINT& chosen, OwnerDrawStyle& style, int depth = 0) {
  plat::menu::Menu* m = plat::menu::Get(menu);
  if (!m || depth > 32) return;
  q.setStyle(&style);
  for (std::size_t i = 0; i < m->items.size(); ++i) {
    const plat::menu::Item& it = m->items[i];
    QString text = (it.flags & MF_OWNERDRAW) ? style.Key(menu, int(i)) : Shown(it.text);
    // An owner-drawn separator goes on to become an ordinary action, since the style needs its key
    // to draw it.
    if ((it.flags & MF_SEPARATOR) && !(it.flags & MF_OWNERDRAW)) {
      q.addSeparator();
      continue;
    }
    bool enabled = !(it.flags & (MF_GRAYED | MF_DISABLED));
    // A sub-menu's title gets no handlers, so its id is never reported as a command.
    if (it.flags & MF_POPUP) {
      QMenu* sub = q.addMenu(text);
      sub->setEnabled(enabled);
      Fill(*sub, it.sub, owner, chosen, style, depth + 1);
      continue;
    }
    QAction* a = q.addAction(text);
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
  // QWidget::setStyle takes no ownership, so the style is declared before the menu and is
  // destroyed after it.
  OwnerDrawStyle style(owner);
  QMenu q;
  Fill(q, menu, owner, chosen, style);
  q.popup(QPoint(x, y));
  // popup() returns at once. The loop ends when the menu hides, whether by a choice or by
  // dismissal, and after a dismissal chosen is still 0.
  plat::ModalLoop([&q] { return !q.isVisible(); });
  return chosen;
}

}  // namespace

namespace plat {

// Visits the items of this menu only, without descending into sub-menus. Ids 0 and -1 are skipped,
// as they name no command.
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

// Passing an empty function brings the Qt menu back.
void test::SetMenuChooser(std::function<UINT(HMENU)> chooser) { Chooser() = std::move(chooser); }

}  // namespace plat

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  if (!IsMenu(menu) || !IsWindow(owner)) return FALSE;
  SendMessage(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
  plat::EnableMenuItems(menu, owner);
  // The chooser sees the menu after the owner has enabled its items, just as a user would.
  UINT chosen = Chooser() ? Chooser()(menu) : Show(menu, x, y, owner);
  if (!(flags & TPM_NONOTIFY))
    SendMessage(owner, WM_MENUSELECT, MAKEWPARAM(0xFFFF, 0), 0);  // the menu closed
  // Zero stands for no choice, so an item with id 0 cannot be reported.
  if (!chosen) return FALSE;
  if (flags & TPM_RETURNCMD) return BOOL(chosen);
  // Posted, not sent, so the owner handles the command after this call has returned.
  PostMessage(owner, WM_COMMAND, MAKEWPARAM(WORD(chosen), 0), 0);
  return TRUE;
}

bool TPopupMenu::TrackPopupMenu(UINT flags, int x, int y, int reserved, HWND owner,
                                const RECT* rect) {
  // The leading :: is needed: the bare name would find this member instead of the global function.
  return ::TrackPopupMenu(Handle, flags, x, y, reserved, owner, rect) != 0;
}

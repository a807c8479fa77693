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

#include "platform/gdi/text_internal.h"
#include "platform/user/commdlg_internal.h"
#include "platform/user/menu.h"
#include "platform/user/menu_internal.h"
#include "platform/user/ownerdraw.h"
#include "platform/user/paint.h"
#include "platform/user/queue.h"
#include "platform/user/window.h"

namespace {

// Shows a menu model as a Qt pop-up and reports what was chosen. TrackPopupMenu first lets the
// owner update the model, then RunPopup either asks the chooser or has FillQMenu build the rows
// and waits in the modal loop until the menu hides. Rows refer back to the model by position, kept
// as action data, and sub-menus are prepared and filled in the same way when they are about to
// show. The chooser and the watcher are function-local statics shared by all calls; an empty
// function means that none is set.
std::function<UINT(HMENU)>& Chooser() {
  static std::function<UINT(HMENU)> chooser;
  return chooser;
}

// Sets a menu item from the owner's enablers. The item is named by its
// position: its command may stand in a sub-menu too.
class TMenuItemEnabler : public TCommandEnabler {
 public:
  TMenuItemEnabler(HMENU menu, int position, UINT id, HWND owner)
      : TCommandEnabler(id, owner), menu_(menu), position_(UINT(position)) {}
  void Enable(bool enable) override {
    TCommandEnabler::Enable(enable);
    EnableMenuItem(menu_, position_, MF_BYPOSITION | (enable ? MF_ENABLED : MF_GRAYED));
  }
  void SetCheck(int state) override {
    TCommandEnabler::SetCheck(state);
    // The item is either checked or not, so a state other than Checked clears the mark.
    CheckMenuItem(menu_, position_, MF_BYPOSITION | (state == Checked ? MF_CHECKED : MF_UNCHECKED));
  }

 private:
  HMENU menu_;
  UINT position_;
};

// Owner-drawn items of one open menu: the action text holds a key (a
// control character and the item's number) that is never shown; the style
// measures and draws those items through the owner's window procedure.
class OwnerDrawStyle : public QProxyStyle {
 public:
  explicit OwnerDrawStyle(HWND owner) : owner_(owner) {}
  // The number in the key is the index in items_: the third item stored gets character 1 followed
  // by "2". Entries are not removed, so a key stays good for the life of the style.
  QString Key(HMENU menu, int position) {
    items_.push_back({menu, position});
    return QString(QChar(1)) + QString::number(items_.size() - 1);
  }
  bool Any() const { return !items_.empty(); }

  QSize sizeFromContents(ContentsType type, const QStyleOption* opt, const QSize& size,
                         const QWidget* w) const override {
    if (type == CT_MenuItem)
      if (const auto* it = Item(opt)) {
        // Starts at zero so that Qt gets a defined size even if the call leaves it alone.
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
  int pixelMetric(PixelMetric metric, const QStyleOption* opt, const QWidget* w) const override {
    // The items' own bevels form the panel.
    if (Any() && (metric == PM_MenuPanelWidth || metric == PM_MenuHMargin ||
                  metric == PM_MenuVMargin))
      return 0;
    return QProxyStyle::pixelMetric(metric, opt, w);
  }

 private:
  // Finds the stored item behind a row, or null, which sends the caller to the ordinary style.
  // With two items stored, a key ending in "1" gives the second and one ending in "2" gives null.
  // The pointer goes into items_, so a later Key call may invalidate it.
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
    // An empty rectangle would ask for a bitmap without pixels.
    if (w <= 0 || h <= 0) return;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bits = CreateCompatibleBitmap(screen, w, h);
    ReleaseDC(nullptr, screen);
    // The former bitmap is kept so that it can be selected back before bits is deleted; GDI does
    // not allow deleting a bitmap that a DC still holds.
    HGDIOBJ old = SelectObject(dc, bits);
    bool selected = (opt.state & QStyle::State_Selected) != 0;
    plat::DrawMenuItem(owner_, item.first, item.second, selected,
                       selected ? ODA_SELECT : ODA_DRAWENTIRE, dc, RECT{0, 0, w, h});
    // QImage only wraps the pixels here and copies nothing, so the drawing has to finish before
    // the bitmap is deleted below. Without pixels the row stays unpainted.
    if (const std::uint32_t* px = plat::BitmapPixels32(bits))
      p.drawImage(opt.rect.topLeft(), QImage(reinterpret_cast<const uchar*>(px), w, h, w * 4,
                                             QImage::Format_RGB32));
    SelectObject(dc, old);
    DeleteObject(bits);
    DeleteDC(dc);
  }

  HWND owner_;
  std::vector<std::pair<HMENU, int>> items_;
};

// The item's rows in an open menu carry their model position as data.
QAction* ActionAt(const QMenu& q, int position) {
  // Separators carry no data, and an invalid QVariant converts to 0; without the isValid test a
  // separator could be taken for position 0.
  for (QAction* a : q.actions())
    if (a->data().isValid() && a->data().toInt() == position) return a;
  return nullptr;
}

// Sub-menus are filled when they open, after their own WM_INITMENUPOPUP.
void Fill(QMenu& q, HMENU menu, HWND owner, const std::function<void(UINT)>& choose,
          OwnerDrawStyle& style) {
  plat::menu::Menu* m = plat::menu::Get(menu);
  if (!m) return;
  q.setStyle(&style);
  for (std::size_t i = 0; i < m->items.size(); ++i) {
    const plat::menu::Item& it = m->items[i];
    int position = int(i);
    // A plain separator gets no data but still uses up its position: Open, separator, Exit gives
    // rows 0, none and 2. An owner-drawn separator goes on as an ordinary row, so that the owner
    // can draw it.
    if ((it.flags & MF_SEPARATOR) && !(it.flags & MF_OWNERDRAW)) {
      q.addSeparator();
      continue;
    }
    QString text = (it.flags & MF_OWNERDRAW) ? style.Key(menu, position) : plat::menu::ShownText(it.text);
    QAction* a = nullptr;
    if (it.flags & MF_POPUP) {
      QMenu* sub = q.addMenu(text);
      a = sub->menuAction();
      HMENU subMenu = it.sub;
      // The handle and the position are captured by value, not through the item, because the owner
      // may change the menu before this runs. PrepareToShow has to come before FillQMenu, since
      // the rows copy the flags that the enablers set.
      QObject::connect(sub, &QMenu::aboutToShow, sub, [sub, subMenu, owner, choose, position] {
        plat::menu::PrepareToShow(subMenu, owner, position, false);
        plat::menu::FillQMenu(*sub, subMenu, owner, choose);
      });
    } else {
      a = q.addAction(text);
      // Only checked rows are made checkable. Qt flips the mark when such a row is triggered, but
      // the model keeps its flag and the next fill starts from that.
      if (it.flags & MF_CHECKED) {
        a->setCheckable(true);
        a->setChecked(true);
      }
      UINT id = UINT(it.id);
      QObject::connect(a, &QAction::triggered, [choose, id] { choose(id); });
    }
    plat::menu::BindItem(*a, menu, position, owner, false);
  }
}

// Lets the watcher inspect and drive the shown menu by model position. It refers to the Qt menu
// without owning it, so it must not outlive that menu.
class OpenMenu : public plat::test::TOpenMenu {
 public:
  OpenMenu(QMenu& q, HMENU menu) : q_(q), menu_(menu) {}
  HMENU Menu() const override { return menu_; }
  RECT ItemRect(int position) const override {
    QAction* a = ActionAt(q_, position);
    // Adds the width because QRect::right() is one less than the exclusive edge a RECT holds: left
    // 2 and width 100 give 102. A position without a row gives an empty rectangle.
    QRect r = a ? q_.actionGeometry(a) : QRect();
    return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
  }
  bool ItemEnabled(int position) const override {
    QAction* a = ActionAt(q_, position);
    return a && a->isEnabled();
  }
  // For an owner-drawn row this is the style's key, not a caption.
  std::string ItemText(int position) const override {
    QAction* a = ActionAt(q_, position);
    return a ? a->text().toStdString() : std::string();
  }
  void Highlight(int position) override {
    // A position without a row passes null, which clears the highlight.
    q_.setActiveAction(ActionAt(q_, position));
    q_.repaint();
  }
  std::vector<std::uint32_t> Grab(int* width, int* height) override {
    QImage img = q_.grab().toImage().convertToFormat(QImage::Format_RGB32);
    *width = img.width();
    *height = img.height();
    std::vector<std::uint32_t> px;
    px.reserve(std::size_t(img.width()) * std::size_t(img.height()));
    for (int y = 0; y < img.height(); ++y) {
      const auto* line = reinterpret_cast<const std::uint32_t*>(img.constScanLine(y));
      // Drops the top byte, which Format_RGB32 sets to 0xFF: pure red 0xFFFF0000 is returned as
      // 0xFF0000.
      for (int x = 0; x < img.width(); ++x) px.push_back(line[x] & 0xFFFFFFu);
    }
    return px;
  }
  void Choose(int position) override {
    // A disabled row or one with a sub-menu triggers nothing, yet the menu closes all the same.
    // trigger runs the choose callback before it returns, so the id is stored before the menu
    // hides.
    if (QAction* a = ActionAt(q_, position); a && a->isEnabled() && !a->menu()) a->trigger();
    Close();
  }
  void Close() override { q_.hide(); }

 private:
  QMenu& q_;
  HMENU menu_;
};

std::function<void(plat::test::TOpenMenu&)>& Watcher() {
  static std::function<void(plat::test::TOpenMenu&)> watcher;
  return watcher;
}

}  // namespace

namespace plat {

namespace menu {

// Decodes through UTF-32, which Qt can take directly. "&Save", character 8, "Ctrl+S" becomes
// "&Save", a tab, "Ctrl+S", and Qt sets the part after the tab in its shortcut column.
QString ShownText(const std::string& text) {
  std::u32string u = gdi::DecodeText(text.data(), int(text.size()));
  QString s = QString::fromUcs4(u.data(), qsizetype(u.size()));
  s.replace(QChar(8), QChar('\t'));  // the right-hand shortcut text
  return s;
}

// Copies the item's state once; later changes of the model do not reach the action. The menu must
// be live and the position in range.
void BindItem(QAction& a, HMENU menu, int position, HWND owner, bool inBar) {
  const Item& it = Get(menu)->items[std::size_t(position)];
  a.setData(position);
  a.setEnabled(!(it.flags & (MF_GRAYED | MF_DISABLED)));
  // WM_MENUSELECT names a command by its id but a sub-menu by its position. An enabled sub-menu at
  // position 3 gives low word 3 and high word 0x90, MF_POPUP with MF_HILITE.
  WPARAM select = MAKEWPARAM(WORD((it.flags & MF_POPUP) ? UINT(position) : UINT(it.id)),
                             WORD((it.flags & 0xFFFF) | MF_HILITE));
  QObject::connect(&a, &QAction::hovered, [owner, select, menu, inBar] {
    // A bar item under the pointer is no selection until a menu is open.
    if (!inBar || QApplication::activePopupWidget())
      SendMessage(owner, WM_MENUSELECT, select, reinterpret_cast<LPARAM>(menu));
  });
}

// SendMessage returns only after the owner has handled the message, so items it adds or removes
// are in place when the enablers go over the menu.
void PrepareToShow(HMENU menu, HWND owner, int index, bool system) {
  SendMessage(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu),
              MAKELPARAM(WORD(index), WORD(system ? 1 : 0)));
  if (!system) EnableMenuItems(menu, owner);
}

void NotifyClosed(HWND owner) { SendMessage(owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0); }

void FillQMenu(QMenu& q, HMENU menu, HWND owner, std::function<void(UINT)> choose) {
  // clear removes the rows, but sub-menus and the former style are children of the menu and would
  // pile up with each opening.
  q.clear();
  for (QObject* child : q.children())
    if (qobject_cast<QMenu*>(child) || qobject_cast<QStyle*>(child)) delete child;
  // Each fill gets a new style, so keys count from 0 again. It is made a child of the menu because
  // setStyle takes no ownership.
  auto* style = new OwnerDrawStyle(owner);
  style->setParent(&q);
  Fill(q, menu, owner, choose, *style);
}

// The view lives on the stack, so the watcher must not keep the reference after it returns.
void Watch(QMenu& q, HMENU menu) {
  if (!Watcher()) return;
  OpenMenu open(q, menu);
  Watcher()(open);
}

UINT RunPopup(HMENU menu, int x, int y, HWND owner) {
  if (Chooser()) return Chooser()(menu);
  // Without a person or a test to close it, the menu's loop would never end.
  if (!commdlg::CanRun(bool(Watcher()))) commdlg::NoOneToAnswer("Pop-up menu", "");
  // Stays 0 when the menu closes without a choice, so an item with id 0 looks the same as no
  // choice.
  UINT chosen = 0;
  QMenu q;
  FillQMenu(q, menu, owner, [&chosen](UINT id) { chosen = id; });
  // Unlike exec, popup returns at once. This lets the watcher see a menu that is already shown,
  // and leaves the waiting to the layer's own loop.
  q.popup(QPoint(x, y));
  Watch(q, menu);
  plat::ModalLoop([&q] { return !q.isVisible(); });
  return chosen;
}

}  // namespace menu

void EnableMenuItems(HMENU menu, HWND owner) {
  TWindow* w = TWindow::FromHandle(owner);
  int n = GetMenuItemCount(menu);
  for (int i = 0; i < n; ++i) {
    UINT id = GetMenuItemID(menu, i);
    // In Win32, GetMenuItemID gives 0 for a separator and UINT(-1) for a sub-menu; neither is a
    // command to enable. Without a TWindow behind the owner, the flags stay as they are.
    if (id == 0 || id == UINT(-1) || !w) continue;
    TMenuItemEnabler enabler(menu, i, id, owner);
    RouteCommandEnable(w, enabler);
  }
}

void test::SetMenuChooser(std::function<UINT(HMENU)> chooser) { Chooser() = std::move(chooser); }

void test::SetMenuWatcher(std::function<void(TOpenMenu&)> watcher) {
  Watcher() = std::move(watcher);
}

}  // namespace plat

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  if (!IsMenu(menu) || !IsWindow(owner)) return FALSE;
  plat::menu::PrepareToShow(menu, owner, 0, false);
  UINT chosen = plat::menu::RunPopup(menu, x, y, owner);
  // Sent even when nothing was chosen, and before the command is posted.
  if (!(flags & TPM_NONOTIFY)) plat::menu::NotifyClosed(owner);
  if (!chosen) return FALSE;
  if (flags & TPM_RETURNCMD) return BOOL(chosen);
  // Posted, not sent, so this call returns before the owner runs the command. With TPM_RETURNCMD
  // the caller gets the id instead and nothing is posted.
  PostMessage(owner, WM_COMMAND, MAKEWPARAM(WORD(chosen), 0), 0);
  return TRUE;
}

bool TPopupMenu::TrackPopupMenu(UINT flags, int x, int y, int reserved, HWND owner,
                                const RECT* rect) {
  // The leading :: is needed; without it the name would find this method. With TPM_RETURNCMD the
  // chosen id is reduced to true.
  return ::TrackPopupMenu(Handle, flags, x, y, reserved, owner, rect) != 0;
}

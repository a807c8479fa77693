// Menu bars and the system menu on the screen. A window's menu bar is a Qt
// menu bar laid over its menu strip, built from the window's menu; each
// pop-up of the bar is filled when it opens, after WM_INITMENUPOPUP and the
// command enablers. Items from the first HELP item on sit in the bar's right
// corner. The chosen id reaches the window as a posted WM_COMMAND.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProxyStyle>
#include <QTimer>

#include <algorithm>
#include <map>
#include <string>

#include "platform/gdi/textcase.h"
#include "platform/user/menu_internal.h"
#include "platform/user/msgbox.h"
#include "platform/user/queue.h"
#include "platform/user/window_internal.h"

namespace plat::win {
namespace {

struct Bar {
  QPointer<QMenuBar> bar, corner;
  std::string shape;  // the top-level items the bar was built from
};

std::map<HWND, Bar>& Bars() {
  static std::map<HWND, Bar> bars;
  return bars;
}

// What the bar shows of a menu: a rebuild is due when it changes.
std::string Shape(HMENU menu) {
  std::string s = std::to_string(reinterpret_cast<UINT_PTR>(menu));
  if (const menu::Menu* m = menu::Get(menu))
    for (const menu::Item& it : m->items)
      s += '\x1F' + std::to_string(it.flags) + ',' + std::to_string(it.id) + ',' + it.text;
  return s;
}

void PostCommand(HWND owner, UINT id) {
  PostMessage(owner, WM_COMMAND, MAKEWPARAM(WORD(id), 0), 0);
}

void AddItem(QMenuBar& into, HMENU menu, int position, HWND owner) {
  const menu::Item& it = menu::Get(menu)->items[std::size_t(position)];
  if (it.flags & MF_SEPARATOR) return;
  // Owner-drawn items of a bar keep their flags and data but show as text.
  QString text = menu::ShownText(it.text);
  QAction* a = nullptr;
  if (it.flags & MF_POPUP) {
    QMenu* q = into.addMenu(text);
    a = q->menuAction();
    HMENU sub = it.sub;
    auto choose = [owner](UINT id) { PostCommand(owner, id); };
    QObject::connect(q, &QMenu::aboutToShow, q, [q, sub, owner, position, choose] {
      menu::PrepareToShow(sub, owner, position, false);
      menu::FillQMenu(*q, sub, owner, choose);
    });
    QObject::connect(q, &QMenu::aboutToHide, q, [owner] {
      menu::NotifyClosed(owner);
      // A change of the bar put off while the menu was open.
      QTimer::singleShot(0, [owner] {
        if (Window* w = Get(owner)) SyncMenuBar(*w);
      });
    });
  } else {
    a = into.addAction(text);
    UINT id = UINT(it.id);
    QObject::connect(a, &QAction::triggered, [owner, id] { PostCommand(owner, id); });
  }
  menu::BindItem(*a, menu, position, owner, true);
}

// Items of a bar fit its strip: the style's item may be higher than
// SM_CYMENU, and Qt hides an item that does not fit behind an extension
// button.
class BarStyle : public QProxyStyle {
 public:
  QSize sizeFromContents(ContentsType type, const QStyleOption* opt, const QSize& size,
                         const QWidget* w) const override {
    QSize s = QProxyStyle::sizeFromContents(type, opt, size, w);
    if (type == CT_MenuBarItem) {
      int margins = 2 * (pixelMetric(PM_MenuBarVMargin, opt, w) +
                         pixelMetric(PM_MenuBarPanelWidth, opt, w));
      s.setHeight(std::min(s.height(), GetSystemMetrics(SM_CYMENU) - margins));
    }
    return s;
  }
};

QMenuBar* NewBar(QWidget* parent) {
  static BarStyle* style = new BarStyle;
  auto* bar = new QMenuBar(parent);
  bar->setNativeMenuBar(false);
  bar->setStyle(style);
  return bar;
}

// A bar that is replaced or removed goes later: the change may come from
// one of its own pop-ups while it opens (WM_INITMENUPOPUP), whose Qt code
// is still running.
void Retire(QMenuBar* bar) {
  if (!bar) return;
  bar->hide();
  bar->deleteLater();
}

void Build(Bar& b, Window& w) {
  Retire(b.bar);
  b.bar = NewBar(ViewWidget(w));
  const menu::Menu* m = menu::Get(w.menu);
  int n = int(m->items.size());
  int help = n;
  for (int i = 0; i < n && help == n; ++i)
    if (m->items[std::size_t(i)].flags & MF_HELP) help = i;
  for (int i = 0; i < help; ++i) AddItem(*b.bar, w.menu, i, w.handle);
  if (help < n) {
    b.corner = NewBar(b.bar);
    for (int i = help; i < n; ++i) AddItem(*b.corner, w.menu, i, w.handle);
    b.bar->setCornerWidget(b.corner, Qt::TopRightCorner);
  }
  b.shape = Shape(w.menu);
}

QAction* BarAction(const Bar& b, int position) {
  for (QMenuBar* bar : {b.bar.data(), b.corner.data()})
    if (bar)
      for (QAction* a : bar->actions())
        if (a->data().isValid() && a->data().toInt() == position) return a;
  return nullptr;
}

// The system menu opens under the box through the layer's pop-up; the
// window's own items arrive as commands, the SC_ ones as WM_SYSCOMMAND.
void OpenSystemMenu(HWND h, POINT screen) {
  HMENU sys = GetSystemMenu(h, FALSE);
  if (!sys) return;
  menu::PrepareToShow(sys, h, 0, true);
  UINT id = menu::RunPopup(sys, screen.x, screen.y, h);
  if (IsWindow(h)) menu::NotifyClosed(h);
  if (!id) return;
  if (id < 0xF000)
    PostMessage(h, WM_COMMAND, WPARAM(id), 0);
  else
    PostMessage(h, WM_SYSCOMMAND, WPARAM(id), MAKELPARAM(WORD(screen.x), WORD(screen.y)));
}

// Letters compare without case in cp1251.
int Folded(int c) { return Cp1251LowerTable()[std::size_t(c & 0xFF)]; }

// The letter after the first single '&', or 0.
int Mnemonic(const std::string& text) {
  for (std::size_t i = 0; i + 1 < text.size(); ++i)
    if (text[i] == '&') {
      if (text[i + 1] != '&') return Folded(text[i + 1]);
      ++i;
    }
  return 0;
}

// Opens a bar item as a click does: a pop-up shows, a command is chosen.
QMenu* Activate(QAction& a) {
  if (!a.menu()) {
    a.trigger();
    return nullptr;
  }
  if (auto* bar = qobject_cast<QMenuBar*>(a.menu()->parentWidget())) bar->setActiveAction(&a);
  return a.menu()->isVisible() ? a.menu() : nullptr;
}

[[maybe_unused]] const bool kSystemMenuHooked = [] {
  SystemMenuHook() = &OpenSystemMenu;
  return true;
}();

}  // namespace

void OpenMenuByKey(HWND window, int key) {
  Window* w = Get(window);
  if (!w) return;
  if (key == ' ' && (w->style & WS_SYSMENU)) {
    RECT r = ClientInWindow(*w);
    POINT o = WindowOrigin(*w);
    OpenSystemMenu(window, POINT{o.x + r.left, o.y + r.top});
    return;
  }
  auto found = Bars().find(window);
  const menu::Menu* m = menu::Get(GetMenu(window));
  if (found != Bars().end() && m)
    for (std::size_t i = 0; i < m->items.size(); ++i)
      if (Mnemonic(m->items[i].text) == Folded(key))
        if (QAction* a = BarAction(found->second, int(i)); a && a->isEnabled()) {
          HMENU sub = m->items[i].sub;  // the opening pop-up may replace the menu
          if (QMenu* q = Activate(*a)) {
            // Opened by the keyboard, the menu highlights its first item.
            for (QAction* item : q->actions())
              if (item->isEnabled() && !item->isSeparator()) {
                q->setActiveAction(item);
                break;
              }
            menu::Watch(*q, sub);
          }
          return;
        }
  MessageBeep(0);
}

void SyncMenuBar(Window& w) {
  for (auto it = Bars().begin(); it != Bars().end();)
    it = Get(it->first) ? std::next(it) : Bars().erase(it);
  HMENU menu = w.Child() || !IsMenu(w.menu) ? nullptr : w.menu;
  auto found = Bars().find(w.handle);
  if (!menu || !ViewWidget(w)) {
    if (found != Bars().end()) {
      Retire(found->second.bar);
      Bars().erase(found);
    }
    return;
  }
  Bar& b = Bars()[w.handle];
  // Never rebuilt under an open menu: its pop-up would go with it.
  if ((!b.bar || b.shape != Shape(menu)) && !QApplication::activePopupWidget()) Build(b, w);
  if (!b.bar) return;
  RECT c = ClientInWindow(w);
  int f = c.left, strip = GetSystemMetrics(SM_CYMENU);
  b.bar->setGeometry(f, c.top - strip, int(w.rect.right - w.rect.left) - 2 * f, strip);
  b.bar->show();
}

}  // namespace plat::win

namespace plat::test {

bool GetMenuBarView(HWND window, TMenuBarView* view) {
  auto found = win::Bars().find(window);
  if (found == win::Bars().end() || !found->second.bar || !view) return false;
  const win::Bar& b = found->second;
  QRect g = b.bar->geometry();
  view->rect = RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
  view->items.clear();
  view->corner.clear();
  for (QAction* a : b.bar->actions()) view->items.push_back(a->text().toStdString());
  if (b.corner)
    for (QAction* a : b.corner->actions()) view->corner.push_back(a->text().toStdString());
  return true;
}

bool OpenMenuBarItem(HWND window, int position) {
  auto found = win::Bars().find(window);
  if (found == win::Bars().end()) return false;
  QAction* a = win::BarAction(found->second, position);
  if (!a || !a->isEnabled()) return false;
  if (QMenu* q = win::Activate(*a)) menu::Watch(*q, GetSubMenu(GetMenu(window), position));
  return true;
}

}  // namespace plat::test

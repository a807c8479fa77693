// The Qt side of windows: one widget per window showing its buffers, and an
// application-wide filter that turns Qt input into queued messages. No
// program code runs inside a Qt handler: they only queue.
#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QCursor>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include "platform/gdi/gdi.h"
#include "platform/gdi/text_internal.h"
#include "platform/system/clock.h"
#include "platform/user/geometry.h"
#include "platform/user/input.h"
#include "platform/user/paint.h"
#include "platform/user/queue.h"
#include "platform/user/window_internal.h"

namespace plat::win {

namespace {
void InstallFilter();

// Where the window system's pointer was last seen or put.
QPoint& LastPointer() {
  static QPoint last(-1, -1);
  return last;
}
}  // namespace

class View : public QWidget {
 public:
  View(HWND h, QWidget* parent) : QWidget(parent), handle_(h) {
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
  }
  HWND Handle() const { return handle_; }
  bool placing = false;  // geometry set by the layer itself

 protected:
  void paintEvent(QPaintEvent* event) override {
    Window* w = Get(handle_);
    if (!w) return;
    ++plat::test::Counts().paints;
    QPainter p(this);
    if (auto* b = gdi::GetBitmap(w->clientBits)) {
      RECT c = ClientInWindow(*w);
      QImage client(reinterpret_cast<const uchar*>(b->px.data()), b->width, b->height,
                    b->width * 4, QImage::Format_RGB32);
      p.drawImage(QPoint(c.left, c.top), client, QRect(0, 0, c.right - c.left, c.bottom - c.top));
    }
    // Frame pixels over it; the unpainted ones are transparent. Only the
    // part to be painted is converted: a child's update repaints the part
    // of its parent below it, and the painter clips to that part anyway.
    if (auto* b = gdi::GetBitmap(w->frameBits)) {
      const QRect area = event->rect().intersected(QRect(0, 0, b->width, b->height));
      if (!area.isEmpty()) {
        QImage frame(area.size(), QImage::Format_ARGB32);
        for (int y = 0; y < area.height(); ++y) {
          auto* line = reinterpret_cast<std::uint32_t*>(frame.scanLine(y));
          const std::uint32_t* src = b->px.data() + std::size_t(area.top() + y) * b->width + area.left();
          for (int x = 0; x < area.width(); ++x)
            line[x] = src[x] == kTransparent ? 0u : (0xFF000000u | src[x]);
        }
        p.drawImage(area.topLeft(), frame);
      }
    }
  }
  void moveEvent(QMoveEvent*) override { Resync(); }
  void resizeEvent(QResizeEvent*) override { Resync(); }

 private:
  void Resync() {
    if (!placing && isWindow()) PostMessage(handle_, kSyncGeometry, 0, 0);
  }
  HWND handle_;
};

Window::Window() = default;
Window::~Window() { ReleaseBuffers(*this); }

bool HaveGui() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

namespace {

bool Transparent(const Window& w) { return (w.exStyle & WS_EX_TRANSPARENT) != 0; }

// Stacks a new child's widget as the layer's screen stacks children: the
// first child on top, transparent children (group boxes) below all the
// others. Views are made in the order of the children, so the child goes
// just below the last earlier sibling of its kind.
void StackAmongSiblings(Window& w, const Window& parent) {
  View* below = nullptr;
  for (HWND c : parent.children) {
    if (c == w.handle) break;
    if (Window* s = Get(c); s && s->view && Transparent(*s) == Transparent(w)) below = s->view.get();
  }
  if (below)
    w.view->stackUnder(below);
  else if (Transparent(w))
    w.view->lower();
  else
    w.view->raise();
}

// Windows made before the widget application existed get their views once
// it does, each with its parent's.
void AdoptWindows() {
  static bool adopted = false;
  if (adopted || !HaveGui()) return;
  adopted = true;
  for (HWND h : AllWindows())
    if (Window* w = Get(h); w && !w->view) SyncView(*w);
}

// A child shows only inside its parent's client area, as the layer's
// screen clips it: unmasked, a child reaching past the client area (a
// table's row strip longer than its window) paints over the parent's frame.
void ClipToClient(View& v, const Window& parent) {
  const RECT c = ClientInWindow(parent);
  const QRect g = v.geometry();
  const QRect shown = g.intersected(QRect(c.left, c.top, c.right - c.left, c.bottom - c.top));
  if (shown == g) {
    if (!v.mask().isEmpty()) v.clearMask();
  } else {
    // An empty mask would show the whole child: one pixel outside it instead.
    v.setMask(shown.isEmpty() ? QRegion(g.width(), g.height(), 1, 1) : QRegion(shown.translated(-g.topLeft())));
  }
}

}  // namespace

void SyncView(Window& w) {
  if (!HaveGui()) return;
  InstallFilter();
  AdoptWindows();
  Window* parent = w.Child() ? Get(w.parent) : nullptr;
  if (!w.view) {
    if (parent && !parent->view) SyncView(*parent);
    QWidget* pw = parent ? parent->view.get() : nullptr;
    w.view = std::make_unique<View>(w.handle, pw);
    if (!parent) w.view->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    if (parent) StackAmongSiblings(w, *parent);
  }
  View& v = *w.view;
  v.placing = true;
  QRect g(w.rect.left, w.rect.top, w.rect.right - w.rect.left, w.rect.bottom - w.rect.top);
  if (parent) {
    RECT c = ClientInWindow(*parent);
    g.translate(c.left, c.top);
  }
  if (v.geometry() != g) v.setGeometry(g);
  if (parent) ClipToClient(v, *parent);
  for (HWND c : w.children)
    if (Window* child = Get(c); child && child->view) ClipToClient(*child->view, w);
  if (!parent) SyncTitle(w);
  if (!parent && (w.exStyle & WS_EX_TOPMOST) != v.windowFlags().testFlag(Qt::WindowStaysOnTopHint))
    v.setWindowFlag(Qt::WindowStaysOnTopHint, (w.exStyle & WS_EX_TOPMOST) != 0);
  v.setEnabled(!(w.style & WS_DISABLED));
  bool shown = w.visible && w.showState != SW_SHOWMINIMIZED;
  // A child of a hidden parent is not visible yet, but shows with it unless
  // hidden itself.
  if (shown == v.isHidden()) {
    if (shown && !parent) {
      v.setAttribute(Qt::WA_ShowWithoutActivating, true);
      // The window manager keeps an owned window above its owner when it
      // knows the owner as it maps the window.
      if (Window* o = Get(w.owner); o && o->view) {
        v.winId();
        o->view->winId();
        v.windowHandle()->setTransientParent(o->view->windowHandle());
      }
    }
    v.setVisible(shown);
    // A window the window manager maps without focus may go below others.
    if (shown && !parent) SyncStacking();
  }
  v.placing = false;
  SyncMenuBar(w);
  v.update();
}

namespace {
// Stacking and focus belong to a window system; the offscreen and minimal
// platforms have none.
bool HaveWindowSystem() {
  QString name = QGuiApplication::platformName();
  return name != "offscreen" && name != "minimal";
}

// The layer's windows in its z-order, Qt's own (message boxes, Qt dialogs,
// menus) above them.
void RaiseInZOrder() {
  if (!HaveWindowSystem()) return;
  for (HWND h : ZOrder())
    if (Window* w = Get(h); w && w->view && w->view->isVisible()) w->view->raise();
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->isVisible() && !IsView(*top)) top->raise();
}
}  // namespace

void SyncStacking() {
  if (!HaveGui() || !HaveWindowSystem()) return;
  if (Window* a = Get(GetActiveWindow()); a && a->view && a->view->isVisible())
    a->view->activateWindow();
  RaiseInZOrder();
}

void SyncTitle(Window& w) {
  if (!w.view || w.Child()) return;
  const std::u32string text = gdi::DecodeText(w.text.data(), int(w.text.size()));
  const QString title = QString::fromUcs4(text.data(), qsizetype(text.size()));
  if (w.view->windowTitle() != title) w.view->setWindowTitle(title);
}

QWidget* ViewWidget(const Window& w) { return w.view.get(); }

bool IsView(const QWidget& widget) { return dynamic_cast<const View*>(&widget) != nullptr; }

void UpdateView(Window& w) {
  if (w.view) w.view->update();
  if (Window* p = Get(w.parent); p && w.Child()) (void)p;
}

void DestroyView(Window& w) {
  if (!w.view) return;
  View* v = w.view.release();
  // Children of this widget belong to windows destroyed with it; Qt deletes
  // them with the widget later.
  for (HWND c : w.children)
    if (Window* cw = Get(c); cw && cw->view) cw->view.release();
  v->hide();
  v->deleteLater();
}

// A private DC draws outside paints too, and nothing says when: its
// window's widget is refreshed when its picture changed since last time.
void RefreshPrivateDcViews() {
  for (HWND h : AllWindows()) {
    Window* w = Get(h);
    if (!w || !w->view || !w->OwnDc() || !Showing(*w)) continue;
    const std::uint64_t changes = plat::BitmapChanges(w->clientBits);
    if (changes == w->shownChanges) continue;
    w->shownChanges = changes;
    w->view->update();
  }
}

void PollGui() {
  if (!QCoreApplication::instance()) return;
  AdoptWindows();
  if (HaveGui()) RefreshPrivateDcViews();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  // Widgets of destroyed windows go now; no program code runs in them.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void WaitGui(int ms) {
  if (!QCoreApplication::instance()) return;
  AdoptWindows();
  static QTimer* wake = [] {
    auto* t = new QTimer;
    t->setSingleShot(true);
    return t;
  }();
  wake->start(std::max(ms, 0));
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  ++plat::test::Counts().wakeups;
}

void ApplyCursor(HWND h, int id) {
  if (!HaveGui()) return;
  static bool waiting = false;
  if (id == IDC_WAIT_ID || id == IDC_APPSTARTING_ID) {
    if (!waiting) QApplication::setOverrideCursor(Qt::WaitCursor);
    waiting = true;
    return;
  }
  if (waiting) QApplication::restoreOverrideCursor();
  waiting = false;
  Window* w = Get(h);
  if (!w || !w->view) return;
  Qt::CursorShape shape = Qt::ArrowCursor;
  switch (id) {
    case IDC_IBEAM_ID: shape = Qt::IBeamCursor; break;
    case IDC_CROSS_ID: shape = Qt::CrossCursor; break;
    case IDC_UPARROW_ID: shape = Qt::UpArrowCursor; break;
    case IDC_SIZENWSE_ID: shape = Qt::SizeFDiagCursor; break;
    case IDC_SIZENESW_ID: shape = Qt::SizeBDiagCursor; break;
    case IDC_SIZEWE_ID: shape = Qt::SizeHorCursor; break;
    case IDC_SIZENS_ID: shape = Qt::SizeVerCursor; break;
    case IDC_SIZEALL_ID: shape = Qt::SizeAllCursor; break;
    case IDC_NO_ID: shape = Qt::ForbiddenCursor; break;
    default: break;
  }
  w->view->setCursor(shape);
}

void WarpPointer(POINT screen) {
  if (!HaveGui()) return;
  LastPointer() = QPoint(screen.x, screen.y);
  QCursor::setPos(screen.x, screen.y);
}

void StartSystemMoveOrSize(HWND h, int hit) {
  Window* w = Get(h);
  if (!w || w->Child() || !w->view || !w->view->windowHandle()) return;
  QWindow* qw = w->view->windowHandle();
  Qt::Edges e;
  switch (hit) {
    case HTCAPTION: qw->startSystemMove(); return;
    case HTLEFT: e = Qt::LeftEdge; break;
    case HTRIGHT: e = Qt::RightEdge; break;
    case HTTOP: e = Qt::TopEdge; break;
    case HTBOTTOM: e = Qt::BottomEdge; break;
    case HTTOPLEFT: e = Qt::TopEdge | Qt::LeftEdge; break;
    case HTTOPRIGHT: e = Qt::TopEdge | Qt::RightEdge; break;
    case HTBOTTOMLEFT: e = Qt::BottomEdge | Qt::LeftEdge; break;
    case HTBOTTOMRIGHT: e = Qt::BottomEdge | Qt::RightEdge; break;
    default: return;
  }
  if (w->style & WS_THICKFRAME) qw->startSystemResize(e);
}

void ApplyViewGeometry(HWND h) {
  Window* w = Get(h);
  if (!w || !w->view || w->Child()) return;
  QRect g = w->view->geometry();
  if (g.x() != w->rect.left || g.y() != w->rect.top || g.width() != w->rect.right - w->rect.left ||
      g.height() != w->rect.bottom - w->rect.top)
    MoveWindow(h, g.x(), g.y(), g.width(), g.height(), TRUE);
}

namespace {

// Virtual keys of the punctuation keys, and of keys known only by the
// character they type.
constexpr int kOemPlus = 0xBB, kOemComma = 0xBC, kOemMinus = 0xBD, kOemPeriod = 0xBE,
              kOemSlash = 0xBF, kPacket = 0xE7;

int VirtualKey(int key, bool keypad) {
  if (keypad && key >= Qt::Key_0 && key <= Qt::Key_9) return VK_NUMPAD0 + (key - Qt::Key_0);
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return '0' + (key - Qt::Key_0);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return VK_F1 + (key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Tab: case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Return: case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_Plus: return keypad ? VK_ADD : kOemPlus;
    case Qt::Key_Equal: return kOemPlus;
    case Qt::Key_Minus: return keypad ? VK_SUBTRACT : kOemMinus;
    case Qt::Key_Asterisk: return VK_MULTIPLY;
    case Qt::Key_Slash: return keypad ? VK_DIVIDE : kOemSlash;
    case Qt::Key_Period: return keypad ? VK_DECIMAL : kOemPeriod;
    case Qt::Key_Comma: return kOemComma;
    default: return 0;
  }
}

// The Windows-1251 byte of a character, 0 when it has none.
int Cp1251Of(char32_t u) {
  if (u < 0x80) return int(u);
  for (int b = 0x80; b < 0x100; ++b)
    if (plat::Cp1251ToUnicode(static_cast<unsigned char>(b)) == u) return b;
  return 0;
}

WPARAM MouseKeys(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
  WPARAM k = 0;
  if (buttons & Qt::LeftButton) k |= MK_LBUTTON;
  if (buttons & Qt::RightButton) k |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton) k |= MK_MBUTTON;
  if (mods & Qt::ShiftModifier) k |= MK_SHIFT;
  if (mods & Qt::ControlModifier) k |= MK_CONTROL;
  return k;
}

UINT ButtonMessage(QEvent::Type t, Qt::MouseButton b) {
  int base = b == Qt::RightButton ? WM_RBUTTONDOWN : b == Qt::MiddleButton ? WM_MBUTTONDOWN
                                                                            : WM_LBUTTONDOWN;
  if (t == QEvent::MouseButtonRelease) return UINT(base + 1);
  if (t == QEvent::MouseButtonDblClick) return UINT(base + 2);
  return UINT(base);
}

class InputFilter : public QObject {
 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    auto* view = dynamic_cast<View*>(o);
    if (!view) return false;
    switch (e->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove: {
        auto* me = static_cast<QMouseEvent*>(e);
        QPoint g = me->globalPosition().toPoint();
        // A motion to where the pointer already is, such as the window
        // system's echo of SetCursorPos, is no move: that one queued its own.
        if (e->type() == QEvent::MouseMove && g == LastPointer()) return true;
        LastPointer() = g;
        UINT m = e->type() == QEvent::MouseMove ? UINT(WM_MOUSEMOVE)
                                                : ButtonMessage(e->type(), me->button());
        plat::test::PostInput(m, MouseKeys(me->buttons(), me->modifiers()), POINT{g.x(), g.y()});
        return true;
      }
      case QEvent::Wheel: {
        auto* we = static_cast<QWheelEvent*>(e);
        QPoint g = we->globalPosition().toPoint();
        WPARAM wp = MAKEWPARAM(WORD(MouseKeys(we->buttons(), we->modifiers())),
                               WORD(short(we->angleDelta().y())));
        plat::test::PostInput(WM_MOUSEWHEEL, wp, POINT{g.x(), g.y()});
        return true;
      }
      case QEvent::KeyPress:
      case QEvent::KeyRelease: {
        auto* ke = static_cast<QKeyEvent*>(e);
        int vk = VirtualKey(ke->key(), ke->modifiers() & Qt::KeypadModifier);
        if (!vk && ke->text().isEmpty()) return true;
        if (!vk) vk = kPacket;
        bool alt = ke->modifiers() & Qt::AltModifier;
        bool down = e->type() == QEvent::KeyPress;
        UINT m = alt && vk != VK_MENU ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP)
                                       : (down ? WM_KEYDOWN : WM_KEYUP);
        int ch = 0;
        if (down && !ke->text().isEmpty()) ch = Cp1251Of(ke->text().toUcs4().value(0));
        // The character rides in the scan-code byte for TranslateMessage.
        LPARAM lp = LPARAM(1 | (ch << 16) | (down ? 0 : (3u << 30)));
        QueueInput(MSG{nullptr, m, WPARAM(vk), lp, GetTickCount(), {0, 0}});
        return true;
      }
      case QEvent::ShortcutOverride:
        // Keys are the layer's: Qt's own shortcuts (the menu bars'
        // mnemonics) never take them first.
        e->accept();
        return true;
      case QEvent::Close:
        PostMessage(view->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
        e->ignore();
        return true;
      default:
        return false;
    }
  }
};

// One filter for each application, going with it.
void InstallFilter() {
  static QPointer<InputFilter> filter;
  if (filter) return;
  QCoreApplication* app = QCoreApplication::instance();
  filter = new InputFilter;
  filter->setParent(app);
  app->installEventFilter(filter);
  // The window manager raises the window it gives the focus to, perhaps
  // later than asked: the layer's z-order is put back then.
  QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, filter, [] { RaiseInZOrder(); });
}

}  // namespace
}  // namespace plat::win

void plat::FlushToScreen(HWND handle) {
  win::Window* w = win::Get(handle);
  if (!w || !w->view || !win::HaveGui() || !win::HaveWindowSystem()) return;
  w->view->repaint();
  // The map and expose events of the window system, no input: the queue of
  // the layer is not touched.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 50);
  if ((w = win::Get(handle)) && w->view) w->view->repaint();
}

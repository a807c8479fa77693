// The application object, its loops and the program's entry on Qt.
#include "platform/user/app.h"

#include <QApplication>
#include <QPalette>
#include <QScreen>
#include <QStyleFactory>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <new>

#include "platform/gdi/gdi.h"
#include "platform/user/gadget.h"
#include "platform/user/msgbox.h"
#include "platform/user/queue.h"
#include "platform/user/window.h"

namespace {

// Returns a reference so the constructor and destructor can assign through it; the local static is
// ready even if an application object is built during static initialisation.
TApplication*& CurrentApp() {
  static TApplication* app = nullptr;
  return app;
}

// Climbs through WS_CHILD windows to the first that is not one; null in, or a chain that runs out,
// gives null.
HWND TopLevelOf(HWND h) {
  while (h && (GetWindowLongPtr(h, GWL_STYLE) & WS_CHILD)) h = GetParent(h);
  return h;
}

QColor Colour(int index) {
  COLORREF c = GetSysColor(index);
  return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Qt's widgets in the program's system colours.
QPalette SystemPalette() {
  QPalette p;
  p.setColor(QPalette::Window, Colour(COLOR_BTNFACE));
  p.setColor(QPalette::WindowText, Colour(COLOR_WINDOWTEXT));
  p.setColor(QPalette::Base, Colour(COLOR_WINDOW));
  p.setColor(QPalette::AlternateBase, Colour(COLOR_BTNFACE));
  p.setColor(QPalette::Text, Colour(COLOR_WINDOWTEXT));
  p.setColor(QPalette::Button, Colour(COLOR_BTNFACE));
  p.setColor(QPalette::ButtonText, Colour(COLOR_BTNTEXT));
  p.setColor(QPalette::Highlight, Colour(COLOR_HIGHLIGHT));
  p.setColor(QPalette::HighlightedText, Colour(COLOR_HIGHLIGHTTEXT));
  p.setColor(QPalette::Light, Colour(COLOR_BTNHIGHLIGHT));
  p.setColor(QPalette::Mid, Colour(COLOR_BTNSHADOW));
  p.setColor(QPalette::Dark, Colour(COLOR_3DDKSHADOW));
  p.setColor(QPalette::ToolTipBase, Colour(COLOR_INFOBK));
  p.setColor(QPalette::ToolTipText, Colour(COLOR_INFOTEXT));
  // Setting a role without a group covers all groups, so these disabled colours must come after
  // the general ones or be overwritten.
  p.setColor(QPalette::Disabled, QPalette::Text, Colour(COLOR_GRAYTEXT));
  p.setColor(QPalette::Disabled, QPalette::WindowText, Colour(COLOR_GRAYTEXT));
  p.setColor(QPalette::Disabled, QPalette::ButtonText, Colour(COLOR_GRAYTEXT));
  return p;
}

void ShowUnhandled(const char* text) {
  MessageBox(nullptr, text, "Unhandled Exception", MB_OK | MB_ICONERROR);
}

}  // namespace

// A null name becomes empty, because std::string cannot be built from null.
TModule::TModule(const char* name, HINSTANCE instance)
    : name_(name ? name : ""), instance_(instance) {}

TApplication::TApplication(const char* name) : TModule(name) {
  CurrentApp() = this;
  // The hook captures this, so it must not outlive the object; the destructor clears it. The count
  // starts at 0 and IdleAction's answer is dropped here.
  plat::SetIdleHook([this] { IdleAction(idleCount_++); });
}

TApplication::~TApplication() {
  // The window goes first, while Current() still finds this application.
  delete MainWindow;
  plat::SetIdleHook({});
  // A later application may have taken the place already; then its entry stays.
  if (CurrentApp() == this) CurrentApp() = nullptr;
}

TApplication* TApplication::Current() { return CurrentApp(); }

void TApplication::SetMainWindow(TWindow* window) {
  if (MainWindow && MainWindow != window) MainWindow->ClearFlag(TWindow::wfMainWindow);
  MainWindow = window;
  if (window) window->SetFlag(TWindow::wfMainWindow);
  plat::SetMainWindowForCommands(window);
}

void TApplication::InitInstance() {
  InitMainWindow();
  if (!MainWindow) return;
  // InitMainWindow may have assigned the pointer directly; this adds the main window flag and the
  // command registration before the window is created.
  SetMainWindow(MainWindow);
  if (MainWindow->Create()) MainWindow->ShowWindow(nCmdShow);
}

int TApplication::Run() {
  InitInstance();
  if (!MainWindow || !MainWindow->GetHandle()) return 0;
  MSG m{};
  while (GetMessage(&m, nullptr, 0, 0)) {
    // A message consumed here gets neither translated nor dispatched.
    if (plat::PreTranslate(m)) continue;
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  // GetMessage ends the loop on WM_QUIT, whose wParam carries the quit code.
  return int(m.wParam);
}

bool TApplication::CanClose() { return !MainWindow || MainWindow->CanClose(); }

bool TApplication::IdleAction(long) {
  plat::GadgetIdle();
  return false;
}

int TApplication::BeginModal(TWindow* window, int) {
  HWND owner = nullptr;
  if (window && window->GetParentO()) owner = TopLevelOf(window->GetParentO()->GetHandle());
  // Without a parent the main window is the owner, unless it is itself the modal window, which
  // must stay enabled.
  if (!owner && MainWindow && MainWindow != window) owner = MainWindow->GetHandle();
  // Remembers whether this call did the disabling. If a second dialog has the same owner, it finds
  // the owner disabled and leaves it so on return; only the first enables it again.
  bool disabled = owner && IsWindowEnabled(owner);
  if (disabled) EnableWindow(owner, FALSE);
  Modal modal;
  // The entry lives on this stack frame, so it has to leave the list before the function returns.
  modals_.push_back(&modal);
  plat::ModalLoop([&] { return modal.done; });
  std::erase(modals_, &modal);
  // The owner may have been destroyed while the loop ran.
  if (disabled && IsWindow(owner)) EnableWindow(owner, TRUE);
  return modal.result;
}

void TApplication::EndModal(int result) {
  // Without a modal loop the call does nothing; otherwise only the innermost loop is told to end.
  if (modals_.empty()) return;
  modals_.back()->result = result;
  modals_.back()->done = true;
}

void plat::test::EnsureGui() { plat::EnsureFontEngine(); }

int plat::RunProgram(int argc, char** argv, int (*owlMain)(int, char**)) {
  // The program places its windows at absolute positions, which X11 allows:
  // without a user choice it runs on xcb (XWayland under Wayland).
  if (!std::getenv("QT_QPA_PLATFORM")) {
    // This must happen before QApplication is built, which reads the variable. DISPLAY selects
    // xcb, WAYLAND_DISPLAY alone leaves the choice to Qt, and neither gives offscreen.
    if (std::getenv("DISPLAY")) {
      setenv("QT_QPA_PLATFORM", "xcb", 0);
    } else if (!std::getenv("WAYLAND_DISPLAY")) {
      std::fprintf(stderr, "No display: running without windows on screen.\n");
      setenv("QT_QPA_PLATFORM", "offscreen", 0);
    }
  }
  std::unique_ptr<QApplication> app;
  // An application that exists already is reused and not owned. A new one lives until this
  // function returns, so the message boxes of the handlers below still have it.
  if (!QCoreApplication::instance()) app = std::make_unique<QApplication>(argc, argv);
  // Null for a plain QCoreApplication, which has no style or palette.
  if (auto* widgets = qobject_cast<QApplication*>(QCoreApplication::instance())) {
    widgets->setStyle(QStyleFactory::create("Fusion"));
    widgets->setPalette(SystemPalette());
    // On a display the layer's screen is the primary monitor, so windows are
    // placed where the user sees them; offscreen it stays the layer's own.
    const QString platform = QGuiApplication::platformName();
    if (platform != "offscreen" && platform != "minimal")
      if (QScreen* screen = QGuiApplication::primaryScreen())
        plat::SetScreenSize(screen->size().width(), screen->size().height());
  }
  // Qt takes the user's locale; the program's numbers stay in the C locale.
  std::setlocale(LC_NUMERIC, "C");
  int result;
  // std::bad_alloc derives from std::exception, so its handler must come first to be reached.
  try {
    result = owlMain(argc, argv);
  } catch (const std::bad_alloc&) {
    ShowUnhandled("Out of memory");
    result = -1;
  } catch (const std::exception& e) {
    ShowUnhandled(e.what());
    result = -1;
  } catch (...) {
    ShowUnhandled("Unknown exception");
    result = -1;
  }
  return result;
}

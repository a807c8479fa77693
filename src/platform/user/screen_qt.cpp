// The display as the window system shows it, for the tests that hold it to
// the layer's composition: a grab of the real screen, and the windows Qt
// draws itself with their texts and Qt's own pictures of them.
#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <functional>

#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/user/screen.h"
#include "platform/user/window_internal.h"

namespace {

using plat::test::TQtDrawn;
using plat::test::TQtText;

// RECT ends are exclusive while QRect::right() is left + width - 1, so the ends are built from the
// sizes: x 10 with width 5 gives 10 to 15, where right() would give 14.
RECT ToRect(const QRect& r) { return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

RECT OnScreen(const QWidget& w, const QRect& local) {
  return ToRect(QRect(w.mapToGlobal(local.topLeft()), local.size()));
}

// A bitmap of the image's pixels, 0x00RRGGBB; width and height as asked,
// pixels the image lacks are black.
HBITMAP ToBitmap(const QImage& image, int width, int height) {
  // An empty area still gets a bitmap of at least 1 by 1.
  HBITMAP bits = CreateBitmap(std::max(width, 1), std::max(height, 1), 1, 32, nullptr);
  plat::gdi::BitmapObj* b = plat::gdi::GetBitmap(bits);
  if (!b) return nullptr;
  // The copy below covers only the overlap of image and bitmap, so the rest must be black
  // beforehand.
  std::fill(b->px.begin(), b->px.end(), 0u);
  // Format_RGB32 makes each pixel one 32-bit value with 0xFF on top; the mask in the copy loop
  // strips that byte. A null image stays null with size 0, which skips the loop and leaves the
  // bitmap black.
  QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  int w = std::min(rgb.width(), b->width), h = std::min(rgb.height(), b->height);
  for (int y = 0; y < h; ++y) {
    const auto* line = reinterpret_cast<const std::uint32_t*>(rgb.constScanLine(y));
    for (int x = 0; x < w; ++x) b->px[std::size_t(y) * b->width + x] = line[x] & 0xFFFFFFu;
  }
  return bits;
}

void AddActions(const QWidget& w, const QList<QAction*>& actions,
                const std::function<QRect(QAction*)>& geometry, std::vector<TQtText>* texts) {
  for (QAction* a : actions)
    if (a->isVisible() && !a->isSeparator())
      texts->push_back(TQtText{a->text().toStdString(), OnScreen(w, geometry(a))});
}

// Collects the texts by the kind of widget: menu bars and menus are asked for the geometry of
// their actions, other widgets for their labels and buttons.
TQtDrawn Describe(QWidget& w, HWND owner = nullptr) {
  RECT rect = OnScreen(w, w.rect());
  // frameGeometry() is in screen coordinates only for a top-level window; a child's would be
  // relative to its parent, so it uses its own rectangle twice.
  TQtDrawn d{rect, w.isWindow() ? ToRect(w.frameGeometry()) : rect, {}, nullptr, owner};
  if (auto* bar = qobject_cast<QMenuBar*>(&w)) {
    auto texts = [&d](QMenuBar* b) {
      AddActions(*b, b->actions(), [b](QAction* a) { return b->actionGeometry(a); }, &d.texts);
    };
    texts(bar);
    // A menu bar set as the right corner widget has its own actions, which the outer bar does not
    // list.
    if (auto* corner = qobject_cast<QMenuBar*>(bar->cornerWidget(Qt::TopRightCorner)))
      texts(corner);
  } else if (auto* menu = qobject_cast<QMenu*>(&w)) {
    AddActions(*menu, menu->actions(), [menu](QAction* a) { return menu->actionGeometry(a); },
               &d.texts);
  } else {
    // findChildren descends through all levels, so texts in nested containers are found too.
    for (QWidget* c : w.findChildren<QWidget*>()) {
      if (!c->isVisible()) continue;
      QString text;
      if (auto* label = qobject_cast<QLabel*>(c)) text = label->text();
      if (auto* button = qobject_cast<QAbstractButton*>(c)) text = button->text();
      if (!text.isEmpty()) d.texts.push_back(TQtText{text.toStdString(), OnScreen(*c, c->rect())});
    }
  }
  // The picture takes its size from the screen rectangle, so both can be compared pixel by pixel.
  d.picture = ToBitmap(w.grab().toImage(), d.rect.right - d.rect.left, d.rect.bottom - d.rect.top);
  return d;
}

}  // namespace

HBITMAP plat::test::GrabScreen(const RECT& r) {
  if (!win::HaveGui()) return nullptr;
  int w = r.right - r.left, h = r.bottom - r.top;
  QScreen* screen = QGuiApplication::primaryScreen();
  // Window 0 means the whole screen. Without a screen the null image turns into a black bitmap of
  // the size asked for.
  QImage shot = screen ? screen->grabWindow(0, r.left, r.top, w, h).toImage() : QImage();
  return ToBitmap(shot, w, h);
}

std::vector<TQtDrawn> plat::test::QtDrawnWindows() {
  std::vector<TQtDrawn> all;
  if (!win::HaveGui()) return all;
  // Menu bars sit inside a window's view widget, so they are not top-level and need this pass of
  // their own; they are reported with the handle of the window that holds them.
  for (HWND h : win::AllWindows())
    if (const win::Window* w = win::Get(h); w && win::Showing(*w) && win::ViewWidget(*w))
      for (QMenuBar* bar :
           win::ViewWidget(*w)->findChildren<QMenuBar*>(Qt::FindDirectChildrenOnly))
        if (bar->isVisible()) all.push_back(Describe(*bar, h));
  // The second pass takes the other visible top-level widgets. Views are left out because they
  // belong to the layer's own windows, and these entries have no owner.
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->isVisible() && !win::IsView(*top)) all.push_back(Describe(*top));
  return all;
}

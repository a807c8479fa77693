// Resource cursors on the widgets: a black-and-white image (with
// transparent and inverting pixels) becomes a bitmap cursor, any other a
// colour one.
#include <QBitmap>
#include <QCursor>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <map>

#include "platform/user/cursor.h"
#include "platform/user/cursor_internal.h"
#include "platform/user/window_internal.h"

namespace {

bool Monochrome(const plat::res::Image& image) {
  for (int i = 0; i < image.width * image.height; ++i) {
    std::uint32_t p = image.pixels[i];
    std::uint32_t rgb = p & 0xFFFFFF;
    if ((p >> 24) && rgb != 0 && rgb != 0xFFFFFF) return false;
    if (!(p >> 24) && rgb != 0 && rgb != 0xFFFFFF) return false;
  }
  return true;
}

QCursor Make(const plat::res::Image& image) {
  int w = image.width, h = image.height;
  if (Monochrome(image)) {
    // Qt: bit 1 with mask 1 is black, bit 0 with mask 1 white, bit 1
    // without mask inverts, neither is transparent.
    QImage bits(w, h, QImage::Format_MonoLSB), mask(w, h, QImage::Format_MonoLSB);
    bits.fill(0);
    mask.fill(0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        std::uint32_t p = image.pixels[y * w + x];
        bool painted = (p >> 24) != 0;
        if (painted) mask.setPixel(x, y, 1);
        if ((painted && (p & 0xFFFFFF) == 0) || (!painted && (p & 0xFFFFFF))) bits.setPixel(x, y, 1);
      }
    return QCursor(QBitmap::fromImage(bits), QBitmap::fromImage(mask), image.hotX, image.hotY);
  }
  QImage colour(w, h, QImage::Format_ARGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint32_t p = image.pixels[y * w + x];
      // An inverting pixel cannot be shown in colour: black stands in.
      colour.setPixel(x, y, (p >> 24) ? p : (p & 0xFFFFFF) ? 0xFF000000u : 0u);
    }
  return QCursor(QPixmap::fromImage(colour), image.hotX, image.hotY);
}

QWidget* WidgetOf(HWND h) {
  plat::win::Window* w = plat::win::Get(h);
  return w && plat::win::HaveGui() ? plat::win::ViewWidget(*w) : nullptr;
}

}  // namespace

void plat::cursor::ShowImage(HWND h, const res::Image& image) {
  QWidget* widget = WidgetOf(h);
  if (!widget) return;
  // Kept for the process's life: the pixmaps must not outlive the application.
  static auto* made = new std::map<const res::Image*, QCursor>;
  auto it = made->find(&image);
  if (it == made->end()) it = made->emplace(&image, Make(image)).first;
  widget->setCursor(it->second);
}

bool plat::test::WidgetCursorOf(HWND h, WidgetCursor* out) {
  QWidget* widget = WidgetOf(h);
  if (!widget || !out) return false;
  QCursor c = widget->cursor();
  out->image = c.shape() == Qt::BitmapCursor;
  out->hotX = c.hotSpot().x();
  out->hotY = c.hotSpot().y();
  QSize size = c.pixmap().isNull() ? c.bitmap().size() : c.pixmap().size();
  out->width = size.width();
  out->height = size.height();
  return true;
}

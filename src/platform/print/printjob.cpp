// The devices of print jobs: system printers through QPrinter, the PDF
// printer through QPdfWriter, and the test recorder; the print folder and
// the PDF printer's file names.
#include <QBuffer>
#include <QDir>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "platform/gdi/text_internal.h"
#include "platform/print/print_internal.h"
#include "platform/print/printer.h"
#include "platform/system/safefile.h"

const char* const plat::PdfPrinterName = "PDF file";

namespace plat::print {
namespace {

constexpr int kPdfDpi = 600;

// What outlives a single job: the folder set for PDF files, empty until one is set, and the test
// recorder, which is borrowed and must stay alive while it is set. S() builds the one instance on
// first use.
struct PrintState {
  std::string folder;
  test::PrintRecorder* recorder = nullptr;
};
PrintState& S() {
  static PrintState s;
  return s;
}

// Paper numbers without a case, 0 included, fall back to A4, so there is always a valid page size.
QPageSize::PageSizeId PageId(int paper) {
  switch (paper) {
    case DMPAPER_LETTER: return QPageSize::Letter;
    case DMPAPER_LEGAL: return QPageSize::Legal;
    case DMPAPER_A3: return QPageSize::A3;
    case DMPAPER_A5: return QPageSize::A5;
    default: return QPageSize::A4;
  }
}

// With zero margins the printable area is the whole sheet, which is why the PDF printer reports
// physical offsets of 0.
QPageLayout LayoutOf(int paper, int orientation) {
  return QPageLayout(QPageSize(PageId(paper)),
                     orientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape : QPageLayout::Portrait,
                     QMarginsF(0, 0, 0, 0));
}

// Both rectangles are in pixels at dpi, and the offsets are the paint area's corner measured from
// the sheet's corner. A full area at (0, 0) with a paint area at (100, 150) gives offsets 100 and
// 150.
RecordingCaps CapsOf(const QRect& full, const QRect& paint, int dpi) {
  RecordingCaps c;
  c.horzRes = paint.width();
  c.vertRes = paint.height();
  c.logPixelsX = c.logPixelsY = dpi;
  c.physicalWidth = full.width();
  c.physicalHeight = full.height();
  c.physicalOffsetX = paint.x() - full.x();
  c.physicalOffsetY = paint.y() - full.y();
  return c;
}

std::string HomeFolder() {
  // The user database comes first, so a changed HOME does not move the folder; Qt's answer serves
  // when there is no entry or its folder is empty.
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
  return QDir::homePath().toStdString();
}

// Bytes of a title in a file name: room is left for "-<n>.pdf" and the
// temporary file's suffix within the file system's 255.
constexpr std::size_t kTitleBytes = 200;

// A title as a file name: program text decoded, no folder separators, cut
// after the last whole letter that fits.
std::string FileTitle(const std::string& title) {
  std::u32string text = gdi::DecodeText(title.c_str(), int(title.size()));
  std::string name = QString::fromUcs4(text.data(), qsizetype(text.size())).toStdString();
  if (name.size() > kTitleBytes) {
    // Steps back while the first byte to be dropped is a continuation byte. If a three-byte letter
    // fills bytes 199 to 201, end goes from 200 to 199 and the whole letter is dropped.
    std::size_t end = kTitleBytes;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
    name.resize(end);
  }
  // Each replacement is one byte for one byte, so the length limit still holds. Without the
  // unsigned cast, bytes of non-ASCII letters would count as negative where char is signed and
  // become '_' too.
  for (char& c : name)
    if (c == '/' || (static_cast<unsigned char>(c) < 0x20)) c = '_';
  return name.empty() ? "Untitled" : name;
}

// Title "a/b" with n = 2 gives "a_b-2.pdf" in the print folder.
std::string NumberedFile(const std::string& title, int n) {
  return PrintFolder() + "/" + FileTitle(title) + "-" + std::to_string(n) + ".pdf";
}

// Pages go through a painter onto a paged device; the painter's coordinates
// are the page's device pixels.
class PaintedJob : public Job {
 public:
  bool AddPage(const Recording& page, int* error) override {
    // Starting the painter already opened the first page, so newPage is asked for from the second
    // page on; otherwise the job would begin with a blank sheet.
    if (pages_++ > 0 && !device_->newPage()) {
      *error = SP_ERROR;
      return false;
    }
    painter_.save();
    // Window and viewport together scale the recorded resolution to the device's: a page recorded
    // 2400 wide fills a device 4800 wide at twice the size. The save and restore around them keep
    // one page's settings out of the next.
    painter_.setViewport(0, 0, device_->width(), device_->height());
    painter_.setWindow(0, 0, page.caps.horzRes, page.caps.vertRes);
    replay_.Draw(painter_, page);
    painter_.restore();
    return true;
  }

 protected:
  bool Start(QPagedPaintDevice* device, int* error) {
    device_ = device;
    if (painter_.begin(device)) return true;
    *error = SP_ERROR;
    return false;
  }
  // Succeeds when the painter never started or has already ended, so Finish and the destructor can
  // both call it.
  bool End() { return !painter_.isActive() || painter_.end(); }

  QPainter painter_;
  QPagedPaintDevice* device_ = nullptr;
  int pages_ = 0;
  PageReplay replay_;
};

class SystemJob : public PaintedJob {
 public:
  explicit SystemJob(const TPrintDialog::TData& data)
      : printer_(QPrinterInfo::printerInfo(QString::fromStdString(data.Device)), QPrinter::HighResolution) {
    // Puts the painter's origin at the printable area's corner, matching the paint rectangle that
    // caps_ reports.
    printer_.setFullPage(false);
    printer_.setPageSize(QPageSize(PageId(data.PaperSize)));
    printer_.setPageOrientation(data.Orientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape
                                                                       : QPageLayout::Portrait);
    // A copy count of 0 or less prints one copy.
    printer_.setCopyCount(std::max(1, data.Copies));
    // Read after paper and orientation are set, since the pixel rectangles depend on both.
    int dpi = printer_.resolution();
    QPageLayout layout = printer_.pageLayout();
    caps_ = CapsOf(layout.fullRectPixels(dpi), layout.paintRectPixels(dpi), dpi);
  }
  // The painter belongs to the base class and so outlives printer_; it has to stop drawing before
  // the printer is destroyed.
  ~SystemJob() override { End(); }
  bool Begin(const std::string& title, int* error) override {
    printer_.setDocName(QString::fromStdString(FileTitle(title)));
    if (!printer_.isValid()) {
      *error = SP_ERROR;
      return false;
    }
    return Start(&printer_, error);
  }
  bool Finish(int* error) override {
    if (End()) return true;
    *error = SP_ERROR;
    return false;
  }

 private:
  QPrinter printer_;
};

// The document is made in memory and then replaces the target whole
// (plat::ReplaceFile), since the PDF writer does not tell a failed write; an
// automatic name is reserved first (O_EXCL), so no file is ever overwritten
// by one.
class PdfJob : public PaintedJob {
 public:
  PdfJob(const QPageLayout& layout, std::string file)
      : layout_(layout), target_(std::move(file)), automatic_(target_.empty()) {
    QRect full = layout_.fullRectPixels(kPdfDpi);
    caps_ = CapsOf(full, full, kPdfDpi);
  }
  // Ends the painter before its writer goes, then removes the reserved name unless Finish has put
  // the document there. A job dropped halfway thus leaves no empty file behind.
  ~PdfJob() override {
    End();
    writer_.reset();
    if (reserved_) std::remove(target_.c_str());
  }
  bool Begin(const std::string& title, int* error) override {
    *error = SP_OUTOFDISK;
    // A path given by the caller is used as it is; only an automatic one is reserved, which fills
    // target_ for the steps below.
    if (automatic_ && !Reserve(title)) return false;
    // A folder that takes no new file fails before any page is drawn.
    std::string probe = plat::SiblingTemporaryPattern(target_);
    // mkstemp writes the name it made back into probe, which is the name unlink removes. A failure
    // here after Reserve leaves the removal of the reserved file to the destructor.
    int fd = mkstemp(probe.data());
    if (fd < 0) return false;
    close(fd);
    unlink(probe.c_str());
    buffer_.open(QIODevice::WriteOnly);
    writer_ = std::make_unique<QPdfWriter>(&buffer_);
    // Resolution and layout are set before the painter starts, so the first page already has the
    // size caps_ promised.
    writer_->setResolution(kPdfDpi);
    writer_->setPageLayout(layout_);
    writer_->setTitle(QString::fromStdString(FileTitle(title)));
    writer_->setCreator("Kalmo");
    return Start(writer_.get(), error);
  }
  bool Finish(int* error) override {
    bool ok = End();
    // The writer is released before the buffer's bytes are taken, so nothing writes to them any
    // more.
    writer_.reset();
    const QByteArray& bytes = buffer_.data();
    if (ok && plat::ReplaceFile(target_, std::string_view(bytes.constData(), std::size_t(bytes.size())))) {
      // The name now holds the finished document, so the destructor must leave it alone. After a
      // failure the flag stays set and the empty file is removed.
      reserved_ = false;
      return true;
    }
    *error = SP_OUTOFDISK;
    return false;
  }
  std::string AutomaticFile() const override { return automatic_ ? target_ : std::string(); }

 private:
  // Tries the numbers 1 to 99999 and keeps the first name that did not exist. O_EXCL makes the
  // check and the creation one step, so two programs cannot get the same name.
  bool Reserve(const std::string& title) {
    for (int n = 1; n < 100000; ++n) {
      std::string name = NumberedFile(title, n);
      int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd >= 0) {
        close(fd);
        target_ = name;
        reserved_ = true;
        return true;
      }
      // Only a taken name is worth another number; other errors, such as a missing folder, end the
      // search at once.
      if (errno != EEXIST) return false;
    }
    return false;
  }

  QPageLayout layout_;
  std::string target_;
  QBuffer buffer_;
  bool automatic_, reserved_ = false;
  std::unique_ptr<QPdfWriter> writer_;
};

class RecorderJob : public Job {
 public:
  RecorderJob(test::PrintRecorder& r, const TPrintDialog::TData& data) : recorder_(r) {
    // Recorder capabilities without a width count as not set, and the job then measures like the
    // PDF printer.
    caps_ = r.caps.horzRes > 0 ? r.caps : PdfPrinterCaps(data.PaperSize, data.Orientation);
  }
  bool Begin(const std::string& title, int*) override {
    recorder_.document = title;
    return true;
  }
  bool AddPage(const Recording& page, int*) override {
    recorder_.pages.push_back(page);
    return true;
  }
  bool Finish(int*) override { return true; }

 private:
  test::PrintRecorder& recorder_;
};

}  // namespace

// The recorder is asked first, so a test never reaches a real device whatever data.Device says. An
// empty device name means the PDF printer, and an empty OutputFile makes it choose its own name.
std::unique_ptr<Job> OpenJob(const TPrintDialog::TData& data) {
  if (S().recorder) return std::make_unique<RecorderJob>(*S().recorder, data);
  EnsureFontEngine();
  if (data.Device == PdfPrinterName || data.Device.empty())
    return std::make_unique<PdfJob>(LayoutOf(data.PaperSize, data.Orientation), data.OutputFile);
  return std::make_unique<SystemJob>(data);
}

std::vector<std::string> SystemPrinters() {
  // With a recorder set no system printer is reported, so tests do not depend on the machine's
  // printers.
  if (S().recorder) return {};
  EnsureFontEngine();
  std::vector<std::string> names;
  for (const QString& n : QPrinterInfo::availablePrinterNames()) names.push_back(n.toStdString());
  return names;
}

std::string SystemDefaultPrinter() {
  if (S().recorder) return {};
  EnsureFontEngine();
  return QPrinterInfo::defaultPrinterName().toStdString();
}

// Gives the first free number without creating anything: if "-1" and "-2" exist, the answer ends
// in "-3.pdf". Holding a name is left to PdfJob::Reserve.
std::string ProposedPdfFile(const std::string& title) {
  int n = 1;
  while (std::filesystem::exists(NumberedFile(title, n))) ++n;
  return NumberedFile(title, n);
}

}  // namespace plat::print

// The folder set by SetPrintFolder wins, then the documents folder if it exists, then the home
// folder. An error while looking counts as no folder, since the check reports through ec instead
// of throwing.
std::string plat::PrintFolder() {
  using plat::print::S;
  if (!S().folder.empty()) return S().folder;
  EnsureFontEngine();
  QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  std::error_code ec;
  if (!docs.isEmpty() && std::filesystem::is_directory(docs.toStdString(), ec)) return docs.toStdString();
  return plat::print::HomeFolder();
}

void plat::SetPrintFolder(const std::string& folder) { plat::print::S().folder = folder; }

// Uses the same layout and resolution as PdfJob, so pages recorded with these values are drawn one
// to one.
plat::RecordingCaps plat::PdfPrinterCaps(int paperSize, int orientation) {
  QRect full = plat::print::LayoutOf(paperSize, orientation).fullRectPixels(plat::print::kPdfDpi);
  return plat::print::CapsOf(full, full, plat::print::kPdfDpi);
}

bool plat::WritePdf(const std::vector<const Recording*>& pages, const std::string& path) {
  // PdfJob would take an empty path as a request for an automatic name.
  if (path.empty()) return false;
  EnsureFontEngine();
  // The sheet the first page was recorded for.
  RecordingCaps caps = pages.empty() || !pages[0] ? PdfPrinterCaps() : pages[0]->caps;
  if (caps.physicalWidth <= 0 || caps.physicalHeight <= 0 || caps.logPixelsX <= 0 || caps.logPixelsY <= 0)
    return false;
  // Pixels to millimetres at 25.4 to the inch: 5100 pixels at 600 dpi are 215.9 mm. Width and
  // height are already as recorded, so the layout stays portrait even for a wide sheet.
  QSizeF mm(caps.physicalWidth * 25.4 / caps.logPixelsX, caps.physicalHeight * 25.4 / caps.logPixelsY);
  QPageLayout layout(QPageSize(mm, QPageSize::Millimeter), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
  plat::print::PdfJob job(layout, path);
  int error = 0;
  if (!job.Begin("", &error)) return false;
  // Null pages are skipped, and later pages are scaled to the first one's sheet. A return from
  // here leaves the target untouched, as only Finish writes it.
  for (const Recording* page : pages)
    if (page && !job.AddPage(*page, &error)) return false;
  return job.Finish(&error);
}

// Null goes back to the real devices.
void plat::test::SetPrinterForTests(PrintRecorder* recorder) { plat::print::S().recorder = recorder; }

// Inside of printing: the devices a job writes to (a system printer, the PDF
// printer, a test recorder) and the replay of recorded pages through a
// painter.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/recording.h"
#include "platform/print/printdialog.h"

class QPainter;
class TModule;

namespace plat::print {

// Draws recorded pages onto a painter whose coordinates are the page's
// device pixels: lines, areas and text as vectors, bitmaps as images.
class PageReplay {
 public:
  PageReplay();
  ~PageReplay();
  PageReplay(const PageReplay&) = delete;
  PageReplay& operator=(const PageReplay&) = delete;
  void Draw(QPainter& painter, const Recording& page);

 private:
  HFONT FontFor(const LOGFONT& font);
  void Text(QPainter& painter, const RecordedOp& op);
  HDC measure_;                               // a memory DC measuring text as the page did
  std::map<std::string, HFONT> fonts_;        // by the LOGFONT's bytes
};

// One print job on a device.
class Job {
 public:
  virtual ~Job() = default;
  const RecordingCaps& Caps() const { return caps_; }
  // Starts the document; false with an SP_ error when the device refuses.
  virtual bool Begin(const std::string& title, int* error) = 0;
  virtual bool AddPage(const Recording& page, int* error) = 0;
  // Ends the document; false with an SP_ error when it could not be completed.
  virtual bool Finish(int* error) = 0;
  // The file written, for the PDF printer choosing its own name; else empty.
  virtual std::string AutomaticFile() const { return {}; }

 protected:
  RecordingCaps caps_;
};

// The job for the print data's printer (or the test recorder).
std::unique_ptr<Job> OpenJob(const TPrintDialog::TData& data);

// The system's printers, and its default one (empty when none is known).
std::vector<std::string> SystemPrinters();
std::string SystemDefaultPrinter();

// The path the PDF printer proposes for a title now: "<title>-<n>.pdf" in
// the print folder with the first n whose file does not exist.
std::string ProposedPdfFile(const std::string& title);

}  // namespace plat::print

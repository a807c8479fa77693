// The common file dialogs: the request built from the dialog data, the test
// answerer or Qt's non-native file dialog, and the choice written back as
// the list of paths and the name buffer's text.
#include "platform/commdlg/filedialog.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "platform/user/commdlg_internal.h"
#include "platform/user/window.h"

namespace fs = std::filesystem;

namespace {

using Answerer = std::function<int(const plat::FileDialogRequest&, std::vector<std::string>&)>;
using Driver = std::function<plat::FileDialogMove(const plat::FileDialogShown&)>;

auto& H() { return plat::commdlg::Hooks<Answerer, Driver>::Get(); }

constexpr int kDefaultMaxPath = 260;

std::vector<plat::FileFilter> ParseFilter(const std::string& filter) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t bar; (bar = filter.find('|', start)) != std::string::npos; start = bar + 1)
    parts.push_back(filter.substr(start, bar - start));
  if (start < filter.size()) parts.push_back(filter.substr(start));
  std::vector<plat::FileFilter> pairs;
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) pairs.push_back({parts[i], parts[i + 1]});
  return pairs;
}

std::string Slashed(std::string s) {
  std::replace(s.begin(), s.end(), '\\', '/');
  return s;
}

// The name buffer's text, read no further than the buffer even when a
// caller filled it without a terminator.
std::string BufferName(const TOpenSaveDialog::TData& d) {
  return std::string(d.FileName, strnlen(d.FileName, std::size_t(d.MaxPath)));
}

std::string DirectoryOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// Where the dialog starts and relative names are found: the initial
// directory, else the proposed name's, else the current one.
std::string StartDirectory(const plat::FileDialogRequest& r) {
  std::string dir = !r.directory.empty() ? r.directory : DirectoryOf(r.fileName);
  std::error_code ec;
  if (dir.empty()) return fs::current_path(ec).string();
  return fs::absolute(dir, ec).lexically_normal().string();
}

std::string DefaultExtOf(const char* defExt) {
  std::string ext = defExt ? defExt : "";
  ext.erase(0, ext.find_first_not_of('.'));
  return ext;
}

// A chosen name made absolute, with the default extension when its file
// name has none (a folder keeps its name).
std::string Finished(const std::string& name, const std::string& dir, const std::string& ext) {
  fs::path p = name.empty() || name[0] != '/' ? fs::path(dir) / name : fs::path(name);
  std::string path = p.lexically_normal().string();
  std::error_code ec;
  if (!ext.empty() && NameOf(path).find('.') == std::string::npos && !fs::is_directory(path, ec))
    path += "." + ext;
  return path;
}

// The buffer's text: a single path, or the first file's directory followed
// by each file's name (its full path when it lies elsewhere), blank-separated.
std::string BufferText(const std::vector<std::string>& paths) {
  if (paths.size() == 1) return paths[0];
  std::string dir = DirectoryOf(paths[0]);
  std::string text = dir;
  for (const auto& p : paths) text += " " + (DirectoryOf(p) == dir ? NameOf(p) : p);
  return text;
}

plat::FileDialogRequest RequestOf(const TOpenSaveDialog::TData& d, bool save, const std::string& title,
                                  HWND owner) {
  plat::FileDialogRequest r;
  r.owner = owner;
  r.save = save;
  r.flags = d.Flags;
  r.title = title;
  r.shownTitle = plat::commdlg::Shown(title.empty() ? (save ? "Save As" : "Open") : title);
  r.filters = ParseFilter(d.Filter);
  r.filterIndex = std::max(d.FilterIndex, 1);
  r.directory = Slashed(d.InitialDir ? d.InitialDir : "");
  r.fileName = Slashed(BufferName(d));
  r.defExt = DefaultExtOf(d.DefExt);
  return r;
}

bool Multiple(const plat::FileDialogRequest& r) { return !r.save && (r.flags & OFN_ALLOWMULTISELECT); }

// ---- The Qt dialog ------------------------------------------------------

QString FromFs(const std::string& s) { return QFile::decodeName(QByteArray::fromStdString(s)); }
std::string ToFs(const QString& s) { return QFile::encodeName(s).toStdString(); }

// The patterns as Qt reads them: blank-separated, and "*.*" for every file,
// with or without an extension (Qt's "*.*" wants a dot).
QString QtPatterns(const std::string& pattern) {
  QStringList out;
  for (const QString& p : QString::fromStdString(pattern).split(u';', Qt::SkipEmptyParts)) {
    QString t = p.trimmed();
    out << (t == "*.*" ? QStringLiteral("*") : t);
  }
  return out.join(u' ');
}

// Accepting is decided outside Qt's handler, by the layer's checks and
// boxes, so nothing runs inside Qt's own nested loops.
class FileDialog : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;
  bool acceptAsked = false;
  void accept() override { acceptAsked = true; }
  void Close() { QDialog::accept(); }
  QComboBox* FilterBox() const { return findChild<QComboBox*>("fileTypeCombo"); }
  QLineEdit* NameField() const { return findChild<QLineEdit*>("fileNameEdit"); }
};

void SetUp(FileDialog& dlg, const plat::FileDialogRequest& r, const std::string& start) {
  dlg.setOption(QFileDialog::DontUseNativeDialog);
  dlg.setOption(QFileDialog::DontConfirmOverwrite);  // asked by the layer's box
  dlg.setAcceptMode(r.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dlg.setFileMode(Multiple(r) ? QFileDialog::ExistingFiles : QFileDialog::AnyFile);
  dlg.setFilter(dlg.filter() & ~QDir::CaseSensitive);
  dlg.setDefaultSuffix(QString::fromStdString(r.defExt));
  dlg.setDirectory(FromFs(start));
  if (!r.filters.empty()) {
    QStringList qt;
    for (const auto& f : r.filters)
      qt << QString::fromStdString(plat::commdlg::Shown(f.description)) + " (" + QtPatterns(f.pattern) + ")";
    dlg.setNameFilters(qt);
    int index = std::min(r.filterIndex, int(r.filters.size())) - 1;
    dlg.selectNameFilter(dlg.nameFilters().value(index));
    // The box shows the descriptions exactly as given (Qt simplifies blanks
    // and would show the patterns it reads).
    if (QComboBox* box = dlg.FilterBox())
      for (int i = 0; i < box->count() && i < int(r.filters.size()); ++i)
        box->setItemText(i, QString::fromStdString(plat::commdlg::Shown(r.filters[std::size_t(i)].description)));
  }
  if (!r.fileName.empty()) dlg.selectFile(FromFs(r.fileName));
}

plat::FileDialogShown ShownOf(const FileDialog& dlg) {
  plat::FileDialogShown s;
  s.title = dlg.windowTitle().toStdString();
  if (QComboBox* box = dlg.FilterBox()) {
    for (int i = 0; i < box->count(); ++i) s.filters.push_back(box->itemText(i).toStdString());
    s.filterIndex = box->currentIndex() + 1;
  }
  s.directory = ToFs(dlg.directory().absolutePath());
  if (QLineEdit* field = dlg.NameField()) s.typedName = ToFs(field->text());
  s.save = dlg.acceptMode() == QFileDialog::AcceptSave;
  s.multiple = dlg.fileMode() == QFileDialog::ExistingFiles;
  return s;
}

// The test driver's move, made on the dialog once it shows, as a person
// types and presses a button.
void Drive(FileDialog& dlg) {
  if (!H().driver || !dlg.isVisible()) return;
  plat::FileDialogMove move = H().driver(ShownOf(dlg));
  if (!move.typed.empty() && dlg.NameField()) dlg.NameField()->setText(FromFs(move.typed));
  if (move.accept)
    dlg.accept();
  else
    dlg.reject();
}

// Several names stand quoted in the name field in the order chosen (typed,
// or clicked in the list); Qt reports them in its list's order once it has
// read the folder, so the field's order is restored.
void InFieldOrder(std::vector<std::string>& paths, const FileDialog& dlg) {
  if (paths.size() < 2 || !dlg.NameField()) return;
  QString field = dlg.NameField()->text();
  auto at = [&](const std::string& path) {
    qsizetype i = field.indexOf(u'"' + FromFs(NameOf(path)) + u'"');
    return i < 0 ? field.size() : i;
  };
  std::stable_sort(paths.begin(), paths.end(), [&](const auto& a, const auto& b) { return at(a) < at(b); });
}

bool Warn(const plat::FileDialogRequest& r, const std::string& text, UINT type) {
  std::string caption = r.title.empty() ? (r.save ? "Save As" : "Open") : r.title;
  return MessageBox(r.owner, text.c_str(), caption.c_str(), type | MB_ICONEXCLAMATION) == IDYES;
}

// The dialog's own checks of the chosen paths: a missing folder or file,
// replacing an existing file. False keeps the dialog open.
bool Acceptable(const plat::FileDialogRequest& r, const std::vector<std::string>& paths) {
  std::error_code ec;
  for (const auto& p : paths) {
    if ((r.flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) && !fs::is_directory(DirectoryOf(p), ec)) {
      Warn(r, p + "\nPath does not exist.\nCheck the path and try again.", MB_OK);
      return false;
    }
    if (!r.save && (r.flags & OFN_FILEMUSTEXIST) && !fs::exists(p, ec)) {
      Warn(r, p + "\nFile not found.\nCheck the file name and try again.", MB_OK);
      return false;
    }
    if (r.save && (r.flags & OFN_OVERWRITEPROMPT) && fs::exists(p, ec) &&
        !Warn(r, p + " already exists.\nDo you want to replace it?", MB_YESNO | MB_DEFBUTTON2))
      return false;
  }
  return true;
}

int RunQt(const plat::FileDialogRequest& r, const std::string& start, std::vector<std::string>& chosen,
          int& filterIndex) {
  FileDialog dlg(nullptr, QString::fromStdString(r.shownTitle));
  SetUp(dlg, r, start);
  for (;;) {
    if (H().driver) QTimer::singleShot(0, &dlg, [&dlg] { Drive(dlg); });
    if (plat::commdlg::RunModal(dlg, r.owner, [&] { return dlg.acceptAsked; })) return IDCANCEL;
    if (!dlg.acceptAsked) {  // the loop ended for a quit request
      dlg.reject();
      return IDCANCEL;
    }
    dlg.acceptAsked = false;
    std::vector<std::string> paths;
    for (const QString& f : dlg.selectedFiles()) paths.push_back(Finished(ToFs(f), start, r.defExt));
    InFieldOrder(paths, dlg);
    std::error_code ec;
    if (paths.empty()) continue;
    if (paths.size() == 1 && fs::is_directory(paths[0], ec)) {  // a folder typed: go there
      dlg.setDirectory(FromFs(paths[0]));
      if (dlg.NameField()) dlg.NameField()->clear();
      continue;
    }
    if (!Acceptable(r, paths)) continue;
    chosen = paths;
    if (QComboBox* box = dlg.FilterBox(); box && !r.filters.empty()) filterIndex = box->currentIndex() + 1;
    dlg.Close();
    return IDOK;
  }
}

}  // namespace

// ---- TOpenSaveDialog::TData ---------------------------------------------

TOpenSaveDialog::TData::TData(DWORD flags, const char* filter, const char* initialDir, const char* defExt,
                              int maxPath, int filterIndex)
    : Flags(flags),
      MaxPath(maxPath > 0 ? maxPath : kDefaultMaxPath),
      Filter(filter ? filter : ""),
      FilterIndex(filterIndex),
      InitialDir(initialDir),
      DefExt(defExt) {
  FileName = new char[std::size_t(MaxPath)]();
}

TOpenSaveDialog::TData::TData(const TData& other)
    : Flags(other.Flags),
      MaxPath(other.MaxPath),
      Filter(other.Filter),
      FilterIndex(other.FilterIndex),
      InitialDir(other.InitialDir),
      DefExt(other.DefExt),
      Paths(other.Paths) {
  FileName = new char[std::size_t(MaxPath)];
  std::memcpy(FileName, other.FileName, std::size_t(MaxPath));
}

TOpenSaveDialog::TData& TOpenSaveDialog::TData::operator=(const TData& other) {
  if (this == &other) return *this;
  TData copy(other);
  std::swap(FileName, copy.FileName);
  std::swap(MaxPath, copy.MaxPath);
  Flags = other.Flags;
  Filter = other.Filter;
  FilterIndex = other.FilterIndex;
  InitialDir = other.InitialDir;
  DefExt = other.DefExt;
  Paths = other.Paths;
  return *this;
}

TOpenSaveDialog::TData::~TData() { delete[] FileName; }

void TOpenSaveDialog::TData::SetFilter(const char* filter) { Filter = filter ? filter : ""; }

void TOpenSaveDialog::TData::ResizeFileName(int maxPath) {
  maxPath = std::max(maxPath, 1);
  char* buffer = new char[std::size_t(maxPath)]();
  std::string text = BufferName(*this);
  std::memcpy(buffer, text.data(), std::min(text.size(), std::size_t(maxPath) - 1));
  delete[] FileName;
  FileName = buffer;
  MaxPath = maxPath;
}

// ---- The dialogs --------------------------------------------------------

TOpenSaveDialog::TOpenSaveDialog(TWindow* parent, TData& data, bool save, const char* title)
    : Parent(parent), Data(data), Save(save), Title(title ? title : "") {}

TFileOpenDialog::TFileOpenDialog(TWindow* parent, TData& data, TResId, const char* title, TModule*)
    : TOpenSaveDialog(parent, data, false, title) {}

TFileSaveDialog::TFileSaveDialog(TWindow* parent, TData& data, TResId, const char* title, TModule*)
    : TOpenSaveDialog(parent, data, true, title) {}

int TOpenSaveDialog::Execute() {
  plat::FileDialogRequest r = RequestOf(Data, Save, Title, Parent ? Parent->GetHandle() : nullptr);
  std::string start = StartDirectory(r);
  std::vector<std::string> chosen;
  int filterIndex = r.filterIndex;
  int result = IDCANCEL;
  if (H().answerer) {
    result = H().answerer(r, chosen);
    for (auto& name : chosen) name = Finished(name, start, r.defExt);
  } else if (!plat::commdlg::CanRun(bool(H().driver))) {
    plat::commdlg::NoOneToAnswer("File dialog", r.shownTitle);
  } else {
    result = RunQt(r, start, chosen, filterIndex);
  }
  Data.Paths.clear();
  if (result != IDOK || chosen.empty()) return IDCANCEL;
  if (!Multiple(r)) chosen.resize(1);
  Data.Paths = chosen;
  Data.FilterIndex = filterIndex;
  std::string text = BufferText(chosen);
  if (int(text.size()) >= Data.MaxPath) Data.ResizeFileName(int(text.size()) + 1);
  std::memcpy(Data.FileName, text.c_str(), text.size() + 1);
  return IDOK;
}

void plat::test::SetFileDialogAnswerer(std::function<int(const FileDialogRequest&, std::vector<std::string>&)> fn) {
  H().answerer = std::move(fn);
}

void plat::test::SetFileDialogDriver(std::function<FileDialogMove(const FileDialogShown&)> fn) {
  H().driver = std::move(fn);
}

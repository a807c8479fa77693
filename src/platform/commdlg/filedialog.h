// The common file dialogs: open (one or several files) and save, as Qt's
// own (non-native) file dialog under the layer's modal loop. A test answers
// them through the answerer; without one, a dialog where no person can
// answer (offscreen, no display) stops the program at once, as message
// boxes do.
//
// Paths go in and come back as the file system's bytes (UTF-8) with '/';
// '\' in a directory or proposed name given to the dialog also separates
// folders. Titles and filter texts are program text (Windows-1251 unless
// valid UTF-8). No name is ever cut: the buffer grows to hold the result.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/system/win32types.h"
#include "platform/user/msgbox.h"
#include "platform/user/resource.h"

class TWindow;
class TModule;

enum : DWORD {
  OFN_OVERWRITEPROMPT = 0x00000002,  // the save dialog asks before replacing a file
  OFN_HIDEREADONLY = 0x00000004,     // no read-only box (the Qt dialog never has one)
  OFN_ALLOWMULTISELECT = 0x00000200,
  OFN_PATHMUSTEXIST = 0x00000800,
  OFN_FILEMUSTEXIST = 0x00001000,
};

class TOpenSaveDialog {
 public:
  // What the dialog starts from and what it gives back.
  class TData {
   public:
    // filter: pairs of description and pattern, each ended by '|', e.g.
    // "Optical System (*.os)|*.os|All files (*.*)|*.*|"; several patterns
    // of one pair are separated by ';'. maxPath 0 gives 260.
    explicit TData(DWORD flags = 0, const char* filter = nullptr, const char* initialDir = nullptr,
                   const char* defExt = nullptr, int maxPath = 0, int filterIndex = 1);
    TData(const TData& other);
    TData& operator=(const TData& other);
    ~TData();

    void SetFilter(const char* filter);
    // Gives the name buffer room for maxPath characters with the
    // terminator, keeping its text (cut to fit).
    void ResizeFileName(int maxPath);

    DWORD Flags;
    // The name buffer (MaxPath characters, owned): in, the proposed name;
    // after OK, the full path of a single file, or for several files the
    // directory and then each file name, all separated by single blanks.
    // A result longer than the buffer replaces it by a larger one.
    char* FileName = nullptr;
    int MaxPath;
    std::string Filter;  // as given, '|' form
    // 1-based (0 counts as 1): the filter shown first; after OK, the one
    // last chosen.
    int FilterIndex;
    // Not owned: the strings must live until the dialog has run.
    const char* InitialDir;
    const char* DefExt;  // added with a '.' to a chosen name without extension
    // After OK, the chosen files' full paths in the order chosen (one for a
    // single file and the save form); empty after cancel. Unlike the
    // buffer, it holds names with blanks unbroken.
    std::vector<std::string> Paths;
  };

  virtual ~TOpenSaveDialog() = default;
  TOpenSaveDialog(const TOpenSaveDialog&) = delete;
  TOpenSaveDialog& operator=(const TOpenSaveDialog&) = delete;

  // Runs the dialog modally: IDOK with the choice in the data, or IDCANCEL
  // leaving the buffer as it was.
  virtual int Execute();
  TData& GetData() { return Data; }

 protected:
  TOpenSaveDialog(TWindow* parent, TData& data, bool save, const char* title);

  TWindow* Parent;
  TData& Data;
  bool Save;
  std::string Title;
};

// The template id and the module are accepted for the callers' sake; the Qt
// dialog has its own layout. A null title gives "Open" or "Save As".
class TFileOpenDialog : public TOpenSaveDialog {
 public:
  TFileOpenDialog(TWindow* parent, TData& data, TResId templateId = 0, const char* title = nullptr,
                  TModule* module = nullptr);
};

class TFileSaveDialog : public TOpenSaveDialog {
 public:
  TFileSaveDialog(TWindow* parent, TData& data, TResId templateId = 0, const char* title = nullptr,
                  TModule* module = nullptr);
};

namespace plat {

// One filter pair as the program gave it.
struct FileFilter {
  std::string description;
  std::string pattern;
};

// One file dialog as the program asked for it.
struct FileDialogRequest {
  HWND owner = nullptr;
  bool save = false;
  DWORD flags = 0;
  std::string title;      // the program's bytes; empty: the default ("Open", "Save As")
  std::string shownTitle;  // as shown (UTF-8)
  std::vector<FileFilter> filters;
  int filterIndex = 1;     // 1-based
  std::string directory;  // the initial directory as given ('/' form); may be empty
  std::string fileName;   // the proposed name from the buffer ('/' form)
  std::string defExt;
};

// What a real file dialog shows, for a test driver: the Qt dialog's own
// state read back.
struct FileDialogShown {
  std::string title;
  std::vector<std::string> filters;  // the filter box's texts, in order
  int filterIndex = 1;                // 1-based, the one shown
  std::string directory;
  std::string typedName;  // the name field's text
  bool save = false;
  bool multiple = false;
};

// A test driver's move on a real file dialog: what to type into the name
// field (nothing: leave it), then accept or cancel.
struct FileDialogMove {
  std::string typed;
  bool accept = true;
};

namespace test {
// fn gets every file dialog and returns IDOK or IDCANCEL; on IDOK it puts
// the chosen names into chosen, absolute or relative to the request's
// directory (as a person picks or types them). The layer then makes them
// absolute and adds the default extension; the answerer stands for the
// dialog's own checks (flags). Empty: no answerer.
void SetFileDialogAnswerer(
    std::function<int(const FileDialogRequest&, std::vector<std::string>& chosen)> fn);
// Lets real file dialogs open even where no person can answer and drives
// them: fn gets the dialog once it shows, and again whenever a move left
// it open (a refused name), until it closes. Empty: no driver.
void SetFileDialogDriver(std::function<FileDialogMove(const FileDialogShown&)> fn);
}  // namespace test
}  // namespace plat

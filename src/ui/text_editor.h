// The plain-text editor window: a frame with tool bar, a status bar showing
// the caret's line and column, and an edit client with the file, edit and
// search commands; it prints its text with a small header on page 1.
#pragma once

#include <string>

#include "graphics/axes.h"
#include "platform/commdlg/editfile.h"
#include "platform/user/decframe.h"
#include "platform/user/gadget.h"
#include "platform/user/statusbar.h"
#include "ui/printing.h"

enum : UINT { CM_EDITORPRINT = 10840, CM_EDITOREXIT = 24310 };

class TOEditor;

class TOEditFile : public TEditFile {
 public:
  TOEditFile(const char* text, const char* fileName);
  ~TOEditFile() override;
  // Reads the file when one was named, then takes the system fixed font.
  void SetupWindow() override;

  void CmFileNew();
  void CmFileOpen();
  void CmFileSave();
  void CmFileSaveAs();
  void EvKeyDown(UINT key, UINT repeatCount, UINT flags);
  void EvLButtonDown(UINT modKeys, const TPoint& point);
  // "  Lin= n     Col= m   " of the caret in the editor's status bar.
  void UpdateStatus();

  TOEditor* Editor = nullptr;
  int CaretLine = 0;
  int SelectionStart = 0;

 private:
  // The file dialogs' filter, directory and extension from the editor.
  void PrepareDialogs();
  void TakeCaret();
  void ResetCaret();

  DECLARE_RESPONSE_TABLE(TOEditFile);
};

class TOEditor : public TDecoratedFrame {
 public:
  // x, y 0: the system's place; w, h 0: 480 x 310.
  TOEditor(TWindow* parent, const char* title, const char* initialText, const char* fileName, int x,
           int y, int w, int h);
  // The same with no initial text.
  TOEditor(TWindow* parent, const char* title, const char* fileName, int x = 0, int y = 0, int w = 0,
           int h = 0);
  ~TOEditor() override;

  void SetupWindow() override;
  const char* GetClassName() override { return "OEditor"; }

  // The open and save dialogs' filter, '|' form; null or "" the default.
  void SetFileFilter(const char* filter);
  const std::string& GetFileFilter() const { return FileFilter; }
  const std::string& GetDirectory() const { return Directory; }
  void SetDirectory(const std::string& directory) { Directory = directory; }
  // Runs the application's modal loop until the window is gone.
  int RunModal();

  void CmExit();
  void CmPrint();
  void CeHasText(TCommandEnabler& ce);

  TOEditFile* GetEditFile() const { return Client; }
  TStatusBar& GetStatusBar() { return *StatusBar; }
  TControlBar& GetToolBar() { return *ToolBar; }
  TOFont& GetPrintFont() { return PrintFont; }

 protected:
  TOEditFile* Client = nullptr;
  std::string FileFilter;
  std::string Directory;
  TStatusBar* StatusBar = nullptr;
  TOFont PrintFont{"Arial", 0, 0, true};
  int Modal = 0;

 private:
  TControlBar* ToolBar = nullptr;
  TFont BarFont;
  TFont StatusFont;
  TOEditFile* editFile_;  // the client as made; Client once set up
  void BuildToolBar();

  DECLARE_RESPONSE_TABLE(TOEditor);
};

// The editor's text on pages: header box and title on page 1, then the text
// in Arial 4 mm continuing from page to page.
class TPrintoutEditor : public TOPrintout {
 public:
  TPrintoutEditor(const char* title, const char* text, const char* fileName, TOEditor* editor);
  ~TPrintoutEditor() override;
  bool PrintPageContent(TDC& dc) override;

 private:
  TOEditor* editor_;
  const char* text_;
  const char* fileName_;
};

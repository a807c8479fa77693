// The text report window, in which the analysis reports are shown, edited
// and printed, and the graph of the aberration windows, which tells its
// owner the background colour the user chose.
#pragma once

#include <string>
#include <utility>

#include "graphics/graph.h"
#include "ui/text_editor.h"

// The owner hears WM_USER + 2 with the new background colour in lParam.
enum : UINT { CM_GRAPHBACKGROUND = 1026, WM_GRAPHBACKGROUND = WM_USER + 2 };

class TTextEditor : public TOEditor {
 public:
  TTextEditor(TWindow* parent, const char* title, const char* initialText, const char* fileName, int x,
              int y, int w, int h);
  // The same with no initial text; 0 gives the editor's default place and size.
  TTextEditor(TWindow* parent, const char* title, const char* fileName, int x = 0, int y = 0, int w = 0,
              int h = 0);

  void SetPrintFont(const TOFont& font) { ReportFont = font; }
  void SetPrintTitle(const char* title) { PrintTitle = title ? title : ""; }
  void SetPrintSpacing(double height) { PrintFontHeight = height; }
  // Saves the text as edited, then prints its file without a dialog.
  void CmPrintFile();

 protected:
  std::string FileName;
  std::string PrintTitle;
  double PrintFontHeight = 4.0;
  TOFont ReportFont{"Courier New", 9, 0, false};

  DECLARE_RESPONSE_TABLE(TTextEditor);
};

class TCGraph : public TGraph {
 public:
  // The owner, then any of the graph's constructor forms.
  template <class... Args>
  explicit TCGraph(TWindow* owner, Args&&... args) : TGraph(std::forward<Args>(args)...), Owner(owner) {}
  // The background-colour choice, then the owner hears the colour (also an
  // unchanged one after Cancel).
  void CmBackgroundColor();

 protected:
  TWindow* Owner;

  DECLARE_RESPONSE_TABLE(TCGraph);
};

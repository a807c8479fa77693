/*
 * Prints a report window's text through its file and passes a graph's new background colour on to
 * its owner.
 */
#include "editor/text_report.h"

#include "ui/report_printing.h"

DEFINE_RESPONSE_TABLE1(TTextEditor, TOEditor)
  EV_COMMAND(CM_EDITORPRINT, CmPrintFile),
END_RESPONSE_TABLE;

// A null file name is stored as an empty string, since std::string cannot be built from null.
TTextEditor::TTextEditor(TWindow* parent, const char* title, const char* initialText, const char* fileName,
                         int x, int y, int w, int h)
    : TOEditor(parent, title, initialText, fileName, x, y, w, h), FileName(fileName ? fileName : "") {}

TTextEditor::TTextEditor(TWindow* parent, const char* title, const char* fileName, int x, int y, int w, int h)
    : TTextEditor(parent, title, nullptr, fileName, x, y, w, h) {}

void TTextEditor::CmPrintFile() {
  // The file on disk gets the text as edited before it is printed.
  SendMessage(WM_COMMAND, CM_FILESAVE, 0);
  // SendMessage returns only after the save command has been handled, so the printer reads the
  // file afterwards.
  TDirectPrint printer(this, PrintTitle.c_str());
  printer.AddTextFile(FileName.c_str(), 0, 0);
  printer.SetFont(&ReportFont, 0, 0, 400);
  printer.SetFontHeight(PrintFontHeight);
  printer.SetRuleChar('=');
  printer.Print();
}

DEFINE_RESPONSE_TABLE1(TCGraph, TGraph)
  EV_COMMAND(CM_GRAPHBACKGROUND, CmBackgroundColor),
END_RESPONSE_TABLE;

void TCGraph::CmBackgroundColor() {
  TGraphWindow::CmBackgroundColor();
  // The owner may be null or have no window yet; then nothing is sent. Otherwise it has handled
  // the colour before this returns.
  if (Owner && Owner->GetHandle())
    Owner->SendMessage(WM_GRAPHBACKGROUND, 0, LPARAM(COLORREF(GetBackgroundColor())));
}

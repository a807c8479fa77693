/*
 * Runs a plain-text editor window in which each key press or click in the edit client ends up as a
 * line and column in the frame's status bar. The client and the frame know each other by plain
 * pointers that are joined only in the frame's SetupWindow; until then the client's status updates
 * and dialog settings do nothing. File commands take the filter and directory from the frame and
 * give the directory of a chosen file back to it. Printing works on a copy of the text, drawn by a
 * printout object that lives for one print command.
 */
#include "ui/text_editor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "core/winutil.h"
#include "platform/user/app.h"

namespace {

const char kDefaultFilter[] = "All Files  (*.*)|*.*|";

// The tool bar: command ids of the buttons, each followed by its separator.
struct ToolButton {
  int id;
  int gap;
};
constexpr ToolButton kToolButtons[] = {
    {24331, 2}, {24332, 2}, {24333, 10}, {24322, 2}, {24323, 2}, {24324, 10},
    {24351, 2}, {24352, 2}, {24353, 10}, {10840, 2}, {24310, 10}};

}  // namespace

DEFINE_RESPONSE_TABLE1(TOEditFile, TEditFile)
  EV_COMMAND(CM_FILENEW, CmFileNew),
  EV_COMMAND(CM_FILEOPEN, CmFileOpen),
  EV_COMMAND(CM_FILESAVE, CmFileSave),
  EV_COMMAND(CM_FILESAVEAS, CmFileSaveAs),
  EV_WM_KEYDOWN,
  EV_WM_LBUTTONDOWN,
END_RESPONSE_TABLE;

TOEditFile::TOEditFile(const char* text, const char* fileName)
    : TEditFile(nullptr, 0, text, 0, 0, 0, 0, fileName) {}

TOEditFile::~TOEditFile() = default;

void TOEditFile::SetupWindow() {
  TEditFile::SetupWindow();
  SendMessage(WM_SETFONT, WPARAM(GetStockObject(SYSTEM_FIXED_FONT)), TRUE);
}

// Runs before each file dialog, so the dialog starts from the editor's present filter and
// directory.
void TOEditFile::PrepareDialogs() {
  if (!Editor) return;
  FileData.SetFilter(Editor->GetFileFilter().c_str());
  FileData.InitialDir = Editor->GetDirectory().c_str();
  FileData.DefExt = "txt";
  FileData.Flags |= OFN_HIDEREADONLY;
}

void TOEditFile::ResetCaret() {
  CaretLine = 0;
  SelectionStart = 0;
  UpdateStatus();
  SetFocus();
}

void TOEditFile::CmFileNew() {
  NewFile();
  ResetCaret();
}

void TOEditFile::CmFileOpen() {
  // CanClose comes first because ReplaceWith discards the text now in the window; a refusal leaves
  // the text alone.
  if (CanClose()) {
    PrepareDialogs();
    const std::string chosen = ChooseFile(false, "");
    if (!chosen.empty()) {
      ReplaceWith(chosen.c_str());
      if (Editor) Editor->SetDirectory(GetFileDirectory(chosen));
    }
  }
  ResetCaret();
}

void TOEditFile::CmFileSaveAs() {
  PrepareDialogs();
  // SaveAs writes to the chosen file, and a failure names that file.
  if (SaveAs() && Editor) Editor->SetDirectory(GetFileDirectory(FileName));
  SetFocus();
}

void TOEditFile::CmFileSave() {
  // Unmodified text is not written; modified text without a file name goes through the save
  // dialog.
  if (IsModified()) {
    if (FileName.empty())
      CmFileSaveAs();
    else
      Write();
  }
  SetFocus();
}

// The line comes from the end of the selection, the column from its start; with no selection both
// are the caret.
void TOEditFile::TakeCaret() {
  int start = 0, end = 0;
  GetSelection(start, end);
  SelectionStart = start;
  CaretLine = int(SendMessage(EM_LINEFROMCHAR, WPARAM(end), 0));
  UpdateStatus();
}

void TOEditFile::EvKeyDown(UINT, UINT, UINT) {
  // The edit control must handle the key first, or TakeCaret would read the position from before
  // the key press.
  DefaultProcessing();
  TakeCaret();
}

void TOEditFile::EvLButtonDown(UINT, const TPoint&) {
  DefaultProcessing();
  TakeCaret();
}

void TOEditFile::UpdateStatus() {
  if (!Editor || !GetHandle()) return;
  // A selection running over several lines starts before the caret's line.
  const int column = std::max(0, SelectionStart - int(SendMessage(EM_LINEINDEX, WPARAM(CaretLine), 0)));
  char text[64];
  std::snprintf(text, sizeof text, "  Lin= %-4d  Col= %-4d", CaretLine + 1, column + 1);
  Editor->GetStatusBar().SetText(text);
}

DEFINE_RESPONSE_TABLE1(TOEditor, TDecoratedFrame)
  EV_COMMAND(CM_EDITORPRINT, CmPrint),
  EV_COMMAND_ENABLE(CM_EDITORPRINT, CeHasText),
  EV_COMMAND_ENABLE(CM_EDITFIND, CeHasText),
  EV_COMMAND_ENABLE(CM_EDITREPLACE, CeHasText),
  EV_COMMAND_ENABLE(CM_EDITFINDNEXT, CeHasText),
  EV_COMMAND(CM_EDITOREXIT, CmExit),
END_RESPONSE_TABLE;

TOEditor::TOEditor(TWindow* parent, const char* title, const char* initialText, const char* fileName,
                   int x, int y, int w, int h)
    : TDecoratedFrame(parent, title, new TOEditFile(initialText, fileName), true),
      BarFont("MS Sans Serif", -13),
      StatusFont("MS Sans Serif", -11, 0, 0, 0, FW_BOLD) {
  Attr.Style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
  Attr.X = x ? x : CW_USEDEFAULT;
  Attr.Y = y ? y : CW_USEDEFAULT;
  Attr.W = w ? w : 480;
  Attr.H = h ? h : 310;
  SetFileFilter(nullptr);
  BuildToolBar();
  StatusBar = new TStatusBar(this, TGadget::Recessed, 0, &StatusFont);
  Insert(*StatusBar, Bottom);
  AssignMenu(TResId(10800));
  LoadAcceleratorTable(TResId(10820));
  SetIcon(GetModule(), 10850);
}

TOEditor::TOEditor(TWindow* parent, const char* title, const char* fileName, int x, int y, int w, int h)
    : TOEditor(parent, title, nullptr, fileName, x, y, w, h) {}

void TOEditor::BuildToolBar() {
  ToolBar = new TControlBar(this, TGadgetWindow::Horizontal, &BarFont);
  HINSTANCE module = GetModule() ? GetModule()->GetHandle() : nullptr;
  for (const ToolButton& b : kToolButtons) {
    // The id serves twice: as the number of the button's bitmap resource and as the command it
    // sends.
    ToolBar->Insert(*new TButtonGadget(LoadBitmap(module, MAKEINTRESOURCE(b.id)), b.id));
    ToolBar->Insert(*new TSeparatorGadget(b.gap));
  }
  Insert(*ToolBar, Top);
}

TOEditor::~TOEditor() {
  if (Modal) {
    // The flag is cleared before EndModal, so the modal loop is ended just once for this window.
    Modal = 0;
    if (TApplication* app = GetApplication()) {
      app->EndModal(IDCANCEL);
      if (TWindow* main = app->GetMainWindow(); main && main->GetHandle()) main->SetFocus();
    }
  }
  if (GetHandle()) Destroy();
  PrintFont.Delete();
}

void TOEditor::SetupWindow() {
  TDecoratedFrame::SetupWindow();
  // Client stays null until here, which is why the print and enabling commands test it.
  Client = dynamic_cast<TOEditFile*>(GetClientWindow());
  if (Client) {
    Client->Editor = this;
    Client->UpdateStatus();
  }
}

void TOEditor::SetFileFilter(const char* filter) {
  FileFilter = filter && *filter ? filter : kDefaultFilter;
}

int TOEditor::RunModal() {
  TApplication* app = GetApplication();
  if (!app) return IDCANCEL;
  // Set before the loop starts, since the destructor ends the loop only when it finds this flag.
  Modal = 1;
  return app->BeginModal(nullptr, 0);
}

void TOEditor::CmExit() {
  if (TWindow* parent = GetParentO(); parent && parent->GetHandle()) parent->SetFocus();
  SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
}

void TOEditor::CeHasText(TCommandEnabler& ce) {
  ce.Enable(Client && Client->GetHandle() && Client->GetTextLen() > 0);
}

void TOEditor::CmPrint() {
  if (!Client) return;
  const std::string text = Client->GetText();
  // The printout keeps bare pointers to the text and file name, so the buffer must outlive the
  // Print call.
  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back('\0');
  TPrintoutEditor printout("Editor", buffer.data(), Client->GetFileName(), this);
  TOPrinter printer(1);
  printer.Print(this, printout, true);
}

TPrintoutEditor::TPrintoutEditor(const char* title, const char* text, const char* fileName,
                                 TOEditor* editor)
    : TOPrintout(title), editor_(editor), text_(text), fileName_(fileName) {}

TPrintoutEditor::~TPrintoutEditor() = default;

bool TPrintoutEditor::PrintPageContent(TDC& dc) {
  if (Page == 1) {
    PrintHeader(dc, MmToDeviceX(20), MmToDeviceY(10));
    const char* title = fileName_ && *fileName_ ? fileName_ : "Untitled File";
    TOFont titleFont("Arial", MmToDeviceY(5), 0, true);
    titleFont.SetItalic(1);
    titleFont.Create();
    titleFont.Select(dc);
    TextOut(dc, MmToDeviceX(70), MmToDeviceY(10), title, int(std::strlen(title)));
    dc.RestoreFont();
  }
  TOFont& font = editor_->GetPrintFont();
  font = TOFont("Arial", MmToDeviceY(4), 0, true);
  font.Create();
  font.Select(dc);
  // Every page draws the whole text from one starting point, moved by VerticalOffset, so the page
  // shows its own part.
  const int y = MmToDeviceY(35) + VerticalOffset;
  PrintText(dc, text_, MmToDeviceX(20), y);
  int width = 0, height = 0;
  // Measured while the print font is still selected, since the height depends on it.
  MeasureText(dc, text_, width, height);
  dc.RestoreFont();
  // True asks for another page: with y = 300, height = 5000 and a page 3500 high, the text ends at
  // 5300 and goes on.
  return y + height > PageSize.cy;
}

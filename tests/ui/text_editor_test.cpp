// The text editor window: command enabling, the line-and-column status,
// the file commands with their questions and failure boxes, modal runs,
// resources and tool bar, and printing with the header on page 1.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/controls/combobox.h"
#include "platform/controls/edit.h"
#include "platform/user/resource.h"
#include "ui/text_editor.h"
#include "print_fixture.h"

namespace {

// Reads the bytes unchanged, line ends included. A file that cannot be opened gives an empty
// string.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Says when the framework has deleted it.
class TWatchedEditor : public TOEditor {
 public:
  TWatchedEditor(const char* text, bool* deleted) : TOEditor(nullptr, "Editor", text, nullptr, 0, 0, 0, 0), deleted_(deleted) {}
  ~TWatchedEditor() override { *deleted_ = true; }

 private:
  // Points to a flag of the test, which must outlive the editor because the destructor writes to
  // it.
  bool* deleted_;
};

class TextEditor : public PrintUiTest {
 protected:
  void TearDown() override {
    // Deleting null does nothing, so a test may delete the editor itself as long as it sets the
    // pointer to null afterwards.
    delete editor;
    PrintUiTest::TearDown();
  }
  // Each call overwrites `editor`, so an earlier one has to be deleted first. TearDown deletes the
  // last.
  TOEditor* Make(const char* text = "", const char* fileName = nullptr) {
    editor = new TOEditor(nullptr, "Editor", text, fileName, 20, 20, 480, 310);
    EXPECT_TRUE(editor->Create());
    return editor;
  }
  TOEditFile& Edit() { return *editor->GetEditFile(); }
  bool Enabled(UINT id) {
    TCommandEnabler ce(id);
    plat::RouteCommandEnable(editor, ce);
    return ce.Enabled();
  }
  bool GadgetEnabled(int id) {
    // Buttons take their state from command enabling when the program is idle; this runs that step
    // now, so the answer is up to date.
    plat::GadgetIdle();
    return editor->GetToolBar().GadgetWithId(id)->GetEnabled();
  }
  void Type(const char* text) {
    // The characters go straight to the edit, so the window does not need the focus.
    for (const char* c = text; *c; ++c) Edit().SendMessage(WM_CHAR, WPARAM(*c), 1);
  }
  TOEditor* editor = nullptr;
};

// The ids serve both the menu commands and the tool bar buttons, so one list feeds Enabled and
// GadgetEnabled.
const UINT kTextCommands[] = {10840, 24351, 24352, 24353};

TEST_F(TextEditor, PrintAndSearchAreGreyUntilThereIsText) {
  Make();
  for (UINT id : kTextCommands) {
    EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_FALSE(GadgetEnabled(int(id))) << id;
  }
  Type("x");
  // Next also needs a text to find, which the edit asks first.
  Edit().SearchData.FindWhat = "x";
  for (UINT id : kTextCommands) {
    EXPECT_TRUE(Enabled(id)) << id;
    EXPECT_TRUE(GadgetEnabled(int(id))) << id;
  }
  // FindWhat is still set here, so it is the empty text alone that greys the commands again.
  Edit().SetText("");
  for (UINT id : kTextCommands) EXPECT_FALSE(Enabled(id)) << id;
}

TEST_F(TextEditor, ClickShowsLineAndColumn) {
  Make("first line\r\nsecond\r\nthe third line\r\nlast");
  EXPECT_EQ(editor->GetStatusBar().GetText(), "  Lin= 1     Col= 1   ");
  const int at = int(Edit().SendMessage(EM_LINEINDEX, 2, 0)) + 5;
  const LRESULT pos = Edit().SendMessage(EM_POSFROMCHAR, WPARAM(at), 0);
  // EM_POSFROMCHAR gives the character's top left corner, x in the low word and y in the high one.
  // The small shift puts the click inside the character.
  const LPARAM point = MAKELPARAM(LOWORD(pos) + 1, HIWORD(pos) + 2);
  Edit().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, point);
  Edit().SendMessage(WM_LBUTTONUP, 0, point);
  EXPECT_EQ(editor->GetStatusBar().GetText(), "  Lin= 3     Col= 6   ");
  // A selection over several lines keeps the column at 1.
  Edit().SetSelection(3, at);
  // The key message has the status worked out again after the selection was set from the program.
  Edit().SendMessage(WM_KEYDOWN, VK_SHIFT, 0);
  EXPECT_EQ(editor->GetStatusBar().GetText(), "  Lin= 3     Col= 1   ");
}

TEST_F(TextEditor, SaveOfAnUnnamedTextAsksOnceAndCancelKeepsIt) {
  Make();
  Type("abc");
  // `choices` is still empty, so the file dialog ends without a name. It must be asked for once,
  // and the text stays changed and unnamed.
  ASSERT_TRUE(plat::RouteCommand(&Edit(), CM_FILESAVE));
  ASSERT_EQ(fileRequests.size(), 1u);
  EXPECT_TRUE(fileRequests[0].save);
  EXPECT_EQ(fileRequests[0].defExt, "txt");
  EXPECT_TRUE(fileRequests[0].flags & OFN_HIDEREADONLY);
  EXPECT_TRUE(Edit().IsModified());
  EXPECT_EQ(Edit().GetFileName(), nullptr);
  // Saved under a name, the directory of the next dialogs follows it.
  const std::string name = folder / "saved.txt";
  choices = {name};
  ASSERT_TRUE(plat::RouteCommand(&Edit(), CM_FILESAVE));
  EXPECT_EQ(ReadAll(name), "abc");
  EXPECT_EQ(editor->GetDirectory(), folder.Path());
}

TEST_F(TextEditor, ChangedTextIsOfferedAndFailuresAreBoxed) {
  const std::string a = folder / "a.txt";
  std::ofstream(a) << "one\ntwo\n";
  Make(nullptr, a.c_str());
  // Loading turns the file's "\n" into the "\r\n" the edit works with. The file itself still has
  // "\n" at the end of the test, which shows that no save reached it.
  EXPECT_EQ(Edit().GetText(), "one\r\ntwo\r\n");
  Type("x");
  answers = {IDCANCEL};
  ASSERT_TRUE(plat::RouteCommand(&Edit(), CM_FILEOPEN));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, plat::LayerMessage(32553, a));
  EXPECT_TRUE(fileRequests.empty());  // cancelled before the dialog
  EXPECT_TRUE(Edit().IsModified());

  // A file that cannot be read: string 32551, the text stays.
  boxes.clear();
  // No to the save question lets the command go on to the file dialog, so boxes[0] is the question
  // and boxes[1] the failure.
  answers = {IDNO};
  const std::string missing = folder / "missing.txt";
  choices = {missing};
  ASSERT_TRUE(plat::RouteCommand(&Edit(), CM_FILEOPEN));
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].text, plat::LayerMessage(32551, missing));
  EXPECT_EQ(boxes[1].caption, "Kalmo test");
  EXPECT_TRUE(boxes[1].flags & MB_ICONEXCLAMATION);
  EXPECT_STREQ(Edit().GetFileName(), a.c_str());

  // Save As onto a folder names the chosen path; name and changes stay.
  boxes.clear();
  const std::string sub = folder / "sub";
  // A folder cannot be opened for writing as a file, so the save fails whatever rights the test
  // runs with.
  std::filesystem::create_directory(sub);
  choices = {sub};
  ASSERT_TRUE(plat::RouteCommand(&Edit(), CM_FILESAVEAS));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, plat::LayerMessage(32552, sub));
  EXPECT_EQ(boxes[0].caption, "Kalmo test");
  EXPECT_TRUE(boxes[0].flags & MB_ICONEXCLAMATION);
  EXPECT_STREQ(Edit().GetFileName(), a.c_str());
  EXPECT_TRUE(Edit().IsModified());
  EXPECT_EQ(ReadAll(a), "one\ntwo\n");
}

TEST_F(TextEditor, ModalRunEndsWhenTheWindowIsClosedAfterTheSaveQuestion) {
  bool deleted = false;
  // The window is deleted by the framework during the modal run, so it is not kept in `editor`,
  // where TearDown would delete it a second time.
  auto* watched = new TWatchedEditor("", &deleted);
  ASSERT_TRUE(watched->Create());
  watched->GetEditFile()->SendMessage(WM_CHAR, 'x', 1);
  // The command is posted, not sent: it waits in the queue until RunModal's loop fetches it. The
  // typed "x" has changed the text, so closing asks its question first and No discards the change.
  PostMessage(watched->GetHandle(), WM_COMMAND, CM_EDITOREXIT, 0);
  answers = {IDNO};
  watched->RunModal();
  EXPECT_TRUE(deleted);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find("has changed"), std::string::npos);
}

TEST_F(TextEditor, FileFilterDefaultsToAllFiles) {
  Make();
  EXPECT_EQ(editor->GetFileFilter(), "All Files  (*.*)|*.*|");
  editor->SetFileFilter("Text (*.txt)|*.txt|");
  EXPECT_EQ(editor->GetFileFilter(), "Text (*.txt)|*.txt|");
  plat::RouteCommand(&Edit(), CM_FILEOPEN);
  ASSERT_EQ(fileRequests.size(), 1u);
  ASSERT_EQ(fileRequests[0].filters.size(), 1u);
  // The cast gives both entries the type const char*, which the list in the loop needs. Another
  // filter is set before each reset, so that a reset without effect would be seen.
  for (const char* reset : {static_cast<const char*>(nullptr), ""}) {
    editor->SetFileFilter("x|*.x|");
    editor->SetFileFilter(reset);
    EXPECT_EQ(editor->GetFileFilter(), "All Files  (*.*)|*.*|");
  }
}

TEST_F(TextEditor, ResourcesToolBarAndClassName) {
  Make();
  EXPECT_STREQ(editor->GetClassName(), "OEditor");
  HMENU bar = GetMenu(editor->GetHandle());
  ASSERT_EQ(GetMenuItemCount(bar), 3);
  char text[64] = {};
  GetMenuString(GetSubMenu(bar, 1), 24322, text, sizeof text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "&Cut\bShift+Del");
  const plat::res::AccelTable* keys = plat::res::FindAccelerators(nullptr, TResId(10820));
  ASSERT_NE(keys, nullptr);
  // The menu names Shift+Del for 24322, and the accelerator table has to give the same command for
  // that key.
  EXPECT_EQ(plat::res::MatchAccelerator(*keys, false, VK_DELETE, true, false, false), 24322);
  EXPECT_EQ(plat::res::MatchAccelerator(*keys, false, VK_F3, false, false, false), 24353);
  EXPECT_EQ(plat::res::MatchAccelerator(*keys, false, VK_BACK, false, false, true), 24321);
  // Buttons, each followed by its separator's width.
  std::vector<int> layout;
  // Buttons are listed by id and separators by their width with a minus sign, so one list checks
  // order and spacing: 2 between the buttons of a group and 10 after each group.
  for (TGadget* g = editor->GetToolBar().FirstGadget(); g; g = editor->GetToolBar().NextGadget(*g)) {
    if (dynamic_cast<TButtonGadget*>(g)) {
      layout.push_back(g->GetId());
    } else {
      TSize size(0, 0);
      g->GetDesiredSize(size);
      layout.push_back(-size.cx);
    }
  }
  EXPECT_EQ(layout, std::vector<int>({24331, -2, 24332, -2, 24333, -10, 24322, -2, 24323, -2, 24324, -10,
                                      24351, -2, 24352, -2, 24353, -10, 10840, -2, 24310, -10}));
  EXPECT_EQ(plat::LoadStringText(nullptr, 10840), "Prints File");
}

// The print of a text of n lines, each naming its number.
std::string Lines(int n) {
  std::string text;
  for (int i = 1; i <= n; ++i) text += "line " + std::to_string(i) + (i < n ? "\r\n" : "");
  return text;
}

TEST_F(TextEditor, PrintsHeaderAndTitleOnPageOneAndTheTextOverThePages) {
  Make(Lines(150).c_str());
  ASSERT_TRUE(plat::RouteCommand(editor, CM_EDITORPRINT));
  EXPECT_EQ(printDialogs, 1);
  ASSERT_GE(recorder.pages.size(), 2u);
  EXPECT_EQ(recorder.document, "Editor");
  const plat::Recording& first = recorder.pages[0];
  const auto boxes1 = OpsOf(first, plat::RecordedOp::Rectangle);
  ASSERT_EQ(boxes1.size(), 1u);
  EXPECT_EQ(boxes1[0]->rect.left, 476);
  EXPECT_EQ(boxes1[0]->rect.top, 238);
  const auto texts = OpsOf(first, plat::RecordedOp::Text);
  ASSERT_GE(texts.size(), 5u);
  // The date and the time are texts 0 and 1, the title is 2, and the edited text starts at 3.
  const plat::RecordedOp& title = *texts[2];
  EXPECT_EQ(Utf8(title.text), "Untitled File");
  EXPECT_EQ(title.points[0].x, 1666);
  EXPECT_EQ(title.points[0].y, 238);
  EXPECT_EQ(title.font.lfHeight, 119);
  EXPECT_TRUE(title.font.lfItalic);
  EXPECT_STREQ(title.font.lfFaceName, "Arial");
  EXPECT_EQ(Utf8(texts[3]->text), "line 1");
  EXPECT_EQ(texts[3]->points[0].x, 476);
  EXPECT_EQ(texts[3]->points[0].y, 833);
  EXPECT_EQ(texts[3]->font.lfHeight, 95);
  const int lineHeight = texts[4]->points[0].y - texts[3]->points[0].y;
  ASSERT_GT(lineHeight, 0);

  const int pageHeight = first.caps.vertRes;
  const plat::Recording& second = recorder.pages[1];
  EXPECT_TRUE(OpsOf(second, plat::RecordedOp::Rectangle).empty());
  const auto texts2 = OpsOf(second, plat::RecordedOp::Text);
  ASSERT_FALSE(texts2.empty());
  EXPECT_EQ(Utf8(texts2[0]->text), "line 1");
  EXPECT_EQ(texts2[0]->points[0].y, 833 - pageHeight);
  const int height = 150 * lineHeight;
  // Counts the sheets needed for the text below its start at 833. With lines of 110 and a sheet of
  // 7000 the end is at 833 + 16500 = 17333; 17333 and 10333 exceed the sheet and 3333 does not, so
  // there are 3 pages.
  int pages = 1;
  while (833 + height - (pages - 1) * pageHeight > pageHeight) ++pages;
  EXPECT_EQ(int(recorder.pages.size()), pages);
}

}  // namespace

namespace {

std::string RunCommand(const std::string& command) {
  std::string out;
  // A command that cannot be started, or that prints nothing, gives an empty string, which the
  // callers' checks for expected text then report.
  if (std::FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

void ChoosePdfPrinter(HWND dialog, const std::string& file) {
  HWND c = GetDlgItem(dialog, IDC_PRINT_PRINTER);
  // The search starts at the top of the list, as -1 asks. CB_SETCURSEL sends no notification, so
  // the CBN_SELCHANGE a person's choice would cause is sent by hand.
  SendMessage(c, CB_SETCURSEL, SendMessage(c, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(plat::PdfPrinterName)), 0);
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_PRINT_PRINTER, CBN_SELCHANGE), LPARAM(c));
  SetDlgItemText(dialog, IDC_PRINT_FILE, file.c_str());
}

TEST_F(TextEditor, ThreePagesReachAPdfFileWithTheHeaderOnPageOne) {
  // The line in the middle of page 2, found on the recorder's pages.
  std::string lines = Lines(160);
  Make(lines.c_str());
  ASSERT_TRUE(plat::RouteCommand(editor, CM_EDITORPRINT));
  ASSERT_EQ(recorder.pages.size(), 3u);
  std::string middle;
  // The recorder also holds lines that lie above the sheet, so the first text at or below half the
  // sheet's height is taken.
  for (const plat::RecordedOp* op : OpsOf(recorder.pages[1], plat::RecordedOp::Text))
    if (op->points[0].y >= recorder.pages[1].caps.vertRes / 2) {
      middle = Utf8(op->text);
      break;
    }
  ASSERT_FALSE(middle.empty());
  delete editor;
  editor = nullptr;

  const std::string unique = "Unique middle line";
  const std::size_t at = lines.find(middle + "\r\n");
  ASSERT_NE(at, std::string::npos);
  // One line is exchanged for another, so the number of lines, and with it the page count, stays
  // the same.
  lines.replace(at, middle.size(), unique);
  const std::string textFile = folder / "report.txt", pdf = folder / "report.pdf";
  std::ofstream(textFile) << lines;
  Make(nullptr, textFile.c_str());
  // Takes the recorder out of the way, so that the print goes to the printer chosen in the dialog.
  plat::test::SetPrinterForTests(nullptr);
  plat::test::SetPrintDialogAnswerer([&](const plat::PrintDialogCall& call) {
    ChoosePdfPrinter(call.dialog, pdf);
    return int(IDOK);
  });
  ASSERT_TRUE(plat::RouteCommand(editor, CM_EDITORPRINT));
  ASSERT_TRUE(std::filesystem::exists(pdf));
  const std::string info = RunCommand("pdfinfo '" + pdf + "'");
  // pdfinfo pads the value: "Pages:" and blanks, then the count.
  const std::size_t pages = info.find("Pages:");
  ASSERT_NE(pages, std::string::npos) << info;
  // The search for the value starts behind the six characters of "Pages:". Comparing the line end
  // as well keeps 30 from passing as 3.
  EXPECT_EQ(info.substr(info.find_first_not_of(' ', pages + 6), 2), "3\n") << info;
  auto page = [&](int n) {
    return RunCommand("pdftotext -f " + std::to_string(n) + " -l " + std::to_string(n) + " '" + pdf + "' -");
  };
  const std::string one = page(1), two = page(2), three = page(3);
  EXPECT_NE(one.find("Date"), std::string::npos);
  EXPECT_NE(one.find("Time"), std::string::npos);
  // The text was loaded from a file, so the title is its path in place of "Untitled File". It must
  // be on page 1 and absent from pages 2 and 3.
  EXPECT_NE(one.find(textFile), std::string::npos);
  EXPECT_NE(two.find(unique), std::string::npos);
  EXPECT_EQ(two.find(textFile), std::string::npos);
  EXPECT_EQ(three.find(textFile), std::string::npos);
}

}  // namespace

// "Print System" through the editor's File > Print on the singlet: opens
// with only "Table" on and prints the report file of the document.
#include "table_editor_fixture.h"

#include "core/folders.h"
#include "dialogs/print_system.h"
#include "model/glassfixture.h"
#include "platform/print/printdialog.h"
#include "platform/print/printer.h"

namespace {

using namespace dlgtest;

class PrintSystemTest : public TableEditorTest {
protected:
    void SetUp() override
    {
        TableEditorTest::SetUp();
        OpenEditor();
        editor->Document.ReadFile(SamplePath("singlet.os").c_str(), 0);
        editor->Document.Prepare();
        plat::test::SetPrinterForTests(&recorder);
        plat::test::SetPrintDialogAnswerer([](const plat::PrintDialogCall&) { return int(IDOK); });
    }
    void TearDown() override
    {
        plat::test::SetPrinterForTests(nullptr);
        plat::test::SetPrintDialogAnswerer({});
        TableEditorTest::TearDown();
    }
    plat::test::PrintRecorder recorder;
};

// The checks the dialog showed and its picture, taken by the timer that
// presses its Ok.
std::vector<int> shownChecks;
golden::Image shownPicture;

TEST_F(PrintSystemTest, TablePrintsTheReportFile)
{
    shownChecks.clear();
    SetTimer(editor->GetHandle(), 1, 1, [](HWND window, UINT, UINT_PTR id, DWORD) {
        char caption[32] = {};
        HWND active = GetActiveWindow();
        GetWindowText(active, caption, sizeof caption);
        if (std::string(caption) != "Print System")
            return;
        KillTimer(window, id);
        for (int box : {12075, 12020, 10192, 12046})
            shownChecks.push_back((IsDlgButtonChecked(active, box) == BST_CHECKED ? 1 : 0) +
                                  (IsWindowEnabled(::GetDlgItem(active, box)) ? 2 : 0));
        RECT r{};
        ::GetWindowRect(active, &r);
        shownPicture = golden::FromScreen(r);
        PostMessage(active, WM_COMMAND, IDOK, 0);
    });
    editor->CmPrint();
    // 1: checked, 2: enabled. The picture parts are not built yet.
    EXPECT_EQ(shownChecks, (std::vector<int>{3, 0, 0, 0}));
    EXPECT_GOLDEN(shownPicture, "print-system");
    ASSERT_FALSE(recorder.pages.empty());
    EXPECT_EQ(recorder.document, "System Properties");
    const std::string expected = (program.Path / "expected.tmp").string();
    ASSERT_TRUE(WriteSystemReport(editor->Document, expected));
    EXPECT_EQ(glasstest::ReadBytes(WorkingDirectory + "/print.tmp"), glasstest::ReadBytes(expected));
}

}  // namespace

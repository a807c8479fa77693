// "Print System" through the editor's File > Print on the singlet: the
// table report as one print job, the pictures of the scheme, the
// aberrations and the spot diagram as a second; the windows and graphs they
// are copied from are left as they were.
#include "table_editor_fixture.h"

#include <set>

#include "analysis/aberrations_window.h"
#include "analysis/install.h"
#include "analysis/spot_diagram.h"
#include "core/folders.h"
#include "dialogs/print_system.h"
#include "editor/text_report.h"
#include "model/glassfixture.h"
#include "platform/gdi/recording.h"
#include "platform/print/printdialog.h"
#include "platform/print/printer.h"

namespace {

using namespace dlgtest;

// Control ids of the dialog's four check boxes. Every loop over them uses this order, and
// shownChecks is read by it.
enum : int { BoxTable = 12075, BoxScheme = 12020, BoxAberrations = 10192, BoxSpot = 12046 };

// What the dialog showed, taken by the timer that sets its boxes and
// presses its Ok: per box 1 checked + 2 enabled, and its picture.
std::vector<int> shownChecks;
// A timer callback has no argument for the test's own data, so what it sees and what it should
// tick pass through these file-level variables.
golden::Image shownPicture;
// The boxes the timer switches on before Ok.
std::vector<int> boxesToCheck;

// Runs inside the modal dialog's message loop, while CmPrint is still waiting in the test. The
// dialog's first state is recorded before any box is changed, since the test checks that state.
void AnswerDialog(HWND window, UINT, UINT_PTR id, DWORD)
{
    char caption[32] = {};
    HWND active = GetActiveWindow();
    GetWindowText(active, caption, sizeof caption);
    // Until the dialog is the active window the timer just keeps running and tries again on its
    // next tick.
    if (std::string(caption) != "Print System")
        return;
    // Stopped before anything else, so that no later tick answers the dialog twice.
    KillTimer(window, id);
    shownChecks.clear();
    for (int box : {BoxTable, BoxScheme, BoxAberrations, BoxSpot})
        shownChecks.push_back((IsDlgButtonChecked(active, box) == BST_CHECKED ? 1 : 0) +
                              (IsWindowEnabled(::GetDlgItem(active, box)) ? 2 : 0));
    RECT r{};
    ::GetWindowRect(active, &r);
    shownPicture = golden::FromScreen(r);
    for (int box : {BoxTable, BoxScheme, BoxAberrations, BoxSpot})
        CheckDlgButton(active, box, std::count(boxesToCheck.begin(), boxesToCheck.end(), box) ? BST_CHECKED
                                                                                                : BST_UNCHECKED);
    // Posted, not sent, so that this callback returns before the dialog handles Ok and closes.
    PostMessage(active, WM_COMMAND, IDOK, 0);
}

// The pixel values of the pictures a printed page holds.
std::set<std::uint32_t> PicturePixels(const plat::Recording& page)
{
    // A set keeps each colour once, so a picture purely in black and white gives exactly two
    // members, whatever its size.
    std::set<std::uint32_t> values;
    for (const plat::RecordedOp& op : page.ops)
        if (op.kind == plat::RecordedOp::Blit)
            values.insert(op.image.begin(), op.image.end());
    return values;
}

int Pictures(const plat::Recording& page)
{
    // Only copied images count. Text and lines are recorded as other operations, which is why a
    // page with just the table has none.
    return int(std::count_if(page.ops.begin(), page.ops.end(),
                             [](const plat::RecordedOp& op) { return op.kind == plat::RecordedOp::Blit; }));
}

class PrintSystemTest : public TableEditorTest {
protected:
    void SetUp() override
    {
        TableEditorTest::SetUp();
        InstallAnalysisWindows();
        OpenEditor();
        editor->Document.ReadFile(SamplePath("singlet.os").c_str(), 0);
        editor->Document.Prepare();
        editor->CmRefresh();
        // From here on print jobs end up as pages in the recorder, and the system's print dialog
        // is answered with Ok without being shown.
        plat::test::SetPrinterForTests(&recorder);
        plat::test::SetPrintDialogAnswerer([](const plat::PrintDialogCall&) { return int(IDOK); });
    }
    void TearDown() override
    {
        // The recorder is a member of this fixture and dies with it, so the global pointer has to
        // be cleared first.
        plat::test::SetPrinterForTests(nullptr);
        plat::test::SetPrintDialogAnswerer({});
        TableEditorTest::TearDown();
    }
    // File > Print with these boxes on.
    void Print(std::vector<int> boxes)
    {
        // Must be set before CmPrint, which doesn't return until the timer has read the list and
        // closed the dialog.
        boxesToCheck = std::move(boxes);
        SetTimer(editor->GetHandle(), 1, 1, &AnswerDialog);
        editor->CmPrint();
        Drain();
    }
    // Takes the graph's own image rather than the screen, so windows lying over it don't matter.
    static golden::Image ImageOf(TGraphWindow& graph) { return golden::FromDC(*graph.GetDCs().image); }
    plat::test::PrintRecorder recorder;
};

TEST_F(PrintSystemTest, TablePrintsTheReportFile)
{
    Print({BoxTable});
    // 1: checked, 2: enabled.
    EXPECT_EQ(shownChecks, (std::vector<int>{3, 2, 2, 2}));
    EXPECT_GOLDEN(shownPicture, "print-system");
    // The pages are indexed below, so a wrong number of jobs has to end the test here.
    ASSERT_EQ(recorder.pages.size(), 1u);
    EXPECT_EQ(Pictures(recorder.pages[0]), 0);
    EXPECT_EQ(recorder.document, "System Properties");
    const std::string expected = (program.Path / "expected.tmp").string();
    // The expected text comes from the same writer, so this checks that printing leaves the
    // complete report in print.tmp; the layout itself is compared in the report's own tests.
    ASSERT_TRUE(WriteSystemReport(editor->Document, expected));
    EXPECT_EQ(glasstest::ReadBytes(WorkingDirectory + "/print.tmp"), glasstest::ReadBytes(expected));
    EXPECT_EQ(editor->SpotDiagram, nullptr);
    EXPECT_EQ(editor->AberrationsWindow, nullptr);
}

TEST_F(PrintSystemTest, TheSchemeIsASecondJobInBlackAndWhiteAndTheCanvasStaysAsItWas)
{
    TEditGraph& canvas = *editor->Canvas;
    const COLORREF background = canvas.GetBackgroundColor();
    const golden::Image before = ImageOf(canvas);
    Print({BoxTable, BoxScheme});
    ASSERT_EQ(recorder.pages.size(), 2u);
    EXPECT_EQ(Pictures(recorder.pages[0]), 0);
    ASSERT_GT(Pictures(recorder.pages[1]), 0);
    // Exactly these two colours: any other value, such as an antialiased edge or the canvas
    // background, would add a member and fail.
    EXPECT_EQ(PicturePixels(recorder.pages[1]), (std::set<std::uint32_t>{0x000000, 0xFFFFFF}));
    EXPECT_EQ(COLORREF(canvas.GetBackgroundColor()), background);
    // Comparing the pixels as well as the colour setting shows that the canvas was also drawn
    // again in its old colours.
    EXPECT_EQ(ImageOf(canvas).pixels, before.pixels);
}

TEST_F(PrintSystemTest, AClosedWindowIsOpenedForItsCopiesAndClosedAgain)
{
    // No table: the one job holds the window's graphs, the aberrations
    // black on white.
    const struct {
        int box;
        // The menu command of the window, whose check mark tells whether the editor takes it for
        // open.
        UINT command;
        int pictures;
        bool blackAndWhite;
    } cases[] = {{BoxAberrations, 10155, 2, true}, {BoxSpot, 10135, 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        // The recorder lives through both passes, and without this the second would find the first
        // one's page too.
        recorder.pages.clear();
        Print({c.box});
        EXPECT_EQ(editor->AberrationsWindow, nullptr);
        EXPECT_EQ(editor->SpotDiagram, nullptr);
        // The closed window must also lose its check mark. A missing menu item fails as well,
        // since GetMenuState then returns -1, which has the bit set.
        EXPECT_EQ(GetMenuState(GetMenu(editor->GetHandle()), c.command, MF_BYCOMMAND) & MF_CHECKED, 0u);
        ASSERT_EQ(recorder.pages.size(), 1u);
        EXPECT_GE(Pictures(recorder.pages[0]), c.pictures);
        const std::set<std::uint32_t> pixels = PicturePixels(recorder.pages[0]);
        // Compared with a flag, so the row for the spot diagram demands the opposite: its picture
        // must not be plain black and white.
        EXPECT_EQ(pixels == (std::set<std::uint32_t>{0x000000, 0xFFFFFF}), c.blackAndWhite);
    }
}

TEST_F(PrintSystemTest, OpenGraphsStayOpenWithTheirBackgroundsAndPictures)
{
    editor->CmSpotDiagram();
    editor->CmAberrations();
    ASSERT_NE(editor->SpotDiagram, nullptr);
    ASSERT_NE(editor->AberrationsWindow, nullptr);
    // These pointers are used again after printing, so the test relies on the same windows staying
    // open rather than being replaced.
    TGraphWindow* graphs[3] = {editor->SpotDiagram->GetPicture(), editor->AberrationsWindow->GetGraph(0),
                               editor->AberrationsWindow->GetGraph(1)};
    // Backgrounds of the user's choice, neither black nor white.
    const TColor chosen(0, 64, 32);
    for (TGraphWindow* g : graphs)
        g->ExchangeBackgroundColor(chosen);
    // The graphs must be redrawn in the chosen colour first, or the images kept for comparison
    // would still show the old background.
    editor->SpotDiagram->DrawSpots();
    editor->AberrationsWindow->DrawAberrations();
    std::vector<golden::Image> before;
    for (TGraphWindow* g : graphs)
        before.push_back(ImageOf(*g));

    Print({BoxSpot, BoxAberrations});
    ASSERT_NE(editor->SpotDiagram, nullptr);
    ASSERT_NE(editor->AberrationsWindow, nullptr);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(COLORREF(graphs[i]->GetBackgroundColor()), COLORREF(chosen)) << i;
        EXPECT_EQ(ImageOf(*graphs[i]).pixels, before[std::size_t(i)].pixels) << i;
    }
    // The spot diagram keeps its colours on white: more than two values.
    ASSERT_EQ(recorder.pages.size(), 1u);
    // One picture from the spot diagram and two from the aberrations, all in a single job.
    EXPECT_GE(Pictures(recorder.pages[0]), 3);
    const std::set<std::uint32_t> pixels = PicturePixels(recorder.pages[0]);
    EXPECT_TRUE(pixels.count(0xFFFFFF));
    EXPECT_GT(pixels.size(), 2u);
    // The chosen colour as a pixel value: red 0, green 64 = 0x40, blue 32 = 0x20.
    EXPECT_FALSE(pixels.count(0x004020)) << "the chosen background printed";
}

}  // namespace

// The analysis windows reached from the main window's Tools commands, with
// the program's own window services installed, tried as a user would.
#include "../editor/editor_fixture.h"
#include "analysis/aberrations_window.h"
#include "analysis/install.h"
#include "analysis/fixture.h"
#include "analysis/narciss_dlg.h"
#include "analysis/psfwin.h"
#include "editor/palettes.h"
#include "editor/view_commands.h"
#include "graphics/surface_plot.h"
#include "platform/controls/button.h"
#include "platform/user/menu.h"
#include "support/golden.h"
#include "synthesis/color_picture.h"
#include "ui/table/table_window.h"

namespace {

using namespace edtest;

// Runs the analysis windows through the main window's commands, with the real services in place of
// the empty defaults. SetUp installs them after the base fixture is ready; TearDown lets the base
// close its windows while they are still installed, then resets both service tables so that no
// later test inherits them. Commands such as CmPsfAndMtf are toggles, so a second call closes the
// window. Modal dialogs are worked by TScript from inside their own message loop, and PsfPage
// wraps the button presses on the PSF page.
class EditorTools : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        InstallAnalysisWindows();
        InstallPsfWindowServices();
    }
    void TearDown() override
    {
        EditorTest::TearDown();
        Services() = EditorServices();
        WindowServices() = EditorWindowServices();
    }
    // Opens a copy in the scratch folder, so nothing a test does can alter the sample itself.
    TOpticalEditor& OpenSample(const char* sample)
    {
        const std::string copy = scratch.File(sample);
        fs::copy_file(SamplePath(sample), copy);
        return OpenEditor(copy);
    }
};

TEST_F(EditorTools, ToolsCommandsOpenAndCloseTheAnalysisWindows)
{
    TOpticalEditor& e = OpenSample("cooke-triplet.os");
    e.CmSpotDiagram();
    ASSERT_NE(e.SpotDiagram, nullptr);
    e.CmAberrations();
    ASSERT_NE(e.AberrationsWindow, nullptr);
    EXPECT_TRUE(IsWindow(e.AberrationsWindow->GetHandle()));
    e.CmPsfAndMtf();
    ASSERT_NE(PsfFolder, nullptr);
    EXPECT_TRUE(IsWindow(PsfFolder->GetHandle()));
    // A refresh with all three windows open must leave them working, since each is closed by its
    // own command afterwards.
    e.CmRefresh();
    e.CmAberrations();
    EXPECT_EQ(e.AberrationsWindow, nullptr);
    e.CmPsfAndMtf();
    // The PSF window finishes closing through posted messages, so its pointer is checked only
    // after they have run; the other two are gone when their command returns.
    Drain();
    EXPECT_EQ(PsfFolder, nullptr);
    e.CmSpotDiagram();
    EXPECT_EQ(e.SpotDiagram, nullptr);
}

TEST_F(EditorTools, ClosingThePsfWindowLeavesImageSynthesisUsable)
{
    TOpticalEditor& e = OpenSample("cooke-triplet.os");
    if (!e.ToolState.ToolsPalette)
        e.CmToolsPalette(0);
    ASSERT_NE(e.ToolState.ToolsPalette, nullptr);
    e.CmPsfAndMtf();
    ASSERT_NE(PsfFolder, nullptr);
    // While the PSF window is open the flag of command 10145 is 0 and palette button 10130 shows
    // pressed; closing the window must reverse both.
    EXPECT_EQ(*e.CommandFlag(10145), 0);
    EXPECT_EQ(e.ToolState.ToolsPalette->GetButtonState(10130), 1);
    e.CmPsfAndMtf();
    Drain();
    EXPECT_EQ(PsfFolder, nullptr);
    EXPECT_EQ(*e.CommandFlag(10145), 1);  // at once, not at the next redraw
    EXPECT_EQ(e.ToolState.ToolsPalette->GetButtonState(10130), 0);
}

// Runs the test's steps from inside a modal loop: the message posted to it
// before the loop starts arrives once the dialog is up.
class TScript : public TWindow {
public:
    explicit TScript(std::function<void()> steps) : TWindow(nullptr, "script"), steps_(std::move(steps))
    {
        // The window has no parent, so it needs the popup style; it is never shown and exists only
        // to receive the message.
        Attr.Style = WS_POPUP;
    }
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override
    {
        // Only WM_APP starts the steps, and they run to their end inside this call; everything
        // else gets the usual handling.
        if (msg != WM_APP)
            return TWindow::WindowProc(msg, wp, lp);
        steps_();
        return 0;
    }

private:
    std::function<void()> steps_;
};

std::string Caption(HWND window)
{
    // Zero-filled, so a window without text gives an empty string; a caption over 127 characters
    // is cut.
    char text[128] = {};
    GetWindowText(window, text, sizeof text);
    return text;
}

std::string Cell(TNarcissDlg& dialog, int column, int row)
{
    return dialog.Table()->GetGrid()->GetCellText(column, row);
}

// The page of the PSF and MTF window as a user works it.
class PsfPage {
public:
    // drain: runs the posted messages.
    PsfPage(TShowPSFFolder& folder, void (*drain)())
        : folder_(folder), page_(folder.Page()->GetHandle()), drain_(drain)
    {
    }
    // Sends the command as a button click would, then runs the posted messages, so that windows
    // opened or closed by the command are settled when it returns.
    void Press(int id)
    {
        SendMessage(page_, WM_COMMAND, WPARAM(id), 0);
        drain_();
    }
    void Choose(int id)
    {
        // CheckRadioButton only sets the marks and sends no notification, so the click has to
        // follow.
        CheckRadioButton(page_, 1002, 1003, id);
        Press(id);
    }
    // The report button's pop-up, answered with command; the step dialog
    // of the text report takes its default with Ok once it is up.
    void Report(UINT command)
    {
        // Set before the button is pressed, because the pop-up asks for its answer while Press is
        // still running.
        plat::test::SetMenuChooser([command](HMENU) { return command; });
        // The lambda refers to okStep itself, which is sound because it first runs after
        // construction. Each run looks for the dialog among the page's children.
        TScript okStep([this, &okStep] {
            for (TWindow* child : folder_.Page()->GetChildren())
                if (dynamic_cast<TStepSectionsDlg*>(child) && child->GetHandle()) {
                    // Posted, not sent, so the dialog takes its Ok from its own message loop after
                    // these steps have returned.
                    PostMessage(child->GetHandle(), WM_COMMAND, IDOK, 0);
                    return;
                }
            // The dialog is not up yet, so the script queues itself for another try.
            PostMessage(okStep.GetHandle(), WM_APP, 0, 0);
        });
        // Only command 1025 brings up the step dialog. Started for another command, the script
        // would find none and repost itself without end. It must be queued before Press, which
        // does not return until the dialog closes.
        if (command == 1025) {
            EXPECT_TRUE(okStep.Create());
            PostMessage(okStep.GetHandle(), WM_APP, 0, 0);
        }
        Press(10491);
        plat::test::SetMenuChooser({});
    }
    // Relies on new children being added at the end of the list; with no child at all, back()
    // would be undefined.
    TWindow* Newest() const { return folder_.GetChildren().back(); }
    HWND Handle() const { return page_; }

private:
    TShowPSFFolder& folder_;
    HWND page_;
    void (*drain_)();
};

TEST_F(EditorTools, PsfAndMtfOfTheTripletFromTheToolsMenu)
{
    TOpticalEditor& e = OpenSample("cooke-triplet.os");
    // Listed before the window opens and compared at the very end: closing it must leave the
    // working files as they were.
    const std::vector<std::string> before = WorkingFiles();
    e.CmPsfAndMtf();
    ASSERT_NE(PsfFolder, nullptr);
    PsfPage page(*PsfFolder, &EditorTools::Drain);

    page.Press(12090);
    auto* map = dynamic_cast<TColorPicture*>(page.Newest());
    ASSERT_NE(map, nullptr);
    // Only the start of the caption is compared, because the scale after the colon depends on the
    // computed picture.
    EXPECT_EQ(Caption(map->GetHandle()).rfind("Real PSF (Y=0) (1:", 0), 0u) << Caption(map->GetHandle());
    EXPECT_EQ(map->GetClientRect().Size(), TSize(256, 256));
    const golden::Image psf = golden::FromDC(*map->GetDCs().image);
    EXPECT_GT(psf.At(128, 128) & 0xFF, 200u);  // the bright core at the centre
    // Its right click gives the picture's own menu.
    std::vector<std::string> menuTexts;
    plat::test::SetMenuChooser([&](HMENU menu) {
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            char text[64] = {};
            GetMenuString(menu, UINT(i), text, sizeof text, MF_BYPOSITION);
            menuTexts.push_back(text);
        }
        // Returning 0 dismisses the menu without choosing a command, so only its entries are
        // examined. Separators show up as empty texts in the list below.
        return 0u;
    });
    TPoint click(100, 100);
    map->EvRButtonDown(0, click);
    plat::test::SetMenuChooser({});
    EXPECT_EQ(menuTexts, (std::vector<std::string>{"Colors scale", "XY-Zoom", "Z-Scale", "Flip", "", "Sections",
                                                    "Color of point", "", "Options"}));
    page.Press(12080);
    auto* plot = dynamic_cast<TGraphics3D*>(page.Newest());
    ASSERT_NE(plot, nullptr);
    EXPECT_EQ(Caption(plot->GetHandle()), "Real PSF (Y=0)");
    EXPECT_GT(plot->ZMax(), 0.0);
    page.Report(1025);
    // The same file serves both reports: it holds the energy concentration here and the MTF
    // sections after the switch to 1003.
    EXPECT_NE(ReadText(TShowPSF::SectionsFile()).find("Energy concentration"), std::string::npos);
    page.Report(1026);
    EXPECT_EQ(Caption(page.Newest()->GetHandle()), "Real concentration: PSF (Y=0)");

    page.Choose(1003);
    page.Press(12090);
    map = dynamic_cast<TColorPicture*>(page.Newest());
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(Caption(map->GetHandle()).rfind("Real MTF: PSF (Y=0) (1:", 0), 0u);
    page.Press(12080);
    plot = dynamic_cast<TGraphics3D*>(page.Newest());
    ASSERT_NE(plot, nullptr);
    EXPECT_NEAR(plot->ZMax(), 1.0, 1e-6);  // the MTF at zero frequency
    page.Report(1025);
    EXPECT_NE(ReadText(TShowPSF::SectionsFile()).find("MTF sections"), std::string::npos);
    page.Report(1026);
    EXPECT_EQ(Caption(page.Newest()->GetHandle()), "Real MTF sections: PSF (Y=0)");

    // A pixel far too large: the advisor asks, and Yes takes its value.
    SetDlgItemText(page.Handle(), 10297, "0.5");
    // Cleared so that the count below covers only boxes raised by this press.
    boxes.clear();
    answers.clear();
    plat::test::SetMessageBoxAnswerer([this](const plat::MessageBoxCall& box) {
        boxes.push_back(box);
        return IDYES;
    });
    page.Press(10205);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Warning");
    EXPECT_NE(boxes[0].text.find("Change it?"), std::string::npos) << boxes[0].text;
    // The value accepted with Yes must have reached the document, not only the edit field.
    EXPECT_LT(e.Document.Info.Discrete, 0.5);

    e.CmPsfAndMtf();
    Drain();
    EXPECT_EQ(PsfFolder, nullptr);
    EXPECT_EQ(WorkingFiles(), before);
}

TEST_F(EditorTools, NarcissusOfTheScannerFromTheToolsMenu)
{
    const std::string copy = scratch.File("ir-scanner.os");
    fs::copy_file(analysistest::Fixture("ir-scanner.os"), copy);
    TOpticalEditor& e = OpenEditor(copy);
    std::vector<std::string> rows;  // the cells of each row, blank apart
    // CmNarcissus returns only after its dialog closes, so these steps are queued beforehand and
    // run from inside its loop.
    TScript script([&] {
        ASSERT_NE(NarcissusDialog, nullptr);
        SetDlgItemText(NarcissusDialog->GetHandle(), 13109, "20");  // five scanner angles
        SendMessage(NarcissusDialog->GetHandle(), WM_COMMAND, 13100, 0);
        for (int row = 0; row < 4; ++row) {
            std::string cells;
            // Column 0 is the row's label and the other five are the scanner angles, joined by
            // single blanks.
            for (int column = 0; column < 6; ++column)
                cells += (column ? " " : "") + Cell(*NarcissusDialog, column, row);
            rows.push_back(cells);
        }
        // Ends the modal loop; without it CmNarcissus below would not return.
        NarcissusDialog->CmClose();
    });
    ASSERT_TRUE(script.Create());
    PostMessage(script.GetHandle(), WM_APP, 0, 0);
    e.CmNarcissus();
    // The last row adds up the surfaces above it, apart from rounding: .00936 + .0164 gives .0258
    // and .00723 + .00227 gives .0095.
    EXPECT_EQ(rows, (std::vector<std::string>{"1 0 0 0 0 0", "2 .0112 .00936 .00723 .00529 .00363",
                                              "3 .0589 .0164 .00227 0 0", "All .0702 .0258 .0095 .00529 .00363"}));
    EXPECT_EQ(NarcissusDialog, nullptr);
}

}  // namespace

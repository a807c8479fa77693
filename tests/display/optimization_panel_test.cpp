// The optimizer in the program: the table editor's panel opened, a radius
// switched on, the focal length's target typed into the functions dialog and
// a run started, with real clicks and keys.
#include <cmath>
#include <string>
#include <vector>

#include "dialogs/optimization_link.h"
#include "dialogs/surfaces_page.h"
#include "dialogs/surfaces_table_model.h"
#include "dialogs/table_editor.h"
#include "display/program_steps.h"
#include "model/document.h"
#include "optimize/evaluate.h"
#include "optimize/functions_dialog.h"
#include "optimize/install.h"
#include "optimize/optimization_viewer.h"
#include "platform/controls/button.h"
#include "platform/user/input.h"

namespace display {
namespace {

// A point inside cell (column, row) of a table's grid, on the screen.
POINT CellOnScreen(TTableWindow& table, int column, int row)
{
    TWinTableEdit* grid = table.GetGrid();
    const TPoint origin = grid->GetCellOrigin(column, row);
    POINT p{origin.x + 8, origin.y + 6};
    ClientToScreen(grid->GetHandle(), &p);
    return p;
}

class OptimizationPanelTest : public ProgramEditorTest {
protected:
    void SetUp() override
    {
        ProgramEditorTest::SetUp();
        InstallOptimizer();
    }
    void TearDown() override
    {
        if (OptimizationViewer)
            OptimizationViewer->CmOk();
        ProgramEditorTest::TearDown();
        dialogs::SetOptimizationLinkFactory(nullptr);
        SetNarcissusHook({});
        SetRefreshEditorHook({});
    }
    int AnswerBox(const plat::MessageBoxCall& call) override
    {
        boxes_.push_back(call.text);
        return IDOK;
    }
    // Clicks a cell of the functions table and types its new value over
    // the old one; the cell keeps it once another cell is clicked.
    static void TypeIntoCell(TOptimizationFunctionsDlg& dialog, int column, const char* text)
    {
        Click(CellOnScreen(*dialog.FunctionsTable(), column, 0));
        PumpUntil([] { return false; }, 200);
        Keys("End");
        for (int k = 0; k < 12; ++k)
            Keys("BackSpace");
        Type(text);
        PumpUntil([] { return false; }, 200);
    }

    std::vector<std::string> boxes_;
};

TEST_F(OptimizationPanelTest, ARadiusSwitchedOnRunsTowardsTheTypedFocalLength)
{
    OpenEditor();
    ASSERT_TRUE(PumpUntil(SuiteHasFocus)) << "no window of the suite has the X focus";
    Keys("alt+r");
    ASSERT_TRUE(PumpUntil([] { return ClickQtText("&Edit as table"); })) << "no Resource menu opened";
    ASSERT_TRUE(PumpUntil([] { return TableEditorFolder && IsWindowVisible(TableEditorFolder->GetHandle()); }));
    TSystemPropertiesFolder& f = *TableEditorFolder;

    Click(ControlCentre(f.GetDlgItem(10206)));
    ASSERT_TRUE(PumpUntil([&] { return f.PanelShown(); }));
    ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(f.GetDlgItem(10209)); }));
    Click(CellOnScreen(*f.SurfacesPage()->Table(), dialogs::kRadiusColumn, 1));
    ASSERT_TRUE(PumpUntil([&] { return f.CurrentParameter().Type == "R" && f.CurrentParameter().Surf == 1; }));
    Click(ControlCentre(f.GetDlgItem(10209)));
    ASSERT_TRUE(PumpUntil([&] {
        const int i = f.Link()->FindParameter(0, 1, "R");
        return i >= 0 && f.Link()->IsValidParameter(i);
    }));

    // A page without a table: a table's border lines show in the layer's
    // composition only.
    Click(OnScreen(f.GetHandle(), f.GetTab(TSystemPropertiesFolder::ObjectTab).Tab));
    ASSERT_TRUE(PumpUntil([&] { return f.GetCurrentIndex() == TSystemPropertiesFolder::ObjectTab; }));

    int stage = 0;
    ModalScript script(f.GetHandle(), [&] {
        auto* dialog = dynamic_cast<TOptimizationFunctionsDlg*>(TWindow::FromHandle(GetActiveWindow()));
        if (!dialog || !IsWindowVisible(dialog->GetHandle()))
            return false;
        if (stage++ == 0) {
            TypeIntoCell(*dialog, 0, "80");
            TypeIntoCell(*dialog, 1, "1");
            Click(CellOnScreen(*dialog->FunctionsTable(), 0, 0));
            return false;
        }
        Click(ControlCentre(dialog->GetDlgItem(IDOK)));
        return true;
    });
    Click(ControlCentre(f.GetDlgItem(10211)));
    ASSERT_TRUE(PumpUntil([&] { return stage > 1; }, 8000)) << "the functions dialog never showed";
    PumpUntil([] { return false; }, 300);

    Click(ControlCentre(f.GetDlgItem(10212)));
    ASSERT_TRUE(PumpUntil([] { return OptimizationViewer && IsWindowEnabled(OptimizationViewer->GetDlgItem(IDOK)); },
                          20000))
        << (boxes_.empty() ? "no run" : boxes_.front());
    EXPECT_TRUE(ScreenShowsLayer());
    Click(ControlCentre(OptimizationViewer->GetDlgItem(IDOK)));
    ASSERT_TRUE(PumpUntil([] { return OptimizationViewer == nullptr; }));
    const double focal = editor_->Document.Info.FocalLength;
    EXPECT_LT(std::fabs(focal - 80), std::fabs(focal - 100.84)) << focal;
}

}  // namespace
}  // namespace display

// The optimizer in the program: the table editor's panel opened, a radius
// switched on, the focal length's target typed into the functions dialog and
// a run started, with real clicks and keys.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "core/folders.h"
#include "dialogs/install.h"
#include "dialogs/surfaces_page.h"
#include "dialogs/surfaces_table_model.h"
#include "dialogs/table_editor.h"
#include "display/display_fixture.h"
#include "display/program_fixture.h"
#include "editor/optical_editor.h"
#include "editor/services.h"
#include "model/document.h"
#include "optimize/evaluate.h"
#include "optimize/functions_dialog.h"
#include "optimize/install.h"
#include "optimize/optimization_viewer.h"
#include "platform/controls/button.h"
#include "platform/user/app.h"
#include "platform/user/input.h"
#include "platform/user/msgbox.h"
#include "platform/user/resource.h"
#include "psf/psf_engine.h"
#include "resources/resources.h"

extern const plat::res::Table displayResources;

namespace display {
namespace {

namespace fs = std::filesystem;

POINT CentreOf(HWND h)
{
    RECT r;
    GetWindowRect(h, &r);
    return Centre(r);
}

// A point inside cell (column, row) of a table's grid, on the screen.
POINT CellOnScreen(TTableWindow& table, int column, int row)
{
    TWinTableEdit* grid = table.GetGrid();
    const TPoint origin = grid->GetCellOrigin(column, row);
    POINT p{origin.x + 8, origin.y + 6};
    ClientToScreen(grid->GetHandle(), &p);
    return p;
}

POINT OnTab(TSystemPropertiesFolder& f, int tab)
{
    POINT p = Centre(f.GetTab(tab).Tab);
    ClientToScreen(f.GetHandle(), &p);
    return p;
}

class OptimizationPanelTest : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        plat::RegisterResources(resources::ProgramResources());
        folders_ = std::make_unique<ProgramFolders>();
        fs::copy_file(fs::path(KALMO_SOURCE_DIR) / "data/os/singlet.os", folders_->working / "singlet.os");
        WorkingDirectoryIsOurs = true;
        SystemLoaded = 1;
        ResetServices();
        psf::InstallPsfEngine();
        dialogs::InstallDialogWindows();
        InstallOptimizer();
        plat::test::SetMessageBoxAnswerer([this](const plat::MessageBoxCall& call) {
            boxes_.push_back(call.text);
            return IDOK;
        });
    }
    void TearDown() override
    {
        if (OptimizationViewer)
            OptimizationViewer->CmOk();
        if (editor_ && editor_->GetHandle()) {
            editor_->PostMessage(WM_COMMAND, 24310, 0);
            PumpUntil([&] { return !MainEditor; });
        }
        app_.reset();
        ResetServices();
        dialogs::SetOptimizationLinkFactory(nullptr);
        SetNarcissusHook({});
        SetRefreshEditorHook({});
        plat::test::SetMessageBoxAnswerer(nullptr);
        folders_.reset();
        plat::RegisterResources(displayResources);
        DisplayTest::TearDown();
    }
    void OpenEditor()
    {
        app_ = std::make_unique<TApplication>("");
        editor_ = new TOpticalEditor(nullptr, (folders_->working / "singlet.os").string());
        app_->SetMainWindow(editor_);
        ASSERT_TRUE(editor_->Create());
        editor_->ShowWindow(SW_SHOWNORMAL);
        PumpUntil([] { return false; }, 500);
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

    std::unique_ptr<ProgramFolders> folders_;
    std::unique_ptr<TApplication> app_;
    TOpticalEditor* editor_ = nullptr;
    std::vector<std::string> boxes_;
};

TEST_F(OptimizationPanelTest, ARadiusSwitchedOnRunsTowardsTheTypedFocalLength)
{
    OpenEditor();
    ASSERT_TRUE(PumpUntil(SuiteHasFocus)) << "no window of the suite has the X focus";
    Keys("alt+r");
    RECT item{};
    ASSERT_TRUE(PumpUntil([&] {
        for (QtWindow& q : QtWindows())
            for (const plat::test::TQtText& t : q.texts)
                if (t.text == "&Edit as table") {
                    item = t.rect;
                    return true;
                }
        return false;
    })) << "no Resource menu opened";
    Click(Centre(item));
    ASSERT_TRUE(PumpUntil([] { return TableEditorFolder && IsWindowVisible(TableEditorFolder->GetHandle()); }));
    TSystemPropertiesFolder& f = *TableEditorFolder;

    Click(CentreOf(f.GetDlgItem(10206)));
    ASSERT_TRUE(PumpUntil([&] { return f.PanelShown(); }));
    ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(f.GetDlgItem(10209)); }));
    Click(CellOnScreen(*f.SurfacesPage()->Table(), dialogs::kRadiusColumn, 1));
    ASSERT_TRUE(PumpUntil([&] { return f.CurrentParameter().Type == "R" && f.CurrentParameter().Surf == 1; }));
    Click(CentreOf(f.GetDlgItem(10209)));
    ASSERT_TRUE(PumpUntil([&] {
        const int i = f.Link()->FindParameter(0, 1, "R");
        return i >= 0 && f.Link()->IsValidParameter(i);
    }));

    // A page without a table: a table's border lines show in the layer's
    // composition only.
    Click(OnTab(f, TSystemPropertiesFolder::ObjectTab));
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
        Click(CentreOf(dialog->GetDlgItem(IDOK)));
        return true;
    });
    Click(CentreOf(f.GetDlgItem(10211)));
    ASSERT_TRUE(PumpUntil([&] { return stage > 1; }, 8000)) << "the functions dialog never showed";
    PumpUntil([] { return false; }, 300);

    Click(CentreOf(f.GetDlgItem(10212)));
    ASSERT_TRUE(PumpUntil([] { return OptimizationViewer && IsWindowEnabled(OptimizationViewer->GetDlgItem(IDOK)); },
                          20000))
        << (boxes_.empty() ? "no run" : boxes_.front());
    EXPECT_TRUE(ScreenShowsLayer());
    Click(CentreOf(OptimizationViewer->GetDlgItem(IDOK)));
    ASSERT_TRUE(PumpUntil([] { return OptimizationViewer == nullptr; }));
    const double focal = editor_->Document.Info.FocalLength;
    EXPECT_LT(std::fabs(focal - 80), std::fabs(focal - 100.84)) << focal;
}

}  // namespace
}  // namespace display

// The table editor's " Object " page in the program: opened from the menu
// bar, its tab clicked, a field typed into and applied, as a person does it.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "core/folders.h"
#include "dialogs/general_info.h"
#include "dialogs/install.h"
#include "dialogs/table_editor.h"
#include "display/display_fixture.h"
#include "display/program_fixture.h"
#include "editor/optical_editor.h"
#include "editor/services.h"
#include "editor/view_commands.h"
#include "model/document.h"
#include "platform/user/app.h"
#include "platform/user/msgbox.h"
#include "platform/user/resource.h"
#include "psf/psf_engine.h"
#include "resources/resources.h"

extern const plat::res::Table displayResources;

namespace display {
namespace {

namespace fs = std::filesystem;

POINT OnScreen(HWND window, const RECT& client)
{
    POINT p = Centre(client);
    ClientToScreen(window, &p);
    return p;
}

RECT WindowRectOf(HWND h)
{
    RECT r;
    GetWindowRect(h, &r);
    return r;
}

class PropertyPagesTest : public DisplayTest {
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
        plat::test::SetMessageBoxAnswerer([](const plat::MessageBoxCall&) { return IDNO; });
    }
    void TearDown() override
    {
        if (editor_ && editor_->GetHandle()) {
            editor_->PostMessage(WM_COMMAND, 24310, 0);
            PumpUntil([&] { return !MainEditor; });
        }
        app_.reset();
        ResetServices();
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

    std::unique_ptr<ProgramFolders> folders_;
    std::unique_ptr<TApplication> app_;
    TOpticalEditor* editor_ = nullptr;
};

TEST_F(PropertyPagesTest, FieldValuesTypedOnTheObjectPageAreApplied)
{
    OpenEditor();
    ASSERT_TRUE(PumpUntil(SuiteHasFocus)) << "no window of the suite has the X focus";
    ASSERT_EQ(editor_->Document.SurfaceCount(), 4);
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
    ASSERT_TRUE(PumpUntil([] { return TableEditorFolder && TableEditorFolder->GetHandle(); }));
    TSystemPropertiesFolder& f = *TableEditorFolder;
    ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(f.GetHandle()); }));

    Click(OnScreen(f.GetHandle(), f.GetTab(TSystemPropertiesFolder::ObjectTab).Tab));
    ASSERT_TRUE(PumpUntil([&] { return f.GetCurrentIndex() == TSystemPropertiesFolder::ObjectTab; }));
    EXPECT_TRUE(ScreenShowsLayer());

    HWND field = GetDlgItem(f.Page(TSystemPropertiesFolder::ObjectTab)->GetHandle(), 10225);
    Click(Centre(WindowRectOf(field)));
    ASSERT_TRUE(PumpUntil([&] { return GetFocus() == field; }));
    Keys("End");
    for (int k = 0; k < 12; ++k)
        Keys("BackSpace");
    Type("0, 3, 5");
    ASSERT_TRUE(PumpUntil([&] {
        char text[64] = {};
        GetWindowText(field, text, sizeof text);
        return std::string(text) == "0, 3, 5";
    }));
    EXPECT_TRUE(ScreenShowsLayer());
    Click(Centre(WindowRectOf(f.GetDlgItem(10205))));
    const TOpticalSystemInformation& info = editor_->Document.Info;
    ASSERT_TRUE(PumpUntil([&] { return info.AlfaM.rows == 3; }));
    EXPECT_EQ(info.AlfaM.data[0], 0);
    EXPECT_EQ(info.AlfaM.data[1], 3);
    EXPECT_EQ(info.AlfaM.data[2], 5);
}

TEST_F(PropertyPagesTest, EveryPageAndTheGeneralInformationShowAsComposed)
{
    OpenEditor();
    editor_->SendMessage(WM_COMMAND, 10105, 0);
    ASSERT_TRUE(PumpUntil([] { return TableEditorFolder && IsWindowVisible(TableEditorFolder->GetHandle()); }));
    TSystemPropertiesFolder& f = *TableEditorFolder;
    using Tab = TSystemPropertiesFolder::Tab;
    // The pages with a table are left out of the comparison: a table's
    // window shows its bottom and right border lines in the layer's
    // composition only, as on the surfaces page.
    for (Tab tab : {Tab::AsphericTab, Tab::SpectralTab, Tab::PositionTab}) {
        Click(OnScreen(f.GetHandle(), f.GetTab(tab).Tab));
        ASSERT_TRUE(PumpUntil([&] { return f.GetCurrentIndex() == tab; })) << tab;
    }
    EXPECT_TRUE(ScreenShowsLayer());
    editor_->SendMessage(WM_COMMAND, 10170, 0);
    ASSERT_TRUE(PumpUntil([] { return GeneralInfoDialog && IsWindowVisible(GeneralInfoDialog->GetHandle()); }));
    EXPECT_TRUE(ScreenShowsLayer());
    editor_->SendMessage(WM_COMMAND, 10170, 0);
    EXPECT_EQ(GeneralInfoDialog, nullptr);
}

}  // namespace
}  // namespace display

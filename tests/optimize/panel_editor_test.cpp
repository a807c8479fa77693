// The shown panel seen from the main window: the configuration commands
// select through the run's configuration, and a new system hides the panel,
// which writes the old system's parameter file.
#include <gtest/gtest.h>

#include <filesystem>

#include "dialogs/install.h"
#include "dialogs/table_editor.h"
#include "editor/editor_fixture.h"
#include "editor/view_commands.h"
#include "optimize/install.h"
#include "samples.h"

namespace {

namespace fs = std::filesystem;

class PanelInTheEditor : public edtest::EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        dialogs::InstallDialogWindows();
        InstallOptimizer();
    }
    void TearDown() override
    {
        EditorTest::TearDown();
        dialogs::SetOptimizationLinkFactory(nullptr);
        SetNarcissusHook({});
        SetRefreshEditorHook({});
    }
};

TEST_F(PanelInTheEditor, NextConfigurationSelectsAndNewHidesThePanelWritingTheOldParameters)
{
    const std::string system = working.File("two.os");
    fs::copy_file(samples::Path("singlet-2conf.os"), system);
    TOpticalEditor& main = OpenEditor(system);
    ASSERT_EQ(main.Document.ConfigurationCount(), 2);
    if (!TableEditorFolder)
        main.SendMessage(WM_COMMAND, 10090, 0);
    Drain();
    ASSERT_NE(TableEditorFolder, nullptr);
    TSystemPropertiesFolder& folder = *TableEditorFolder;
    folder.SendMessage(WM_COMMAND, 10206, 0);  // "Optimize >"
    Drain();
    ASSERT_TRUE(folder.PanelShown());

    CurrentConfigurationIndex = 0;
    main.SendMessage(WM_COMMAND, 10103, 0);  // View > Next Configuration
    Drain();
    EXPECT_EQ(CurrentConfigurationIndex, main.Document.CurrentConfiguration);
    EXPECT_EQ(main.Document.CurrentConfiguration, 1);

    const fs::path parameters = fs::path(working.Path) / "two.par";
    fs::remove(parameters);
    answers["Save Optical System?"] = IDNO;
    main.SendMessage(WM_COMMAND, 10045, 0);  // File > New system
    Drain();
    ASSERT_EQ(TableEditorFolder, &folder);
    EXPECT_FALSE(folder.PanelShown());
    EXPECT_TRUE(fs::exists(parameters));
}

}  // namespace

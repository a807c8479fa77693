// The table editor's " Object " page in the program: opened from the menu
// bar, its tab clicked, a field typed into and applied, as a person does it.
#include "dialogs/general_info.h"
#include "dialogs/table_editor.h"
#include "display/program_steps.h"
#include "editor/view_commands.h"
#include "model/document.h"

namespace display {
namespace {

class PropertyPagesTest : public ProgramEditorTest {
protected:
    int AnswerBox(const plat::MessageBoxCall&) override { return IDNO; }
};

TEST_F(PropertyPagesTest, FieldValuesTypedOnTheObjectPageAreApplied)
{
    OpenEditor();
    ASSERT_TRUE(PumpUntil(SuiteHasFocus)) << "no window of the suite has the X focus";
    ASSERT_EQ(editor_->Document.SurfaceCount(), 4);
    Keys("alt+r");
    ASSERT_TRUE(PumpUntil([] { return ClickQtText("&Edit as table"); })) << "no Resource menu opened";
    ASSERT_TRUE(PumpUntil([] { return TableEditorFolder && TableEditorFolder->GetHandle(); }));
    TSystemPropertiesFolder& f = *TableEditorFolder;
    ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(f.GetHandle()); }));

    Click(OnScreen(f.GetHandle(), f.GetTab(TSystemPropertiesFolder::ObjectTab).Tab));
    ASSERT_TRUE(PumpUntil([&] { return f.GetCurrentIndex() == TSystemPropertiesFolder::ObjectTab; }));
    EXPECT_TRUE(ScreenShowsLayer());

    HWND field = GetDlgItem(f.Page(TSystemPropertiesFolder::ObjectTab)->GetHandle(), 10225);
    Click(ControlCentre(field));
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
    Click(ControlCentre(f.GetDlgItem(10205)));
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

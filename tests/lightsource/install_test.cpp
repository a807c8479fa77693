// The light-source windows installed in image synthesis: the object page's
// entry 5 and the settings page's "Generation", which runs the setup folder
// on the file of that entry.
#include "core/codepage.h"
#include "lightsource/choose_dialog.h"
#include "lightsource/install.h"
#include "lightsource/setup_folder.h"
#include "platform/user/input.h"
#include "synthesis/isoplanatic.h"
#include "synthesis/ui/seams.h"
#include "window_fixture.h"

namespace {

using namespace lstest;

// The image-synthesis folder as the slots find it: a window that is the
// synthesis.
class SynthesisHost : public TDialog, public TImageSynthesis {
public:
    explicit SynthesisHost(TOpticalSystem* system) : TDialog(nullptr, "LsTestFolder"), TImageSynthesis(nullptr, system) {}
};

// What the running folder showed, read by a timer inside its modal loop,
// which then presses its "Cancel".
std::string shownCaption;

void CancelTheFolder(HWND window, UINT, UINT_PTR id, DWORD)
{
    HWND active = GetActiveWindow();
    char text[256] = "";
    GetWindowText(active, text, sizeof text);
    if (std::string(text).rfind("Light Source", 0) != 0)
        return;
    KillTimer(window, id);
    shownCaption = text;
    SendMessage(active, WM_COMMAND, 100, 0);
}

class Installed : public WindowTest {
protected:
    void TearDown() override
    {
        SynthesisSlots() = SynthesisSeams();
        delete synthesis;
        WindowTest::TearDown();
    }
    SynthesisHost* synthesis = nullptr;
};

TEST_F(Installed, EntryFiveIsTheLightSourcePageAndGenerationRunsTheFolderOnItsFile)
{
    InstallLightSourceWindows();
    synthesis = new SynthesisHost(&system);
    auto* objectPage = new TDialog(synthesis, "LsTestPage");
    ASSERT_TRUE(synthesis->Create());
    TTestObject* entry = SynthesisSlots().CreateLightSourcePage(objectPage);
    auto* light = dynamic_cast<TLightSourceChooseDlg*>(entry);
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->Name, "Light source");
    ASSERT_TRUE(light->Create());
    synthesis->Objects[5] = light;
    light->SourceFileName = Put("zone.srl", TLightSource());

    shownCaption.clear();
    SetTimer(synthesis->GetHandle(), 77, 10, &CancelTheFolder);
    SynthesisSlots().RunLightSourceSetup(objectPage);
    KillTimer(synthesis->GetHandle(), 77);
    EXPECT_EQ(shownCaption, "Light Source - " + core::LowerCp1251(File("zone.srl")));
    EXPECT_EQ(SynthesisSlots().CreateLightSourcePage(page), nullptr) << "outside a synthesis folder";
}

}  // namespace

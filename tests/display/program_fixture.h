#pragma once
// The program's main window on the X server: a program folder of links to
// the built data, the program's resources and dialogs, closing questions
// answered; the texts Qt draws found by their rectangles.

#include <filesystem>
#include <fstream>
#include <string>

#include "core/folders.h"
#include "dialogs/install.h"
#include "display/display_fixture.h"
#include "editor/optical_editor.h"
#include "editor/services.h"
#include "model/glasscatalog.h"
#include "platform/user/msgbox.h"
#include "platform/user/resource.h"
#include "resources/resources.h"

extern const plat::res::Table displayResources;

namespace display {

namespace fs = std::filesystem;

// A program folder of links to the built data, and a working folder.
class ProgramFolders {
public:
    ProgramFolders()
    {
        for (fs::path* p : {&program, &working}) {
            std::string pattern = (fs::temp_directory_path() / "display_editor.XXXXXX").string();
            *p = mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
        }
        for (const char* entry : {"cglass", "os", "help", "pic.1"})
            fs::create_symlink(fs::path(KALMO_PROGRAM_DIR) / entry, program / entry);
        std::ofstream(program / "fast_open.ini") << "";
        keptProgram = ProgramDirectory, keptWorking = WorkingDirectory;
        ProgramDirectory = program.string();
        WorkingDirectory = working.string();
    }
    ~ProgramFolders()
    {
        ProgramDirectory = keptProgram, WorkingDirectory = keptWorking;
        std::error_code ignored;
        fs::remove_all(program, ignored);
        fs::remove_all(working, ignored);
    }
    fs::path program, working;
    STRING keptProgram, keptWorking;
};

class ProgramWindowTest : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        plat::RegisterResources(resources::ProgramResources());
        // The placement's help and the closing question answer themselves.
        plat::test::SetMessageBoxAnswerer([](const plat::MessageBoxCall& box) {
            return box.text == "Save Optical System?" ? IDNO : IDOK;
        });
        ResetServices();
        dialogs::InstallDialogWindows();
        SystemLoaded = 1;
    }
    void TearDown() override
    {
        ResetServices();
        plat::test::SetMessageBoxAnswerer(nullptr);
        delete GlassCatalogs;
        GlassCatalogs = nullptr;
        plat::RegisterResources(displayResources);
        DisplayTest::TearDown();
    }
};

inline // The text's rectangle in a window Qt draws (menu bar, pop-up), if shown.
bool FindQtText(const std::string& text, RECT& at)
{
    for (const QtWindow& w : QtWindows())
        for (const plat::test::TQtText& t : w.texts)
            if (t.text == text) {
                at = t.rect;
                return true;
            }
    return false;
}

}  // namespace display

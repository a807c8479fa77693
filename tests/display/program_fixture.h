#pragma once
// The program's main window on the X server: a program folder of links to
// the built data, the program's resources and dialogs, closing questions
// answered, the window opened on a copy of a sample system; the texts Qt
// draws found by their rectangles.

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/folders.h"
#include "dialogs/install.h"
#include "display/display_fixture.h"
#include "editor/optical_editor.h"
#include "editor/services.h"
#include "model/glasscatalog.h"
#include "platform/user/app.h"
#include "platform/user/msgbox.h"
#include "platform/user/resource.h"
#include "psf/psf_engine.h"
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
        plat::test::SetMessageBoxAnswerer([this](const plat::MessageBoxCall& box) { return AnswerBox(box); });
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
    // The answer a person gives a message box: the placement's help and the
    // closing question answer themselves.
    virtual int AnswerBox(const plat::MessageBoxCall& box) { return box.text == "Save Optical System?" ? IDNO : IDOK; }
};

// The main window opened on a copy of a sample system (data/os) in the
// working folder, with the PSF engine; File > Exit closes it at the end.
class ProgramEditorTest : public ProgramWindowTest {
protected:
    explicit ProgramEditorTest(std::string sample = "singlet.os") : sample_(std::move(sample)) {}
    void SetUp() override
    {
        ProgramWindowTest::SetUp();
        folders_ = std::make_unique<ProgramFolders>();
        fs::copy_file(fs::path(KALMO_SOURCE_DIR) / "data/os" / sample_, folders_->working / sample_);
        WorkingDirectoryIsOurs = true;
        psf::InstallPsfEngine();
    }
    void TearDown() override
    {
        if (editor_ && editor_->GetHandle()) {
            editor_->PostMessage(WM_COMMAND, 24310, 0);
            PumpUntil([&] { return !MainEditor; });
        }
        app_.reset();
        folders_.reset();
        ProgramWindowTest::TearDown();
    }
    void OpenEditor()
    {
        app_ = std::make_unique<TApplication>("");
        editor_ = new TOpticalEditor(nullptr, (folders_->working / sample_).string());
        app_->SetMainWindow(editor_);
        ASSERT_TRUE(editor_->Create());
        editor_->ShowWindow(SW_SHOWNORMAL);
        PumpUntil([] { return false; }, 500);
    }

    std::unique_ptr<ProgramFolders> folders_;
    std::unique_ptr<TApplication> app_;
    TOpticalEditor* editor_ = nullptr;

private:
    std::string sample_;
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

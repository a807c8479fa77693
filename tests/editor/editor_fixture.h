#pragma once
// The editor's tests: a fresh program folder (links to the built catalogs,
// samples, help and start-up picture) and working folder, answerers for
// message boxes and help, and a main window made and pumped without the
// application's own loop.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/folders.h"
#include "editor/canvas.h"
#include "editor/optical_editor.h"
#include "editor/services.h"
#include "model/glasscatalog.h"
#include "model/system.h"
#include "platform/user/app.h"
#include "platform/user/help.h"
#include "platform/user/input.h"
#include "platform/user/msgbox.h"
#include "platform/user/queue.h"
#include "platform/user/resource.h"
#include "resources/resources.h"
#include "support/pump.h"

namespace edtest {

namespace fs = std::filesystem;

inline std::string SamplePath(const std::string& name)
{
    return std::string(KALMO_SOURCE_DIR) + "/data/os/" + name;
}

inline std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// A folder removed with everything in it when the object goes.
class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "editor_test.XXXXXX").string();
        if (mkdtemp(pattern.data()))
            Path = pattern;
    }
    ~TempFolder()
    {
        std::error_code ec;
        fs::remove_all(Path, ec);
    }
    std::string File(const std::string& name) const { return (Path / name).string(); }
    fs::path Path;
};

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        plat::RegisterResources(resources::ProgramResources());
        plat::test::ResetQueue();
        keptProgram = ProgramDirectory;
        keptWorking = WorkingDirectory;
        ProgramDirectory = program.Path.string();
        WorkingDirectory = working.Path.string();
        for (const char* entry : {"cglass", "os", "help", "pic.1"})
            fs::create_symlink(fs::path(KALMO_PROGRAM_DIR) / entry, program.Path / entry);
        WriteText(program.File("fast_open.ini"), "");
        plat::test::SetHelpProgramDirectory(ProgramDirectory);
        plat::test::SetHelpAnswerer([this](const std::string& url) { helpPages.push_back(url); });
        plat::test::SetMessageBoxAnswerer([this](const plat::MessageBoxCall& box) {
            boxes.push_back(box);
            const auto answer = answers.find(box.text);
            return answer != answers.end() ? answer->second : IDOK;
        });
        ResetServices();
        SystemLoaded = 1;
        WorkingDirectoryIsOurs = true;
        beepsBefore = plat::BeepLog().size();
    }

    void TearDown() override
    {
        CloseEditor();
        app.reset();
        ResetServices();
        plat::test::SetMessageBoxAnswerer(nullptr);
        plat::test::SetHelpAnswerer(nullptr);
        plat::test::SetHelpProgramDirectory("");
        plat::test::ResetQueue();
        delete GlassCatalogs;
        GlassCatalogs = nullptr;
        LastTraceWarning.clear();
        ProgramDirectory = keptProgram;
        WorkingDirectory = keptWorking;
    }

    // Makes and shows the main window on the file (or none), as the
    // application does, and runs its posted messages.
    TOpticalEditor& OpenEditor(const STRING& fileName = STRING())
    {
        if (!app)
            app = std::make_unique<TApplication>("");
        editor = new TOpticalEditor(nullptr, fileName);
        app->SetMainWindow(editor);
        editor->Create();
        editor->ShowWindow(SW_SHOWNORMAL);
        Drain();
        return *editor;
    }

    // File > Exit, then what it posts; true when the window went.
    bool ExitEditor()
    {
        if (!editor)
            return true;
        HWND handle = editor->GetHandle();
        PostMessage(handle, WM_COMMAND, 24310, 0);
        Drain();
        if (IsWindow(handle))
            return false;
        app.reset();  // deletes the window object
        editor = nullptr;
        return true;
    }

    void CloseEditor()
    {
        if (!editor)
            return;
        answers["Save Optical System?"] = IDNO;
        if (!ExitEditor()) {
            editor->Document.Options.BeamAnimationRunning = editor->Document.Options.LensAnimationRunning = 0;
            ExitEditor();
        }
    }

    static void Drain() { testpump::Drain(); }

    // A world point of the canvas on the screen.
    POINT Screen(double x, double y) const
    {
        TPoint p = editor->Canvas->WorldToPixel(x, y);
        editor->Canvas->ClientToScreen(p);
        return POINT{p.x, p.y};
    }
    // A drag with the left button as input, in four moves.
    static void Drag(POINT from, POINT to)
    {
        plat::test::PostInput(WM_MOUSEMOVE, 0, from);
        plat::test::PostInput(WM_LBUTTONDOWN, MK_LBUTTON, from);
        for (int k = 1; k <= 4; ++k)
            plat::test::PostInput(WM_MOUSEMOVE, MK_LBUTTON,
                                  POINT{from.x + (to.x - from.x) * k / 4, from.y + (to.y - from.y) * k / 4});
        plat::test::PostInput(WM_LBUTTONUP, 0, to);
        Drain();
    }

    // The texts of the boxes shown so far.
    std::vector<std::string> BoxTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& box : boxes)
            texts.push_back(box.text);
        return texts;
    }
    std::size_t BeepsSinceStart() const { return plat::BeepLog().size() - beepsBefore; }
    std::vector<std::string> WorkingFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(working.Path))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TempFolder program, working, scratch;
    std::unique_ptr<TApplication> app;
    TOpticalEditor* editor = nullptr;
    std::vector<plat::MessageBoxCall> boxes;
    std::map<std::string, int> answers;
    std::vector<std::string> helpPages;
    std::size_t beepsBefore = 0;
    STRING keptProgram, keptWorking;
};

}  // namespace edtest

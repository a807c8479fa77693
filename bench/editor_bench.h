// What the editor's benchmarks share: a program folder of links to the
// built data, a working folder, and a headless main window on a file of the
// program folder; both folders go with the object.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/folders.h"
#include "editor/optical_editor.h"
#include "platform/user/app.h"
#include "platform/user/resource.h"
#include "resources/resources.h"

namespace bench {

class EditorWindow {
public:
    // file: relative to the program folder, e.g. "os/cooke-triplet.os";
    // empty: none.
    explicit EditorWindow(const std::string& file)
    {
        namespace fs = std::filesystem;
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        for (fs::path* folder : {&program, &working}) {
            std::string pattern = (fs::temp_directory_path() / "kalmo-bench-XXXXXX").string();
            if (mkdtemp(pattern.data()))
                *folder = pattern;
        }
        for (const char* entry : {"cglass", "os", "pic.1"})
            fs::create_symlink(fs::path(KALMO_PROGRAM_DIR) / entry, program / entry);
        ProgramDirectory = program.string();
        WorkingDirectory = working.string();
        plat::RegisterResources(resources::ProgramResources());
        app = std::make_unique<TApplication>("");
        window = new TOpticalEditor(nullptr, file.empty() ? std::string() : (program / file).string());
        app->SetMainWindow(window);
        window->Create();
    }
    ~EditorWindow()
    {
        app.reset();
        std::error_code ignored;
        std::filesystem::remove_all(program, ignored);
        std::filesystem::remove_all(working, ignored);
    }
    EditorWindow(const EditorWindow&) = delete;
    EditorWindow& operator=(const EditorWindow&) = delete;

    std::filesystem::path program, working;
    std::unique_ptr<TApplication> app;
    TOpticalEditor* window = nullptr;
};

}  // namespace bench

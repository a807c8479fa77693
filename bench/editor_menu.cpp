// The main window's menu update after every change: UpdateUndoMenu on the
// Cooke triplet with the menu attached, against a bare EnableMenuItem pass
// over the 57 commands with a flag.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/folders.h"
#include "editor/optical_editor.h"
#include "platform/user/app.h"
#include "platform/user/menu.h"
#include "platform/user/resource.h"
#include "resources/resources.h"

namespace {

namespace fs = std::filesystem;

// A program folder of links to the built data and a working folder, with a
// main window on the triplet; headless.
class Editor {
public:
    Editor()
    {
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
        window = new TOpticalEditor(nullptr, (program / "os" / "cooke-triplet.os").string());
        app->SetMainWindow(window);
        window->Create();
    }
    ~Editor()
    {
        app.reset();
        std::error_code ignored;
        fs::remove_all(program, ignored);
        fs::remove_all(working, ignored);
    }
    fs::path program, working;
    std::unique_ptr<TApplication> app;
    TOpticalEditor* window = nullptr;
};

Editor& Shared()
{
    static Editor editor;
    return editor;
}

void UpdateUndoMenu(benchmark::State& state)
{
    TOpticalEditor& e = *Shared().window;
    for (auto _ : state)
        e.UpdateUndoMenu();
    state.counters["surfaces"] = e.Document.SurfaceCount();
}
BENCHMARK(UpdateUndoMenu)->Unit(benchmark::kMicrosecond);

void BareEnablePass(benchmark::State& state)
{
    TOpticalEditor& e = *Shared().window;
    HMENU menu = GetMenu(e.GetHandle());
    int k = 0;
    for (auto _ : state) {
        for (UINT id : CommandIds)
            EnableMenuItem(menu, id, MF_BYCOMMAND | (++k & 1 ? MF_ENABLED : MF_GRAYED));
    }
}
BENCHMARK(BareEnablePass)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

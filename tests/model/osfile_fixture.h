#pragma once
// Helpers of the system-file and preparation tests: a fresh temporary
// folder, the sample systems of data/os, the golden files, recorded notices
// and the shared glass catalog set of the built program directory.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/folders.h"
#include "model/glasscatalog.h"
#include "model/notices.h"
#include "model/system.h"
#include "glassfixture.h"

namespace ostest {

namespace fs = std::filesystem;

using glasstest::TempDir;

inline fs::path SourceFolder() { return fs::path(__FILE__).parent_path() / ".." / ".."; }
inline std::string Sample(const std::string& name) { return (SourceFolder() / "data" / "os" / name).string(); }
inline std::string Golden(const std::string& name)
{
    return (SourceFolder() / "tests" / "trace" / "golden" / name).string();
}

inline std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream data;
    data << in.rdbuf();
    return data.str();
}

inline void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// What the model showed: boxes as "caption|text", and the beeps.
struct Notices {
    static std::vector<std::string>& Boxes()
    {
        static std::vector<std::string> boxes;
        return boxes;
    }
    static int& Beeps()
    {
        static int beeps = 0;
        return beeps;
    }
};

// Records the model's notices while it lives.
class NoticeRecorder {
public:
    NoticeRecorder()
    {
        Notices::Boxes().clear();
        Notices::Beeps() = 0;
        MessageBoxHook = [](const std::string& text, const std::string& caption, unsigned) {
            Notices::Boxes().push_back(caption + "|" + text);
            return static_cast<int>(ModelIdOk);
        };
        MessageBeepHook = [](unsigned) { ++Notices::Beeps(); };
    }
    ~NoticeRecorder()
    {
        MessageBoxHook = nullptr;
        MessageBeepHook = nullptr;
    }
    NoticeRecorder(const NoticeRecorder&) = delete;
    NoticeRecorder& operator=(const NoticeRecorder&) = delete;

    const std::vector<std::string>& Boxes() const { return Notices::Boxes(); }
    int Beeps() const { return Notices::Beeps(); }
};

// The catalogs built beside the test program as the shared set while it
// lives.
class SharedCatalogs {
public:
    SharedCatalogs()
    {
        if (ProgramDirectory.empty())
            InitProgramFolders();
        catalogs_ = std::make_unique<TGlassCatalog>(ProgramDirectory + "/cglass");
        GlassCatalogs = catalogs_.get();
    }
    ~SharedCatalogs() { GlassCatalogs = nullptr; }
    SharedCatalogs(const SharedCatalogs&) = delete;
    SharedCatalogs& operator=(const SharedCatalogs&) = delete;

private:
    std::unique_ptr<TGlassCatalog> catalogs_;
};

}  // namespace ostest

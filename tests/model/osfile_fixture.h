#pragma once
// Helpers of the system-file and preparation tests: a fresh temporary
// folder, the sample systems of data/os, the golden files, recorded message
// boxes and beeps, and the shared glass catalog set of the built program
// directory.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/folders.h"
#include "glassfixture.h"
#include "model/glasscatalog.h"
#include "model/system.h"
#include "platform/user/msgbox.h"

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

// Answers every message box with OK and records it as "caption|text";
// counts the beeps, while it lives.
class NoticeRecorder {
public:
    NoticeRecorder() : beepsBefore_(plat::BeepLog().size())
    {
        plat::test::SetMessageBoxAnswerer([this](const plat::MessageBoxCall& call) {
            boxes_.push_back(call.caption + "|" + call.text);
            return static_cast<int>(IDOK);
        });
    }
    ~NoticeRecorder() { plat::test::SetMessageBoxAnswerer(nullptr); }
    NoticeRecorder(const NoticeRecorder&) = delete;
    NoticeRecorder& operator=(const NoticeRecorder&) = delete;

    const std::vector<std::string>& Boxes() const { return boxes_; }
    int Beeps() const { return static_cast<int>(plat::BeepLog().size() - beepsBefore_); }

private:
    std::vector<std::string> boxes_;
    std::size_t beepsBefore_;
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

#pragma once
// The analysis windows under the offscreen platform: the program's
// resources, a private program and working folder, answered message boxes.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/fixture.h"
#include "core/folders.h"
#include "graphics/graph_window.h"
#include "support/golden.h"
#include "platform/user/app.h"
#include "platform/user/msgbox.h"
#include "platform/user/queue.h"
#include "platform/user/resource.h"
#include "resources/resources.h"

namespace analysistest {

namespace fs = std::filesystem;

inline std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        plat::RegisterResources(resources::ProgramResources());
        plat::test::ResetQueue();
        plat::test::SetMessageBoxAnswerer([this](const plat::MessageBoxCall& call) {
            boxes.push_back(call);
            return int(IDOK);
        });
        std::string pattern = (fs::temp_directory_path() / "analysis.XXXXXX").string();
        ASSERT_TRUE(mkdtemp(pattern.data()));
        folder = pattern;
        fs::create_directory(folder / "program");
        fs::create_directory(folder / "work");
        keptProgram = ProgramDirectory, keptWorking = WorkingDirectory;
        ProgramDirectory = (folder / "program").string();
        WorkingDirectory = (folder / "work").string();
    }
    void TearDown() override
    {
        plat::test::SetMessageBoxAnswerer({});
        plat::test::ResetQueue();
        ProgramDirectory = keptProgram, WorkingDirectory = keptWorking;
        fs::remove_all(folder);
    }
    fs::path SettingsPath() const { return folder / "program" / "RerAve2D.ini"; }

    TApplication app{"Kalmo test"};
    std::vector<plat::MessageBoxCall> boxes;
    fs::path folder;
    STRING keptProgram, keptWorking;
};

inline golden::Image ImageOf(const TGraphWindow& g) { return golden::FromDC(*g.GetDCs().image); }

}  // namespace analysistest

/*
 * Gives each window test fresh program and working folders by pointing the global ProgramDirectory
 * and WorkingDirectory at them in SetUp and putting the old values back in TearDown. A derived
 * fixture that overrides either method has to call this one too, destroying its windows before the
 * base TearDown. Two helpers turn a file into a string and a graph window's picture into an image
 * for comparison.
 */
#pragma once
// The analysis windows under the offscreen platform (support/window_test.h)
// with a private program and working folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "analysis/fixture.h"
#include "core/folders.h"
#include "graphics/graph_window.h"
#include "support/golden.h"
#include "support/window_test.h"

namespace analysistest {

namespace fs = std::filesystem;

inline std::string ReadText(const fs::path& path)
{
    // Binary mode keeps line ends as they are on disk; a file that cannot be opened reads as an
    // empty string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A private program and working folder in the test's folder.
class WindowTest : public testwindows::OffscreenWindowTest {
protected:
    WindowTest() : testwindows::OffscreenWindowTest("analysis") {}
    void SetUp() override
    {
        testwindows::OffscreenWindowTest::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so it has to be asked for
        // here before the folder is used.
        if (HasFatalFailure())
            return;
        fs::create_directory(folder / "program");
        fs::create_directory(folder / "work");
        keptProgram = ProgramDirectory, keptWorking = WorkingDirectory;
        ProgramDirectory = (folder / "program").string();
        WorkingDirectory = (folder / "work").string();
    }
    void TearDown() override
    {
        ProgramDirectory = keptProgram, WorkingDirectory = keptWorking;
        testwindows::OffscreenWindowTest::TearDown();
    }
    fs::path SettingsPath() const { return folder / "program" / "RerAve2D.ini"; }

    STRING keptProgram, keptWorking;
};

inline golden::Image ImageOf(const TGraphWindow& g) { return golden::FromDC(*g.GetDCs().image); }

}  // namespace analysistest

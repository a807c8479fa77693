#pragma once
// Window tests under the offscreen platform: the program's resources, an
// empty queue, message boxes recorded and answered Ok, and a fresh
// temporary folder of the test's own, removed at the end.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/user/app.h"
#include "platform/user/msgbox.h"
#include "platform/user/queue.h"
#include "platform/user/resource.h"
#include "resources/resources.h"

namespace testwindows {

class OffscreenWindowTest : public ::testing::Test {
protected:
    // The temporary folder's name begins with prefix.
    explicit OffscreenWindowTest(std::string prefix) : prefix_(std::move(prefix)) {}
    void SetUp() override
    {
        plat::RegisterResources(resources::ProgramResources());
        plat::test::ResetQueue();
        plat::test::SetMessageBoxAnswerer([this](const plat::MessageBoxCall& call) {
            boxes.push_back(call);
            return int(IDOK);
        });
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix_ + ".XXXXXX")).string();
        ASSERT_TRUE(mkdtemp(pattern.data()));
        folder = pattern;
    }
    void TearDown() override
    {
        plat::test::SetMessageBoxAnswerer({});
        plat::test::ResetQueue();
        std::filesystem::remove_all(folder);
    }

    TApplication app{"Kalmo test"};
    std::vector<plat::MessageBoxCall> boxes;
    std::filesystem::path folder;

private:
    std::string prefix_;
};

}  // namespace testwindows

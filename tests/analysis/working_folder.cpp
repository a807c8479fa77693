// Every run of the suite works in a folder of its own: the system copies of
// the narcissus analysis go through temporary files of the working folder,
// and CTest runs the cases side by side.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "core/folders.h"

namespace {

class WorkingFolder : public ::testing::Environment {
 public:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "kalmo-analysis-XXXXXX").string();
    if (mkdtemp(pattern.data())) {
      path_ = pattern;
      kept_ = WorkingDirectory;
      WorkingDirectory = path_;
    }
  }
  void TearDown() override {
    if (path_.empty()) return;
    WorkingDirectory = kept_;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }

 private:
  std::string path_;
  STRING kept_;
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new WorkingFolder);

}  // namespace

// A private working folder for each test, planes written into it, and the
// shared state of image synthesis made and dropped around each test.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/folders.h"
#include "synthesis/color.h"
#include "synthesis/state.h"

namespace fs = std::filesystem;

class SynthesisTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "kalmo-synthesis-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    saved_ = WorkingDirectory;
    WorkingDirectory = folder_.string();
    TheTestImage = new TTestImage;
    TheTestImage->ImageSize = 8;
  }
  void TearDown() override {
    delete TheTestImage;
    TheTestImage = nullptr;
    WorkingDirectory = saved_;
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  std::string File(const std::string& name) const { return (folder_ / name).string(); }

  // A plane of w x h values f(x, y) written to name.
  template <class F>
  TFileData Plane(const std::string& name, int w, int h, float wavelength, float weight, F f) {
    Mem<float> m(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) m.data[x + y * w] = float(f(x, y));
    TFileData d;
    d.FileName = File(name);
    d.Wavelength = wavelength;
    d.Weight = weight;
    EXPECT_EQ(d.WriteMatrix(m), 1);
    return d;
  }

  static std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
  }

  fs::path folder_;
  STRING saved_;
};

// The image-synthesis road without windows: the systems of data/, PSF
// sources with known shapes, a scripted progress gauge, recorded message
// boxes, and a folder with its PSF page and detectors over one system.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/progress.h"
#include "model/glasscatalog.h"
#include "model/system.h"
#include "platform/user/msgbox.h"
#include "synthesis/detector.h"
#include "synthesis/isoplanatic.h"
#include "synthesis/psfpage.h"
#include "synthesis_fixture.h"

namespace road {

inline std::string Data(const std::string& name) {
  return (std::filesystem::path(__FILE__).parent_path() / "data" / name).string();
}

inline float& Pixel(Mem<float>& m, int x, int y) { return m.data[std::size_t(x) + std::size_t(y) * std::size_t(m.rows)]; }
inline float Pixel(const Mem<float>& m, int x, int y) {
  return m.data[std::size_t(x) + std::size_t(y) * std::size_t(m.rows)];
}

inline double Sum(const Mem<float>& m) {
  double s = 0;
  for (int k = 0; k < m.rows * m.cols; ++k) s += m.data[k];
  return s;
}

inline Mem<float> Read(TFileData plane) {
  Mem<float> m;
  EXPECT_EQ(plane.ReadMatrix(m), 1) << plane.FileName;
  return m;
}

// A PSF of the shape f(dx, dy) about (N/2, N/2) in the system's PsfRe.
class ShapeSource : public PsfSource {
 public:
  explicit ShapeSource(std::function<double(int, int)> f) : f_(std::move(f)) {}
  int Compute(TOpticalSystem& system, double beamY, double, int) override {
    const int n = system.Info.Nd;
    system.PsfRe = Mem<float>(n, n);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) Pixel(system.PsfRe, x, y) = float(f_(x - n / 2, y - n / 2));
    beams.push_back(beamY);
    if (onCompute) onCompute();
    return 1;
  }
  std::vector<double> beams;
  std::function<void()> onCompute;

 private:
  std::function<double(int, int)> f_;
};

inline ShapeSource Delta() {
  return ShapeSource([](int dx, int dy) { return dx == 0 && dy == 0 ? 1.0 : 0.0; });
}
inline ShapeSource Gaussian(double sigma = 2) {
  return ShapeSource([sigma](int dx, int dy) { return std::exp(-(dx * dx + dy * dy) / (2 * sigma * sigma)); });
}
// Peak at (+4, 0), a tail towards +x, nothing towards -x of the peak.
inline ShapeSource Blob() {
  return ShapeSource([](int dx, int dy) {
    if (dy < -1 || dy > 1 || dx < 4 || dx > 9) return 0.0;
    return (dy == 0 ? 1.0 : 0.25) * (10.0 - dx) / 6.0;
  });
}

// A gauge that answers false while no abort check runs, and from its
// answer numbered stopAt (1 first).
class Gauge : public ProgressGauge {
 public:
  int stopAt = 0;
  std::vector<double> values;
  std::vector<std::string> texts;
  int levels = 0;
  double lo = 0, hi = 0;

  Gauge() { ImageGauge = this; }
  ~Gauge() override { ImageGauge = nullptr; }
  void SetRange(double a, double b) override { lo = a, hi = b; }
  void GetRange(double& a, double& b) const override { a = lo, b = hi; }
  void BeginAbortCheck() override { ++levels; }
  void EndAbortCheck(bool all) override { levels = all ? 0 : std::max(0, levels - 1); }
  bool SetValueAndCheck(double value) override {
    values.push_back(value);
    return Going();
  }
  bool ProcessMessages() override { return Going(); }
  void SetStageText(const char* text) override { texts.push_back(text); }

 private:
  bool Going() const { return levels > 0 && (stopAt <= 0 || int(values.size()) < stopAt); }
};

// Records every message box as "caption|text" while it lives.
class Boxes {
 public:
  Boxes() {
    plat::test::SetMessageBoxAnswerer([this](const plat::MessageBoxCall& call) {
      seen.push_back(call.caption + "|" + call.text);
      return IDOK;
    });
  }
  ~Boxes() { plat::test::SetMessageBoxAnswerer(nullptr); }
  std::vector<std::string> seen;
};

// A test object with planes given by the test.
class PlaneObject : public TTestObject {
 public:
  PlaneObject() : TTestObject(nullptr) { Name = "Test planes"; }
  int Compute() override { return 1; }
};

// The folder over one system of data/ with the PSF page, the detectors and
// a gauge; the image size N and pixel 1 mm unless a test changes them.
class RoadTest : public SynthesisTest {
 protected:
  // The catalogs built beside the test program, for the systems of catalog
  // glass; the program's folders are found before the test's working folder
  // is set.
  void SetUp() override {
    if (ProgramDirectory.empty()) InitProgramFolders();
    catalogs = std::make_unique<TGlassCatalog>(ProgramDirectory + "/cglass");
    GlassCatalogs = catalogs.get();
    SynthesisTest::SetUp();
  }
  void Load(const std::string& name, int n = 32) {
    ASSERT_EQ(system.ReadFile(Data(name).c_str(), 0), 1) << name;
    TheTestImage->ImageSize = n;
    TheTestImage->PixelSize = 1.0;
    TheTestImage->Size = n;
    folder = std::make_unique<TImageSynthesis>(nullptr, &system);
    psf = std::make_unique<TTestPSF>(nullptr, &system, folder.get());
    folder->Psf = psf.get();
    folder->Detector = &none;
    TheDetectorParameters = &detectorRecord;
  }
  void TearDown() override {
    TheDetectorParameters = nullptr;
    SynthesisTest::TearDown();
    GlassCatalogs = nullptr;
  }

  // obj.img of a plain object from f(x, y), as the current object.
  template <class F>
  void Object(F f, const std::string& name = "Test planes") {
    object.Name = name;
    object.State = 0;
    const int n = TheTestImage->ImageSize;
    object.Planes = Mem<TFileData>(1, 1);
    object.Planes.data[0] = Plane("obj.img", n, n, 0, 1, f);
    object.Spectra = Mem<TFileData>(1, 1);
    object.Spectra.data[0] = object.Planes.data[0];
    object.Spectra.data[0].FileName = File("obj.spc");
    folder->Page.TypeIndex = 1;
    folder->Objects[1] = &object;
  }

  Mem<float> Image(int k = 0) { return Read(folder->Planes.data[k]); }

  std::unique_ptr<TGlassCatalog> catalogs;
  TOpticalSystem system;
  std::unique_ptr<TImageSynthesis> folder;
  std::unique_ptr<TTestPSF> psf;
  TDetectorParameters detectorRecord;
  TDetectorNone none{nullptr};
  PlaneObject object;
  Gauge gauge;
};

}  // namespace road

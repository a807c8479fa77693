// The test-object base: spectra on disk and their rows, the wavelength
// integral, and linear scanning.
#include <cmath>

#include "core/fft.h"
#include "synthesis/filter.h"
#include "synthesis/testobject.h"
#include "synthesis_fixture.h"

namespace {

using TestObject = SynthesisTest;

// Stands for an object whose planes cannot be computed, to show that the failure reaches the
// caller of ComputeSpectrum.
struct Failing : TTestObject {
  Failing() : TTestObject(nullptr) {}
  int Compute() override { return 0; }
};

TEST_F(TestObject, SpectraAreWrittenOnceAndReadByRow) {
  TTestObject object(nullptr);
  // The single point lies off the diagonal and away from the origin, so its spectrum has an
  // imaginary part and swapped rows and columns would show.
  auto delta = [](int x, int y) { return x == 1 && y == 2 ? 1.0 : 0.0; };
  for (int k = 0; k < 3; ++k) object.Planes.Add(Plane("p" + std::to_string(k) + ".img", 8, 8, 0.5f, 1, delta));
  TFileData spectrum;
  spectrum.FileName = File("one.spc");
  object.Spectra.Add(spectrum);  // one file serves every plane
  object.State = 1;
  ASSERT_EQ(object.ComputeSpectrum(), 1);
  EXPECT_EQ(object.State, 2);
  // 8 x 8 points of two 4-byte floats each make 512 bytes, so the three planes sharing the file do
  // not lengthen it.
  EXPECT_EQ(Bytes(File("one.spc")).size(), 8u * 8 * 8);
  // With the file gone, a needless second computation would show by bringing it back. Setting
  // State to 1 again below is what forces the rewrite.
  fs::remove(File("one.spc"));
  EXPECT_EQ(object.ComputeSpectrum(), 1);  // already computed: nothing done
  EXPECT_FALSE(fs::exists(File("one.spc")));

  object.State = 1;
  ASSERT_EQ(object.ComputeSpectrum(), 1);
  Mem<float> re(8, 8), im(8, 8), row;
  Mem<float> fre(8, 8), fim(8, 8);
  for (int i = 0; i < 64; ++i) fre.data[i] = float(delta(i % 8, i / 8));
  FFT2D(8, 8, fre.data, fim.data, 0);
  for (int plane = 0; plane < 3; ++plane) {
    ASSERT_EQ(object.ReadSpectrum(plane, re, im), 1);
    EXPECT_EQ(im.data[3 * 8 + 5], fim.data[3 * 8 + 5]);
  }
  // Row reading goes between opening and closing the file of the same plane. The row holds the 8
  // real parts first and the 8 imaginary parts after them, although rows is 8.
  object.OpenSpectrumFile(2);
  object.ReadSpectrumRow(2, row, 5);
  object.CloseSpectrumFile(2);
  ASSERT_EQ(row.rows, 8);
  for (int x = 0; x < 8; ++x) {
    EXPECT_EQ(row.data[x], fre.data[5 * 8 + x]);
    EXPECT_EQ(row.data[8 + x], fim.data[5 * 8 + x]);
  }

  Failing failing;
  failing.Planes.Add(object.Planes.data[0]);
  spectrum.FileName = File("never.spc");
  failing.Spectra.Add(spectrum);
  EXPECT_EQ(failing.ComputeSpectrum(), 0);
  EXPECT_FALSE(fs::exists(File("never.spc")));
}

TEST_F(TestObject, WavelengthIntegralSortsAndNormalises) {
  auto value = [](float v) { return [v](int, int) { return v; }; };
  Mem<TFileData> equal;
  equal.Add(Plane("a.img", 2, 2, 0.6f, 1, value(3)));
  equal.Add(Plane("b.img", 2, 2, 0.5f, 1, value(1)));
  // The call sorts the caller's own list: the 0.6 plane was added first, yet 0.5 leads afterwards.
  Mem<float> mean = IntegrateOverWavelength(equal);
  EXPECT_FLOAT_EQ(equal.data[0].Wavelength, 0.5f);
  EXPECT_FLOAT_EQ(mean.data[0], 2);

  Mem<TFileData> three;
  three.Add(Plane("c.img", 2, 2, 0.5f, 1, value(1)));
  three.Add(Plane("d.img", 2, 2, 0.6f, 1, value(2)));
  three.Add(Plane("e.img", 2, 2, 0.7f, 1, value(7)));
  // The trapezoid rule counts the middle plane twice: (1 + 4 + 7) / 4 = 3, where a plain mean
  // would give 10 / 3.
  EXPECT_FLOAT_EQ(IntegrateOverWavelength(three).data[3], (1 + 2 * 2 + 7) / 4.0f);

  // Planes of one wavelength span no interval: their weighted mean.
  Mem<TFileData> same;
  same.Add(Plane("f.img", 2, 2, 0.55f, 1, value(2)));
  same.Add(Plane("g.img", 2, 2, 0.55f, 1, value(4)));
  const Mem<float> both = IntegrateOverWavelength(same);
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(both.data[i], 3);
  same.data[0].Weight = same.data[1].Weight = 0;
  // Zero weights leave nothing to divide by, and the result is then the plain mean (2 + 4) / 2 =
  // 3.
  EXPECT_FLOAT_EQ(IntegrateOverWavelength(same).data[0], 3);

  TTestObject object(nullptr);
  object.Planes = three;
  object.Show3DPlot();
  EXPECT_EQ(TheTestImage->Result.rows, 2);
}

TEST_F(TestObject, LinearScanningFiltersEachLineInScanOrder) {
  TDetectorParameters detector;
  TScannerParameters scanner;
  scanner.Enabled = 1;
  scanner.Period = 4;
  scanner.Tau = 0.5;
  TheTestImage->PixelSize = 0.25;
  Mem<float> image(4, 2), original;
  for (int i = 0; i < 8; ++i) image.data[i] = i % 4 < 2 ? 0.0f : 1.0f;  // a step in each line
  original = image;
  TTestObject object(nullptr);
  object.ApplyScanning(image, 0);
  EXPECT_EQ(image.data[2], original.data[2]);  // no records: nothing happens
  TheDetectorParameters = &detector;
  TheScannerParameters = &scanner;
  object.ApplyScanning(image, 1);
  EXPECT_EQ(image.data[2], original.data[2]);
  object.ApplyScanning(image, 0);
  // Both globals point at locals of this test, so they are cleared before those go out of scope.
  TheDetectorParameters = nullptr;
  TheScannerParameters = nullptr;
  // Speed 1 mm / 4 s: 1 s per pixel.
  TAperiodicalFilter filter(1, 0.5);
  for (int j = 0; j < 2; ++j) {
    // The filter carries its state from step to step. Without the reset the second line would
    // begin with what the ones ending the first line left behind, instead of from 0.
    filter.Reset(0);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(image.data[i + 4 * j], float(filter.Step(original.data[i + 4 * j])));
  }
}

}  // namespace

// The main road of image synthesis without a window: a radial mira sized by
// the size relation, imaged through the singlet with Gaussian PSFs, shown in
// natural colour and compared with a golden 24-bit picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "platform/gdi/dib.h"
#include "road_fixture.h"
#include "support/update_golden.h"

namespace {

// Colors as a bottom-up 24-bit DIB and back.
std::vector<unsigned char> ToBmp(const Mem<COLORVECTOR>& colors) {
  // Rounds the row length up to a multiple of four bytes, as DIB rows require. A width of 5 gives
  // (15 + 3) & ~3 = 16, while 64 gives 192, which needs no padding.
  const int w = colors.rows, h = colors.cols, stride = (3 * w + 3) & ~3;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  std::vector<unsigned char> bits(std::size_t(stride) * std::size_t(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const COLORVECTOR& c = colors.data[std::size_t(x) + std::size_t(y) * std::size_t(w)];
      // A positive biHeight means the last row comes first in memory, so row 0 of the colours goes
      // to the end of the buffer.
      unsigned char* p = &bits[std::size_t(h - 1 - y) * std::size_t(stride) + std::size_t(3 * x)];
      // The casts do not clamp, so the components must already lie within 0 to 255.
      p[0] = static_cast<unsigned char>(c.B);
      p[1] = static_cast<unsigned char>(c.G);
      p[2] = static_cast<unsigned char>(c.R);
    }
  std::vector<unsigned char> file;
  EXPECT_TRUE(plat::WriteBmp(&info, bits.data(), &file));
  return file;
}

class MainRoad : public road::RoadTest {};

TEST_F(MainRoad, RadialMiraThroughTheSingletInNaturalColour) {
  Load("singlet-infinite.os", 64);
  TRadialMira mira(nullptr);
  mira.StrokeCount = 8;
  // The folder receives the address of a local object, so the mira has to stay alive through the
  // Compute and ShowColorMap calls below.
  folder->Objects[1] = &mira;
  folder->Page.TypeIndex = 1;
  TheTestImage->Units = 1;  // minutes, in object space
  TheTestImage->ObjectSpace = 1;
  folder->Page.SizeValue = 30;
  ASSERT_EQ(folder->UpdateImageGeometry(), 1);
  // 30 minutes times 0.000290888 radians per minute is about 0.00873, and times 100.84 that gives
  // a size of about 0.88.
  EXPECT_NEAR(TheTestImage->Size, 30 * 0.000290888 * 100.84, 0.01);
  road::ShapeSource gaussian = road::Gaussian(2);
  psf->Source = &gaussian;
  ASSERT_EQ(folder->Compute(), 1);
  ASSERT_EQ(folder->Planes.rows, 1);
  EXPECT_EQ(folder->Planes.data[0].FileName, File("img0.img"));
  EXPECT_EQ(folder->Name, "Total (Y=0)");

  TheTestImage->ColorImage = new TColorImage(0.38f, 0.78f, 0.001f, float(TheTestImage->PixelSize));
  TheTestImage->ColorScale = NaturalColor + LineSpectrum;
  folder->ShowColorMap();
  const Mem<COLORVECTOR>& colors = TheTestImage->ColorImage->Colors;
  ASSERT_EQ(colors.rows, 64);
  const std::vector<unsigned char> actual = ToBmp(colors);

  const std::string golden = road::Data("mainroad-mira.bmp");
  // In update mode the new picture overwrites the golden before it is read back, so the comparison
  // below then checks the picture against itself.
  if (golden::UpdateRequested()) WriteBytes(golden, std::string(actual.begin(), actual.end()));
  const std::string expected = Bytes(golden);
  std::vector<unsigned char> a, e;
  ASSERT_TRUE(plat::ReadBmp(actual.data(), actual.size(), &a));
  ASSERT_TRUE(plat::ReadBmp(reinterpret_cast<const unsigned char*>(expected.data()), expected.size(), &e))
      << "no golden " << golden;
  ASSERT_EQ(a.size(), e.size());
  // The loop starts past the bytes of a BITMAPINFOHEADER and tolerates a difference of one level
  // per byte. The size check above keeps the index inside both buffers.
  for (std::size_t k = sizeof(BITMAPINFOHEADER); k < a.size(); ++k)
    ASSERT_LE(std::abs(int(a[k]) - int(e[k])), 1) << "byte " << k;
}

}  // namespace

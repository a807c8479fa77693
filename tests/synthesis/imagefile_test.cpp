// Image files: the 52-byte header field by field, the rows, damaged files
// refused without touching the matrix, and the peak rule.
#include <climits>
#include <cstring>

#include "synthesis/imagefile.h"
#include "synthesis_fixture.h"

namespace {

using ImageFile = SynthesisTest;

// Checks the matrix files that TFileData writes and reads, the peak search and the deletion of
// working files. Header builds the expected first 52 bytes by hand, so the writer is compared with
// a layout that does not depend on its own code, and the same bytes, cut or altered, serve as
// damaged input. Reading and writing report 1 for success and 0 for failure, and a refused read
// leaves the matrix and the record as they were.
std::string Header(int w, int h, int cx, int cy, int px, int py, double fx, double fy, float d, float l, float wt) {
  // Six ints, two doubles and three floats make 24 + 16 + 12 = 52 bytes. They are copied one by
  // one because a struct with doubles would commonly be padded to 56.
  std::string s(52, '\0');
  const int ints[6] = {w, h, cx, cy, px, py};
  std::memcpy(&s[0], ints, 24);  // the test host is little-endian, as the file is
  std::memcpy(&s[24], &fx, 8);
  std::memcpy(&s[32], &fy, 8);
  std::memcpy(&s[40], &d, 4);
  std::memcpy(&s[44], &l, 4);
  std::memcpy(&s[48], &wt, 4);
  return s;
}

TEST_F(ImageFile, EmptyAndSmallMatricesRoundTripWithTheirHeader) {
  TFileData empty;
  empty.FileName = File("empty.img");
  EXPECT_EQ(empty.WriteMatrix(Mem<float>()), 1);
  EXPECT_EQ(Bytes(empty.FileName).size(), 52u);
  // Starts at 2 by 2 so that reading an empty file has to shrink it.
  Mem<float> back(2, 2);
  EXPECT_EQ(empty.ReadMatrix(back), 1);
  EXPECT_EQ(back.rows, 0);
  EXPECT_EQ(back.cols, 0);

  Mem<float> m(3, 2);
  for (int i = 0; i < 6; ++i) m.data[i] = float(i) + 0.5f;
  TFileData d;
  d.FileName = File("m.img");
  d.CenterX = 1, d.CenterY = 2, d.PeakX = 3, d.PeakY = 4, d.FieldX = -1.25, d.FieldY = 2.5;
  d.Discrete = 0.002f, d.Wavelength = 0.55f, d.Weight = 0.8f;
  ASSERT_EQ(d.WriteMatrix(m), 1);
  const std::string bytes = Bytes(d.FileName);
  // 52 header bytes and 3 * 2 floats of 4 bytes give 76.
  ASSERT_EQ(bytes.size(), 76u);
  EXPECT_EQ(bytes.substr(0, 52), Header(3, 2, 1, 2, 3, 4, -1.25, 2.5, 0.002f, 0.55f, 0.8f));

  TFileData reader;
  reader.FileName = d.FileName;
  // Values that are not in the file, so the checks below prove that the header replaced them.
  reader.Wavelength = 9, reader.Weight = 9;
  Mem<float> into(5, 5);
  ASSERT_EQ(reader.ReadMatrix(into), 1);
  EXPECT_EQ(into.rows, 3);
  EXPECT_EQ(into.cols, 2);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(into.data[i], m.data[i]);
  EXPECT_FLOAT_EQ(reader.Wavelength, 0.55f);
  EXPECT_FLOAT_EQ(reader.Weight, 0.8f);
  EXPECT_EQ(reader.PeakY, 4);
  EXPECT_EQ(reader.FieldX, -1.25);

  std::vector<float> rows(6, -1);
  TFileData byRows;
  byRows.FileName = d.FileName;
  // This form fills the caller's buffer, which must hold width times height floats. The last one
  // is 5 + 0.5 = 5.5.
  ASSERT_EQ(byRows.Read(rows.data(), 3, 2), 1);
  EXPECT_EQ(rows[5], 5.5f);
}

TEST_F(ImageFile, DamagedFilesAreRefusedAndLeaveEverythingAsItWas) {
  // 24 bytes are the complete body of a 3 by 2 matrix, so a case fails for its named damage alone.
  const std::string body(24, '\1');
  // In the overflow case 2^20 * 2^20 is 2^40, which a 32-bit product would cut to 0, making the
  // short file look long enough.
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"truncated body", Header(3, 2, 0, 0, 0, 0, 0, 0, 0, 0.5f, 1) + body.substr(0, 23)},
      {"negative width", Header(-1, 2, 0, 0, 0, 0, 0, 0, 0, 0.5f, 1) + body},
      {"overflowing size", Header(1 << 20, 1 << 20, 0, 0, 0, 0, 0, 0, 0, 0.5f, 1) + body},
      {"header only", Header(3, 2, 0, 0, 0, 0, 0, 0, 0, 0.5f, 1)},
      {"short header", Header(3, 2, 0, 0, 0, 0, 0, 0, 0, 0.5f, 1).substr(0, 40)},
  };
  for (const auto& c : cases) {
    WriteBytes(File("bad.img"), c.bytes);
    TFileData d;
    d.FileName = File("bad.img");
    // Differs from the 0.5 in the headers, so a header taken over before the body is checked would
    // show.
    d.Wavelength = 0.7f;
    Mem<float> m(2, 1);
    m.data[0] = 42;
    EXPECT_EQ(d.ReadMatrix(m), 0) << c.name;
    EXPECT_EQ(m.rows, 2) << c.name;
    EXPECT_EQ(m.data[0], 42) << c.name;
    EXPECT_FLOAT_EQ(d.Wavelength, 0.7f) << c.name;
    float buffer[6] = {};
    EXPECT_EQ(d.Read(buffer, 3, 2), 0) << c.name;
  }
}

TEST_F(ImageFile, FailedWritesReportZero) {
  TFileData d;
  d.FileName = folder_.string();  // a folder
  EXPECT_EQ(d.WriteMatrix(Mem<float>(2, 2)), 0);
  d.FileName = File("missing/x.img");
  EXPECT_EQ(d.WriteMatrix(Mem<float>(2, 2)), 0);
  EXPECT_FALSE(fs::exists(File("missing")));
  // This device opens normally and refuses the data, so the error appears while writing or
  // flushing and not at the opening.
  d.FileName = "/dev/full";
  EXPECT_EQ(d.WriteMatrix(Mem<float>(64, 64)), 0);
}

TEST_F(ImageFile, PeakIsTheFirstLargestPositiveValueByColumns) {
  Mem<float> m(4, 3);  // x 0..3, y 0..2
  m.Fill(-1);
  m.data[2 + 1 * 4] = 5;  // (2, 1)
  m.data[1 + 2 * 4] = 5;  // (1, 2): met first, column 1 before column 2
  int x = -1, y = -1;
  FindPeak(m, &x, &y);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 2);
  // With no positive value the result is the middle of the matrix: 4 / 2 = 2 and 3 / 2 = 1.
  m.Fill(-3);
  FindPeak(m, &x, &y);
  EXPECT_EQ(x, 2);
  EXPECT_EQ(y, 1);
}

TEST_F(ImageFile, CleanUpDeletesOnlyTheFilesItRecorded) {
  WriteBytes(File("keep.img"), "foreign");
  TWorkFiles files;
  // Path also records the name it returns. "keep.img" never passes through it and so survives
  // despite its extension.
  const std::string a = files.Path("obj.img"), b = files.Path("psf1.spc"), c = files.Path("psf1.imc");
  for (const auto& f : {a, b, c}) WriteBytes(f, "x");
  files.DeleteWorkFiles();
  EXPECT_FALSE(fs::exists(a));
  EXPECT_FALSE(fs::exists(b));
  // Recorded as well, but the clean-up leaves ".imc" files on disk and still empties its list.
  EXPECT_TRUE(fs::exists(c));
  EXPECT_TRUE(fs::exists(File("keep.img")));
  EXPECT_TRUE(files.Names().empty());
}

}  // namespace

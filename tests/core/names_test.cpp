// Calls each core name once with the argument shapes its callers use, so a
// changed signature fails to compile here first. Only cheap facts are checked;
// the behaviour is tested beside each piece.
#include "core/dpoint.h"
#include "core/fft.h"
#include "core/files.h"
#include "core/mem.h"
#include "core/numfmt.h"
#include "core/read1nf.h"
#include "core/str.h"
#include "core/vecmat.h"
#include "core/winutil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(CoreNames, Points)
{
    DPOINT3 a{1, 2, 3};
    DPOINT3 b = a;
    // The terms add up to half of a, and the steps after it cancel out. The vector is therefore
    // not zero when Normalize divides by its length.
    b = -a + a * 2.0 - 0.5 * a;
    b += a;
    b -= a;
    b *= 2;
    b /= 2;
    Normalize(b);
    EXPECT_DOUBLE_EQ(Abs(b), 1.0);
    // a and a / 2 are parallel, so their cross product is exactly zero and so is the dot product.
    EXPECT_EQ(Dot(a, Cross(a, a / 2)), 0.0);

    // A const object without an initializer compiles only if the type sets its own members, here
    // to zero.
    const DPOINT d;
    EXPECT_EQ(d.x + d.y, 0);
}

TEST(CoreNames, Arrays)
{
    Mem<double> values;
    EXPECT_EQ(values.owner, 1);
    // Growing by rows + 1 must work from an empty array, where rows is 0. Resize returns the cell
    // count, 1, and Add then the new length, 2.
    EXPECT_EQ(values.Resize(values.rows + 1, 1), 1);
    EXPECT_EQ(values.Add(2.5), 2);
    values.Fill(1.5);
    Mem<double> copy;
    copy = values;
    EXPECT_EQ(copy.rows * copy.cols, 2);
    EXPECT_EQ(copy.data[1], 1.5);

    Mem<float> image(8, 4);
    image.Fill(0.0f);
    image.Resize(4, 4);
    Mem<Mem<float>> detectors(2, 1);
    // Assigning an array to a cell replaces the empty 0 x 0 one there and brings its shape along,
    // hence 4 columns below.
    detectors.data[0] = image;
    Mem<int> ints;
    Mem<long> longs;
    Mem<void*> pointers;
    Mem<DPOINT3> points(3, 1);
    Mem<DPOINT> profile(5, 1);
    ints.Resize(ints.rows + 5, 1);
    EXPECT_EQ(detectors.data[0].cols, 4);
    EXPECT_EQ(points.data[2].z + profile.data[4].y, 0);
    EXPECT_EQ(ints.rows + longs.rows + pointers.rows, 5);

    Mem<STRING> names;
    Mem<STRING>::InsertAt(names, 0, STRING("recent.os"));
    Mem<STRING>::Remove(names, 0);
    EXPECT_EQ(names.rows, 0);
}

TEST(CoreNames, VectorsMatricesAndRandomNumbers)
{
    Vector shift(3);
    Vector empty;
    // A default vector has no elements until SetSize, so that call must come before Set.
    empty.SetSize(3);
    empty.Set(1.0, 2.0, 3.0);
    Vector copy(empty);
    copy = shift;
    // copy equals shift by now, so the two cancel and sum is (1, 2, 3).
    const Vector sum = (empty + shift - copy) * 2.0 / 2.0;
    EXPECT_EQ(sum.n, 3);
    EXPECT_EQ(VectorDot(sum, VectorCross(sum, shift)), 0.0);
    EXPECT_DOUBLE_EQ(VectorNorm(VectorUnit(sum)), 1.0);

    Matrix m(3, 3);
    // Matrix elements are addressed row by row, as row * cols + column, unlike the column order of
    // Mem. With a single 1 in the corner, m * m equals m, and the product with (1, 2, 3) is (1, 0,
    // 0).
    m.data[0 * m.cols + 0] = 1;
    const Matrix product = Matrix(m) * m;
    const Vector image = product * sum;
    EXPECT_EQ(product.rows * product.cols, 9);
    EXPECT_EQ(image.data[0], 1.0);

    const double u = RandomUniform(2, 3);
    EXPECT_TRUE(u >= 2 && u <= 3);
    const double g = RandomGauss(0, 1);
    EXPECT_TRUE(g >= -3 && g <= 3);
}

TEST(CoreNames, NumbersAndTransforms)
{
    EXPECT_STREQ(FormatDouble(2.5, 8, 3, 1e-8), "2.5");
    EXPECT_STREQ(IntToText(12), "12");
    // A sign after the digits starts an exponent even without the letter e, so "1.5-5" reads as
    // 1.5e-5.
    EXPECT_EQ(TextToDouble("1.5-5"), 1.5e-5);
    EXPECT_EQ(TextToInt("-7"), -7);

    // A single 1 at the origin transforms to the same value in every cell, so the shift, which
    // just moves cells about, leaves re[0] at 1.
    float re[16] = {1}, im[16] = {};
    EXPECT_EQ(FFT2D(4, 4, re, im, 0), 1);
    FFTShift2D(4, 4, re);
    EXPECT_FLOAT_EQ(re[0], 1.0f);

    double min = 0, max = 0;
    const double range[] = {3, -1, 7};
    GetMinMax(range, 3, &min, &max);
    EXPECT_EQ(max - min, 8);
    EXPECT_GT(GetWindowsVersion(), 3.95);

    // StrRemoveAll edits the text in place, so it needs an array and not a string literal.
    char label[] = "  12.5  ";
    StrRemoveAll(" ", label);
    EXPECT_STREQ(label, "12.5");
}

TEST(CoreNames, FilesAndNamedParameters)
{
    std::string pattern = (fs::temp_directory_path() / "names_test.XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::string folder = pattern;
    const std::string file = folder + "/Undo1.os";

    {
        TRead1NF writer;
        FILE* out = writer.Open(file, 1);
        ASSERT_NE(out, nullptr);
        ASSERT_NE(writer.BeginSection("[Common]"), nullptr);
        // Some names bound below, such as B, D, FX and P, are missing here. Their variables start
        // at zero, and the sums checked afterwards use names that the file does contain.
        std::fprintf(out, "N=1, 2, 3; A=4; C=5; X=0.5; FY=1.5; Y=1; DX=1;\nName=lens\nTitle=\"sample\";\n");
        std::fprintf(out, "{ Line=\"one\"; }\n{ Line=\"two\"; }\n");
        EXPECT_TRUE(writer.Commit());
        EXPECT_TRUE(writer.Sync());
        EXPECT_TRUE(writer.Close());
    }
    {
        TRead1NF reader;
        ASSERT_NE(reader.Open(file, 0), nullptr);
        // The header was written as "[Common]", so the section is found without regard to case.
        ASSERT_NE(reader.FindSection("[common]"), 0);
        int n[3] = {}, a = 0, b = 0, c = 0, d = 0, e = 0;
        float x = 0, fx = 0, fy = 0;
        double y = 0, dx = 0, dy = 0, p = 0, q = 0, r = 0;
        char name[16] = "";
        STRING title;
        // The list has its two rows before binding; the repeated Line entries in the braces fill
        // them in file order.
        Mem<STRING> lines(2, 1);
        // The destinations are bound by name first, and Read then fills them, so they must outlive
        // that call. The names need not follow the order in the file.
        reader.BindInt("N", n);
        reader.BindInt2("A", "B", &a, &b);
        reader.BindInt3("C", "D", "E", &c, &d, &e);
        reader.BindFloat("X", &x);
        reader.BindFloat2("FX", "FY", &fx, &fy);
        reader.BindDouble("Y", &y);
        reader.BindDouble2("DX", "DY", &dx, &dy);
        reader.BindDouble3("P", "Q", "R", &p, &q, &r);
        reader.BindChars("Name", name);
        reader.BindString("Title", &title);
        reader.BindString("Line", lines);
        reader.Read(0);
        EXPECT_EQ(n[2], 3);
        EXPECT_EQ(a + c, 9);
        // 0.5 + 1.5 + 1 + 1 gives 4, and each of these numbers is exact in binary, so an equality
        // test is enough.
        EXPECT_EQ(x + fy + y + dx, 4.0);
        EXPECT_STREQ(name, "lens");
        EXPECT_EQ(title, "sample");
        EXPECT_EQ(lines.data[1], "two");
    }

    Mem<STRING> found;
    // Both argument orders are called on the same list. The second call finds the one file again,
    // and its full path feeds the name functions that follow.
    EXPECT_EQ(ListFiles(found, "Undo*.*", folder), 1);
    EXPECT_EQ(ListFiles(folder, "undo*.*", found), 1);
    EXPECT_EQ(GetFileName(found.data[0]), "Undo1.os");
    EXPECT_EQ(GetFileBaseName(file), "Undo1");
    EXPECT_EQ(GetFileExtension(file), "os");
    EXPECT_EQ(GetFileDirectory(file), folder);
    EXPECT_TRUE(DeleteFileIfExists(file));
    fs::remove_all(folder);
}

}  // namespace

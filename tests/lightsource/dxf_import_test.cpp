// DXF import: layers become objects, faces triangles; files that end inside
// an entry are refused and leave the source as it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lightsource/light_source.h"
#include "platform/user/msgbox.h"
#include "support/fuzz_corpus.h"

namespace fs = std::filesystem;

namespace {

// Builds the path from this file's own location as the compiler recorded it, so the data folder
// must stay beside this source file.
std::string Data(const char* name)
{
    return (fs::path(__FILE__).parent_path() / "data" / name).string();
}

// Returns the file's bytes unchanged. A file that can't be opened gives an empty string instead of
// an error, so callers assert that a written file succeeded before comparing its content.
std::string Slurp(const std::string& path)
{
    // Binary mode keeps carriage returns and zero bytes as they are, which the byte comparisons
    // rely on.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class DxfImport : public ::testing::Test {
protected:
    // Collects the message boxes since SetUp or the last clear. A test that expects several
    // refusals must clear it before each import, because ExpectRefused demands exactly one entry.
    std::vector<plat::MessageBoxCall> boxes;
    fs::path scratch;

    void SetUp() override
    {
        // The answerer records the call and replies at once, so no import waits for a user. It
        // holds this fixture's pointer and must not outlive it.
        plat::test::SetMessageBoxAnswerer([this](const plat::MessageBoxCall& call) {
            boxes.push_back(call);
            return IDOK;
        });
        // The process id keeps test processes that run at the same time out of each other's
        // folder. Tests within one process reuse the name, which works because TearDown removes
        // the folder.
        scratch = fs::temp_directory_path() / ("kalmo-dxf-" + std::to_string(getpid()));
        fs::create_directories(scratch);
    }
    void TearDown() override
    {
        // Drops the lambda while the fixture it points to still exists.
        plat::test::SetMessageBoxAnswerer(nullptr);
        fs::remove_all(scratch);
    }
    // Writes the text to one fixed file name, so each call replaces the drawing of the call
    // before. Zero bytes inside the text are written too.
    std::string Put(const std::string& text)
    {
        const std::string path = (scratch / "test.dxf").string();
        // The temporary stream closes at the end of this statement, so the content is complete on
        // disk before the path is returned.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // A source holding one object and one triangle, to see what a refused
    // import leaves.
    static TLightSource Previous()
    {
        TLightSource source;
        source.ObjectNames.Resize(1, 1);
        source.ObjectNames.data[0] = "previous";
        source.Temperatures.Resize(1, 1);
        source.Triangles.Resize(1, 1);
        return source;
    }
    // Expects a source made by Previous() and a box list that was empty before the import. Its
    // ASSERT lines leave only this helper; the calling test goes on.
    void ExpectRefused(TLightSource& source, const char* message)
    {
        // Must come first and must be an ASSERT, since the next lines index boxes[0].
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, message);
        EXPECT_EQ(boxes[0].caption, " ");
        EXPECT_EQ(boxes[0].flags, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
        ASSERT_EQ(ListCount(source.ObjectNames), 1);
        EXPECT_EQ(source.ObjectNames.data[0], "previous");
        EXPECT_EQ(ListCount(source.Triangles), 1);
    }
};

TEST_F(DxfImport, CubeGivesTwelveTrianglesOnItsTwoLayers)
{
    // Both files must give the same result. A carriage return left at the end of a layer name
    // would fail the name comparisons below.
    for (const char* file : {"cube.dxf", "cube_crlf.dxf"}) {
        TLightSource source;
        ASSERT_TRUE(source.ImportDxf(Data(file))) << file;
        EXPECT_TRUE(boxes.empty());
        ASSERT_EQ(ListCount(source.ObjectNames), 2);
        EXPECT_EQ(source.ObjectNames.data[0], "Body");
        EXPECT_EQ(source.ObjectNames.data[1], "Front");
        EXPECT_EQ(source.Temperatures.data[0], 273.0f);
        EXPECT_EQ(source.Temperatures.data[1], 273.0f);
        ASSERT_EQ(ListCount(source.Triangles), 12);
        EXPECT_EQ(source.Triangles.data[0].ObjectIndex, 1);
        EXPECT_EQ(source.Triangles.data[1].ObjectIndex, 1);
        // The first two triangles lie on "Front", object 1; the other ten belong to "Body", object
        // 0.
        for (int i = 2; i < 12; ++i)
            EXPECT_EQ(source.Triangles.data[i].ObjectIndex, 0) << i;
        EXPECT_EQ(source.Triangles.data[1].VertexC.data[1], -5.0);
        EXPECT_EQ(source.Type, 0);  // the caller sets the type
    }
}

TEST_F(DxfImport, QuadrilateralGivesItsFirstThreeCornersInSinglePrecision)
{
    TLightSource source;
    ASSERT_TRUE(source.ImportDxf(Data("quad.dxf")));
    ASSERT_EQ(ListCount(source.Triangles), 1);
    const TTriangle& t = source.Triangles.data[0];
    // The second value is 0.1f widened to double, about 0.100000001490116. The comparison is
    // exact, so a coordinate kept in double precision all the way, 0.1, would fail.
    const double expected[9] = {1, static_cast<double>(0.1f), -2, 1, 4, 0, 1, 4, 3};
    const Vector* corners[3] = {&t.VertexA, &t.VertexB, &t.VertexC};
    // k / 3 picks the corner and k % 3 the coordinate: k = 5 is VertexB's third coordinate,
    // expected 0.
    for (int k = 0; k < 9; ++k)
        EXPECT_EQ(corners[k / 3]->data[k % 3], expected[k]) << k;
    EXPECT_NEAR(t.VertexA.data[1], 0.100000001490116, 1e-15);
    ASSERT_EQ(ListCount(source.ObjectNames), 1);
    EXPECT_EQ(source.ObjectNames.data[0], "Plate");
}

TEST_F(DxfImport, LayersFacesAndTheirAbsence)
{
    // objects lists the expected names in order; faceObjects holds the expected object index of
    // each triangle, so its length is also the triangle count.
    struct Case {
        const char* file;
        std::vector<std::string> objects;
        std::vector<int> faceObjects;
    };
    const Case cases[] = {
        {"no_faces.dxf", {"Body", "Front"}, {}},
        {"no_tables.dxf", {"0"}, {0, 0, 0}},
        // An unknown layer keeps the layer of the face before.
        {"unknown_layer.dxf", {"Body", "Front"}, {1, 1}},
        // A long name keeps 28 characters; faces find it by the first 20.
        {"long_layer.dxf", {std::string(28, 'L'), "Other"}, {0, 1}},
    };
    for (const Case& c : cases) {
        // Starting from a filled source shows that a successful import replaces the old content:
        // no_faces.dxf must leave no triangle, although one was there before.
        TLightSource source = Previous();
        ASSERT_TRUE(source.ImportDxf(Data(c.file))) << c.file;
        ASSERT_EQ(ListCount(source.ObjectNames), static_cast<int>(c.objects.size())) << c.file;
        ASSERT_EQ(ListCount(source.Temperatures), static_cast<int>(c.objects.size())) << c.file;
        for (std::size_t i = 0; i < c.objects.size(); ++i)
            EXPECT_EQ(source.ObjectNames.data[i], c.objects[i]) << c.file;
        ASSERT_EQ(ListCount(source.Triangles), static_cast<int>(c.faceObjects.size())) << c.file;
        for (std::size_t i = 0; i < c.faceObjects.size(); ++i)
            EXPECT_EQ(source.Triangles.data[i].ObjectIndex, c.faceObjects[i]) << c.file << " face " << i;
    }
    // The list is not cleared between the cases, so this covers all of them.
    EXPECT_TRUE(boxes.empty());
    // An empty file is a valid drawing with nothing in it. Counts can't be negative, so a zero sum
    // means both lists are empty.
    TLightSource empty;
    ASSERT_TRUE(empty.ImportDxf(Put("")));
    EXPECT_EQ(ListCount(empty.Triangles) + ListCount(empty.ObjectNames), 0);
}

TEST_F(DxfImport, ANameEndsAtItsFirstZeroByte)
{
    // The .srl file stores names up to their zero, so the import keeps no more.
    std::string text = Slurp(Data("unknown_layer.dxf"));
    // Turns the table's name into "Front", zero, "table" and a face's into "Front", zero, "face".
    // They differ only after the zero, so they match only if both are cut there. The length 7 is
    // needed because a plain literal would end at its zero. The "ENTITIES" position is searched
    // anew each round, as every replacement shifts it.
    for (std::size_t at = 0; (at = text.find("\nFront\n", at)) != std::string::npos; ++at)
        text.replace(at, 6, std::string("\nFront\0", 7) + (at < text.find("ENTITIES") ? "table" : "face"));
    TLightSource source;
    ASSERT_TRUE(source.ImportDxf(Put(text)));
    ASSERT_EQ(ListCount(source.ObjectNames), 2);
    EXPECT_EQ(source.ObjectNames.data[1], "Front");
    EXPECT_EQ(source.Triangles.data[0].ObjectIndex, 1);
}

// Every drawing the fuzz target found (its corpus' regress-* files) has its
// row: imported, with the solid's .srl file written again the same after a
// read, or refused.
TEST_F(DxfImport, EveryFuzzFindingOfTheCorpus)
{
    struct Row {
        const char* name;
        bool imports;
    };
    const Row rows[] = {
        {"regress-nul-in-layer-name.dxf", true},
    };
    // Ties the table to the corpus folder: a regression file without a row, or a row without its
    // file, fails here.
    EXPECT_EQ(fuzzcorpus::NamesOf(rows), fuzzcorpus::RegressionNames("dxf_import"));
    for (const Row& row : rows) {
        TLightSource source;
        ASSERT_EQ(source.ImportDxf(fuzzcorpus::Input("dxf_import", row.name)), row.imports) << row.name;
        if (!row.imports)
            continue;
        // The import leaves Type to its caller, so it is set here before the source is written as
        // a solid.
        source.Type = 1;
        const std::string first = (scratch / "first.srl").string(), second = (scratch / "second.srl").string();
        ASSERT_TRUE(source.Write(first)) << row.name;
        TLightSource back;
        ASSERT_TRUE(back.Read(first)) << row.name;
        ASSERT_TRUE(back.Write(second)) << row.name;
        // Compares the two written files byte for byte, so anything lost or altered by the read
        // shows up without listing the fields.
        EXPECT_EQ(Slurp(second), Slurp(first)) << row.name;
    }
}

TEST_F(DxfImport, MissingFileIsReportedAndChangesNothing)
{
    TLightSource source = Previous();
    EXPECT_FALSE(source.ImportDxf(Data("none.dxf")));
    ExpectRefused(source, "Error open File ");
}

TEST_F(DxfImport, EntriesCutShortAreRefused)
{
    for (const char* file : {"cut_face.dxf", "no_acdbface.dxf"}) {
        // ExpectRefused wants exactly one box, so the one from the round before has to go.
        boxes.clear();
        TLightSource source = Previous();
        EXPECT_FALSE(source.ImportDxf(Data(file))) << file;
        ExpectRefused(source, "Number of triangles and coordinates are not matched");
    }
    // A layer entry without its "CONTINUOUS" line.
    boxes.clear();
    TLightSource source = Previous();
    EXPECT_FALSE(source.ImportDxf(Put("  0\nLAYER\n  2\nA\n 62\n7\n")));
    ExpectRefused(source, "Number of triangles and coordinates are not matched");
}

TEST_F(DxfImport, EveryTruncationOfATwoFaceFile)
{
    // The lines of the quad file with its face entry twice.
    std::vector<std::string> lines;
    {
        std::istringstream in(Slurp(Data("quad.dxf")));
        std::string line;
        while (std::getline(in, line))
            lines.push_back(line);
    }
    // Gives the number of the first line equal to text, searching from the given line on. It reads
    // lines by reference and so also works after the insertion below. A text that isn't found
    // gives lines.size().
    const auto index = [&](const char* text, std::ptrdiff_t from = 0) {
        return std::find(lines.begin() + from, lines.end(), text) - lines.begin();
    };
    // After "AcDbFace" come twelve coordinates of two lines each, a group code and a value, so the
    // last value stands 24 lines further on.
    const std::ptrdiff_t face = index("3DFACE"), faceEnd = index("AcDbFace") + 24;
    // Starts one line before "3DFACE" to take its group code along, and includes the line faceEnd.
    const std::vector<std::string> entry(lines.begin() + face - 1, lines.begin() + faceEnd + 1);
    lines.insert(lines.begin() + faceEnd + 1, entry.begin(), entry.end());
    // The entries, from the line that opens one to the line that completes
    // it: the layer entry (opened by the table's "LAYER" line) and the faces.
    struct Span {
        std::ptrdiff_t open, complete;
    };
    const Span layer{index("LAYER"), index("CONTINUOUS")};
    const Span faces[2] = {{face, faceEnd}, {index("3DFACE", faceEnd), faceEnd + static_cast<std::ptrdiff_t>(entry.size())}};

    for (std::size_t kept = 0; kept <= lines.size(); ++kept) {
        std::string text;
        for (std::size_t i = 0; i < kept; ++i)
            text += lines[i] + "\n";
        // Signed, because keeping no line gives -1, which lies before every span.
        const std::ptrdiff_t last = static_cast<std::ptrdiff_t>(kept) - 1;  // the last line kept
        // A cut is inside an entry when its opening line is kept but its completing line is not;
        // ending exactly on the completing line is fine.
        const auto cuts = [last](const Span& s) { return last >= s.open && last < s.complete; };
        const bool inside = cuts(layer) || cuts(faces[0]) || cuts(faces[1]);
        // Adds two truth values, giving 0, 1 or 2 finished faces.
        const int complete = (last >= faces[0].complete) + (last >= faces[1].complete);

        boxes.clear();
        TLightSource source = Previous();
        EXPECT_EQ(source.ImportDxf(Put(text)), !inside) << kept << " lines";
        if (inside)
            ExpectRefused(source, "Number of triangles and coordinates are not matched");
        else
            EXPECT_EQ(ListCount(source.Triangles), complete) << kept << " lines";
    }
}

TEST_F(DxfImport, TablesGrowBeyondTheirOldLimits)
{
    std::string text = "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLAYER\n";
    for (int i = 0; i < 250; ++i)
        text += "  0\nLAYER\n  2\nL" + std::to_string(i) + "\n 62\n" + std::to_string(i % 256) + "\n  6\nCONTINUOUS\n";
    text += "  0\nENDTAB\n  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n";
    for (int j = 0; j < 12000; ++j) {
        text += "  0\n3DFACE\n  8\nL" + std::to_string(j % 250) + "\n100\nAcDbFace\n";
        // All twelve values carry the same group code, so the test relies on coordinates being
        // taken by their order. Value k of face j is j + k; VertexC's third coordinate is k = 8,
        // hence 11999 + 8 for the last face.
        for (int k = 0; k < 12; ++k)
            text += " 10\n" + std::to_string(j + k) + "\n";
    }
    text += "  0\nENDSEC\n  0\nEOF\n";
    TLightSource source;
    ASSERT_TRUE(source.ImportDxf(Put(text)));
    // 250 layers, of which the first came with the table's own LAYER line.
    ASSERT_EQ(ListCount(source.ObjectNames), 250);
    EXPECT_EQ(source.ObjectNames.data[249], "L249");
    ASSERT_EQ(ListCount(source.Triangles), 12000);
    // 11999 % 250 is 249, so the last face must find the last layer.
    EXPECT_EQ(source.Triangles.data[11999].ObjectIndex, 11999 % 250);
    EXPECT_EQ(source.Triangles.data[11999].VertexC.data[2], 11999.0 + 8);
}

}  // namespace

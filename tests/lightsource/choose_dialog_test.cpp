// The light source as a test object: the file choice and the sizes it sets,
// the rays number, the two images on the image grid, their progress and the
// sources they refuse.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "core/vecmat.h"
#include "core/winutil.h"
#include "lightsource/choose_dialog.h"
#include "platform/user/dlgitem.h"
#include "platform/user/wndproc.h"
#include "window_fixture.h"
#include "fixture.h"

namespace {

using namespace lstest;

// One triangle facing +x at x = 0 with its corners a, b, c given as (y, z).
TTriangle Facing(double ya, double za, double yb, double zb, double yc, double zc, int object = 0)
{
    TTriangle t;
    t.ObjectIndex = object;
    t.VertexA = V(0, ya, za);
    t.VertexB = V(0, yb, zb);
    t.VertexC = V(0, yc, zc);
    return t;
}

TLightSource Solid(std::initializer_list<TTriangle> triangles, float temperature)
{
    TLightSource source;
    source.Type = 1;
    source.ObjectNames.Add("body");
    source.Temperatures.Add(temperature);
    for (const TTriangle& t : triangles)
        source.Triangles.Add(t);
    return source;
}

Mem<float> ReadPlane(const std::string& path)
{
    TFileData d;
    d.FileName = path;
    Mem<float> m;
    EXPECT_EQ(d.ReadMatrix(m), 1) << path;
    return m;
}

std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

double Sum(const Mem<float>& m)
{
    double s = 0;
    for (int i = 0; i < m.rows * m.cols; ++i)
        s += m.data[i];
    return s;
}

class ChooseDialog : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        object = new TLightSourceChooseDlg(page, &system);
        ASSERT_TRUE(object->Create());
    }
    // The file chosen through "File".
    void Choose(const std::string& path)
    {
        AnswerFiles(path);
        object->CmFile();
    }
    void UseLines(std::initializer_list<double> lambdas)
    {
        system.Info.MonochromeSystem = 0;
        system.Info.Spectrum = Mem<TSpectralInfo>();
        for (double lambda : lambdas)
            system.Info.Spectrum.Add(TSpectralInfo{lambda, 1.0});
    }
    bool Exists(const std::string& name) const { return fs::exists(File(name)); }

    TLightSourceChooseDlg* object = nullptr;
};

// A solid 12 mm high and 16 mm wide: a transverse diagonal of 20 mm.
TLightSource TwentyMillimetreSolid()
{
    return Solid({Facing(0, 0, 12, 0, 0, 16)}, 300);
}

TEST_F(ChooseDialog, FileSetsSizesRaysAndTheObjectSizeInEitherSpace)
{
    const std::string path = Put("solid.srl", TwentyMillimetreSolid());
    struct Case {
        int objectSpace;
        double objectSize;
    } cases[] = {{1, 0.025}, {0, 0.008}};
    system.Info.Magnification = -0.25;
    for (const Case& c : cases) {
        TheTestImage->ObjectSpace = c.objectSpace;
        object->State = 1;
        Choose(path);
        EXPECT_EQ(object->SourceFileName, path);
        EXPECT_DOUBLE_EQ(object->SourceSize, 20);
        EXPECT_EQ(object->RaysNumber, 256);
        EXPECT_EQ(object->State, 0);
        EXPECT_DOUBLE_EQ(TheTestImage->ObjectSize, c.objectSize) << c.objectSpace;
    }
    char shown[256];
    GetWindowText(GetDlgItem(object->GetHandle(), 103), shown, sizeof shown);
    EXPECT_EQ(std::string(shown), path);
    ASSERT_EQ(Requests.size(), 2u);
    EXPECT_FALSE(Requests[0].save);
    EXPECT_EQ(Requests[0].directory, std::string(GetFileDirectory(system.Name)));
}

TEST_F(ChooseDialog, CancelledChooserLeavesNoFileAndNothingToCompute)
{
    Choose("");
    EXPECT_TRUE(object->SourceFileName.empty());
    EXPECT_EQ(object->Compute(), 0);
    EXPECT_FALSE(object->ComputeIdealImage());
}

TEST_F(ChooseDialog, ChangedRaysNumberClearsTheStateTheSameKeepsIt)
{
    Choose(Put("solid.srl", TwentyMillimetreSolid()));
    object->State = 1;
    object->TransferFromControls();
    EXPECT_EQ(object->State, 1);
    SetWindowText(GetDlgItem(object->GetHandle(), 105), "100");
    object->TransferFromControls();
    EXPECT_EQ(object->RaysNumber, 100);
    EXPECT_EQ(object->State, 0);
}

// The ideal image of one zone: on the golden plane, and checked on its own
// terms: all samples land, so the plane sums to 1 / Discrete^2, and the
// footprint is the zone's disc of 4 mm (8 pixels) round the grid's centre.
TEST_F(ChooseDialog, IdealImageOfOneZoneIsItsDiscAsOnePlanePerLine)
{
    Choose(Put("zone.srl", Zones({Zone(0, 10, 4, 1)})));
    ResetRandomForTest();
    ASSERT_TRUE(object->ComputeIdealImage());
    ASSERT_EQ(object->Planes.rows, 1);
    ASSERT_EQ(object->Spectra.rows, 1);
    EXPECT_EQ(object->Planes.data[0].FileName, File("obj0.img"));
    EXPECT_EQ(object->Spectra.data[0].FileName, File("obj0.img.spc"));
    EXPECT_FLOAT_EQ(object->Planes.data[0].Wavelength, float(system.Info.LambdaW));
    EXPECT_EQ(object->State, 0);  // the ideal image is not the computed one
    const Mem<float> m = ReadPlane(File("obj0.img"));
    ASSERT_EQ(m.rows, 16);
    EXPECT_NEAR(Sum(m), 1 / (0.01 * 0.01), 0.5);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (m.data[x + y * 16] > 0)
                EXPECT_LE(std::hypot(x + 0.5 - 8, y + 0.5 - 8), 4 + std::sqrt(0.5)) << x << "," << y;
    EXPECT_GT(m.data[8 + 8 * 16], 0);

    const std::string golden = SourceData("lightsource/golden/ideal-zone.img");
    if (const char* update = std::getenv("KALMO_UPDATE_GOLDEN"); update && std::string(update) != "0")
        fs::copy_file(File("obj0.img"), golden, fs::copy_options::overwrite_existing);
    EXPECT_EQ(Bytes(File("obj0.img")), Bytes(golden));
}

// Two small faces 4.25 mm either side of the centre: the one at -0.5 pixel
// from the grid's left edge lands in column 0, the other beyond the right
// edge in none.
TEST_F(ChooseDialog, SamplesTruncateTowardZeroIntoTheFirstColumn)
{
    Choose(Put("edges.srl", Solid({Facing(0, -4.25, 0.01, -4.25, 0, -4.24), Facing(0, 4.24, 0.01, 4.24, 0, 4.25)}, 300)));
    ASSERT_TRUE(object->ComputeIdealImage());
    const Mem<float> m = ReadPlane(File("obj0.img"));
    double first = 0, rest = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            (x == 0 ? first : rest) += m.data[x + y * 16];
    EXPECT_GT(m.data[0 + 7 * 16], 0);
    EXPECT_GT(first, 0);
    EXPECT_EQ(rest, 0);
}

TEST_F(ChooseDialog, LoopUncoversTheGaugeGreenAndSolidAndPutsTheFolderBack)
{
    Choose(Put("zone.srl", Zones({Zone(0, 10, 4, 1)})));
    RECT before, shade;
    GetWindowRect(host->GetHandle(), &before);
    GetWindowRect(GetDlgItem(host->GetHandle(), 15001), &shade);
    ASSERT_GT(before.bottom, shade.top);
    ASSERT_TRUE(object->ComputeIdealImage());
    ASSERT_FALSE(gauge->Bottoms.empty());
    EXPECT_EQ(gauge->Bottoms.front(), shade.top);
    EXPECT_EQ(gauge->Colors.front(), RGB(0, 255, 0));
    EXPECT_EQ(gauge->Spacings.front(), 0);
    EXPECT_EQ(gauge->Texts.front().rfind("Ideal image. Times: elapsed- 00:00, estimated- ", 0), 0u);
    RECT after;
    GetWindowRect(host->GetHandle(), &after);
    EXPECT_EQ(after.bottom, before.bottom);
    EXPECT_EQ(gauge->AbortLevels(), 0);
}

// Three lines of 256 samples: the second progress step (sample 501) lies
// in the second plane.
TEST_F(ChooseDialog, EscAtTheSecondStepKeepsThePlanesWrittenBefore)
{
    UseLines({0.48, 0.55, 0.65});
    Choose(Put("zone.srl", Zones({Zone(0, 10, 4, 1)})));
    gauge->StopAt = 2;
    EXPECT_FALSE(object->ComputeIdealImage());
    ASSERT_EQ(object->Planes.rows, 1);
    EXPECT_TRUE(Exists("obj0.img"));
    EXPECT_FALSE(Exists("obj1.img"));
    EXPECT_FALSE(Exists("obj2.img"));
}

// A point-like zone on the axis of the finite-object singlet: every landed
// ray lies round the optical axis, the border of the grid's centre cells.
TEST_F(ChooseDialog, ComputeImagesAPointOnAxisOntoTheGridCentre)
{
    Choose(Put("point.srl", Zones({Zone(0, 0.01, 0.01, 1)})));
    object->RaysNumber = 200;
    ASSERT_EQ(object->Compute(), 1);
    EXPECT_EQ(object->State, 1);
    const Mem<float> m = ReadPlane(File("obj0.img"));
    double sum = 0, cx = 0, cy = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const double v = m.data[x + y * 16];
            sum += v, cx += v * (x + 0.5), cy += v * (y + 0.5);
        }
    ASSERT_GT(sum, 0);
    EXPECT_NEAR(cx / sum, 8, 0.5);
    EXPECT_NEAR(cy / sum, 8, 0.5);
    EXPECT_EQ(gauge->Texts.front().rfind("Image. Times: ", 0), 0u);
    EXPECT_EQ(object->Compute(), 1);  // computed: nothing more is traced
    EXPECT_EQ(gauge->Texts.size(), 1u);
}

TEST_F(ChooseDialog, ColorMapAfterComputeRewritesThePlanesAndKeepsTheState)
{
    Choose(Put("zone.srl", Zones({Zone(0, 10, 4, 1)})));
    object->RaysNumber = 100;
    ASSERT_EQ(object->Compute(), 1);
    const std::string traced = Bytes(File("obj0.img"));
    object->ShowColorMap();
    EXPECT_NE(Bytes(File("obj0.img")), traced);
    EXPECT_EQ(object->State, 1);
    EXPECT_TRUE(Boxes.empty());
}

// No energy at 0.5 um from a body at 1 K: zero planes, finite, written as
// any other; no sampling step: no plane at all.
TEST_F(ChooseDialog, PlanesWithoutEnergyAreZeroAndNoDiscreteWritesNone)
{
    system.Info.LambdaW = 0.5;
    Choose(Put("cold.srl", Solid({Facing(0, 0, 2, 0, 0, 2)}, 1)));
    object->RaysNumber = 50;
    ASSERT_TRUE(object->ComputeIdealImage());
    for (int pass = 0; pass < 2; ++pass) {
        const Mem<float> m = ReadPlane(File("obj0.img"));
        for (int i = 0; i < m.rows * m.cols; ++i)
            ASSERT_EQ(m.data[i], 0.0f) << pass << " " << i;
        if (pass == 0)
            ASSERT_EQ(object->Compute(), 1);
    }
    fs::remove(File("obj0.img"));
    system.Info.Discrete = 0;
    object->State = 0;
    EXPECT_FALSE(object->ComputeIdealImage());
    EXPECT_EQ(object->Compute(), 0);
    EXPECT_EQ(object->Planes.rows, 0);
    EXPECT_FALSE(Exists("obj0.img"));
}

// A source that cannot be sampled writes nothing; the colour map says so.
TEST_F(ChooseDialog, SourcesThatCannotBeSampledWriteNoPlane)
{
    const std::string unreadable = File("broken.srl");
    std::ofstream(unreadable) << "not a light source";
    for (const std::string& path : {unreadable, Put("empty.srl", Zones({}))}) {
        Boxes.clear();
        Choose(path);
        EXPECT_FALSE(object->ComputeIdealImage()) << path;
        EXPECT_EQ(object->Compute(), 0) << path;
        EXPECT_EQ(object->Planes.rows, 0) << path;
        object->ShowColorMap();
        EXPECT_EQ(Boxes, std::vector<std::string>{"Not enougn information!"}) << path;
    }
    EXPECT_FALSE(Exists("obj0.img"));
}

// Limits that refuse every point: each loop says so once and writes no plane.
TEST_F(ChooseDialog, LimitsThatRefuseEverythingEndTheLoopWithOneBox)
{
    TLightSource source = Zones({Zone(0, 10, 4, 1)});
    TLimitLoc far;
    far.Min = 100, far.Max = 200;
    source.LocationLimits.Add(far);
    Choose(Put("refused.srl", source));
    EXPECT_FALSE(object->ComputeIdealImage());
    EXPECT_EQ(Boxes, std::vector<std::string>{"Incorrect limitations!!"});
    object->RaysNumber = 10;
    EXPECT_EQ(object->Compute(), 0);
    EXPECT_EQ(Boxes.size(), 2u);
    EXPECT_EQ(object->Planes.rows, 0);
    EXPECT_FALSE(Exists("obj0.img"));
}

// A body 500 mm off the axis: its rays pass the singlet far outside the
// grid, so none lands. Esc still ends the loop, the gauge being looked at
// while no ray lands.
TEST_F(ChooseDialog, EscEndsALoopInWhichNoRayLands)
{
    Choose(Put("aside.srl", Solid({Facing(500, 0, 510, 0, 500, 10)}, 3000)));
    object->RaysNumber = 10;
    gauge->StopAt = 3;
    EXPECT_EQ(object->Compute(), 0);
    EXPECT_EQ(gauge->Steps, 3);
    EXPECT_EQ(object->Planes.rows, 0);
    EXPECT_FALSE(Exists("obj0.img"));
    const auto images = std::count_if(gauge->Texts.begin(), gauge->Texts.end(),
                                      [](const std::string& t) { return t.rfind("Image. Times: ", 0) == 0; });
    EXPECT_EQ(images, 1) << "one progress text while no ray lands";
}

}  // namespace

// The system file: reading small files, writing into new and existing
// files, round trips of positions and tilts, and the golden files of the
// sample systems.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <string>

#include "../trace/expect.h"
#include "checks.h"
#include "core/sectiondelete.h"
#include "model/document.h"
#include "model/system.h"
#include "osfile_fixture.h"
#include "support/fuzz_corpus.h"
#include "support/update_golden.h"

namespace {

using namespace ostest;

// Runs the system-file reader and writer over real files in temporary folders and compares fields,
// file text and notices. Read tests build their input as text, mostly through FileCase, whose
// constructor has already read it when the checks start. Write tests load a sample, change fields
// in memory, save, then look at the saved text or load it into a second system. Surfaces are
// indexed from 0 in memory but numbered from 1 in section names, so [Surface_2] is data[1].
// kCommon ends while still inside [Common], so a test can append Nsurf and further keys directly.
const char* kCommon =
    "[Common]\nName=Test\nLambdaW=0.55\nLambda=0.55\nCoord=0\nAlfaM=0;\nObjectFinite=0\nImageFinite=1\n";

// A system read from text written into a fresh file.
struct FileCase {
    // Must stay declared before path, whose initializer calls dir.File; members are initialized in
    // declaration order.
    TempDir dir;
    TOpticalSystem system;
    int result = 0;
    std::string path = dir.File("case.os");

    // The return value of ReadFile is stored, not asserted, because some tests expect 0. Whatever
    // the read depends on, such as the glass catalogs or a notice recorder, must exist before a
    // FileCase is constructed.
    explicit FileCase(const std::string& text)
    {
        WriteText(path, text);
        result = system.ReadFile(path.c_str(), 0);
    }
    // Takes the zero-based index and does no range check, so a test has to know that the surface
    // exists.
    const TGeneralParameters& G(int i) const { return system.Surfaces.data[i]->General; }
};

// The read succeeds for each of these inputs, even though none defines a surface: odd values are
// limited or replaced, not refused. The AlfaM rows show that a trailing zero ends the list, so
// 0,5,0 gives {0, 5}, while a leading zero is a value of its own. With Unit=1 the numbers are
// sixtieths: 30 becomes 0.5.
TEST(OsFileRead, CommonSectionEdgeCases)
{
    struct Case {
        std::string text;
        std::function<void(const TOpticalSystem&)> check;
    };
    const Case cases[] = {
        {"[Common]\nLambda=0.5\n",
         [](const TOpticalSystem& s) {
             EXPECT_EQ(s.SurfaceCount(), 0);
             EXPECT_EQ(s.Info.Spectrum.rows, 1);
         }},
        {"[Common]\nAlfaM=0,5,0;\n", [](const TOpticalSystem& s) { EXPECT_EQ(List(s.Info.AlfaM), (std::vector<double>{0, 5})); }},
        {"[Common]\nAlfaM=0;\n", [](const TOpticalSystem& s) { EXPECT_EQ(List(s.Info.AlfaM), std::vector<double>{0}); }},
        {"[Common]\nUnit=1\nAlfaM=30;\n", [](const TOpticalSystem& s) { EXPECT_DOUBLE_EQ(s.Info.AlfaM.data[0], 0.5); }},
        {"[Common]\nLambda=0.48,0.55,0.65\nLambdaW=1\n",
         [](const TOpticalSystem& s) {
             // ASSERT leaves just this lambda, but that is enough to keep the loop below from
             // indexing lines that were not read.
             ASSERT_EQ(s.Info.Spectrum.rows, 3);
             for (int k = 0; k < 3; ++k)
                 EXPECT_EQ(s.Info.Spectrum.data[k].Weight, 1.0);
             // LambdaW=1 does not stay 1 but becomes 0.55, which is both the entry at zero-based
             // position 1 and the middle line of the three. The next row shows that 0.6, which is
             // not in the list, is kept as a wavelength.
             EXPECT_EQ(s.Info.LambdaW, 0.55);
         }},
        {"[Common]\nLambda=0.48,0.55,0.65\nLambdaW=0.6\n", [](const TOpticalSystem& s) { EXPECT_EQ(s.Info.LambdaW, 0.6); }},
        {"[Common]\nLambdaW=0.6\n",
         [](const TOpticalSystem& s) {
             // Without a Lambda key there is one line of wavelength 0, and the given LambdaW of
             // 0.6 does not survive either.
             EXPECT_EQ(s.Info.Spectrum.data[0].Lambda, 0);
             EXPECT_EQ(s.Info.LambdaW, 0);
         }},
        {"[Common]\nNd=10\n", [](const TOpticalSystem& s) { EXPECT_EQ(s.Info.Nd, 64); }},
        {"[Common]\nNd=5000\n", [](const TOpticalSystem& s) { EXPECT_EQ(s.Info.Nd, 2048); }},
        {"[Common]\nName=" + std::string(300, 'n') + "\n",
         [](const TOpticalSystem& s) { EXPECT_EQ(s.Name, std::string(255, 'n')); }},
    };
    for (const Case& c : cases) {
        // The check functions see just the system, so the trace is what tells in a failure message
        // which input was read.
        SCOPED_TRACE(c.text);
        FileCase f(c.text);
        EXPECT_EQ(f.result, 1);
        c.check(f.system);
    }
}

// Covers how the table lines and Nsurf combine: Nsurf sets the number of surfaces even when there
// are fewer lines or no [Surfaces] section, and full widths in the file become half widths in
// memory.
TEST(OsFileRead, SurfaceTableEdgeCases)
{
    {
        // Nsurf 3 with two lines: a third, all-zero surface after the steps.
        FileCase f(std::string(kCommon) + "Nsurf=3\n[Surfaces]\n{ R=0; Dx=10; DextY=20; }\n{ R=50; Dx=4; Dy=1; DextY=20; }\n");
        ASSERT_EQ(f.system.SurfaceCount(), 3);
        EXPECT_EQ(f.G(2).Type, 0);
        // A missing width does not stay zero: the reader puts in a tiny half width of 0.5e-5, in
        // both directions.
        EXPECT_EQ(f.G(2).HalfDextY, 0.5e-5);
        EXPECT_EQ(f.G(2).HalfDextX, 0.5e-5);
        // Dx and Dy are steps to the next surface, so the third vertex is the sum of the two lines
        // before it: x = 10 + 4 = 14 and y = 0 + 1 = 1.
        EXPECT_EQ(f.G(2).Vertex.x, 14);
        EXPECT_EQ(f.G(2).Vertex.y, 1);
        EXPECT_EQ(f.G(1).Type, 1);
        EXPECT_EQ(f.G(1).HalfDextY, 10);
        EXPECT_EQ(f.G(1).HalfDextX, 10);  // no DextX: DextY
    }
    {
        FileCase f(std::string(kCommon) + "Nsurf=2\n");
        EXPECT_EQ(f.system.SurfaceCount(), 2);
    }
    {
        FileCase f(std::string(kCommon) + "Nsurf=3\n[Surfaces]\n{ R=0; Dx=10; DextY=20; }\n"
                                          "{ R=0; Glass=\"ReFl\"; Dx=-10; DextY=20; }\n{ DextY=20; }\n");
        // The glass name is folded to lower case, and in any case mix "refl" marks a mirror: the
        // surface stays a plane of type 0, and the index behind it turns negative.
        EXPECT_EQ(f.G(1).Glass, "refl");
        EXPECT_EQ(f.G(1).Reflect, 1);
        EXPECT_EQ(f.G(1).Type, 0);
        EXPECT_LT(f.G(1).IndexBehind, 0);
    }
    {
        // Tau stays on its own line's surface.
        FileCase f(std::string(kCommon) + "Nsurf=3\n[Surfaces]\n{ R=0; Glass=\"1.5\"; Dx=5; DextY=20; }\n"
                                          "{ R=0; Glass=\"refl\"; Tau=0.9; Dx=-5; DextY=20; }\n"
                                          "{ R=0; Tau=0.3; DextY=20; }\n");
        EXPECT_EQ(f.G(0).Tau, 0);
        EXPECT_EQ(f.G(1).Tau, 0.9);
        EXPECT_EQ(f.G(2).Tau, 0.3);
        // The copy goes into the case's own folder, which lives as long as f. Writing and reading
        // back must keep Tau on the same surfaces too, not shifted by one.
        const std::string copy = f.dir.File("tau.os");
        ASSERT_EQ(f.system.WriteFile(copy.c_str()), 1);
        TOpticalSystem back;
        ASSERT_EQ(back.ReadFile(copy.c_str(), 0), 1);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(back.Surfaces.data[i]->General.Tau, f.G(i).Tau) << i;
    }
}

// Reads the per-surface sections, where several keys may share a line, separated by semicolons.
// The optional records HOE, Grating and Hologram are asserted to exist before they are
// dereferenced.
TEST(OsFileRead, SurfaceSections)
{
    FileCase f(std::string(kCommon) +
               "Nsurf=4\n[Surfaces]\n{ R=0; Dx=10; DextY=20; }\n{ R=0; Dx=10; DextY=20; }\n"
               "{ R=0; Dx=10; DextY=20; }\n{ R=0; DextY=20; }\n"
               "[Surface_2]\nTypeAspher=7\nAsCoef=0;\n"
               "[Surface_3]\nTypeAsfer=5\nAsCoef=0.01,0,2e-6,0,0;\nMhxy=10; Wlh=0.6; pD=2; Quantum=3; Nv=25\nVh=1,2;\n"
               "[Surface_4]\nSpacing=600; nOrder=-1;\nObject_x=1; Object_y=2; Object_z=3; OIndex=1.5;\n"
               "LambdaConstr=0.5; nOrder=2;\n");
    ASSERT_EQ(f.result, 1);
    const TSurface& s2 = *f.system.Surfaces.data[1];
    EXPECT_EQ(s2.General.Type, 7);
    // A lone zero still yields three coefficients for type 7. For the next surface the list
    // 0.01,0,2e-6,0,0 loses its two trailing zeros but keeps the zero in the middle, since
    // position gives a coefficient its meaning.
    EXPECT_EQ(List(s2.AsCoef), (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(s2.Special, 1);
    const TSurface& s3 = *f.system.Surfaces.data[2];
    EXPECT_EQ(List(s3.AsCoef), (std::vector<double>{0.01, 0, 2e-6}));
    ASSERT_TRUE(s3.HOE);
    EXPECT_EQ(s3.HOE->Vh.rows, 20);  // "Nv" limited to the table
    EXPECT_EQ(s3.HOE->pD, 2);
    const TSurface& s4 = *f.system.Surfaces.data[3];
    ASSERT_TRUE(s4.Grating);
    ASSERT_TRUE(s4.Hologram);
    EXPECT_EQ(s4.Grating->Spacing, 600);
    EXPECT_EQ(s4.Grating->nOrder, 2);  // one key for both records: the last one
    EXPECT_EQ(s4.Hologram->nOrder, 2);
    // Object_x and Object_z change places in memory: 1, 2, 3 in the file is the point (3, 2, 1).
    // The parentheses around the point keep the commas in its braces from splitting the macro's
    // arguments.
    EXPECT_POINT_NEAR(s4.Hologram->Object, (DPOINT3{3, 2, 1}), 0);
    EXPECT_EQ(s4.Hologram->OIndex, 1.5);
    // No key in the section sets RIndex, so this is its default.
    EXPECT_EQ(s4.Hologram->RIndex, 1.0);
}

// A name is written up to a NUL byte, so it is read only so far too: here it
// names no glass (corpus/osfile/regress-nul-in-glass-name.os).
TEST(OsFileRead, AGlassNameEndsAtANulByte)
{
    // Both helpers come before the FileCase because its constructor already looks up the glass and
    // raises the notice.
    const SharedCatalogs catalogs;
    const NoticeRecorder notices;
    // The NUL is added as a one-character std::string; inside a plain literal it would end the
    // text there, as the conversion from const char* stops at the first NUL.
    FileCase f(std::string(kCommon) + "Nsurf=2\n[Surfaces]\n{ R=0; Dx=5; DextY=20; }\n{ R=0; Glass=\"n-bk7" +
               std::string(1, '\0') + "_schott\"; DextY=20; }\n");
    EXPECT_EQ(f.result, 0);
    ASSERT_EQ(notices.Boxes().size(), 1u);
    EXPECT_NE(notices.Boxes()[0].find("\nn-bk7"), std::string::npos) << notices.Boxes()[0];
}

// A refusal must be all or nothing, so a good system is loaded first and its surface count, field
// list and name are compared after each failed read.
TEST(OsFileRead, RefusedFilesLeaveTheSystemAsItWas)
{
    TempDir dir;
    TOpticalSystem system;
    ASSERT_EQ(system.ReadFile(Sample("singlet.os").c_str(), 0), 1);
    const std::vector<double> fields = List(system.Info.AlfaM);
    const std::string big = dir.File("big.os"), zones = dir.File("zones.os");
    WriteText(big, std::string(kCommon) + "Nsurf=10001\n");
    WriteText(zones, std::string(kCommon) + "Nsurf=1\n[Surface_1]\nNRasterZones=1001\n");
    // "Name=a;Nsurf=5": the name takes the rest of its line, so the count
    // stays 10001.
    const std::string hidden = fuzzcorpus::Input("osfile", "regress-name-hides-count.os");
    for (const std::string& path : {dir.File("missing.os"), big, zones, hidden}) {
        // Mode 1 would make the path the system's name on success, so the name check below also
        // shows that a refused read does not get as far as renaming.
        EXPECT_EQ(system.ReadFile(path.c_str(), 1), 0) << path;
        EXPECT_EQ(system.SurfaceCount(), 4);
        EXPECT_EQ(List(system.Info.AlfaM), fields);
        EXPECT_EQ(system.Name, "Singlet");
    }
}

// The second argument of ReadFile chooses the name: 0 takes the one in the file, unless that is
// empty, and then the old one stays; 1 takes the path; 2 keeps the old name whatever the file
// says.
TEST(OsFileRead, NameModes)
{
    TempDir dir;
    const std::string path = dir.File("n.os");
    struct Case {
        const char* text;
        int mode;
        const char* name;
    };
    for (const Case& c : {Case{"Name=Inside\n", 0, "Inside"}, Case{"Name=\n", 0, "Old"}, Case{"Name=Inside\n", 1, ""},
                          Case{"Name=Inside\n", 2, "Old"}}) {
        WriteText(path, std::string("[Common]\n") + c.text);
        TOpticalSystem system;
        system.Name = "Old";
        EXPECT_EQ(system.ReadFile(path.c_str(), c.mode), 1);
        // The path is not known when the table is written, so the empty name in the mode 1 row is
        // not used and the path is compared instead.
        EXPECT_EQ(system.Name, c.mode == 1 ? path : std::string(c.name));
    }
}

// The target already holds sections the writer does not own. The singlet has four surfaces and
// nothing to say in a section for the second, so the old [Surface_2] has to go, or the next read
// would give that surface a shape it does not have.
TEST(OsFileWrite, ExistingFileKeepsOtherSectionsAndLosesStaleSurfaceSections)
{
    TempDir dir;
    const std::string path = dir.File("kept.os");
    const std::string remark = "[Remark]\nMy notes; with = signs\n  and blanks\n";
    const std::string config = "[Config_1]\nWhatever=1, 2\n";
    WriteText(path, "[Common]\nName=x\n[Surface_2]\nTypeAspher=5\nAsCoef=1;\n" + remark + config +
                        "[Surface_9]\nTypeAspher=3\n");
    TOpticalSystem system;
    ASSERT_EQ(system.ReadFile(Sample("singlet.os").c_str(), 0), 1);
    ASSERT_EQ(system.WriteFile(path.c_str()), 1);
    const std::string text = ReadText(path);
    // Searching for both sections as one string also checks that they keep their order and that
    // nothing is inserted between them.
    EXPECT_NE(text.find(remark + config), std::string::npos) << text;
    EXPECT_EQ(text.find("[Surface_2]"), std::string::npos);
    EXPECT_NE(text.find("[Surface_9]"), std::string::npos);  // beyond the surfaces: left alone
    EXPECT_EQ(text.find("[Common]"), 0u);
}

// The name holds line breaks followed by text that looks like a section and a count. Written as it
// is, it would change the structure of the file, so the writer cuts it at the first line break.
TEST(OsFileWrite, ANameIsOneLineOfTheFile)
{
    TempDir dir;
    TOpticalSystem system;
    ASSERT_EQ(system.ReadFile(Sample("singlet.os").c_str(), 0), 1);
    system.Name = "Lens\n[Surfaces]\nNsurf=0";
    const std::string path = dir.File("name.os");
    ASSERT_EQ(system.WriteFile(path.c_str()), 1);
    const std::string text = ReadText(path);
    // Including the next key in the search proves that nothing of the name's later lines lies
    // between the two.
    EXPECT_NE(text.find("Name=Lens\nMonochromeSystem="), std::string::npos) << text;
    TOpticalSystem back;
    ASSERT_EQ(back.ReadFile(path.c_str(), 0), 1);
    EXPECT_EQ(back.SurfaceCount(), 4);
    EXPECT_EQ(back.Name, "Lens");
}

// A read-only target is refused silently and keeps its contents, while a path in a missing folder,
// or neither path nor name, is refused with a beep. Beeps counts from the recorder's construction,
// so the expected numbers add up: 0, 1, 2.
TEST(OsFileWrite, RefusedTargets)
{
    const NoticeRecorder notices;
    TempDir dir;
    TOpticalSystem system;
    ASSERT_EQ(system.ReadFile(Sample("singlet.os").c_str(), 0), 1);
    const std::string locked = dir.File("locked.os");
    WriteText(locked, "[Common]\n");
    chmod(locked.c_str(), 0444);
    EXPECT_EQ(system.WriteFile(locked.c_str()), 0);
    EXPECT_EQ(notices.Beeps(), 0);
    EXPECT_EQ(ReadText(locked), "[Common]\n");

    EXPECT_EQ(system.WriteFile(dir.File("no/such/folder.os").c_str()), 0);
    EXPECT_EQ(notices.Beeps(), 1);
    system.Name.clear();
    EXPECT_EQ(system.WriteFile(nullptr), 0);
    EXPECT_EQ(notices.Beeps(), 2);
}

// The system written and read back into a second system.
void RoundTrip(TOpticalSystem& system, TOpticalSystem& back, const TempDir& dir)
{
    // ASSERT returns from this helper only, so the caller carries on after a failure; the surface
    // count check in ExpectSameFrames then guards its indexing.
    const std::string path = dir.File("trip.os");
    ASSERT_EQ(system.WriteFile(path.c_str()), 1);
    ASSERT_EQ(back.ReadFile(path.c_str(), 0), 1) << ReadText(path);
}

// Compares positions up to a common shift of the whole system, and tilts directly. The tolerance
// mm applies to vertices and rad to the tilt angles.
void ExpectSameFrames(const TOpticalSystem& a, const TOpticalSystem& b, double mm, double rad)
{
    ASSERT_EQ(a.SurfaceCount(), b.SurfaceCount());
    for (int i = 0; i < a.SurfaceCount(); ++i) {
        SCOPED_TRACE(i);
        const TGeneralParameters &ga = a.Surfaces.data[i]->General, &gb = b.Surfaces.data[i]->General;
        // Relative coordinates put the first vertex at the origin.
        const DPOINT3 shift = a.Surfaces.data[0]->General.Vertex - b.Surfaces.data[0]->General.Vertex;
        EXPECT_POINT_NEAR(ga.Vertex, (gb.Vertex + shift), mm);
        EXPECT_POINT_NEAR(ga.Tilt, gb.Tilt, rad);
    }
}

// Relative files store steps from surface to surface, so tilts have to be composed on reading and
// undone on writing. The systems cover a tilt shared by neighbours, a return to zero, rotations
// about several axes at once and a first surface that is itself tilted.
TEST(OsFileWrite, PositionsAndTiltsComeBackInBothCoordinateModes)
{
    TempDir dir;
    const double deg = 0.01745329251994;
    struct Tilted {
        const char* what;
        std::vector<DPOINT3> tilts;
    };
    // Each row needs four tilts, one per surface of the singlet, because the loop below indexes
    // them with 0 to 3.
    const Tilted systems[] = {
        {"x roll", {{}, {20 * deg, 0, 0}, {20 * deg, 0, 0}, {}}},
        {"y then y and z", {{}, {0, 10 * deg, 0}, {0, 25 * deg, -15 * deg}, {0, 25 * deg, -15 * deg}}},
        {"compound", {{5 * deg, 0, 0}, {0, 10 * deg, 3 * deg}, {12 * deg, -4 * deg, 30 * deg}, {0, 0, 45 * deg}}},
    };
    for (const Tilted& t : systems) {
        for (int coord : {0, 1}) {
            SCOPED_TRACE(std::string(t.what) + (coord ? " absolute" : " relative"));
            TOpticalSystem system;
            ASSERT_EQ(system.ReadFile(Sample("singlet.os").c_str(), 0), 1);
            for (int i = 0; i < 4; ++i) {
                TSurface& s = *system.Surfaces.data[i];
                s.SetAngles(t.tilts[i].x, t.tilts[i].y, t.tilts[i].z);
                // Surface 2, for example, lies at (20, 3, -1.4). Surface 0 is at the origin, so
                // the relative mode loses no offset here.
                s.General.Vertex = DPOINT3{i * 10.0, i * 1.5, -i * 0.7};
            }
            system.Info.Coord = coord;
            TOpticalSystem back;
            RoundTrip(system, back, dir);
            ExpectSameFrames(system, back, 1e-3, 1e-6);
        }
    }
    // The folded sample in both modes.
    for (int coord : {0, 1}) {
        TOpticalSystem fold, back;
        ASSERT_EQ(fold.ReadFile(Sample("fold.os").c_str(), 0), 1);
        fold.Info.Coord = coord;
        RoundTrip(fold, back, dir);
        ExpectSameFrames(fold, back, 1e-4, 1e-7);
        // Reading also computes the first-order data, so this shows that the optics of the folded
        // system survive, not just its coordinates.
        EXPECT_NEAR(back.Info.BackFocalDistance, 59.1597, 1e-3);
    }
}

// The whole system is moved by (7, -2, 1) before saving. A relative file has no place for that
// offset, so a vertex moved from x = 20 to 27 comes back at 20.
TEST(OsFileWrite, RelativeCoordinatesStartAtTheOrigin)
{
    TempDir dir;
    TOpticalSystem system, back;
    ASSERT_EQ(system.ReadFile(Sample("singlet.os").c_str(), 0), 1);
    for (int i = 0; i < system.SurfaceCount(); ++i)
        system.Surfaces.data[i]->General.Vertex += DPOINT3{7, -2, 1};
    RoundTrip(system, back, dir);
    for (int i = 0; i < system.SurfaceCount(); ++i)
        EXPECT_POINT_NEAR(back.Surfaces.data[i]->General.Vertex,
                          (system.Surfaces.data[i]->General.Vertex - DPOINT3{7, -2, 1}), 1e-9);
}

// Sets up one feature per surface and checks both the exact text and what is read back from it.
TEST(OsFileWrite, SurfaceSectionsAndWidths)
{
    TempDir dir;
    TOpticalSystem system;
    ASSERT_EQ(system.ReadFile(Sample("singlet.os").c_str(), 0), 1);
    system.Info.Unit = 1;
    system.Info.AlfaM.data[1] = 0.5;
    TSurface& s1 = *system.Surfaces.data[1];
    const double cylinder = 100;
    ASSERT_EQ(s1.SetShape(6, &cylinder, 1), 1);
    TSurface& s2 = *system.Surfaces.data[2];
    // Six zones in a 2 by 3 table are written as zones 1 to 6 in storage order. The file keeps
    // just their number, so they come back as 6 rows and 1 column.
    s2.RasterZones = Mem<TRasterZone>(2, 3);
    for (int z = 0; z < 6; ++z)
        s2.RasterZones.data[z].HMikroLens = z + 1;
    system.Surfaces.data[3]->General.HalfDextY = 0;
    const std::string path = dir.File("sections.os");
    ASSERT_EQ(system.WriteFile(path.c_str()), 1);
    const std::string text = ReadText(path);
    // Unit 1 writes the fields multiplied by 60: 0.5 becomes 30, and 600 stands for a third field
    // of 10.
    EXPECT_NE(text.find("AlfaM=0,30,600;"), std::string::npos);
    // The blank line right after the type shows that this shape writes no coefficient line.
    EXPECT_NE(text.find("[Surface_2]\nTypeAspher=6\n\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[Surface_3]\nNRasterZones=6\n\n[Surf_3_Zone_1]"), std::string::npos) << text;
    EXPECT_NE(text.find("[Surf_3_Zone_6]"), std::string::npos);
    EXPECT_NE(text.find("{ R=0; Glass=\"1.000000 \"; DextY=0; }"), std::string::npos) << text;

    TOpticalSystem back;
    ASSERT_EQ(back.ReadFile(path.c_str(), 0), 1);
    EXPECT_EQ(back.Surfaces.data[1]->General.Type, 6);
    const Mem<TRasterZone>& zones = back.Surfaces.data[2]->RasterZones;
    ASSERT_EQ(zones.rows, 6);
    ASSERT_EQ(zones.cols, 1);
    for (int z = 0; z < 6; ++z)
        EXPECT_EQ(zones.data[z].HMikroLens, z + 1);
    // The writer puts out the zero width as it is; it is the reader that replaces it with the
    // smallest half width.
    EXPECT_EQ(back.Surfaces.data[3]->General.HalfDextY, 0.5e-5);
    EXPECT_DOUBLE_EQ(back.Info.AlfaM.data[1], 0.5);
}

// The file written from the system in input; a second cycle of reading it
// and writing must give the same bytes.
std::string WrittenTwiceTheSame(const std::string& input)
{
    // The destructor sets the global catalog pointer to null, so a caller that holds its own
    // SharedCatalogs would be left without catalogs after this call.
    const SharedCatalogs catalogs;
    TempDir dir;
    const std::string first = dir.File("first.os"), second = dir.File("second.os");
    TOpticalSystem system;
    // EXPECT is used throughout because gtest's ASSERT macros need a function returning void.
    EXPECT_EQ(system.ReadFile(input.c_str(), 0), 1);
    EXPECT_EQ(system.WriteFile(first.c_str()), 1);
    TOpticalSystem again;
    EXPECT_EQ(again.ReadFile(first.c_str(), 0), 1);
    EXPECT_EQ(again.WriteFile(second.c_str()), 1);
    // The first output may differ from the input, which can be formatted in other ways; what must
    // be stable is the writer's own output.
    EXPECT_EQ(ReadText(second), ReadText(first));
    return ReadText(first);
}

// The parameter is a file name used twice: for the sample in data/os and for the golden file of
// the same name.
class GoldenTest : public ::testing::TestWithParam<const char*> {};

TEST_P(GoldenTest, SampleWritesItsGoldenFileAndASecondCycleTheSameBytes)
{
    const std::string written = WrittenTwiceTheSame(Sample(GetParam()));
    // On request the golden file is replaced first. The temporary stream closes at the end of the
    // statement, so the comparison below already reads the new contents.
    if (golden::UpdateRequested())
        std::ofstream(Golden(GetParam()), std::ios::binary) << written;
    EXPECT_EQ(written, ReadText(Golden(GetParam())));
}

// A golden file that does not exist reads as empty text, so a newly added sample fails until a run
// with updating requested has written it.
INSTANTIATE_TEST_SUITE_P(Samples, GoldenTest,
                         ::testing::Values("singlet.os", "doublet.os", "cooke-triplet.os", "mirror.os", "fold.os"));

// Every input the fuzz target found (its corpus' regress-* files) has its
// row: read, and the file written from it written again the same after a
// read; read with a notice; or refused, leaving the system as it was.
TEST(OsFileRead, EveryFuzzFindingOfTheCorpus)
{
    // Inside this test the enumerator RoundTrip hides the helper function of the same name.
    enum Outcome { RoundTrip, Notice, Refused };
    struct Row {
        const char* name;
        Outcome outcome;
        const char* notice = nullptr;  // the one notice, "caption|text"
    };
    const Row rows[] = {
        {"regress-many-surfaces.os", RoundTrip},
        {"regress-name-hides-count.os", Refused},
        {"regress-no-common.os", RoundTrip},
        // The glass name ends at its NUL byte.
        {"regress-nul-in-glass-name.os", Notice, "Warning|These glasses are absent or not transparent:\nn-bk7"},
        {"regress-weight-beyond-double.os", RoundTrip},
    };
    // Ties the table to the corpus folder: a new regression file without a row here, or a row
    // without its file, fails.
    EXPECT_EQ(fuzzcorpus::NamesOf(rows), fuzzcorpus::RegressionNames("osfile"));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = fuzzcorpus::Input("osfile", row.name);
        if (row.outcome == RoundTrip) {
            WrittenTwiceTheSame(path);
            continue;
        }
        // Created after the RoundTrip branch, since WrittenTwiceTheSame sets up and clears the
        // shared catalogs itself.
        const SharedCatalogs catalogs;
        const NoticeRecorder notices;
        TOpticalSystem system;
        ASSERT_EQ(system.ReadFile(Sample("singlet.os").c_str(), 0), 1);
        EXPECT_EQ(system.ReadFile(path.c_str(), 1), 0);
        if (row.outcome == Notice) {
            // Comparing the whole vector requires exactly one box with exactly this text.
            EXPECT_EQ(notices.Boxes(), std::vector<std::string>{row.notice});
            continue;
        }
        EXPECT_TRUE(notices.Boxes().empty());
        EXPECT_EQ(system.SurfaceCount(), 4);
        EXPECT_EQ(system.Name, "Singlet");
    }
}

// Saving keeps the digits a designer typed and those the optimizer found: a
// radius, a thickness and the working wavelength read back to the last bits.
TEST(OsFileWrite, NumbersKeepFifteenSignificantDigits)
{
    const SharedCatalogs catalogs;
    TempDir dir;
    TOpticalSystem system;
    ASSERT_EQ(system.ReadFile(Sample("singlet.os").c_str(), 0), 1);
    const double radius = 136.4853, far = 49.1234567890123, lambda = 0.5875618;
    system.Surfaces.data[1]->General.R = radius;
    system.Surfaces.data[2]->General.R = far;
    system.Info.LambdaW = lambda;
    const std::string path = dir.File("s.os");
    ASSERT_EQ(system.WriteFile(path.c_str()), 1);
    TOpticalSystem back;
    ASSERT_EQ(back.ReadFile(path.c_str(), 0), 1);
    EXPECT_EQ(back.Surfaces.data[1]->General.R, radius);
    // This value uses all fifteen digits, so it is compared with a relative tolerance of 1e-13,
    // about 5e-12 here; the two shorter numbers must come back equal.
    EXPECT_NEAR(back.Surfaces.data[2]->General.R, far, 1e-13 * far);
    EXPECT_EQ(back.Info.LambdaW, lambda);
}

// Indices typed with seven to twelve decimals go through the document's
// read (two preparations), a third preparation, a save and a reload to the
// last bit, and the optics are those of the typed indices.
TEST(OsFileWrite, NumericIndicesKeepEveryDigit)
{
    TempDir dir;
    std::string text = ReadText(Sample("cooke-triplet.os"));
    // The radius is part of the search text because the glass 1.61272 stands on two lines; surface
    // is the zero-based index of the line that is changed.
    const struct {
        int surface;
        std::string from, typed;
    } glasses[] = {{1, "R=37.4; Glass=\"1.61272\"", "1.6227094"},
                   {3, "R=-42.65; Glass=\"1.64769\"", "1.647693215"},
                   {6, "R=204.52; Glass=\"1.61272\"", "1.612720000001"}};
    for (const auto& g : glasses) {
        const std::size_t at = text.find(g.from);
        ASSERT_NE(at, std::string::npos) << g.from;
        // Keeps the found text up to and including its first quote and puts the new index behind
        // it, so the first row becomes R=37.4; Glass="1.6227094".
        text.replace(at, g.from.size(), g.from.substr(0, g.from.find('"') + 1) + g.typed + "\"");
    }
    const std::string path = dir.File("long.os"), saved = dir.File("saved.os");
    WriteText(path, text);
    // The reference for the focal length: a plain single read, without the document's repeated
    // preparations.
    TOpticalSystem once;
    ASSERT_EQ(once.ReadFile(path.c_str(), 0), 1);

    TSystemImage document;
    ASSERT_EQ(document.ReadFile(path.c_str(), 0), 1);
    document.Prepare();
    ASSERT_EQ(document.WriteFile(saved.c_str()), 1);
    TOpticalSystem back;
    ASSERT_EQ(back.ReadFile(saved.c_str(), 0), 1);
    for (const auto& g : glasses) {
        SCOPED_TRACE(g.typed);
        // strtod gives the double nearest to the typed digits, so the exact comparisons fail if an
        // index was rounded to fewer digits on the way.
        const double index = std::strtod(g.typed.c_str(), nullptr);
        EXPECT_EQ(document.Surfaces.data[g.surface]->General.IndexBehind, index);
        EXPECT_EQ(back.Surfaces.data[g.surface]->General.IndexBehind, index);
        EXPECT_NE(ReadText(saved).find("Glass=\"" + g.typed + "\""), std::string::npos);
    }
    EXPECT_EQ(document.Info.FocalLength, once.Info.FocalLength);
    EXPECT_EQ(back.Info.FocalLength, once.Info.FocalLength);
}

// Section names match regardless of case, and a header ending in CR LF is recognized. Just the
// first match goes: the later [surface_2] with z=3 stays. Rewriting must keep the file's
// permission bits, and an absent section counts as success, while an absent file does not.
TEST(DeleteSection, RemovesOneSectionWholeAndKeepsTheRest)
{
    TempDir dir;
    const std::string path = dir.File("d.os");
    WriteText(path, "[A]\na=1\n[Surface_2]\r\nx=1\ny=2\n[B]\nb=2\n[surface_2]\nz=3\n");
    chmod(path.c_str(), 0640);
    EXPECT_TRUE(DeleteSection(path, "[SURFACE_2]"));
    EXPECT_EQ(ReadText(path), "[A]\na=1\n[B]\nb=2\n[surface_2]\nz=3\n");
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_TRUE(DeleteSection(path, "[Missing]"));
    EXPECT_FALSE(DeleteSection(dir.File("none.os"), "[A]"));
}

// The names need not follow the order of the file, and the unknown [S_9] is ignored. Each name
// removes its first match, so the second [S_1] remains, and its last line still has no line break.
TEST(DeleteSection, SeveralSectionsGoInOneRewrite)
{
    TempDir dir;
    const std::string path = dir.File("d.os");
    WriteText(path, "[A]\na=1\n[S_1]\nx=1\n[B]\n[s_2]\ny=2\n[S_1]\nz=3");
    EXPECT_TRUE(DeleteSections(path, {"[S_2]", "[S_1]", "[S_9]"}));
    EXPECT_EQ(ReadText(path), "[A]\na=1\n[B]\n[S_1]\nz=3");
}

}  // namespace


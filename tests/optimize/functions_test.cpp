// The target functions: defaults from a system, the residual index, and the
// functions sections of the parameters file.
#include "optimize/functions.h"
#include "optimize/parameters.h"

#include "model/glassfixture.h"
#include "samples.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using glasstest::ReadBytes;
using glasstest::WriteBytes;

// Residuals per kind.
std::map<int, int> Kinds(const TOptimizationFunctions& f)
{
    std::map<int, int> kinds;
    // A kind without residuals gets no entry, so comparing the whole map also proves that no other
    // kind is in the index.
    for (const TIndexOfFunction& x : f.Index)
        ++kinds[x.Kind];
    return kinds;
}

void WeighAll(TFunctionList& list)
{
    // The list is stored as one block, so a single counter covers all wavelengths and rays.
    for (int k = 0; k < list.rows * list.cols; ++k)
        list.data[k].Weight = 1;
}

// Holds a sample document and the target functions attached to it. The document is declared first
// because the functions refer to it and must be destroyed before it.
class Functions : public ::testing::Test {
protected:
    void Open(const char* name)
    {
        ASSERT_EQ(samples::Load(doc, name), 1) << name;
        functions.AttachSystem(&doc);
    }
    // The arguments are swapped against Element, which takes the configuration first, so that most
    // tests can name just the beam.
    TFunctionsParameters& Beam(int b = 0, int c = 0) { return functions.Element(c, b); }

    glasstest::TempDir dir;
    TSystemImage doc;
    TOptimizationFunctions functions;
};

TEST_F(Functions, AttachSystemGivesABeamPerFieldAndUnweightedParaxialTargets)
{
    Open("doublet.os");
    ASSERT_EQ(functions.Configurations(), 1);
    ASSERT_EQ(functions.Beams(), 3);
    for (int b = 0; b < 3; ++b) {
        EXPECT_EQ(Beam(b).Ybeam, 5.0 * b);
        EXPECT_EQ(Beam(b).Zbeam, 0.0);
        EXPECT_EQ(Beam(b).Wbeam, 1.0);
        EXPECT_EQ(Beam(b).NrayInBeam, 21);
    }
    const TFunctionsParameters& E = Beam();
    // Exact equality holds because the target is the document's own first-order value, not one
    // computed again.
    EXPECT_EQ(E.Focus.data[0].Required, doc.Info.FocalLength);
    EXPECT_NEAR(E.Focus.data[0].Required, 99.4076, 1e-3);
    EXPECT_EQ(E.Sfs.data[0].Required, doc.Info.BackFocalDistance);
    EXPECT_EQ(E.LengthOfSystem.data[0].Required, doc.GetLength());
    EXPECT_EQ(E.Strehl.data[0].Required, 1.0);
    for (const TFunctionList* list : {&E.Focus, &E.Sfs, &E.LengthOfSystem, &E.Magnification, &E.Strehl})
        EXPECT_EQ(list->data[0].Weight, 0.0);
    EXPECT_EQ(E.AberT.cols, 21);
    // The beams have weight 1, but a residual also needs a weight of its own, and all of these are
    // still 0.
    EXPECT_EQ(functions.FunctionCount(), 0);
    EXPECT_EQ(functions.Extents.rows, doc.SurfaceCount());
}

TEST_F(Functions, IndexFollowsWeightsSagittalRaysAndBeamWeights)
{
    Open("doublet.os");
    for (int b = 0; b < 3; ++b) {
        TFunctionsParameters& E = Beam(b);
        E.NrayInBeam = 3;
        for (TFunctionList* list : {&E.Focus, &E.Distor, &E.AberT, &E.AberTSag, &E.AberW, &E.AberWSag})
            WeighAll(*list);
    }
    // Beam 2 is no longer traced and loses its aberrations, but it keeps its distortion, which
    // needs no weight of the beam.
    Beam(2).Wbeam = 0;
    // Fits the lists to three rays and rebuilds the index; kinds 3 and 5, the sagittal ones, stay
    // out until they are enabled.
    functions.AdjustToSystem();
    // Focus once; distortion per beam; two traced beams of three rays.
    EXPECT_EQ(Kinds(functions), (std::map<int, int>{{0, 1}, {2, 6}, {4, 6}, {6, 3}}));
    EXPECT_EQ(functions.Weight(1), 1.0);
    // No rebuild follows: the beam weight is read when Weight is called, not kept in the index.
    Beam(1).Wbeam = 0.5;
    // Beam 0 fills places 0 to 7 with one focus, one distortion, three transverse and three wave
    // aberrations. Beam 1 follows with its distortion at 8 and its transverse aberrations from 9.
    EXPECT_EQ(functions.Index[9].Beam, 1);
    EXPECT_EQ(functions.Index[9].Kind, KindAberT);
    EXPECT_EQ(functions.Weight(9), 0.5);  // times its beam weight
    EXPECT_EQ(functions.Weight(8), 1.0);  // distortion is not

    functions.EnableSagittalRays = 1;
    // The lists already have their size, so rebuilding the index is enough. Two traced beams of
    // three rays add 2 * 3 = 6 residuals to each sagittal kind.
    functions.BuildIndex();
    EXPECT_EQ(Kinds(functions), (std::map<int, int>{{0, 1}, {2, 6}, {3, 6}, {4, 6}, {5, 6}, {6, 3}}));

    functions.EnableSagittalRays = 0;
    // Each list grows to one row per wavelength, and the new rows take target and weight from row
    // 0. The index is rebuilt as well, so every count below is three times the first one.
    functions.SetPolychrome(1);
    for (int b = 0; b < 3; ++b) {
        const TFunctionsParameters& E = Beam(b);
        for (const TFunctionList* list : {&E.Focus, &E.Sfs, &E.Magnification, &E.LengthOfSystem, &E.Distor, &E.Strehl}) {
            ASSERT_EQ(list->rows, 3);
            for (int w = 1; w < 3; ++w) {
                EXPECT_EQ(list->data[w].Required, list->data[0].Required);
                EXPECT_EQ(list->data[w].Weight, list->data[0].Weight);
            }
        }
        EXPECT_EQ(E.AberT.rows, 3);
        EXPECT_EQ(E.AberT.cols, 3);
    }
    EXPECT_EQ(Kinds(functions), (std::map<int, int>{{0, 3}, {2, 18}, {4, 18}, {6, 9}}));
}

TEST_F(Functions, IndexHoldsEveryResidualOfAShortFan)
{
    Open("singlet.os");
    // Replaces the beams made by AttachSystem with a single new one, so nothing from the defaults
    // gets into the count.
    functions.Settings = Mem<TFunctionsParameters>(1, 1);
    TFunctionsParameters& E = Beam();
    E.NrayInBeam = 1;  // not fitted: the index builder alone
    E.Wbeam = 1;
    E.Narciss.Weight = 1;
    for (TFunctionList* list : {&E.Focus, &E.Magnification, &E.Sfs, &E.LengthOfSystem, &E.AberT, &E.AberTSag, &E.AberW,
                                &E.AberWSag, &E.Distor, &E.Strehl})
        WeighAll(*list);
    functions.EnableSagittalRays = 1;
    functions.BuildIndex();
    // Kinds 0, 1, 6, 7, 8, 9, 10 and four per ray.
    EXPECT_EQ(functions.FunctionCount(), 7 + 4 * 1);
    // The beam weight is 1 too, so the product stays 1 for kinds that use it and for those that
    // don't.
    for (int l = 0; l < functions.FunctionCount(); ++l)
        EXPECT_EQ(functions.Weight(l), 1.0);
    // This index is one past the last residual; it must give 0 rather than read beyond the index.
    EXPECT_EQ(functions.Target(functions.FunctionCount()), 0.0);
    functions.Index.push_back({0, 0, 11, 0, 0});  // an unknown kind
    EXPECT_EQ(functions.Value(functions.FunctionCount() - 1), 0.0);
    EXPECT_EQ(functions.Weight(functions.FunctionCount() - 1), 0.0);
}

TEST_F(Functions, MinutesRoundTripAndBeamLines)
{
    Open("singlet.os");
    for (int b = 0; b < 3; ++b) {
        Beam(b).Unit = 1;
        // Quarter steps are exact in binary and become whole minutes: 0.25 * 60 = 15 and 0.5 * 60
        // = 30. The values read back can therefore be compared without a tolerance.
        Beam(b).Ybeam = 0.25 * b;
        Beam(b).Zbeam = b == 2 ? 0.5 : 0.0;
    }
    const std::string path = dir.File("lens.par");
    ASSERT_EQ(functions.Write(path), 1);
    // The empty line at the end belongs to the search text and shows that no beam line follows the
    // third.
    EXPECT_NE(ReadBytes(path).find("Unit=1\n{ Ybeam=0; Zbeam=0; Wbeam=1 }\n{ Ybeam=15; Zbeam=0; Wbeam=1 }\n"
                                   "{ Ybeam=30; Zbeam=30; Wbeam=1 }\n\n"),
              std::string::npos);
    TOptimizationFunctions other;
    other.AttachSystem(&doc);
    ASSERT_EQ(other.Read(path), 1);
    for (int b = 0; b < 3; ++b) {
        EXPECT_EQ(other.Element(0, b).Ybeam, 0.25 * b);
        EXPECT_EQ(other.Element(0, b).Zbeam, b == 2 ? 0.5 : 0.0);
    }

    // Beams without field values are written as one line.
    for (int b = 0; b < 3; ++b)
        Beam(b).Ybeam = Beam(b).Zbeam = 0;
    ASSERT_EQ(functions.Write(path), 1);
    EXPECT_NE(ReadBytes(path).find("Unit=1\n{ Ybeam=0; Zbeam=0; Wbeam=1 }\n\n"), std::string::npos);
    ASSERT_EQ(other.Read(path), 1);
    // The earlier read left three beams here, so the count must also shrink to what the file
    // holds.
    EXPECT_EQ(other.Beams(), 1);
}

TEST_F(Functions, MissingSectionsGetTheSystemDefaults)
{
    Open("singlet-2conf.os");
    ASSERT_EQ(functions.Configurations(), 2);
    const std::string path = dir.File("two.par");
    WriteBytes(path, "[Functions]\nFocus_R=80; Focus_W=2\nAberT_R=0; AberT_W=1\nNrayInBeam=3\n"
                     "{ Ybeam=0; Zbeam=0; Wbeam=1 }\n{ Ybeam=5; Zbeam=0; Wbeam=1 }\n");
    // The file has a section for configuration 0 only. Read reports this with 0 but still takes
    // over the values it found, as the next checks show.
    EXPECT_EQ(functions.Read(path), 0);
    EXPECT_EQ(functions.Beams(), 2);
    EXPECT_EQ(Beam(1).Focus.data[0].Required, 80.0);  // beam 1 is a copy of beam 0
    EXPECT_EQ(Beam(1).Focus.data[0].Weight, 2.0);
    // Configuration 1: the paraxial focal length, weight 1, and weighted
    // transverse aberrations.
    doc.SelectConfiguration(1);
    // Selecting configuration 1 and tracing it anew puts its own first-order data into doc.Info,
    // against which the defaults are compared. The qualified name calls the base class version
    // directly.
    doc.TOpticalSystem::Prepare(0, 1, 0);
    for (int b = 0; b < 2; ++b) {
        EXPECT_EQ(Beam(b, 1).Focus.data[0].Required, doc.Info.FocalLength);
        EXPECT_EQ(Beam(b, 1).Focus.data[0].Weight, 1.0);
        EXPECT_EQ(Beam(b, 1).Sfs.data[0].Required, doc.Info.BackFocalDistance);
        EXPECT_EQ(Beam(b, 1).AberT.data[0].Weight, 1.0);
        EXPECT_EQ(Beam(b, 1).AberW.data[0].Weight, 0.0);
    }
    // With no file at all, configuration 0 gets the defaults too: its focus weight goes from the 2
    // read before to 1.
    EXPECT_EQ(functions.Read(dir.File("missing.par")), 0);
    EXPECT_EQ(Beam(0, 0).Focus.data[0].Weight, 1.0);
}

TEST_F(Functions, DamagedKeysStayInsideTheirLists)
{
    Open("singlet.os");
    // Each of these keys is out of range in its own way: too few rays, a negative surface and a
    // beam number far beyond the list.
    std::string text = "[Functions]\nNrayInBeam=1\nScannerSurface=-5\nAberT_R=0; AberT_W=1\nYbeam(500)=1\n"
                       "Sfs_R=90; Sfs_W=1\n";
    for (int b = 0; b < 25; ++b)
        text += "{ Ybeam=" + std::to_string(b + 1) + "; Zbeam=0; Wbeam=1 }\n";
    const std::string path = dir.File("damaged.par");
    WriteBytes(path, text);
    // Damaged values don't count as a failure: the only configuration has its section, so the
    // result is 1.
    ASSERT_EQ(functions.Read(path), 1);
    EXPECT_EQ(functions.Beams(), 20);  // lines past the twentieth are dropped
    EXPECT_EQ(Beam(19).Ybeam, 20.0);
    EXPECT_EQ(Beam().ScannerSurface, 0);
    EXPECT_EQ(Beam().NrayInBeam, 3);  // raised before the lists are made
    // Sfs once, and three transverse aberrations in each beam.
    EXPECT_EQ(Kinds(functions), (std::map<int, int>{{1, 1}, {2, 60}}));
    // A section without a pair keeps the previous values: here the start.
    EXPECT_EQ(Beam().Focus.data[0].Weight, 0.0);
    EXPECT_EQ(Beam().Strehl.data[0].Required, 1.0);
    // The evaluation writes inside the fitted lists.
    {
        // Evaluate returns 0 unless a run queue is active, so one has to exist during the call.
        samples::RunQueue run;
        for (int b = 1; b < 20; ++b)
            Beam(b).Wbeam = 0;
        // The index still lists the aberrations of the beams just switched off and must be built
        // again before the evaluation.
        functions.BuildIndex();
        EXPECT_EQ(functions.Evaluate(), 1);
    }
}

}  // namespace

namespace {

// Both lists of the doublet in one file, as the table editor's Apply writes
// them; checked by eye against the file formats once, then kept.
TEST(ParametersFileGolden, DoubletWritesBothListsIntoOneFile)
{
    TSystemImage doc;
    ASSERT_EQ(samples::Load(doc, "doublet.os"), 1);
    TOptimizationParameters parameters;
    parameters.AttachSystem(&doc);
    for (int s : {1, 2, 3})
        parameters.SetParameter(samples::Parameter("R", s, 0, -0.05, 0.05));
    parameters.SetParameter(samples::Parameter("T", 1, 0, 2, 12.5));
    TOptimizationFunctions functions;
    functions.AttachSystem(&doc);
    TFunctionsParameters& E = functions.Element(0, 0);
    // The values are the target and then the weight. Only beam 0 is set, because reading the file
    // copies its targets to the other beams.
    E.Focus.data[0] = {100.0, 1.0};
    E.AberT.data[0].Weight = 1;
    E.Distor.data[0] = {0.0, 0.5};
    functions.SettingImageSurfaceType = 1;

    glasstest::TempDir dir;
    const std::string path = dir.File("doublet.par");
    ASSERT_EQ(parameters.Write(path), 1);
    // Writes to the same path as the parameters, whose section must survive; the comparison of the
    // whole file and the read of the parameters below depend on it.
    ASSERT_EQ(functions.Write(path), 1);
    const std::string written = glasstest::ReadBytes(path);
    const std::string golden = glasstest::ReadBytes(samples::Path("doublet.par"));
    // The comparison is byte for byte, so a change in order, spacing or number format shows up
    // here too.
    EXPECT_EQ(written, golden);

    TOptimizationParameters readParameters;
    readParameters.AttachSystem(&doc);
    ASSERT_EQ(readParameters.Read(path), 1);
    // Three radii and one thickness.
    EXPECT_EQ(readParameters.Count(), 4);
    TOptimizationFunctions readFunctions;
    readFunctions.AttachSystem(&doc);
    ASSERT_EQ(readFunctions.Read(path), 1);
    EXPECT_EQ(readFunctions.SettingImageSurfaceType, 1);
    // Every beam copies beam 0: focus once, distortion thrice, the
    // transverse aberration of every ray of the three beams.
    EXPECT_EQ(readFunctions.FunctionCount(), 1 + 3 + 3 * 21);
    EXPECT_EQ(readFunctions.Element(0, 2).Distor.data[0].Weight, 0.5);
}

}  // namespace

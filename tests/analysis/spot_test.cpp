// The spot diagram's computation: pupil rays, extents, scale modes.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "analysis/fixture.h"
#include "analysis/spot_compute.h"
#include "analysis/aberr_compute.h"
#include "editor/services.h"
#include "support/threads.h"

using namespace analysistest;

namespace {

TEST(AnalysisSpots, PupilRings)
{
    TSystemImage doc;
    Load(doc, Fixture("sphere-mirror.os"));
    TBeamsPar beams(1);
    EXPECT_EQ(SetupPupilRays(doc, 100, beams), 100);
    EXPECT_EQ(SetupPupilRays(doc, 1, beams), 1);
    ASSERT_EQ(SetupPupilRays(doc, 1000, beams), 1024);
    ASSERT_EQ(beams.Beams.rows, 1);
    const Mem<TCurrentRay>& rays = beams.Beams.data[0].Rays;
    ASSERT_EQ(rays.rows * rays.cols, 1024);
    // Ray 0 is the pupil centre: the chief ray.
    const TCurrentRay centre = doc.SetupRay(0, 0, 0, 0);
    EXPECT_DOUBLE_EQ(rays.data[0].Point.y, centre.Point.y);
    // The last ring (31) of 63 rays at radius 31.5 * 10 / 32.
    const TCurrentRay edge = doc.SetupRay(0, 0, -9.84375, 0);
    const TCurrentRay& last = rays.data[1024 - 32];  // its angle pi
    EXPECT_NEAR(last.Point.y, edge.Point.y, 1e-9);
    EXPECT_NEAR(last.Point.z, edge.Point.z, 1e-9);
}

TEST(AnalysisSpots, SphericalMirrorExtents)
{
    TSystemImage doc;
    Load(doc, Fixture("sphere-mirror.os"));
    TSpotDiagramPar par;
    TBeamsPar beams(1);
    SpotPicture picture;
    ComputeSpots(doc, par, CmScaleAuto, beams, picture);
    EXPECT_NEAR(par.Mmax, SphereMirrorMiss(9.84375), 1e-7);
    EXPECT_NEAR(SphereMirrorMiss(9.84375), 0.0119885, 1e-7);
    EXPECT_DOUBLE_EQ(par.Mmin, -par.Mmax);
    EXPECT_DOUBLE_EQ(par.Smin, -par.Smax);
    EXPECT_EQ(picture.ScaleLabel, "0.02398");
    EXPECT_EQ(picture.Width, (150 + 10) * 1 + 27);
    EXPECT_EQ(picture.Height, 180);
    EXPECT_FALSE(picture.Angular);
    ASSERT_EQ(picture.Beams.size(), 1u);
    EXPECT_EQ(picture.Beams[0].Spots.size(), 1024u);
    EXPECT_EQ(picture.Beams[0].Spots[5].z, 0.83);
    EXPECT_EQ(picture.BeamLabels[0], "Y=0");
    // Both directions share one scale: the boxes are square in world units.
    EXPECT_NEAR(picture.SagMax - picture.SagMin, picture.MerMax - picture.MerMin, 1e-15);
    EXPECT_NEAR(picture.MerMax - picture.MerMin, 1.1 * 2 * par.Mmax, 1e-12);
}

TEST(AnalysisSpots, ColoursLabelsAndUnits)
{
    TSystemImage doc;
    Load(doc, Fixture("singlet-fields.os"));
    TSpotDiagramPar par;
    par.RayNumber = 16;
    TBeamsPar beams(1);
    SpotPicture picture;
    ComputeSpots(doc, par, CmScaleAuto, beams, picture);
    ASSERT_EQ(picture.Beams.size(), 3u);
    const auto& spots = picture.Beams[0].Spots;
    ASSERT_EQ(spots.size(), 48u);
    EXPECT_DOUBLE_EQ(spots[0].z, 1.0 / 3);
    EXPECT_DOUBLE_EQ(spots[16].z, 2.0 / 3);
    EXPECT_DOUBLE_EQ(spots[47].z, 1.0);
    EXPECT_EQ(picture.BeamLabels[2], "Y=10");
    doc.Info.Unit = 1;
    doc.Info.AlfaM.data[1] = 0.5;
    doc.Info.ImageFinite = 0;
    ComputeSpots(doc, par, CmScaleAuto, beams, picture);
    EXPECT_EQ(picture.BeamLabels[1], "Y=30");
    EXPECT_TRUE(picture.Angular);
}

TEST(AnalysisSpots, NoFieldValues)
{
    TSystemImage doc;
    Load(doc, Fixture("sphere-mirror.os"));
    doc.Info.AlfaM.Resize(0, 0);
    TSpotDiagramPar par;
    TBeamsPar beams(1);
    SpotPicture picture;
    ComputeSpots(doc, par, CmScaleAuto, beams, picture);
    EXPECT_EQ(picture.Width, 27);
    EXPECT_EQ(picture.ScaleLabel, "0");
    EXPECT_GT(par.Mmin, par.Mmax);
}

TEST(AnalysisSpots, ScaleModes)
{
    TSystemImage doc;
    Load(doc, Fixture("sphere-mirror.os"));
    TBeamsPar beams(1);
    SpotPicture picture;
    TSpotDiagramPar autoPar;
    ComputeSpots(doc, autoPar, CmScaleAuto, beams, picture);
    // From the defaults Keep and Fixed draw as Auto.
    for (int scale : {CmScaleKeep, CmScaleFixed}) {
        TSpotDiagramPar par;
        ComputeSpots(doc, par, scale, beams, picture);
        EXPECT_DOUBLE_EQ(par.Mmax, autoPar.Mmax) << scale;
    }
    // Keep only widens; Fixed keeps its scale while the spots grow.
    TSpotDiagramPar keep = autoPar, fixed = autoPar;
    keep.Mmax = 1, keep.Mmin = -1;
    ComputeSpots(doc, keep, CmScaleKeep, beams, picture);
    EXPECT_DOUBLE_EQ(keep.Mmax, 1);
    doc.Surfaces.data[2]->General.Vertex.x -= 1;  // defocus: larger spots
    ComputeSpots(doc, fixed, CmScaleFixed, beams, picture);
    EXPECT_DOUBLE_EQ(fixed.Mmax, autoPar.Mmax);
    TSpotDiagramPar grown = autoPar;
    ComputeSpots(doc, grown, CmScaleKeep, beams, picture);
    EXPECT_GT(grown.Mmax, autoPar.Mmax);
}

// A drawing without any spot leaves the extents empty; one whose sagittal
// offsets all have one sign still gets a window of +-Ms.
TEST(AnalysisSpots, SymmetricExtentsMended)
{
    TSystemImage doc;
    Load(doc, Fixture("sphere-mirror.os"));
    TBeamsPar beams(1);
    SpotPicture picture;
    TSpotDiagramPar autoPar, keep;
    ComputeSpots(doc, autoPar, CmScaleAuto, beams, picture);
    doc.Surfaces.data[1]->General.HalfDintY = 20;  // an obscuration over the whole mirror
    ComputeSpots(doc, keep, CmScaleKeep, beams, picture);
    EXPECT_TRUE(picture.Beams[0].Spots.empty());
    EXPECT_GT(keep.Mmin, keep.Mmax);
    EXPECT_GT(keep.Smin, keep.Smax);
    doc.Surfaces.data[1]->General.HalfDintY = 0;
    ComputeSpots(doc, keep, CmScaleKeep, beams, picture);
    EXPECT_DOUBLE_EQ(keep.Mmax, autoPar.Mmax);
    EXPECT_DOUBLE_EQ(keep.Smax, autoPar.Smax);

    TSpotDiagramPar oneSided;
    oneSided.Smin = -0.3, oneSided.Smax = -0.1, oneSided.Mmin = -0.2, oneSided.Mmax = 0.2;
    ComputeSpots(doc, oneSided, CmScaleFixed, beams, picture);
    EXPECT_DOUBLE_EQ(oneSided.Smin, -0.3);
    EXPECT_DOUBLE_EQ(oneSided.Smax, 0.3);
}

// The pupil rings are set up and the blocks of rays traced on every core:
// the same rays, spots and extents to the bit as with one thread, over
// several beams, three lines and blocks of which the last is not full; a
// second computation into the kept lists gives them again.
TEST(AnalysisSpots, OneThreadAndAllCoresGiveTheSameBits)
{
    const auto [one, all] = kalmo_test::OneThreadAndAllCores([] {
        TSystemImage doc;
        Load(doc, Sample("cooke-triplet.os"));
        doc.Info.MonochromeSystem = 0;
        doc.Info.Spectrum = Mem<TSpectralInfo>(3, 1);
        const double lines[3] = {0.4861327, 0.5875618, 0.6562725};
        for (int k = 0; k < 3; ++k)
            doc.Info.Spectrum.data[k] = TSpectralInfo{lines[k], 1.0};
        TBeamsPar beams(1);
        SpotPicture picture;
        const auto compute = [&] {
            TSpotDiagramPar par;
            par.RayNumber = 5000;
            ComputeSpots(doc, par, CmScaleAuto, beams, picture);
            std::vector<double> values{par.Mmin, par.Mmax, par.Smin, par.Smax};
            for (const TRayCollection& beam : picture.Beams)
                for (const auto& spot : beam.Spots)
                    values.insert(values.end(), {spot.x, spot.y, spot.z});
            for (int b = 0; b < beams.Beams.rows; ++b) {
                const Mem<TCurrentRay>& rays = beams.Beams.data[b].Rays;
                for (int j = 0; j < rays.rows; ++j)
                    values.insert(values.end(), {rays.data[j].Point.y, rays.data[j].Point.z,
                                                 rays.data[j].Direction.y, rays.data[j].Direction.z});
            }
            return values;
        };
        const std::vector<double> first = compute();
        EXPECT_TRUE(compute() == first);
        return first;
    });
    EXPECT_GT(one.size(), 3u * 3 * 5041);
    ASSERT_EQ(one.size(), all.size());
    EXPECT_EQ(std::memcmp(one.data(), all.data(), one.size() * sizeof(double)), 0);
}

}  // namespace

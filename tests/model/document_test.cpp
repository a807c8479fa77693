// The editor document: elements, extent, deletion of the selection, reset,
// displacement flags.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "document_fixture.h"
#include "model/document.h"
#include "model/element.h"

using namespace doctest;

namespace {

// Element sizes of a document whose surfaces have these indices behind.
std::vector<int> ElementSizes(const std::vector<double>& indicesBehind)
{
    TSystemImage doc;
    // AddSurface returns the surface it was given, so the index can be set in the same expression.
    // The document is not prepared here: BuildElements works from the indices as written.
    for (double n : indicesBehind)
        doc.AddSurface(new TSurface)->General.IndexBehind = n;
    doc.BuildElements(0);
    std::vector<int> sizes;
    for (int e = 0; e < doc.ElementCount(); ++e)
        sizes.push_back(doc.Elements.data[e].SurfaceCount());
    return sizes;
}

}  // namespace

TEST(DocumentElements, AnElementEndsAfterEverySurfaceFollowedByAir)
{
    const struct {
        std::vector<double> behind;
        std::vector<int> sizes;
    } cases[] = {
        {{1.5, 1.0, 1.0}, {2, 1}},
        {{-1.0, 1.0}, {1, 1}},         // a mirror with air behind closes its element
        {{-1.5, 1.0, 1.0}, {2, 1}},    // a mirror in glass does not
        {{1.0001, 1.0, 1.0}, {2, 1}},  // the comparison is exact
        {{1.0}, {1}},
        {{}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ElementSizes(c.behind), c.sizes);
}

TEST(DocumentElements, ElementsPointIntoTheSurfaceListAndTakeTheSelection)
{
    TSystemImage doc;
    Fill(doc, ThreeElements());
    Select(doc.Surfaces.data[1]);
    // Fill built the elements before the surface was marked, so they are built again to take over
    // the mark. One marked surface of the two selects the whole lens.
    doc.BuildElements(0);
    ASSERT_EQ(doc.ElementCount(), 3);
    EXPECT_EQ(doc.Elements.data[0].Surfaces.data[1], doc.Surfaces.data[1]);
    EXPECT_EQ(doc.Elements.data[0].Selected, 1);
    EXPECT_EQ(doc.Elements.data[1].Selected, 0);
    EXPECT_EQ(doc.Elements.data[2].Origin.x, 60);
    EXPECT_EQ(doc.IndexOfSurface(doc.Surfaces.data[2]), 2);
    TSurface stranger;
    EXPECT_EQ(doc.IndexOfSurface(&stranger), -1);
}

TEST(DocumentElements, CopiesGetANewEmptyRegionOfTheirOwn)
{
    // The subclass makes the old regions recognisable: after the copy the target must hold neither
    // the source's region nor its own former one.
    class Marked : public EmptyRegion {};
    TOpticalElement source(1, 2, 3), target;
    source.Region = std::make_unique<Marked>();
    target.Region = std::make_unique<Marked>();
    const Region* own = source.Region.get();
    target = source;
    EXPECT_EQ(source.Region.get(), own);
    ASSERT_NE(target.Region, nullptr);
    EXPECT_EQ(dynamic_cast<Marked*>(target.Region.get()), nullptr);
    EXPECT_FALSE(target.Region->Contains(POINT{0, 0}));
    EXPECT_EQ(target.Origin.z, 3);
    EXPECT_EQ(TOpticalElement().Region, nullptr);  // none after construction
}

TEST(DocumentElements, MoveToShiftsEverySurfaceByTheDifference)
{
    TSystemImage doc;
    Fill(doc, ThreeElements());
    TOpticalElement& lens = doc.Elements.data[0];
    // The target position is absolute. The element starts at the origin, so the difference is (2,
    // 3, -1) and surface 1 goes from x = 5 to 7, while surface 2, in another element, stays at 30.
    lens.MoveTo(2, 3, -1);
    EXPECT_EQ(Vertex(doc, 0).x, 2);
    EXPECT_EQ(Vertex(doc, 1).x, 7);
    EXPECT_EQ(Vertex(doc, 1).y, 3);
    EXPECT_EQ(Vertex(doc, 1).z, -1);
    EXPECT_EQ(Vertex(doc, 2).x, 30);
    EXPECT_EQ(lens.Origin.y, 3);
}

TEST(DocumentBounds, SpanMarginsAndTiltedEndSurfaces)
{
    TSystemImage doc;
    Fill(doc, {{5, 0, 0, "1", 2}, {5, 1, 0, "1", 2}});
    doc.CalcBounds();
    EXPECT_DOUBLE_EQ(doc.Xmin, 4.9);  // a zero span counts as 1.0
    EXPECT_DOUBLE_EQ(doc.Xmax, 5.1);
    // The half apertures of 2 about y = 0 and y = 1 span -2 to 3; a tenth of that span, 0.5, is
    // added on each side.
    EXPECT_DOUBLE_EQ(doc.Ymin, -2 - 0.5);
    EXPECT_DOUBLE_EQ(doc.Ymax, 3 + 0.5);

    TSystemImage tilted;
    Fill(tilted, {{0, 0, 0, "1", 10}, {10, 0, 0, "1", 10}});
    tilted.Surfaces.data[0]->SetAngles(0, 0, 30 * 0.01745329251994);
    tilted.CalcBounds();
    // Tilted by 30 degrees, the edge of the first surface reaches 10 * sin(30°) = 5 in front of
    // its vertex. The span is then 15 and the margin 1.5.
    EXPECT_NEAR(tilted.Xmin, -5 - 1.5, 1e-9);
    EXPECT_NEAR(tilted.Xmax, 10 + 1.5, 1e-9);

    TSystemImage empty;
    empty.Xmin = 7;
    empty.Ymax = 8;
    // Without surfaces there is no extent to compute, so the bounds set before remain.
    empty.BuildElements(1);
    EXPECT_EQ(empty.Xmin, 7);
    EXPECT_EQ(empty.Ymax, 8);
}

TEST(DocumentDelete, OneSurfaceOfATwoSurfaceElementGoesAlone)
{
    TSystemImage doc;
    Fill(doc, ThreeElements());
    TSurface* kept = doc.Surfaces.data[0];
    Select(doc.Surfaces.data[1]);
    doc.SelectionActive = 1;
    // The view only records the document it is handed, which shows that the deletion passes the
    // document on to it.
    struct View : DocumentView {
        TSystemImage* shown = nullptr;
        void SetDocument(TSystemImage* d) override { shown = d; }
    } view;
    doc.DeleteSelected(&view);
    EXPECT_EQ(view.shown, &doc);
    // Only the marked surface goes, not its element: four surfaces become three and the front of
    // the lens stays as the same object.
    ASSERT_EQ(doc.SurfaceCount(), 3);
    EXPECT_EQ(doc.Surfaces.data[0], kept);
    EXPECT_EQ(doc.SelectionActive, 0);
    EXPECT_EQ(doc.GetModified(), 1);
    EXPECT_GT(doc.Xmax, doc.Xmin);  // the extent was recomputed
}

TEST(DocumentReset, KeepsConfigurationsOptionsAndUndoCounters)
{
    TSystemImage doc;
    Fill(doc, ThreeElements());
    doc.StoreConfiguration(0);
    doc.InsertConfiguration(0);
    // Two different values, so that a reset or a mix-up of the counters would show.
    doc.Options.UndoCounter = 4;
    doc.Options.UndoTop = 6;
    doc.Options.GridAxes = 0;
    doc.SelectionActive = 1;
    doc.CurrentElement = 2;
    doc.Reset();
    EXPECT_EQ(doc.SurfaceCount(), 0);
    EXPECT_EQ(doc.ElementCount(), 0);
    EXPECT_EQ(doc.ConfigurationCount(), 2);
    EXPECT_EQ(doc.Options.UndoCounter, 4);
    EXPECT_EQ(doc.Options.UndoTop, 6);
    EXPECT_EQ(doc.Options.GridAxes, 0);
    EXPECT_EQ(doc.SelectionActive, 0);
    // -1 means that no element is current; 0 would be the first one.
    EXPECT_EQ(doc.CurrentElement, -1);
    EXPECT_EQ(doc.GetModified(), 0);
}

TEST(DocumentStart, ValuesAfterConstruction)
{
    TSystemImage doc;
    EXPECT_EQ(doc.GraphWidth, 550);
    EXPECT_EQ(doc.GraphHeight, 380);
    EXPECT_EQ(doc.BeamSet.GetMode(), 1);
    EXPECT_EQ(doc.BeamSet.RaysPerBeam, 5);
    EXPECT_EQ(doc.CurrentElement, -1);
    EXPECT_EQ(doc.Options.NStepUndoMax, 10);
    EXPECT_EQ(doc.Options.ShowCourseBeam, 0);
    EXPECT_EQ(ElementClipboard, nullptr);
}

TEST(DocumentFlags, DecentreAndTiltAgainstTheThreshold)
{
    // The result combines bits, 1 for a decentre and 2 for a tilt. The threshold lies between the
    // 5e-6 that is ignored and the 2e-5 that counts.
    const struct {
        double y1, tilt1;  // of surface 1; surface 0 lies at y = 1
        int relative, absolute;
    } cases[] = {
        {1, 0, 0, 1},
        {1 + 2e-5, 0, 1, 1},
        {1 + 5e-6, 0, 0, 1},
        {1, 2e-5, 2, 3},
        {1, 5e-6, 0, 1},
    };
    for (const auto& c : cases) {
        TSystemImage doc;
        Fill(doc, {{0, 1}, {10, c.y1}});
        doc.Surfaces.data[1]->SetAngles(0, 0, c.tilt1);
        // A second argument of 0 compares with the surface before, 1 with the axis. With both
        // surfaces at y = 1 the first gives 0 and the second 1.
        EXPECT_EQ(doc.GetDisplacementFlags(1, 0), c.relative) << c.y1 << " " << c.tilt1;
        EXPECT_EQ(doc.GetDisplacementFlags(1, 1), c.absolute) << c.y1 << " " << c.tilt1;
        // Surface 0 has none before it to compare with, so its own y = 1 counts even in the
        // relative form.
        EXPECT_EQ(doc.GetDisplacementFlags(0, 0), 1);  // surface 0 is seen absolutely
    }
}

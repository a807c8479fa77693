// Edits of the document as a whole: inserting components along the chief
// ray, flipping, turning, folding and the focal-length summary.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <utility>

#include "document_fixture.h"
#include "glassfixture.h"
#include "model/document.h"
#include "model/glasscatalog.h"

using namespace doctest;

namespace {

// Radians per degree, cut after fourteen decimals, so 45 * Degree is not exactly a quarter of pi;
// the tilts derived from it are compared within 1e-6.
constexpr double Degree = 0.01745329251994;

// The index a numeric glass reference stands for, without its sign (the
// preparation writes numeric references out signed).
double IndexOf(const TSurface* s) { return std::fabs(std::stod(s->General.Glass)); }

// Three planes in air along the axis at 0, 50 and 100.
class Edits : public ::testing::Test {
protected:
    // gtest builds a new fixture object for each test, so edits made in one test never reach the
    // planes of another.
    void SetUp() override { Fill(doc, {{0, 0, 0, "1", 5}, {50, 0, 0, "1", 5}, {100, 0, 0, "1", 5}}); }
    // A component of the given surfaces, prepared.
    TOpticalSystem& Component(const std::vector<SurfaceSpec>& specs)
    {
        // Fill adds surfaces without clearing the system first. The returned reference is to the
        // fixture's own member, so it stays valid for the whole test.
        Fill(component, specs);
        component.Prepare(0, 1, 0);
        return component;
    }
    double TiltZ(int i) const { return doc.Surfaces.data[i]->GetAngles().z; }
    // Declared first, so the working directory is redirected before the document exists and put
    // back only after the document is destroyed.
    WorkFolder work;
    TSystemImage doc;
    TOpticalSystem component;
};

}  // namespace

TEST_F(Edits, APlaneGoesToTheOffsetWithoutTurning)
{
    // A null component is accepted and leaves the document as it was.
    doc.InsertComponent(nullptr, 0, DPOINT3{}, 0);
    EXPECT_EQ(doc.SurfaceCount(), 3);
    // Index 0 puts the new surface behind surface 0, so it becomes surface 1. The final 0 leaves
    // the rest where it stands: the plane at x = 50 only moves up to index 2.
    doc.InsertComponent(&Component({{0, 0, 0, "1"}}), 0, DPOINT3{20, 1, 7}, 0);
    ASSERT_EQ(doc.SurfaceCount(), 4);
    EXPECT_EQ(Vertex(doc, 1).x, 20);
    EXPECT_EQ(Vertex(doc, 1).y, 1);
    EXPECT_EQ(Vertex(doc, 1).z, 0);  // the offset is in the drawing plane
    EXPECT_EQ(TiltZ(1), 0);
    EXPECT_EQ(Vertex(doc, 2).x, 50);
    // A surface with air behind it closes an element, so four planes in air make four elements.
    EXPECT_EQ(doc.ElementCount(), 4);
    EXPECT_NE(doc.Surfaces.data[1]->EditData, nullptr);
}

TEST_F(Edits, TheComponentTurnsWithTheChiefRay)
{
    doc.Info.AlfaM.data[0] = 30;  // a chief ray 30 degrees off the axis
    doc.Surfaces.data[1]->SetRadius(2);
    // Fill made this surface a plane of type 0, because its radius was 0. Setting a radius
    // afterwards needs the type set by hand, to the 1 that MakeSurface gives a curved surface.
    doc.Surfaces.data[1]->General.Type = 1;
    // The field angle and the sphere were changed after Fill had prepared the document, so it is
    // prepared again before the chief ray is used.
    doc.Prepare();
    doc.InsertComponent(&Component({{0, 0, 0, "1"}}), 0, DPOINT3{20, 0, 0}, 0);
    EXPECT_NEAR(TiltZ(1), 30 * Degree, 1e-6);
    // The chief ray misses the small sphere, now surface 2: no direction
    // leaves it.
    doc.InsertComponent(&Component({{0, 0, 0, "1"}}), 2, DPOINT3{60, 0, 0}, 0);
    // A ray at 30 degrees through the centre of the first surface is about 50 * tan(30°) = 28.9
    // high at x = 50, far outside a sphere of radius 2. Without a ray to follow, the component is
    // inserted unturned.
    EXPECT_EQ(TiltZ(3), 0);
}

TEST_F(Edits, AFoldingMirrorTurnsTheRestAboutItsVertex)
{
    TOpticalSystem& mirror = Component({{0, 0, 0, "refl", 5}});
    // The tilt is set after Component has prepared the mirror. At 45 degrees it deflects a ray
    // along the axis by 90 degrees.
    mirror.Surfaces.data[0]->SetAngles(0, 0, 45 * Degree);
    // The final 1 makes the surfaces behind the insertion follow the deflected ray, where 0 would
    // leave them in place.
    doc.InsertComponent(&mirror, 0, DPOINT3{25, 0, 0}, 1);
    ASSERT_EQ(doc.SurfaceCount(), 4);
    EXPECT_EQ(doc.Surfaces.data[1]->General.Reflect, 1);
    for (int i : {2, 3}) {
        // The absolute value leaves open which way the rest turns; the next check makes sure that
        // both planes turn the same way.
        EXPECT_NEAR(std::fabs(TiltZ(i)), 90 * Degree, 1e-6) << i;
        EXPECT_NEAR(TiltZ(i), TiltZ(2), 1e-12);
        const DPOINT3 v = Vertex(doc, i);
        EXPECT_NEAR(v.x, 25, 1e-9);
        // The planes at 50 and 100 lay 25 and 75 behind the mirror vertex at x = 25. Turned by 90
        // degrees about it, they keep these distances, now along y.
        EXPECT_NEAR(std::fabs(v.y), i == 2 ? 25 : 75, 1e-9);  // not shifted
    }
}

TEST_F(Edits, AThickLensShiftsTheRestByTheRunThroughIt)
{
    // The lens is 5 thick, so the ray entering at x = 20 leaves at x = 25 and the planes behind
    // move on by 5, from 50 to 55 and from 100 to 105. An axial ray is not deflected, hence no
    // tilt.
    doc.InsertComponent(&Component({{0, 0, 50, "1.5168"}, {5, 0, -50, "1"}}), 0, DPOINT3{20, 0, 0}, 1);
    ASSERT_EQ(doc.SurfaceCount(), 5);
    EXPECT_NEAR(Vertex(doc, 3).x, 55, 1e-9);
    EXPECT_NEAR(Vertex(doc, 4).x, 105, 1e-9);
    EXPECT_NEAR(Vertex(doc, 3).y, 0, 1e-12);
    EXPECT_EQ(TiltZ(3), 0);
}

TEST_F(Edits, ARetroReflectorTurnsByTheStoredPi)
{
    doc.InsertComponent(&Component({{0, 0, 0, "refl", 5}}), 0, DPOINT3{25, 0, 0}, 1);
    // The comparison is exact on purpose: the angle is the constant 3.1415926, which differs from
    // pi by about 5e-8, so a more precise pi would fail here.
    EXPECT_EQ(std::fabs(TiltZ(2)), 3.1415926);
    EXPECT_EQ(std::fabs(TiltZ(3)), 3.1415926);
}

TEST_F(Edits, GlassesThatDoNotCoverTheSpectrumAreAskedAbout)
{
    glasstest::TempDir folder;
    TGlassRecord narrow = glasstest::Bk7Record();
    narrow.LambdaMin = 0.4;
    narrow.LambdaMax = 1.0;
    glasstest::WriteBytes(folder.File("t.dgc"), glasstest::DgcBytes({{"G", narrow}}));
    TGlassCatalog set(folder.Str(), "misc");
    // The catalogue has to be in place before Component prepares a lens whose glass is named G_t,
    // that is, glass G of the file t.dgc.
    GlassCatalogs = &set;
    TOpticalSystem& lens = Component({{0, 0, 0, "G_t"}, {5, 0, 0, "1"}});
    // The component gets a spectrum of its own after its preparation. Its 0.38 lies below the
    // glass's lower limit of 0.4, while 0.65 is covered, so one wavelength outside the range is
    // enough for the question.
    lens.Info.Spectrum = Mem<TSpectralInfo>(2, 1);
    lens.Info.Spectrum.data[0].Lambda = 0.38;
    lens.Info.Spectrum.data[1].Lambda = 0.65;
    {
        // Each answer has its own block, so that its answerer is removed before the next one is
        // installed.
        Notices no(IDNO);
        doc.InsertComponent(&lens, 0, DPOINT3{20, 0, 0}, 0);
        EXPECT_EQ(doc.SurfaceCount(), 3);
        EXPECT_EQ(no.Beeps(), 1);
        ASSERT_EQ(no.boxes.size(), 1u);
        // The message shows the glass name in lower case, although the surface keeps it as G_t.
        EXPECT_EQ(no.boxes[0].text, "g_t\n\nContinue?");
        EXPECT_EQ(no.boxes[0].caption, "Warning: bad glass");
        EXPECT_EQ(no.boxes[0].flags, static_cast<UINT>(MB_YESNO | MB_ICONEXCLAMATION));
    }
    {
        Notices yes(IDYES);
        // The refused insertion left the lens usable: the same object now goes in with both of its
        // surfaces, 3 + 2 = 5.
        doc.InsertComponent(&lens, 0, DPOINT3{20, 0, 0}, 0);
        EXPECT_EQ(doc.SurfaceCount(), 5);
        EXPECT_EQ(doc.Surfaces.data[1]->General.Glass, "G_t");
    }
    // The global points to a local catalogue, so it is cleared before that object goes out of
    // scope.
    GlassCatalogs = nullptr;
}

TEST_F(Edits, AnIndexBelowOneBecomesAir)
{
    glasstest::TempDir folder;
    glasstest::WriteBytes(folder.File("private.tgc"),
                          "\"LOW\"\nindices\nwl 0.3 0.5 0.7 1.0 2.0\n0.9 0.9 0.9 0.9 0.9\nend\n");
    TGlassCatalog set(folder.Str(), "misc");
    GlassCatalogs = &set;
    TOpticalSystem& lens = Component({{0, 0, 0, "LOW_private"}, {5, 0, 0, "1"}});
    doc.InsertComponent(&lens, 0, DPOINT3{20, 0, 0}, 0);
    ASSERT_EQ(doc.SurfaceCount(), 5);
    // The glass name itself must have been replaced by a number: std::stod would throw on
    // LOW_private.
    EXPECT_EQ(IndexOf(doc.Surfaces.data[1]), 1);
    EXPECT_EQ(doc.Surfaces.data[1]->General.IndexBehind, 1.0);
    GlassCatalogs = nullptr;
}

TEST_F(Edits, FlippingALensSwapsRadiiAndGlasses)
{
    TSystemImage lens;
    Fill(lens, {{0, 0, 50, "1.5168"}, {5, 0, -50, "1"}, {50, 0, 0, "1"}});
    lens.FlipSelected();  // nothing selected
    EXPECT_EQ(lens.Surfaces.data[0]->General.R, 50);
    // Marking one surface is enough to flip its whole element, here surfaces 0 and 1.
    Select(lens.Surfaces.data[1]);
    TSurface* first = lens.Surfaces.data[0];
    lens.FlipSelected();
    // The surface objects change places in the list instead of having their data swapped, so
    // pointers to them stay valid.
    EXPECT_EQ(lens.Surfaces.data[1], first);
    // The order reverses and each radius changes sign, so 50, -50 reads 50, -50 again; the pointer
    // check above shows that a flip took place.
    EXPECT_EQ(lens.Surfaces.data[0]->General.R, 50);
    EXPECT_EQ(lens.Surfaces.data[1]->General.R, -50);
    // The glass belongs to the gap behind a surface, not to the surface that moves. The surface
    // now in front therefore takes 1.5168 and the one now behind gets air.
    EXPECT_EQ(IndexOf(lens.Surfaces.data[0]), 1.5168);
    EXPECT_EQ(IndexOf(lens.Surfaces.data[1]), 1);
    EXPECT_EQ(Vertex(lens, 0).x, 0);
    EXPECT_NEAR(Vertex(lens, 1).x, 5, 1e-9);
    EXPECT_EQ(lens.Options.UndoCounter, 1);
    // With the counter at 1 the menu still offers no undo, while the label of the flip is already
    // stored at index 1.
    EXPECT_EQ(lens.UndoMenuText(), "Can't Undo");
    EXPECT_EQ(lens.Options.UndoLabels.data[1], "Flip selected elements");
}

TEST_F(Edits, FlippingTwoElementsFlipsTheOneBetween)
{
    TSystemImage four;
    Fill(four, {{10, 0, 11}, {20, 0, 21}, {30, 0, 31}, {40, 0, 41}});
    Select(four.Surfaces.data[1]);
    // One end is selected by its surface's mark and the other by its element's flag; the flip has
    // to honour both.
    four.Elements.data[3].Selected = 1;
    TSurface* second = four.Surfaces.data[1];
    TSurface* fourth = four.Surfaces.data[3];
    four.FlipSelected();
    EXPECT_EQ(four.Surfaces.data[1], fourth);
    EXPECT_EQ(four.Surfaces.data[3], second);
    // Surfaces 1 to 3 are reversed with their signs changed, so 21, 31, 41 becomes -41, -31, -21.
    // Surface 0 lies outside the range and keeps 11.
    const double radii[4] = {11, -41, -31, -21};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(four.Surfaces.data[i]->General.R, radii[i]) << i;
        EXPECT_NEAR(Vertex(four, i).x, 10 + 10 * i, 1e-9) << i;
    }
}

TEST_F(Edits, TurningTwiceRestoresEveryConfiguration)
{
    TSystemImage zoom;
    Fill(zoom, {{0, 0, 51.2, "1.5168"}, {4.5, 0.5, -48.7, "1"}, {30, 0, 0, "1"}, {61.25, 0, 0, "1"}});
    zoom.StoreConfiguration(0);
    for (double dx : {1.5, 2.75}) {
        zoom.InsertConfiguration(zoom.CurrentConfiguration);
        // Element 1 is the plane at x = 30, since the lens forms element 0. The decentred lens and
        // uneven distances keep a wrongly restored vertex from matching by symmetry.
        zoom.Elements.data[1].MoveTo(30 + dx, 0.25, 0);
        zoom.StoreConfiguration(-1);
    }
    zoom.SelectConfiguration(1);
    std::vector<std::vector<DPOINT3>> before(3);
    for (int c = 0; c < 3; ++c) {
        zoom.SelectConfiguration(c);
        for (int i = 0; i < 4; ++i)
            before[c].push_back(Vertex(zoom, i));
    }
    zoom.SelectConfiguration(1);
    ASSERT_EQ(zoom.TurnSystem(), 1);
    EXPECT_EQ(zoom.ConfigurationCount(), 3);
    EXPECT_EQ(zoom.CurrentConfiguration, 1);
    EXPECT_EQ(zoom.Info.TurnSystem, 1);
    // A turn reverses the order of the surfaces but keeps their vertices in place: the plane goes
    // from index 2 to index 1 and stays at 30 + 1.5.
    EXPECT_NEAR(Vertex(zoom, 1).x, 31.5, 1e-9);  // the moved plane, now second
    ASSERT_EQ(zoom.TurnSystem(), 1);
    EXPECT_EQ(zoom.CurrentConfiguration, 1);
    for (int c = 0; c < 3; ++c) {
        zoom.SelectConfiguration(c);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(Vertex(zoom, i).x, before[c][i].x, 1e-9) << c << " " << i;
            EXPECT_NEAR(Vertex(zoom, i).y, before[c][i].y, 1e-9) << c << " " << i;
        }
    }
    EXPECT_TRUE(work.Names().empty());
}

TEST_F(Edits, ATurnNeedsNoTemporaryFile)
{
    // Where the turn's copy once went, nothing can be written.
    std::filesystem::create_directory(work.File("~~Turn.tmp"));
    // Read before the turn, because afterwards this vertex belongs to surface 0.
    const DPOINT3 last = Vertex(doc, doc.SurfaceCount() - 1);
    EXPECT_EQ(doc.TurnSystem(), 1);
    EXPECT_EQ(doc.Info.TurnSystem, 1);
    EXPECT_NEAR(Vertex(doc, 0).x, last.x, 1e-9);
    EXPECT_EQ(work.Names(), std::vector<std::string>{"~~Turn.tmp"});
}

TEST_F(Edits, FoldingAtASurfaceRetracesTheWay)
{
    TSystemImage lens;
    Fill(lens, ThreeElements());
    // Turned first: the planes, then the lens from its back; folded at the
    // lens's front surface, inside the glass.
    std::unique_ptr<TSystemImage> folded(lens.CopyUpToSurface(3));
    // The turned system meets the planes at 60 and 30, then the lens at 5 and 0. These four
    // surfaces, the last as mirror, and the first three retraced give seven.
    ASSERT_EQ(folded->SurfaceCount(), 7);
    EXPECT_EQ(folded->Info.TurnSystem, 1);
    EXPECT_EQ(folded->Surfaces.data[3]->General.Reflect, 1);
    EXPECT_EQ(IndexOf(folded->Surfaces.data[2]), 1.5168);
    for (int i = 4; i < 7; ++i) {
        // The indices mirror about 3, so 4, 5 and 6 retrace 2, 1 and 0.
        const int mirror = 6 - i;  // the surface retraced
        EXPECT_EQ(Vertex(*folded, i).x, Vertex(*folded, mirror).x) << i;
        EXPECT_EQ(folded->Surfaces.data[i]->General.R, folded->Surfaces.data[mirror]->General.R) << i;
        // On the way back a ray leaves a surface into the medium that lay in front of it on the
        // way in, which is the glass behind the surface before. Surface 0 has none before it, so
        // air follows.
        EXPECT_EQ(IndexOf(folded->Surfaces.data[i]), mirror > 0 ? IndexOf(folded->Surfaces.data[mirror - 1]) : 1) << i;
    }
    EXPECT_EQ(folded->Info.ObjectFinite, 1);
    EXPECT_EQ(folded->Info.ImageFinite, 1);
    EXPECT_EQ(folded->ElementCount() > 0, true);
}

TEST_F(Edits, TheSummaryOfTheSelection)
{
    // The curved side has the power (1.5168 - 1) / 51.68 = 0.01 and the plane side adds none,
    // which gives the focal length of 100.
    TSystemImage lens;
    Fill(lens, {{0, 0, 51.68, "1.5168", 0.5}, {5, 0, 0, "1", 0.5}, {120, 0, 0, "1", 5}});
    EXPECT_EQ(lens.ElementInfoText(), "");
    Select(lens.Surfaces.data[0]);
    Select(lens.Surfaces.data[1]);
    // Select marks only the surface, so the document's own selection flag is set separately.
    lens.SelectionActive = 1;
    const STRING text = lens.ElementInfoText();
    EXPECT_EQ(text.substr(0, text.find('\n')), "Focal length:    100.00");
    EXPECT_NE(text.find("\nBack focal length:"), std::string::npos);
    EXPECT_NE(text.find("\nEntrance aperture diameter:"), std::string::npos);
    ASSERT_NE(ElementClipboard, nullptr);
    EXPECT_EQ(ElementClipboard->SurfaceCount(), 2);  // the reference planes are gone again

    TSystemImage plane;
    Fill(plane, {{0, 0, 0, "1"}, {10, 0, 0, "1"}});
    Select(plane.Surfaces.data[0]);
    plane.SelectionActive = 1;
    const STRING afocal = plane.ElementInfoText();
    EXPECT_EQ(afocal.substr(0, afocal.find("\nEntrance")), "Focal length: Infinite\nBack focal length: Infinite");
    // The clipboard is a global that outlives the test, so it is freed and set back to null, the
    // state another test expects at its start.
    delete ElementClipboard;
    ElementClipboard = nullptr;
}

namespace {

// Focal length and back focal distance of the surfaces first..last (in air
// behind the last) by a paraxial trace of a ray parallel to the axis at
// height 1, from their radii, vertices and indices; the back focal distance
// counts from surface last.
std::pair<double, double> ParaxialFocus(const TOpticalSystem& system, int first, int last)
{
    // y is the ray height and u its slope. For the lens of focal length 100 above, y falls from 1
    // to 0.967 across the 5 of glass and u ends at -0.01, so the results are 100 and 96.7.
    double y = 1, u = 0;
    for (int i = first; i <= last; ++i) {
        const TGeneralParameters& g = system.Surfaces.data[i]->General;
        // The height changes only between surfaces, so the first one is met at height 1 without a
        // transfer.
        if (i > first)
            y += (g.Vertex.x - system.Surfaces.data[i - 1]->General.Vertex.x) * u;
        // A radius of 0 stands for a plane, which has no power; the test also avoids a division by
        // zero.
        const double power = g.R == 0 ? 0 : (g.IndexBehind - g.IndexInFront) / g.R;
        u = (g.IndexInFront * u - y * power) / g.IndexBehind;
    }
    // The final slope must not be 0, so the trace suits only selections with power.
    return {-1 / u, -y / u};
}

}  // namespace

// The summary of parts of the triplet, the whole system with its object and
// image planes included: the image plane lies at the focus, where the rays
// meet, and the focal length keeps its sign.
TEST(SelectionSummary, AgreesWithAParaxialTrace)
{
    WorkFolder work;
    TSystemImage triplet;
    ASSERT_EQ(triplet.ReadFile(ostest::Sample("cooke-triplet.os").c_str(), 0), 1);
    const struct {
        const char* what;
        int first, last;
    } selections[] = {{"first lens", 1, 2}, {"middle lens", 3, 4}, {"all lenses", 1, 7}, {"whole system", 0, 8}};
    for (const auto& c : selections) {
        SCOPED_TRACE(c.what);
        // Every surface is set on or off, so no mark from the previous selection survives into
        // this pass.
        for (int i = 0; i < triplet.SurfaceCount(); ++i)
            Select(triplet.Surfaces.data[i], i >= c.first && i <= c.last);
        triplet.SelectionActive = 1;
        double focal = 0, back = 0;
        ASSERT_EQ(std::sscanf(triplet.ElementInfoText().c_str(), "Focal length: %lf\nBack focal length: %lf", &focal,
                              &back),
                  2);
        const auto [f, s] = ParaxialFocus(triplet, c.first, c.last);
        // The summary prints two decimals, so rounding alone can account for a difference of up to
        // 0.005.
        EXPECT_NEAR(focal, f, 0.01);
        EXPECT_NEAR(back, s, 0.01);
    }
    delete ElementClipboard;
    ElementClipboard = nullptr;
}

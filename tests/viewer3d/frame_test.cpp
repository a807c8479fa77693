// The viewer frame under the offscreen platform: commands, palettes, the
// window's size, rays, the settings file and the way to the sections.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

#include "core/folders.h"
#include "platform/commdlg/colordialog.h"
#include "platform/user/app.h"
#include "platform/user/gadget.h"
#include "platform/user/menu.h"
#include "platform/user/queue.h"
#include "support/pump.h"
#include "ui/control_bar.h"
#include "graphics/element_palette.h"
#include "platform/gdi/gdi.h"
#include "viewer3d/bodies.h"
#include "support/window_test.h"
#include "viewer3d/fixture.h"
#include "viewer3d/frame.h"

namespace {

namespace fs = std::filesystem;

// Points ProgramDirectory at the test's own folder, so a settings file written there is the one
// the viewer reads. No viewer exists until a test calls Open(), which leaves time to write
// settings first; a viewer already open keeps what it read.
class ViewerTest : public testwindows::OffscreenWindowTest, protected viewer3dtest::LensViewer {
protected:
    ViewerTest() : OffscreenWindowTest("viewer3d") {}
    void SetUp() override
    {
        OffscreenWindowTest::SetUp();
        // ProgramDirectory is global, so the old value is kept here and put back in TearDown.
        kept = ProgramDirectory;
        ProgramDirectory = folder.string();
    }
    void TearDown() override
    {
        // The viewer goes first, while its directory and the window platform of the base class
        // still stand; the rest is undone in the reverse order of SetUp.
        DestroyViewer();
        ProgramDirectory = kept;
        OffscreenWindowTest::TearDown();
    }
    int ButtonState(int id) const
    {
        // The cast gives null both for an id without a gadget and for a gadget that is not a
        // button, so either case returns -1 and fails the comparison with Up or Down instead of
        // crashing.
        auto* b = dynamic_cast<TButtonGadget*>(viewer->GetToolBar()->GadgetWithId(id));
        return b ? int(b->GetButtonState()) : -1;
    }
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before the next call reads it. Opening truncates, so nothing of an earlier case remains.
    void WriteSettings(const std::string& text) { std::ofstream(folder / "view_3d.INI") << text; }

    STRING kept;
};

// Triangles the renderer fills while it lives.
struct TriangleCount {
    // The observer is static and holds this object's address. The destructor clears it and does
    // not put an earlier one back, so only one counter should live at a time.
    TriangleCount() { TDrv3D::SetTriangleObserverForTests([this](const double (&)[6]) { ++count; }); }
    ~TriangleCount() { TDrv3D::SetTriangleObserverForTests({}); }
    int count = 0;
};

TEST_F(ViewerTest, WithoutTheSettingsFileTheDefaultsHold)
{
    TOpticalViewer3D& v = Open();
    // The settings file and TViewerSettings hold the step in degrees, the viewer in radians: 30
    // degrees is about 0.5236.
    EXPECT_NEAR(v.GetRotationStep(), 30 * 3.14159265358979 / 180, 1e-12);
    EXPECT_EQ(v.GetImageSize(), TSize(550, 410));
    EXPECT_EQ(v.GetBaseMeshDensity(), 10);
    EXPECT_EQ(v.GetView()->Renderer()->Width(), 550);
}

TEST_F(ViewerTest, SettingsOutOfBoundsKeepTheDefaults)
{
    struct Case {
        const char* text;
        int quality, width, height;
        double step;
    };
    // Each key is judged by itself and falls back to its own default. Zero, negative and too large
    // numbers are refused, among them a height of 4097; 1e999 overflows a double. In the last case
    // the key is good but stands in another section, so it is not read.
    const Case cases[] = {
        {"[Viewer]\nnQuality=4; iwSize=300; ihSize=200; RotStep=15;\n", 4, 300, 200, 15},
        {"[Viewer]\niwSize=0; ihSize=-5;\n", 10, 550, 410, 30},
        {"[Viewer]\niwSize=100000; ihSize=4097; nQuality=1000000;\n", 10, 550, 410, 30},
        {"[Viewer]\nnQuality=-1; RotStep=1e999;\n", 10, 550, 410, 30},
        {"[Other]\nnQuality=4;\n", 10, 550, 410, 30},
    };
    for (const Case& c : cases) {
        WriteSettings(c.text);
        // The two arguments are the image size to fall back on; they come back in every case but
        // the first, which gives its own 300 by 200.
        const TViewerSettings s = ReadViewerSettings(550, 410);
        EXPECT_EQ(s.Quality, c.quality) << c.text;
        EXPECT_EQ(s.ImageWidth, c.width) << c.text;
        EXPECT_EQ(s.ImageHeight, c.height) << c.text;
        EXPECT_EQ(s.RotationStep, c.step) << c.text;
    }
}

TEST_F(ViewerTest, ZoomingInThriceAndBackRestoresTheScaleExactly)
{
    TOpticalViewer3D& v = Open();
    v.Redraw(0);
    // The scale of the fitted view is the reference for the zoom factors below.
    const double fitted = v.GetView()->Scale();
    for (int i = 0; i < 3; ++i)
        Command(CmZoomInId);
    EXPECT_EQ(v.GetZoomCount(), 3);
    // Three zooms double the scale three times, which makes the factor 8. The move step shrinks by
    // the same factor, so one step covers 55 picture units at any zoom. A power of two multiplies
    // and divides a double without rounding, hence the exact comparisons.
    EXPECT_EQ(v.GetMoveStep(), 55 / (fitted * 8));
    Command(CmActualViewId);
    EXPECT_EQ(v.GetView()->Scale(), fitted);
    Command(CmZoomInId);
    Command(CmFitAllId);
    // Fitting starts a new zoom count, and the scale it finds becomes the one that the actual view
    // returns to, as the next lines check.
    EXPECT_EQ(v.GetZoomCount(), 0);
    const double refitted = v.GetView()->Scale();
    Command(CmActualViewId);
    EXPECT_EQ(v.GetView()->Scale(), refitted);
    Command(CmZoomOutId);
    Command(CmFitElementsId);
    EXPECT_EQ(v.GetZoomCount(), 0);
}

TEST_F(ViewerTest, QualitiesHalveAndDoubleTheBase)
{
    TOpticalViewer3D& v = Open();
    // The base is the default of 10, so the three commands give 10 / 2, 10 and 10 * 2.
    const std::pair<UINT, int> cases[] = {{CmFastDraftQualityId, 5}, {CmDraftQualityId, 10}, {CmFineQualityId, 20}};
    for (const auto& [id, density] : cases) {
        Command(id);
        EXPECT_EQ(v.GetMeshDensity(), density) << id;
    }
    WriteSettings("[Viewer]\nnQuality=1;\n");
    // The viewer must be opened again for the new base to count. The reference v is not used after
    // this.
    viewer->Destroy();
    TOpticalViewer3D& small = Open();
    Command(CmFastDraftQualityId);
    // The half is an integer division: 1 / 2 gives 0, so a density of zero is a value the viewer
    // can hold.
    EXPECT_EQ(small.GetMeshDensity(), 0);
}

TEST_F(ViewerTest, TheMovePaletteClosesTheRotatePalette)
{
    TOpticalViewer3D& v = Open();
    Command(CmRotateToolsId);
    ASSERT_NE(v.GetRotatePalette(), nullptr);
    EXPECT_EQ(ButtonState(CmRotateToolsId), TButtonGadget::Down);
    // Kept to show that a second command leaves the open palette in place.
    TToolsWnd* rotate = v.GetRotatePalette();
    Command(CmRotateToolsId);  // already open
    EXPECT_EQ(v.GetRotatePalette(), rotate);
    Command(CmMoveToolsId);
    EXPECT_EQ(v.GetRotatePalette(), nullptr);
    ASSERT_NE(v.GetMovePalette(), nullptr);
    EXPECT_EQ(ButtonState(CmRotateToolsId), TButtonGadget::Up);
    EXPECT_EQ(ButtonState(CmMoveToolsId), TButtonGadget::Down);
    // A palette button turns the view; closing the palette releases both.
    const TRotator before = v.GetView()->ViewTransform();
    v.GetMovePalette()->SendMessage(WM_COMMAND, 809, 0);
    testpump::Drain();
    // Command 809 shifts the view along x, so that component alone is compared.
    EXPECT_NE(v.GetView()->ViewTransform().shift.x, before.shift.x);
    v.GetMovePalette()->SendMessage(WM_CLOSE, 0, 0);
    testpump::Drain();
    EXPECT_EQ(v.GetMovePalette(), nullptr);
    EXPECT_EQ(ButtonState(CmMoveToolsId), TButtonGadget::Up);
}

TEST_F(ViewerTest, AnEnlargedWindowShrinksBackToThePicture)
{
    TOpticalViewer3D& v = Open(TSize(300, 200));
    const TRect fitted = v.GetWindowRect();
    EXPECT_EQ(v.GetView()->GetClientRect().Width(), 300);
    EXPECT_EQ(v.GetView()->GetClientRect().Height(), 200);
    // SWP_NOMOVE makes the two zeros meaningless; only the size is asked for. It is 80 wider and
    // 60 higher than the picture needs, and after the drain the window is back at its fitted size.
    v.SetWindowPos(nullptr, 0, 0, fitted.Width() + 80, fitted.Height() + 60, SWP_NOMOVE | SWP_NOZORDER);
    testpump::Drain();
    EXPECT_EQ(v.GetWindowRect().Size(), fitted.Size());
    // A smaller window is left alone: the fitted size is an upper limit, not a fixed size.
    v.SetWindowPos(nullptr, 0, 0, fitted.Width() - 40, fitted.Height() - 30, SWP_NOMOVE | SWP_NOZORDER);
    testpump::Drain();
    EXPECT_EQ(v.GetWindowRect().Size(), TSize(fitted.Width() - 40, fitted.Height() - 30));
}

TEST_F(ViewerTest, HiddenRaysAreNeverDrawnAndComeBackWithoutARebuild)
{
    TOpticalViewer3D& v = Open();
    v.Redraw(0);
    TDrv3D& image = *v.GetView()->Renderer();
    auto rayPixel = [&] {  // the ray's colour (standard colour 12) anywhere in the picture
        // The colour is asked of the view, so the search compares the very value the view gives
        // for colour 12.
        const COLORREF c = v.GetView()->StandardColorOf(12);
        for (int y = 0; y < image.Height(); ++y)
            for (int x = 0; x < image.Width(); ++x) {
                const TColorTriple p = image.GetPixelRGB(x, y);
                if (RGB(p.red, p.green, p.blue) == c)
                    return true;
            }
        return false;
    };
    EXPECT_TRUE(rayPixel());
    Command(CmRaysId);
    EXPECT_EQ(ButtonState(CmRaysId), TButtonGadget::Up);
    EXPECT_FALSE(rayPixel());
    // With the rays switched off, later view commands must not bring them back; 803, for one,
    // turns the view about x.
    Command(803);
    Command(810);
    EXPECT_FALSE(rayPixel());
    // Counting starts only now, so the figure belongs to the command that shows the rays again.
    // Zero triangles together with a ray pixel means that the rays were laid over bodies already
    // rendered.
    TriangleCount triangles;
    Command(CmRaysId);
    EXPECT_EQ(triangles.count, 0);  // no body painted again
    EXPECT_TRUE(rayPixel());
    EXPECT_EQ(ButtonState(CmRaysId), TButtonGadget::Down);
}

TEST_F(ViewerTest, AxesOnlyAfterTheirCommand)
{
    TOpticalViewer3D& v = Open();
    EXPECT_FALSE(v.GetView()->AxesShown());
    Command(CmAxesId);
    EXPECT_TRUE(v.GetView()->AxesShown());
    EXPECT_EQ(ButtonState(CmAxesId), TButtonGadget::Down);
    // The command is a toggle; the second one takes the axes away again.
    Command(CmAxesId);
    EXPECT_FALSE(v.GetView()->AxesShown());
}

TEST_F(ViewerTest, WithoutTheStereoProgramTheStereoButtonsStandDisabled)
{
    Open();
    // Gadgets are enabled and disabled in idle time, so one idle pass is run by hand before their
    // states are read.
    plat::GadgetIdle();
    for (const int id : {827, 828, 829, 830}) {
        TGadget* g = viewer->GetToolBar()->GadgetWithId(id);
        ASSERT_NE(g, nullptr) << id;
        // Of these four ids, 827 and 828 must be disabled while 829 and 830 stay enabled.
        EXPECT_EQ(g->GetEnabled(), id >= 829) << id;
    }
    EXPECT_TRUE(viewer->GetToolBar()->GadgetWithId(815)->GetEnabled());
    EXPECT_EQ(ButtonState(801), TButtonGadget::Down);
}

TEST_F(ViewerTest, CtrlEAndTheSystemMenuReachTheSections)
{
    TOpticalViewer3D& v = Open();
    // False asks for the window's own copy of the system menu, with the items added to it; true
    // would reset the menu to the standard one.
    HMENU system = GetSystemMenu(v.GetHandle(), false);
    bool found = false;
    for (int i = 0; i < GetMenuItemCount(system); ++i)
        found = found || GetMenuItemID(system, i) == CmSectionsId;
    EXPECT_TRUE(found);
    // Ctrl+E opens the dialog; Enter applies (the bodies painted again) and
    // closes it.
    v.SetFocus();
    TriangleCount triangles;
    // The keys are queued rather than sent, so that the loop can meet Ctrl+E as a shortcut. Ctrl
    // goes down first and up last, because E must arrive while it is held. Enter already waits in
    // the queue when the dialog opens.
    plat::test::PostInput(WM_KEYDOWN, VK_CONTROL);
    plat::test::PostInput(WM_KEYDOWN, 'E');
    plat::test::PostInput(WM_KEYUP, 'E');
    plat::test::PostInput(WM_KEYUP, VK_CONTROL);
    plat::test::PostInput(WM_KEYDOWN, VK_RETURN);
    testpump::DrainLikeALoop();
    EXPECT_GT(triangles.count, 0);
    EXPECT_EQ(v.Sections().size(), 1u);
}

}  // namespace

namespace {

TEST(ViewDrawing, LengthsAreScaledAndShapeValuesAreNot)
{
    TDrv3D drv(100, 100);
    TViewDrawing view(&drv);
    view.SetScale(5);
    view.DrawRoundElement(20, 0.5, 10, 2, 0.1, 0, 1, -20, 0.25, 10, 2, 0.1, 0, 0, 1, 3);
    // The shared body context still holds the body drawn last, so its values can be read after the
    // call.
    const TRoundBody& b = BodyContext().round;
    // At scale 5 the length 10 becomes 50, the radius 20 becomes 100 and the thickness 1 becomes
    // 5, while the shape values 0.5 and 0.25 pass through unchanged.
    EXPECT_EQ(b.face[0].D, 50);
    EXPECT_EQ(b.face[0].R, 100);
    EXPECT_EQ(b.face[0].e, 0.5);
    EXPECT_EQ(b.face[1].e, 0.25);
    EXPECT_EQ(b.T, 5);
    EXPECT_EQ(b.face[0].q, 2);  // kinds (1, 0) shown as a mirror back, not scaled
}

TEST(ViewDrawing, APaletteImageTakesTheNearestEntriesOfTheElementPalette)
{
    TDrv3D drv(20, 20, 256);
    // A 256-colour image stores indices, so it is given its palette before anything is drawn. It
    // only points at the shared one.
    drv.palette = &ElementPalette();
    TViewDrawing view(&drv);
    view.ClearToBackground();
    EXPECT_EQ(drv.GetPixel(3, 3), GetNearestPaletteIndex(ElementPalette(), ViewBackgroundColor));
    view.SetElementColor(12);
    // An element colour is translated by its number, without the nearest-colour search that the
    // background goes through.
    EXPECT_EQ(view.ElementColor(), ElementPalette().ToPaletteIndex(12));
}

TEST_F(ViewerTest, ARightClickChoosesTheBackgroundOfEveryViewAndRedraws)
{
    // The background is a global shared by the views, so it is put back at the end for the tests
    // that follow.
    const COLORREF start = ViewBackgroundColor;
    TOpticalViewer3D& v = Open();
    int asked = 0;
    // The first call fills in a colour and still answers Cancel, which shows that a cancelled
    // choice is ignored; the second answers OK. Both times the dialog must start from the current
    // background.
    plat::test::SetColorDialogAnswerer([&](const plat::ColorDialogRequest& r, plat::ColorChoice& c) {
        ++asked;
        EXPECT_EQ(r.color, ViewBackgroundColor);
        EXPECT_EQ(r.custom[0], RGB(192, 192, 192));
        c.color = RGB(10, 120, 30);
        return asked == 1 ? int(IDCANCEL) : int(IDOK);
    });
    {
        // The block limits the counter to the cancelled click: the picture is painted again even
        // then.
        TriangleCount triangles;
        v.GetView()->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(20, 20));
        EXPECT_EQ(ViewBackgroundColor, start);
        EXPECT_GT(triangles.count, 0);
    }
    v.GetView()->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(20, 20));
    // The answerer refers to locals of this test, so it is removed before they go out of scope.
    plat::test::SetColorDialogAnswerer({});
    EXPECT_EQ(ViewBackgroundColor, RGB(10, 120, 30));
    // No body reaches the corner pixel, so it shows the background of the redrawn picture.
    const TColorTriple corner = v.GetView()->Renderer()->GetPixelRGB(0, 0);
    EXPECT_EQ(RGB(corner.red, corner.green, corner.blue), RGB(10, 120, 30));
    ViewBackgroundColor = start;
}

}  // namespace

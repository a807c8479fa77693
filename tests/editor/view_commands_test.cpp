// The central redraw, the view and configuration commands and the tool
// commands of the main window, with recording fakes for the windows of
// other subsystems.
#include <cmath>

#include "editor/palettes.h"
#include "editor/quick_tables.h"
#include "editor/scale_dialog.h"
#include "editor/tool_commands.h"
#include "editor/view_commands.h"
#include "editor_fixture.h"
#include "platform/controls/edit.h"
#include "platform/user/menu.h"
#include "platform/user/statusbar.h"
#include "support/golden.h"

namespace edtest {
namespace {

// Fake windows: distinct addresses that are never dereferenced.
template <class T>
T* Fake(int n)
{
    // Each T gets an array of its own, so fakes of two types differ even with the same n. The same
    // T and n give the same pointer on each call, which lets a test compare a stored window with a
    // fresh Fake. The index must be 0 to 7.
    static char slots[8];
    return reinterpret_cast<T*>(&slots[n]);
}

class ViewCommands : public EditorTest {
protected:
    // Works on a copy in the scratch folder, so commands that write the file leave the sample
    // alone. copy_file throws when the target exists, so a test can open the same sample only once
    // in its folder.
    TOpticalEditor& OpenSample(const char* sample)
    {
        const std::string copy = scratch.File(sample);
        fs::copy_file(SamplePath(sample), copy);
        return OpenEditor(copy);
    }
    // Reads the mark from the menu of the main window itself, so a test sees what the user would
    // see and not just the option behind it.
    bool Checked(UINT id) const
    {
        return (GetMenuState(GetMenu(editor->GetHandle()), id, MF_BYCOMMAND) & MF_CHECKED) != 0;
    }
    // Dereferences the result of CommandFlag unchecked, so id must be a command that has a flag.
    int Flag(UINT id) const { return *editor->CommandFlag(id); }
    // Goes through the window procedure as a menu choice does, then drains the queue so that
    // posted messages are handled before the test looks at the result. Tests that call a Cm method
    // directly skip both steps.
    void Command(UINT id)
    {
        SendMessage(editor->GetHandle(), WM_COMMAND, id, 0);
        Drain();
    }
    // The undo text names the step saved last, which makes it a check that a command saved its
    // state; with no step it reads "Can't Undo".
    std::string LastUndoLabel() const { return editor->Document.UndoMenuText(); }
    std::vector<std::string> calls;
};

TEST_F(ViewCommands, RefreshCallsEveryOpenWindowInItsOrderAndShowsTheWarningOnce)
{
    TOpticalEditor& e = OpenSample("cooke-triplet.os");
    auto& s = Services();
    auto& w = WindowServices();
    // Each hook only appends a word to calls, so the final comparison checks both which windows
    // were refreshed and in what order. The fakes behind the pointers are not touched.
    s.RefreshPages = [&](auto*) { calls.push_back("table"); };
    s.RefreshValues = [&](auto*) { calls.push_back("info"); };
    s.DrawSpots = [&](auto*) { calls.push_back("spot"); };
    s.DrawAberrations = [&](auto*) { calls.push_back("aberrations"); };
    s.ShowSystem3D = [&](auto&, auto&, TOpticalViewer3D* v) {
        calls.push_back("3d");
        return v;
    };
    s.TestObjectSystemChanged = [&](auto*) { calls.push_back("synthesis"); };
    s.PsfSystemChanged = [&](auto*) { calls.push_back("psf"); };
    // A fake folder has no window of its own, so both hooks answer with the real handle of the
    // main frame.
    w.PsfFolderWindow = [&](auto*) { return e.GetHandle(); };
    w.TestObjectFolderWindow = [&](auto*) { return e.GetHandle(); };
    TableEditorFolder = Fake<TSystemPropertiesFolder>(0);
    GeneralInfoDialog = Fake<TPropertiesGeneralInfoDlg>(1);
    e.SpotDiagram = Fake<TSpotDiagram>(2);
    e.AberrationsWindow = Fake<TShowTumoAberrationsDlg>(3);
    e.Viewer3D = Fake<TOpticalViewer3D>(4);
    TestObjectFolder = Fake<TTestObjectFolder>(5);
    PsfFolder = Fake<TShowPSFFolder>(6);
    LastTraceWarning = "Chief ray in beam 1 does not pass!";
    e.CmRefresh();
    EXPECT_EQ(calls, (std::vector<std::string>{"table", "info", "spot", "aberrations", "3d", "synthesis", "psf"}));
    EXPECT_EQ(e.StatusBar->GetText(), "Chief ray in beam 1 does not pass!");
    // The first refresh has used up the warning, so the second one must leave the status bar
    // empty.
    e.CmRefresh();
    EXPECT_EQ(e.StatusBar->GetText(), "");
    // The fakes are taken out again before the fixture closes the editor, as closing or deleting
    // one of them would work on an address that holds no window. Some of these pointers are
    // globals and would also reach the next test.
    TableEditorFolder = nullptr;
    GeneralInfoDialog = nullptr;
    TestObjectFolder = nullptr;
    PsfFolder = nullptr;
    e.SpotDiagram = nullptr;
    e.AberrationsWindow = nullptr;
    e.Viewer3D = nullptr;
}

TEST_F(ViewCommands, ZoomOutWidensAboutTheCentreAndActualSizeBringsTheSystemBack)
{
    TOpticalEditor& e = OpenSample("cooke-triplet.os");
    TSystemImage& d = e.Document;
    const double x0 = d.Xmin, x1 = d.Xmax, y0 = d.Ymin, y1 = d.Ymax;
    // Each press doubles the view, so two give 4 times the width and height. The sum of two limits
    // is twice the centre, so an equal sum means the centre stayed where it was.
    Command(10190);
    Command(10190);
    EXPECT_NEAR(d.Xmax - d.Xmin, 4 * (x1 - x0), 1e-9);
    EXPECT_NEAR(d.Ymax - d.Ymin, 4 * (y1 - y0), 1e-9);
    EXPECT_NEAR(d.Xmin + d.Xmax, x0 + x1, 1e-9);
    EXPECT_NEAR(d.Ymin + d.Ymax, y0 + y1, 1e-9);
    d.Xmin += 10;  // a part of the system out of view: the bars show
    d.Xmax = d.Xmin + 5;
    e.Canvas->UpdateScrollBars();
    EXPECT_TRUE(e.Canvas->ScrollBarsShown());
    // A tool mode is set beforehand to show that the command also drops the active tool, besides
    // restoring the limits the view had on opening.
    e.ToolState.ToolMode = ModeMoveSelection;
    Command(10160);
    EXPECT_NEAR(d.Xmin, x0, 1e-9);
    EXPECT_NEAR(d.Xmax, x1, 1e-9);
    EXPECT_FALSE(e.Canvas->ScrollBarsShown());
    EXPECT_EQ(e.ToolState.ToolMode, 0);
}

TEST_F(ViewCommands, SelectZoomTogglesTheZoomMode)
{
    TOpticalEditor& e = OpenSample("cooke-triplet.os");
    Command(10185);
    EXPECT_EQ(e.ToolState.ToolMode, ModeZoom);
    // The free function must agree with the stored mode, as other code may ask either of them.
    EXPECT_TRUE(ZoomToolActive(e));
    Command(10185);
    EXPECT_EQ(e.ToolState.ToolMode, 0);
}

TEST_F(ViewCommands, DisplayOptionsToggleWithTheirMarksAndBeepOnTooFewSurfaces)
{
    TOpticalEditor& e = OpenEditor();  // a new system: two surfaces
    const std::size_t beeps = BeepsSinceStart();
    // The refused command beeps once and leaves the option at 0; the same command succeeds below
    // on the triplet, which has enough surfaces.
    Command(10165);
    EXPECT_EQ(BeepsSinceStart(), beeps + 1);
    EXPECT_EQ(e.Document.Options.ShowCardinalPlanes, 0);
    const int realBeams = e.Document.Options.ShowCourseBeam;
    // The starting value is read and not assumed, so the test holds whichever way the option is
    // set by default.
    Command(10175);
    EXPECT_EQ(e.Document.Options.ShowCourseBeam, !realBeams);
    EXPECT_EQ(Checked(10175), realBeams == 0);
    Command(10177);
    EXPECT_EQ(e.Document.Options.ViewPropertiesOfSelectedElements, 1);
    EXPECT_TRUE(Checked(10177));
    // The first editor is closed, then its application destroyed and the pointer cleared, before
    // OpenSample builds a new one in the same test.
    CloseEditor();
    app.reset();
    editor = nullptr;
    TOpticalEditor& t = OpenSample("cooke-triplet.os");
    Command(10165);
    EXPECT_EQ(t.Document.Options.ShowCardinalPlanes, 1);
    EXPECT_TRUE(Checked(10165));
}

TEST_F(ViewCommands, LensCatalogWithoutItsFileWarns)
{
    OpenSample("cooke-triplet.os");
    Command(101);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Lens catalog not exist!");
    EXPECT_EQ(boxes[0].caption, "Warning");
    EXPECT_EQ(boxes[0].flags & MB_ICONMASK, UINT(MB_ICONINFORMATION));
    fs::create_directory(program.Path / "CLens");
    // An empty file is enough: the command looks for the file and passes its path to the hook,
    // which stands in for the catalog window.
    WriteText(program.File("CLens/Edmund.csv"), "");
    std::string opened;
    WindowServices().RunLensCatalog = [&](auto&, const STRING& path) { opened = path; };
    Command(101);
    EXPECT_EQ(opened, program.File("CLens/Edmund.csv"));
}

TEST_F(ViewCommands, GeneralInformationAndThe3DViewToggleThroughTheirHooks)
{
    TOpticalEditor& e = OpenSample("cooke-triplet.os");
    int deleted = 0;
    WindowServices().CreateGeneralInfo = [](auto&) { return Fake<TPropertiesGeneralInfoDlg>(1); };
    WindowServices().DeleteGeneralInfo = [&](auto*) { ++deleted; };
    // The pointer returned by the create hook becomes the global dialog pointer, and the menu mark
    // follows it.
    Command(10170);
    EXPECT_EQ(GeneralInfoDialog, Fake<TPropertiesGeneralInfoDlg>(1));
    EXPECT_TRUE(Checked(10170));
    // A second command closes the same window; the mark that goes out belongs to 10170, the
    // command that opened it.
    Command(10172);
    EXPECT_EQ(GeneralInfoDialog, nullptr);
    EXPECT_EQ(deleted, 1);
    EXPECT_FALSE(Checked(10170));
    // A 3D view that does not come leaves the mark off.
    Command(10150);
    EXPECT_FALSE(Checked(10150));
    Services().ShowSystem3D = [](auto&, auto&, TOpticalViewer3D*) { return Fake<TOpticalViewer3D>(4); };
    Command(10150);
    EXPECT_TRUE(Checked(10150));
    // The view reports its own closing here, without a menu command; the pointer and the mark must
    // both be reset, or the next press would act on a window that is gone.
    e.Viewer3DClosed();
    EXPECT_EQ(e.Viewer3D, nullptr);
    EXPECT_FALSE(Checked(10150));
}

TEST_F(ViewCommands, ConfigurationsAreInsertedAddedDeletedAndSteppedThrough)
{
    TOpticalEditor& e = OpenSample("cooke-triplet.os");
    TSystemImage& d = e.Document;
    // Answers are looked up by the text of the question, so the same entry serves both inserting
    // and adding until it is changed.
    answers["New configuration will be created."] = IDYES;
    Command(106);
    EXPECT_EQ(d.ConfigurationCount(), 2);
    // The caption counts from 1 while CurrentConfiguration counts from 0, so "2/2" stands for
    // index 1 of two.
    EXPECT_NE(std::string(e.GetCaption()).find(", Configuration: 2/2"), std::string::npos);
    EXPECT_EQ(LastUndoLabel(), "Undo Insert new configuration (ctrl-Z)");
    answers["New configuration will be created."] = IDNO;
    Command(10102);
    EXPECT_EQ(d.CurrentConfiguration, 0);
    // With No nothing is created: the count stays at 2. The current index still goes from 0 to 1,
    // and a step with its own label is saved.
    Command(107);
    EXPECT_EQ(d.ConfigurationCount(), 2);
    EXPECT_EQ(d.CurrentConfiguration, 1);
    EXPECT_EQ(LastUndoLabel(), "Undo Add new configuration (ctrl-Z)");
    answers["New configuration will be created."] = IDYES;
    Command(107);
    Command(10104);
    EXPECT_EQ(d.ConfigurationCount(), 3);
    // The shared index outside the document has to follow the document's own, here 1, shown as
    // "2/3" in the caption.
    EXPECT_EQ(CurrentConfigurationIndex, 1);
    EXPECT_NE(std::string(e.GetCaption()).find(", Configuration: 2/3"), std::string::npos);
    Command(10103);
    const std::size_t beeps = BeepsSinceStart();
    // Index 2 is the last of three, so stepping on beeps and leaves the index alone; it does not
    // wrap round to 0.
    e.CmNextConfiguration();  // at the last
    EXPECT_EQ(BeepsSinceStart(), beeps + 1);
    EXPECT_EQ(d.CurrentConfiguration, 2);
    answers["Current configuration will be deleted."] = IDYES;
    // Deleting the last of three must pull the current index back from 2 to 1, or it would point
    // past the two that remain.
    Command(108);
    EXPECT_EQ(d.ConfigurationCount(), 2);
    EXPECT_EQ(d.CurrentConfiguration, 1);
    EXPECT_EQ(LastUndoLabel(), "Undo Delete configuration (ctrl-Z)");
    answers["Current configuration will be deleted."] = IDNO;
    Command(108);
    EXPECT_EQ(d.ConfigurationCount(), 2);
}

TEST_F(ViewCommands, WithTheOptimizationPanelShownTheSwitchesSelectByTheSharedIndex)
{
    TOpticalEditor& e = OpenSample("cooke-triplet.os");
    answers["New configuration will be created."] = IDYES;
    Command(106);
    Command(10102);
    // The panel counts as shown when there is a table folder and the hook says that optimization
    // is running; the hook ignores its argument, so a fake will do.
    TableEditorFolder = Fake<TSystemPropertiesFolder>(0);
    Services().OptimizationRunning = [](auto*) { return true; };
    // The shared index starts at 0, and the steps must move it and the document's index together:
    // to 1 and back to 0.
    CurrentConfigurationIndex = 0;
    e.CmNextConfiguration();
    EXPECT_EQ(e.Document.CurrentConfiguration, 1);
    EXPECT_EQ(CurrentConfigurationIndex, 1);
    e.CmPreviousConfiguration();
    EXPECT_EQ(e.Document.CurrentConfiguration, 0);
    TableEditorFolder = nullptr;
}

TEST_F(ViewCommands, FlipAndAlignmentSaveTheirSteps)
{
    TOpticalEditor& e = OpenSample("cooke-triplet.os");
    TSystemImage& d = e.Document;
    Command(102);  // nothing selected: nothing happens
    EXPECT_EQ(LastUndoLabel(), "Can't Undo");
    // A selection made by hand needs the element's own mark, the active flag and the current
    // element. The current surface is -1 because the whole element is meant, not one of its
    // surfaces.
    d.Elements.data[1].Selected = 1;
    d.SelectionActive = 1;
    d.CurrentElement = 1;
    d.CurrentSurface = -1;
    Command(102);
    EXPECT_EQ(LastUndoLabel(), "Undo Flip selected elements (ctrl-Z)");
    Command(10005);
    EXPECT_EQ(LastUndoLabel(), "Undo Alignment elements (ctrl-Z)");
}

// Recording fakes for the folder windows: a window is the main frame.
class ToolCommands : public ViewCommands {};

TEST_F(ToolCommands, TheSpotDiagramOpensAndClosesOnTwoPresses)
{
    TOpticalEditor& e = OpenSample("cooke-triplet.os");
    int deleted = 0;
    Services().CreateSpotDiagram = [](auto&, auto&, auto&) { return Fake<TSpotDiagram>(2); };
    Services().DeleteSpotDiagram = [&](auto*) { ++deleted; };
    // The same command opens and closes: the first press stores what the create hook returns, the
    // second calls the delete hook and clears the pointer.
    Command(10135);
    EXPECT_EQ(e.SpotDiagram, Fake<TSpotDiagram>(2));
    EXPECT_TRUE(Checked(10135));
    Command(10135);
    EXPECT_EQ(e.SpotDiagram, nullptr);
    EXPECT_EQ(deleted, 1);
    EXPECT_FALSE(Checked(10135));
}

TEST_F(ToolCommands, PsfAndImageSynthesisExcludeEachOtherAndRefuseLightPipes)
{
    TOpticalEditor& e = OpenSample("cooke-triplet.os");
    WindowServices().CreatePsfFolder = [](auto&, auto&) { return Fake<TShowPSFFolder>(6); };
    Command(10130);
    EXPECT_EQ(PsfFolder, Fake<TShowPSFFolder>(6));
    EXPECT_EQ(Flag(10145), 0);
    // The update works the flags out again from the open windows, so it must not switch image
    // synthesis back on while the PSF folder exists. Once the pointer is cleared, the same call
    // gives 1.
    e.UpdateUndoMenu();
    EXPECT_EQ(Flag(10145), 0);
    PsfFolder = nullptr;
    e.UpdateUndoMenu();
    EXPECT_EQ(Flag(10145), 1);
    WindowServices().CreateTestObjectFolder = [](auto&, auto&) { return Fake<TTestObjectFolder>(5); };
    Command(10145);
    EXPECT_EQ(Flag(10130), 0);
    TestObjectFolder = nullptr;
    // The create hooks are still installed and both pointers are null, so pointers that stay null
    // show that the light pipe setting stopped the commands before anything was created.
    e.Document.Info.EnablePipe = 1;
    const std::size_t beeps = BeepsSinceStart();
    e.CmPsfAndMtf();
    e.CmImageSynthesis();
    EXPECT_EQ(BeepsSinceStart(), beeps + 2);
    EXPECT_EQ(PsfFolder, nullptr);
    EXPECT_EQ(TestObjectFolder, nullptr);
}

TEST_F(ToolCommands, AnOpenFolderIsClosedThroughItsCancel)
{
    TOpticalEditor& e = OpenSample("cooke-triplet.os");
    PsfFolder = Fake<TShowPSFFolder>(6);
    // The target stays null, so the folder pointer is set but no window stands behind it to
    // receive a cancel. The command then has to create a folder instead of giving up.
    HWND target = nullptr;
    WindowServices().PsfFolderWindow = [&](auto*) { return target; };
    int made = 0;
    WindowServices().CreatePsfFolder = [&](auto&, auto&) {
        ++made;
        return Fake<TShowPSFFolder>(6);
    };
    e.CmPsfAndMtf();  // without a window it is made anew
    EXPECT_EQ(made, 1);
    PsfFolder = nullptr;
}

TEST_F(ToolCommands, BestInstallationKeepsAFocusedImageAndSavesItsStep)
{
    TOpticalEditor& e = OpenSample("cooke-triplet.os");
    TSystemImage& d = e.Document;
    // The first call brings the image into focus; the second starts from that result and may move
    // the last surface by no more than 1e-6. It still counts as a move and saves its step.
    e.CmPlaneOfBestInstallation();
    const int last = d.SurfaceCount() - 1;
    const double x = d.Surfaces.data[last]->General.Vertex.x;
    e.CmPlaneOfBestInstallation();
    EXPECT_NEAR(d.Surfaces.data[last]->General.Vertex.x, x, 1e-6);
    EXPECT_EQ(d.Moved, 1);
    EXPECT_EQ(LastUndoLabel(), "Undo Plane of best installation (ctrl-Z)");
}

TEST_F(ToolCommands, TurningShowsInTheTitleAndTwiceGivesTheFirstOrderBack)
{
    TOpticalEditor& e = OpenSample("cooke-triplet.os");
    TSystemImage& d = e.Document;
    const double r0 = d.Surfaces.data[0]->General.R;
    Command(10142);
    // ", Turned" has 8 characters, so the last 8 of the caption are compared. A caption shorter
    // than that would make substr throw.
    EXPECT_EQ(std::string(e.GetCaption()).substr(std::string(e.GetCaption()).size() - 8), ", Turned");
    EXPECT_EQ(LastUndoLabel(), "Undo Turn system (ctrl-Z)");
    EXPECT_TRUE(Checked(10142));
    Command(10142);
    EXPECT_EQ(std::string(e.GetCaption()).find(", Turned"), std::string::npos);
    EXPECT_NEAR(d.Surfaces.data[0]->General.R, r0, 1e-9);
}

TEST(Narcissus, TheBandFollowsTheWavelengths)
{
    TOpticalSystemInformation info;
    double low = 0, high = 0;
    struct Case {
        double lambda;
        bool accepted;
        double low, high;
    };
    // The lower limit belongs to the band and the upper one does not: 8 is accepted, 14 is
    // refused. A refused wavelength such as 6 still sets low and high, to 8 and 14, so the caller
    // has a band to go on with.
    for (const Case& c : {Case{10, true, 8, 14}, Case{8, true, 8, 14}, Case{14, false, 8, 14},
                          Case{3.5, true, 3, 5}, Case{6, false, 8, 14}}) {
        info.MonochromeSystem = 1;
        info.LambdaW = c.lambda;
        EXPECT_EQ(NarcissusBand(info, low, high), c.accepted) << c.lambda;
        EXPECT_EQ(low, c.low);
        EXPECT_EQ(high, c.high);
    }
    // With several wavelengths the band runs from the smallest to the largest. The smallest stands
    // in the middle of the table, so taking the first and last entries would give 0.55 and not
    // 0.48.
    info.MonochromeSystem = 0;
    info.Spectrum = Mem<TSpectralInfo>(3, 1);
    info.Spectrum.data[0].Lambda = 0.55;
    info.Spectrum.data[1].Lambda = 0.48;
    info.Spectrum.data[2].Lambda = 0.65;
    EXPECT_TRUE(NarcissusBand(info, low, high));
    EXPECT_EQ(low, 0.48);
    EXPECT_EQ(high, 0.65);
}

TEST_F(ToolCommands, NarcissusHandsOverATurnedCopyAndWarnsOfAnOddBand)
{
    TOpticalEditor& e = OpenSample("cooke-triplet.os");
    TSystemImage& d = e.Document;
    TNarcissusParameters seen;
    int turnedSeen = -1, runs = 0;
    // The hook compares addresses to make sure it gets a copy, since the system handed over is
    // turned and the user's document must stay as it is.
    WindowServices().RunNarcissus = [&](auto&, TSystemImage& copy, TNarcissusParameters& p, int turned) {
        EXPECT_NE(&copy, &d);
        seen = p;
        turnedSeen = turned;
        ++runs;
    };
    d.Info.MonochromeSystem = 1;
    // A wavelength of 6 lies in neither band: the message appears, but the calculation still runs
    // once, with the band 8 to 14.
    d.Info.LambdaW = 6;
    e.CmNarcissus();
    ASSERT_EQ(runs, 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Incorrect spectral interval.");
    EXPECT_EQ(boxes[0].caption, "Narciss message");
    EXPECT_EQ(boxes[0].flags & MB_ICONMASK, 0u);
    EXPECT_EQ(seen.BandLow, 8);
    EXPECT_EQ(seen.BandHigh, 14);
    EXPECT_EQ(turnedSeen, 1);  // the triplet's object is at infinity
    EXPECT_EQ(seen.ScannerSurface, d.SurfaceCount() - 1);
    EXPECT_EQ(seen.DetectorTemperature, -195.86);
    // An image that is not finite is a refusal and not just a warning: the run count stays at 1,
    // and a beep comes with the box.
    d.Info.ImageFinite = 0;
    const std::size_t beeps = BeepsSinceStart();
    e.CmNarcissus();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(BeepsSinceStart(), beeps + 1);
    EXPECT_EQ(boxes.back().text, "Narcissus effect can't be calculated for this system.\n           Image is not finite!\n");
    EXPECT_EQ(boxes.back().caption, "Warning");
    EXPECT_EQ(boxes.back().flags & MB_ICONMASK, UINT(MB_ICONEXCLAMATION));
}

TEST(Narcissus, TheScannerIsCountedFromTheFirstFlatMirror)
{
    TOpticalSystem system;
    system.MakeNew();
    // With no mirror the result is 1. Surface 0 as a mirror gives 2, although surface 1 is still a
    // mirror as well, so the first one in order decides.
    EXPECT_EQ(NarcissusScannerSurface(system), 1);
    system.Surfaces.data[1]->General.Reflect = 1;
    system.Surfaces.data[1]->General.R = 5e-5;
    EXPECT_EQ(NarcissusScannerSurface(system), 1);
    system.Surfaces.data[0]->General.Reflect = 1;
    EXPECT_EQ(NarcissusScannerSurface(system), 2);
}

}  // namespace
}  // namespace edtest

namespace edtest {
namespace {

TEST(ScaleArithmetic, TheScaleOfAViewAndTheTypedValue)
{
    EXPECT_NEAR(ScaleOfView(96, 100, 500), 0.55993f, 1e-5);
    // A zero in the last argument gives a scale of 0 instead of a division by zero.
    EXPECT_EQ(ScaleOfView(96, 100, 0), 0);
    // Zero, negative, NaN and infinite input all fall back to a scale of 1, so a bad entry cannot
    // collapse or mirror the view.
    for (const float typed : {0.0f, -2.0f, std::nanf(""), INFINITY})
        EXPECT_EQ(UsableScale(typed), 1.0f) << typed;
    EXPECT_EQ(UsableScale(2.5f), 2.5f);
    TSystemImage doc;
    doc.Xmin = 0, doc.Xmax = 100, doc.Ymin = -10, doc.Ymax = 10;
    // The centre in x is 50 and half the width grows from 50 to 100, giving -50 to 150; in y the
    // centre is 0, so -10 to 10 becomes -20 to 20.
    ZoomViewBy(doc, 2);
    EXPECT_EQ(doc.Xmin, -50);
    EXPECT_EQ(doc.Xmax, 150);
    EXPECT_EQ(doc.Ymin, -20);
    EXPECT_EQ(doc.Ymax, 20);
    // Factors that cannot be used leave the view as the last good zoom left it.
    for (const double g : {0.0, -1.0, double(INFINITY), double(NAN)}) {
        ZoomViewBy(doc, g);
        EXPECT_EQ(doc.Xmin, -50);
        EXPECT_EQ(doc.Ymax, 20);
    }
}

TEST_F(ViewCommands, TheScaleDialogShowsTheScaleAndZoomsToATypedOne)
{
    TOpticalEditor& e = OpenSample("cooke-triplet.os");
    TSystemImage& d = e.Document;
    TScaleSystemDlg dialog(&e);
    dialog.Create();
    char text[32] = "";
    GetDlgItemText(dialog.GetHandle(), 102, text, sizeof text);
    const float shown = std::strtof(text, nullptr);
    EXPECT_GT(shown, 0);
    // cx is the sum of the limits, twice the centre; it is compared below with a tolerance that
    // grows with the width of the view.
    const double width = d.Xmax - d.Xmin, height = d.Ymax - d.Ymin, cx = d.Xmin + d.Xmax;
    // Twice the present scale widens the view twice about its centre.
    char doubled[32];
    // The scale grows with the width of the view, so typing double the scale shows double the
    // width. "%g" keeps six digits, hence the loose tolerance of 1e-3.
    std::snprintf(doubled, sizeof doubled, "%g", 2 * dialog.Scale);
    SetDlgItemText(dialog.GetHandle(), 102, doubled);
    dialog.Apply();
    EXPECT_NEAR((d.Xmax - d.Xmin) / width, 2, 1e-3);
    EXPECT_NEAR((d.Ymax - d.Ymin) / height, 2, 1e-3);
    EXPECT_NEAR(d.Xmin + d.Xmax, cx, 1e-6 * width);
    for (const char* typed : {"-2", "0"}) {
        SetDlgItemText(dialog.GetHandle(), 102, typed);
        dialog.Apply();
        // ShowScale works the scale out again from the view, so a value near 1 proves that the
        // view itself was zoomed and not only the typed number replaced.
        dialog.ShowScale();
        EXPECT_NEAR(dialog.Scale, 1, 1e-3) << typed;
        EXPECT_TRUE(std::isfinite(d.Xmin) && d.Xmin < d.Xmax);
    }
    dialog.Destroy();
}

TEST_F(ViewCommands, TheScaleDialogOpensBelowTheZoomPalette)
{
    TOpticalEditor& e = OpenSample("cooke-triplet.os");
    // Opens a new dialog for each call and returns its screen rectangle, so the place can be
    // compared with and without the palette.
    const auto placeOfDialog = [&] {
        TScaleSystemDlg dialog(&e);
        dialog.Create();
        const TRect place = dialog.GetWindowRect();
        dialog.Destroy();
        return place;
    };
    const TRect palette = e.ToolState.ZoomPalette->GetWindowRect(), below = placeOfDialog();
    // The dialog hangs from the palette: right edges in line, and its top on the palette's bottom
    // edge.
    EXPECT_EQ(below.right, palette.right);
    EXPECT_EQ(below.top, palette.bottom);
    delete e.ToolState.ZoomPalette;
    // The pointer is cleared along with the deletion because the next dialog looks for the palette
    // again. Without one it keeps its size but opens elsewhere.
    e.ToolState.ZoomPalette = nullptr;
    const TRect bare = placeOfDialog();
    EXPECT_EQ(bare.Size(), below.Size());
    EXPECT_NE(bare.TopLeft(), below.TopLeft());
}

}  // namespace
}  // namespace edtest

namespace edtest {
namespace {

class QuickTables : public ViewCommands {
protected:
    // Selects surface s alone (the second of its element when inner).
    void SelectSurface(TSystemImage& d, int s)
    {
        // Adds a mark without removing earlier ones, so the caller has to start with nothing
        // selected for s to be alone.
        d.Surfaces.data[s]->EditData->Selected = 1;
        d.SelectionActive = 1;
        d.CurrentElement = 0;
        d.CurrentSurface = 1;
    }
    void Type(TQuickTableDlg& table, int id, double value)
    {
        char text[32];
        // Twelve digits let the value survive the trip through the text field closely enough for
        // the 1e-9 comparisons; plain "%g" would turn 12.3456789 into 12.3457.
        std::snprintf(text, sizeof text, "%.12g", value);
        SetDlgItemText(table.GetHandle(), id, text);
    }
    std::string Caption(TWindow& w) { return w.GetCaption(); }
};

TEST_F(QuickTables, TheDecenterTableFollowsTheSelectionAndMovesBySbsOrAbs)
{
    TOpticalEditor& e = OpenSample("cooke-triplet.os");
    TSystemImage& d = e.Document;
    const int n = d.SurfaceCount();
    Command(10015);
    ASSERT_NE(e.DecenterTable, nullptr);
    TQuickPositionTableDlg& table = *e.DecenterTable;
    EXPECT_TRUE(Checked(10015));
    EXPECT_EQ(Caption(table), "Decenter - none selected surfaces");
    EXPECT_EQ(table.SurfaceIndex, 0);
    SelectSurface(d, 2);
    table.ShowPosition(0, 0);
    // The caption counts surfaces from 1, so index 2 appears as N3.
    EXPECT_EQ(Caption(table), "Decenter - surface N3");
    // Pending paint messages must be handled first, or the picture compared with the golden one
    // could show the old contents.
    Drain();
    EXPECT_GOLDEN(golden::FromScreen(table.GetWindowRect()), "quick-position");
    RECT field;
    GetWindowRect(GetDlgItem(table.GetHandle(), 10260), &field);
    // GetWindowRect answers in screen coordinates. Only the corner is converted to the table's
    // client area; the size, 60 by 20, is the same in both.
    POINT corner{field.left, field.top};
    ScreenToClient(table.GetHandle(), &corner);
    EXPECT_EQ(TRect(corner, TSize(field.right - field.left, field.bottom - field.top)), TRect(8, 21, 68, 41));
    // Unchanged values: no moved flag, the step all the same.
    d.Moved = 0;
    table.CmApply();
    EXPECT_EQ(d.Moved, 0);
    EXPECT_EQ(LastUndoLabel(), "Undo Change position (ctrl-Z)");
    // The positions before any change, as the base for both kinds of move below.
    std::vector<double> x(n);
    for (int s = 0; s < n; ++s)
        x[s] = d.Surfaces.data[s]->General.Vertex.x;
    // In this mode a position is taken relative to the surface before, so adding 5 to surface 2
    // carries it and the ones after it along, while surfaces 0 and 1 stay.
    table.CmSbs();
    EXPECT_EQ(d.Info.Coord, 0);
    Type(table, 10260, table.Values[0] + 5);
    table.CmApply();
    EXPECT_EQ(d.Moved, 1);
    for (int s = 0; s < n; ++s)
        EXPECT_NEAR(d.Surfaces.data[s]->General.Vertex.x, x[s] + (s >= 2 ? 5 : 0), 1e-9) << s;
    // Now the position stands by itself: taking 5 off brings surface 2 back to its start, and the
    // surfaces after it keep the 5 they gained. Hence s >= 2 above and s > 2 below.
    table.CmAbs();
    EXPECT_EQ(d.Info.Coord, 1);
    EXPECT_NEAR(table.Values[0], x[2] + 5, 1e-9);
    Type(table, 10260, table.Values[0] - 5);
    table.CmApply();
    for (int s = 0; s < n; ++s)
        EXPECT_NEAR(d.Surfaces.data[s]->General.Vertex.x, x[s] + (s > 2 ? 5 : 0), 1e-9) << s;
    // A drag shows its displacement.
    e.Canvas->ShowShift(2, 0);
    EXPECT_NEAR(table.Values[0], x[2] + 2, 1e-9);
    // Closed by its caption: the toggle deletes it.
    SendMessage(table.GetHandle(), WM_CLOSE, 0, 0);
    // The deletion has to be finished before the pointer is checked. The reference table is
    // dangling from here on and must not be used.
    Drain();
    EXPECT_EQ(e.DecenterTable, nullptr);
    EXPECT_FALSE(Checked(10015));
}

TEST_F(QuickTables, AKeptIndexPastTheListBecomesTheFirstSurface)
{
    TOpticalEditor& e = OpenSample("cooke-triplet.os");
    TSystemImage& d = e.Document;
    Command(10015);
    TQuickPositionTableDlg& table = *e.DecenterTable;
    const int last = d.SurfaceCount() - 1;
    SelectSurface(d, last);
    table.ShowPosition(0, 0);
    EXPECT_EQ(table.SurfaceIndex, last);
    // The selection is cleared before the surface goes, so the table has only its kept index to
    // rely on. That index now equals the new surface count, one past the end, and showing the
    // position must reset it to 0.
    d.SelectionActive = 0;
    d.Surfaces.data[last]->EditData->Selected = 0;
    d.DeleteSurface(last);
    table.ShowPosition(0, 0);
    EXPECT_EQ(table.SurfaceIndex, 0);
    table.CmApply();
    EXPECT_EQ(Caption(table), "Decenter - none selected surfaces");
}

TEST_F(QuickTables, GammaTurnsASelectedLensAboutItsFirstVertex)
{
    TOpticalEditor& e = OpenSample("cooke-triplet.os");
    TSystemImage& d = e.Document;
    Command(10010);
    ASSERT_NE(e.TiltTable, nullptr);
    TQuickInclinationTableDlg& table = *e.TiltTable;
    EXPECT_EQ(Caption(table), "Tilt - none selected surfaces");
    // Both surfaces of the first lens are marked and the current surface is -1, so the table
    // treats the lens as one body and not as a single surface.
    d.Surfaces.data[0]->EditData->Selected = d.Surfaces.data[1]->EditData->Selected = 1;
    d.SelectionActive = 1;
    d.CurrentElement = 0;
    d.CurrentSurface = -1;
    table.CmAbs();
    EXPECT_EQ(Caption(table), "Tilt - selected surfaces");
    const DPOINT3 v0 = d.Surfaces.data[0]->General.Vertex;
    // The position of surface 1 as the document gives it before the turn; it has to come out the
    // same afterwards, since the lens turns as a rigid body.
    const DPOINT3 relative = d.GetSurfacePosition(1, 0, 0);
    const double thickness = d.Surfaces.data[1]->General.Vertex.x - v0.x;
    // The field takes degrees while the document keeps the tilt in radians, so adding 10 should
    // give a Tilt.z of about 0.1745.
    Type(table, 10270, table.Values[2] + 10);
    table.CmApply();
    EXPECT_EQ(LastUndoLabel(), "Undo Change rotation (ctrl-Z)");
    const DPOINT3 v1 = d.Surfaces.data[1]->General.Vertex;
    EXPECT_NEAR(d.Surfaces.data[0]->General.Vertex.x, v0.x, 1e-9);
    EXPECT_NEAR(d.Surfaces.data[0]->General.Tilt.z, 10 * M_PI / 180, 1e-9);
    // The second vertex moves on a circle about the first: the distance stays equal to the
    // thickness, and the sideways shift is the thickness times sin 10°. A lens 4 thick would shift
    // by about 0.69.
    EXPECT_NEAR(std::hypot(v1.x - v0.x, v1.y - v0.y), std::fabs(thickness), 1e-9);
    EXPECT_NEAR(std::fabs(v1.y - v0.y), std::fabs(thickness) * std::sin(10 * M_PI / 180), 1e-9);
    const DPOINT3 after = d.GetSurfacePosition(1, 0, 0);
    EXPECT_NEAR(after.x, relative.x, 1e-9);
    EXPECT_NEAR(after.y, relative.y, 1e-9);
    Command(10010);
    EXPECT_EQ(e.TiltTable, nullptr);
}

}  // namespace
}  // namespace edtest

// The optimization panel over a folder window: showing and hiding,
// switching parameters, committing bounds, and runs from Start to the end.
#include "optimize/optimization_panel.h"

#include <fstream>
#include <sstream>

#include "core/msgqueue.h"
#include "editor/optical_editor.h"
#include "optimize/evaluate.h"
#include "optimize/optimization_viewer.h"
#include "platform/controls/button.h"
#include "platform/controls/edit.h"
#include "platform/system/clock.h"
#include "platform/user/queue.h"
#include "window_fixture.h"

namespace {

using opttest::FakeHost;

// The host plays the folder window and the panel does the work; both refer to the same document,
// so a test can change the system and see it through either. Open must come first, since the other
// helpers use the host and the panel it creates.
class Panel : public opttest::WindowTest {
protected:
    void Open(const char* system)
    {
        ASSERT_TRUE(samples::Load(doc, system));
        host = std::make_unique<FakeHost>(doc, (folder / "system.par").string());
        panel = std::make_unique<optimize::OptimizationPanel>(doc);
        // The two lists are attached by hand, as the tests use them without a real folder window
        // around the panel.
        panel->Parameters.AttachSystem(&doc);
        panel->Functions.AttachSystem(&doc);
    }
    void TearDown() override
    {
        // A run leaves its progress window open, and the pointer to it is global, so it is closed
        // here before the next test looks at it. The panel and the host then go while the document
        // they refer to is still alive.
        if (OptimizationViewer)
            OptimizationViewer->CmOk();
        panel.reset();
        host.reset();
        WindowTest::TearDown();
    }
    void Focus(const char* type, int surf)
    {
        // The whole entry is reset first, so that bounds and configuration from an earlier focus
        // do not carry over.
        host->parameter = {};
        host->parameter.Type = type;
        host->parameter.Surf = surf;
    }
    void Switch(bool on)
    {
        // The box is set before the click is reported, because the handler is called directly and
        // no real click has changed its state.
        CheckDlgButton(host->Window().GetHandle(), 10209, on ? BST_CHECKED : BST_UNCHECKED);
        panel->HandleCommand(*host, 10209, BN_CLICKED);
    }
    dialogs::OptimizationParameter Stored(int config, int surf, const char* type)
    {
        return panel->GetParameter(panel->FindParameter(config, surf, type));
    }
    int Width() { return host->Window().GetWindowRect().Width(); }
    // A file that is missing reads as an empty string, so it shows up as a failed search in the
    // test and not as an error here.
    std::string File()
    {
        std::ifstream in(folder / "system.par");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Both curvatures of the singlet free, the focal length's target 80 mm.
    void SingletTowards80()
    {
        Open("singlet.os");
        for (int surf : {1, 2}) {
            Focus("R", surf);
            Switch(true);
        }
        // The pair is the required value and its weight; with a weight of 0 the function would not
        // count and the run would be refused.
        panel->Functions.Element(0, 0).Focus.data[0] = {80, 1};
    }

    TSystemImage doc;
    std::unique_ptr<FakeHost> host;
    std::unique_ptr<optimize::OptimizationPanel> panel;
};

TEST_F(Panel, ShowWidensHideNarrowsAndWritesParametersThenFunctions)
{
    Open("singlet.os");
    HWND h = host->Window().GetHandle();
    const int narrow = Width();
    panel->CmOptimize(*host);
    EXPECT_TRUE(panel->PanelShown());
    EXPECT_GT(Width(), narrow);
    EXPECT_EQ(Text(h, 10206), "Hide >");
    // A parameter is switched on between showing and hiding, since an empty list would leave the
    // file without a parameters section.
    Focus("R", 1);
    Switch(true);
    panel->CmOptimize(*host);
    EXPECT_FALSE(panel->PanelShown());
    EXPECT_EQ(Width(), narrow);
    EXPECT_EQ(Text(h, 10206), "Optimize >");
    const std::string file = File();
    ASSERT_NE(file.find("[Parameters]"), std::string::npos);
    ASSERT_NE(file.find("[Functions]"), std::string::npos);
    EXPECT_LT(file.find("[Parameters]"), file.find("[Functions]"));
}

TEST_F(Panel, EnableOpensTheBoundsAndDisableClosesThemOnTheCellValue)
{
    Open("singlet.os");
    // The cases run in order on one panel, so the last two switch off what the first two switched
    // on. A free curvature gets bounds on both sides of zero, a free thickness starts at 0.
    // Switching off makes the bounds equal: on the cell's 6.5 for the thickness, on 0 for the
    // curvature.
    struct Case {
        const char* type;
        bool on;
        double left, right;
    } cases[] = {{"R", true, -1e10, 1e10}, {"T", true, 0, 1e10}, {"R", false, 0, 0}, {"T", false, 6.5, 6.5}};
    host->cellValue = 6.5;
    for (const Case& c : cases) {
        Focus(c.type, 1);
        Switch(c.on);
        const dialogs::OptimizationParameter p = Stored(0, 1, c.type);
        EXPECT_EQ(p.Left, c.left) << c.type << c.on;
        EXPECT_EQ(p.Right, c.right) << c.type << c.on;
        EXPECT_EQ(Text(host->Window().GetHandle(), 10207), c.left == 0 ? "0" : c.on ? "-1e+10" : "6.5");
    }
}

TEST_F(Panel, ATypedBoundReadsOnlyItsOwnField)
{
    Open("singlet.os");
    Focus("R", 1);
    host->parameter.Left = 1;
    host->parameter.Right = 2;
    HWND h = host->Window().GetHandle();
    // Setting a text from the program clears the edit's modified flag, so the first change notice
    // below is ignored and Left stays 1.
    SetDlgItemText(h, 10207, "2");
    SetDlgItemText(h, 10208, "0");
    panel->HandleCommand(*host, 10207, EN_CHANGE);
    EXPECT_EQ(host->parameter.Left, 1) << "text set by the program is not an edit";
    for (int id : {10207, 10208})
        SendMessage(GetDlgItem(h, id), EM_SETMODIFY, 1, 0);
    // Now the flag is set and Left is read as 2. Right keeps its old 2 although its field shows 0,
    // which leaves the bounds equal and the check box disabled.
    panel->HandleCommand(*host, 10207, EN_CHANGE);
    EXPECT_EQ(host->parameter.Left, 2);
    EXPECT_EQ(host->parameter.Right, 2) << "the other field is still being filled";
    EXPECT_FALSE(Enabled(h, 10209));
    panel->HandleCommand(*host, 10208, EN_CHANGE);
    EXPECT_EQ(host->parameter.Right, 0);
    // Bounds of 2 and 0 differ, and that is enough to enable the box, even with the left one the
    // larger.
    EXPECT_TRUE(Enabled(h, 10209));
}

TEST_F(Panel, DisableAllSwitchesOffOnlyTheCurrentConfiguration)
{
    Open("singlet-2conf.os");
    for (int config : {0, 1}) {
        // The switch stores under the configuration that is selected, so the same surface and type
        // give two separate entries.
        ASSERT_TRUE(doc.SelectConfiguration(config));
        Focus("R", 1);
        Switch(true);
    }
    doc.SelectConfiguration(0);
    panel->DisableAll(*host);
    EXPECT_FALSE(panel->IsValidParameter(panel->FindParameter(0, 1, "R")));
    EXPECT_TRUE(panel->IsValidParameter(panel->FindParameter(1, 1, "R")));
    // The host is refreshed once for the whole sweep.
    EXPECT_EQ(host->refreshed, 1);
}

TEST_F(Panel, ABoundTypedIsCommittedWhenItsEditPaintsButNotDuringARun)
{
    Open("singlet-2conf.os");
    doc.SelectConfiguration(1);
    Focus("R", 2);
    HWND h = host->Window().GetHandle();
    COLORREF text = 0, back = 0;
    HBRUSH brush = nullptr;
    SetDlgItemText(h, 10207, "-0.5");
    TMessageQueue queue;
    // A queue set here marks a run in progress. Painting the edit then must not store its text,
    // which would change the parameter list under the running optimization.
    ActiveRunQueue = &queue;
    panel->SetControlColors(*host, 10207, 1, text, back, brush);
    ActiveRunQueue = nullptr;
    EXPECT_EQ(panel->FindParameter(1, 2, "R"), -1);
    // The same call with no run stores the typed -0.5 under the selected configuration, 1.
    panel->SetControlColors(*host, 10207, 1, text, back, brush);
    const dialogs::OptimizationParameter p = Stored(1, 2, "R");
    EXPECT_EQ(p.Left, -0.5);
    EXPECT_EQ(p.Config, 1);
}

TEST_F(Panel, StartRefusesWithoutParameters)
{
    Open("singlet.os");
    panel->CmStartOptimization(*host);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "It is necessary to set though one parameter!");
    EXPECT_EQ(boxes[0].caption, "Warning");
    // The checks come before the progress window is created, so a refused start leaves none
    // behind.
    EXPECT_EQ(OptimizationViewer, nullptr);
}

TEST_F(Panel, StartReachesTheFocalLengthAndUndoRestoresTheSystem)
{
    SingletTowards80();
    doc.Info.AutoSetPupilParameters = 1;
    // The step saved here gives the undo at the end a state to return to.
    doc.SaveUndoStep("Change properties");  // the folder's Apply
    const double r1 = doc.Surfaces.data[1]->General.R, r2 = doc.Surfaces.data[2]->General.R;
    // The beep log is shared by the whole program, so the test counts what the run adds to it.
    const std::size_t beeps = plat::BeepLog().size();
    // An index no configuration has, so that the 0 expected later can only have been set during
    // the run.
    CurrentConfigurationIndex = -1;
    panel->CmStartOptimization(*host);
    EXPECT_TRUE(boxes.empty()) << boxes[0].text;
    EXPECT_EQ(plat::BeepLog().size(), beeps + 3);
    EXPECT_EQ(CurrentConfigurationIndex, 0);
    EXPECT_NEAR(doc.Info.FocalLength, 80, 1e-4);
    EXPECT_EQ(doc.Info.AutoSetPupilParameters, 1) << "the pupil setting survives a run with its dialog closed";
    HWND h = host->Window().GetHandle();
    EXPECT_TRUE(Enabled(h, 10212));
    EXPECT_TRUE(Enabled(h, 10211));
    ASSERT_NE(OptimizationViewer, nullptr);
    EXPECT_TRUE(Enabled(OptimizationViewer->GetHandle(), IDOK));
    // The window stays open after the run but lets go of its queue, which ends with the run.
    EXPECT_EQ(OptimizationViewer->Queue(), nullptr);
    EXPECT_NE(doc.UndoMenuText().find("Before optimization"), std::string::npos) << doc.UndoMenuText();
    doc.UndoStep(-1);
    // The radii are compared exactly: undo brings back the stored values and does not compute them
    // again.
    EXPECT_EQ(doc.Surfaces.data[1]->General.R, r1);
    EXPECT_EQ(doc.Surfaces.data[2]->General.R, r2);
}

TEST_F(Panel, EscDuringARunEndsItAfterTheAcceptedStep)
{
    SingletTowards80();
    const double start = doc.Info.FocalLength;
    // This box turns on the redraw after an accepted step, which the hook below relies on.
    CheckDlgButton(host->Window().GetHandle(), 10216, BST_CHECKED);
    int steps = 0;
    // Shown after every accepted step: the first one presses Esc.
    SetRefreshEditorHook([&](TSystemImage*) {
        if (++steps == 1)
            plat::test::PostInput(WM_KEYDOWN, VK_ESCAPE);
    });
    panel->CmStartOptimization(*host);
    // The hook refers to the local step counter and must be removed before the test returns.
    SetRefreshEditorHook({});
    ASSERT_NE(OptimizationViewer, nullptr);
    // The window's step count is 1: the key is posted during the first step's redraw and acted on
    // before a second step is accepted.
    EXPECT_EQ(Text(OptimizationViewer->GetHandle(), 106), "1");
    EXPECT_NE(doc.Info.FocalLength, start);
    EXPECT_GT(std::fabs(doc.Info.FocalLength - 80), 1e-3) << "stopped before converging";
}

TEST_F(Panel, StopInALaterRunEndsThatRunsQueue)
{
    SingletTowards80();
    panel->CmStartOptimization(*host);
    ASSERT_NE(OptimizationViewer, nullptr);
    const double first = doc.Info.FocalLength;
    panel->Functions.Element(0, 0).Focus.data[0].Required = 90;
    // Stop is posted before the second run starts and waits until that run handles messages. It
    // then has to reach the new run's queue; a window still tied to the first run would let the
    // second go on towards 90.
    OptimizationViewer->PostMessage(WM_COMMAND, 200, 0);
    panel->CmStartOptimization(*host);
    EXPECT_EQ(doc.Info.FocalLength, first) << "stopped before its first step";
    EXPECT_NE(OptimizationViewer, nullptr);
}

TEST_F(Panel, ARunGoesOnWhenItsProgressWindowCloses)
{
    SingletTowards80();
    auto* viewer = new TOptimizationViewer(nullptr, nullptr);
    ASSERT_TRUE(viewer->Create());
    // The close command is waiting when the run begins, so the window goes away while the run is
    // using it. The run must finish without it and without a message box.
    viewer->PostMessage(WM_COMMAND, IDOK, 0);
    panel->CmStartOptimization(*host);
    EXPECT_EQ(OptimizationViewer, nullptr);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Panel, TheCookeTripletsMeritImprovesWithItsSixCurvaturesFree)
{
    Open("cooke-triplet.os");
    for (int surf : {1, 2, 3, 4, 6, 7}) {
        Focus("R", surf);
        Switch(true);
    }
    const double start = doc.Info.FocalLength, target = 0.9 * start;
    panel->Functions.Element(0, 0).Focus.data[0] = {target, 1};
    panel->CmStartOptimization(*host);
    EXPECT_TRUE(boxes.empty());
    ASSERT_NE(OptimizationViewer, nullptr);
    EXPECT_GT(std::stoi(Text(OptimizationViewer->GetHandle(), 106)), 0);
    // The start is off by a tenth of the focal length, and at most a hundredth of that may remain:
    // for 50 the target would be 45 and the error left below 0.05.
    EXPECT_LT(std::fabs(doc.Info.FocalLength - target), 0.01 * std::fabs(start - target));
}

TEST_F(Panel, LightDiametersGoToTheConsideredSurfaces)
{
    // Without marked rows, the infinite object's system gets a diameter on all four surfaces and
    // the finite one skips surface 0. Marked rows replace that choice, so marking 2 gives 2 alone.
    struct Case {
        const char* system;
        std::vector<int> marked, expected;
    } cases[] = {{"singlet.os", {}, {0, 1, 2, 3}},
                 {"singlet-finite.os", {}, {1, 2, 3}},
                 {"singlet.os", {2}, {2}}};
    for (const Case& c : cases) {
        TSystemImage system;
        ASSERT_TRUE(samples::Load(system, c.system));
        FakeHost fake(system, (folder / "system.par").string());
        fake.marked = c.marked;
        optimize::OptimizationPanel own(system);
        own.ComputeLightDiameters(fake);
        std::vector<int> rows;
        for (const auto& [row, dext] : fake.dexts)
            rows.push_back(row);
        EXPECT_EQ(rows, c.expected) << c.system;
    }
}

TEST_F(Panel, AFiniteImagesLastDiameterOnlyGrows)
{
    TSystemImage system;
    ASSERT_TRUE(samples::Load(system, "singlet-finite.os"));
    const int last = system.SurfaceCount() - 1;
    system.Surfaces.data[last]->General.HalfDextY = 500;
    FakeHost fake(system, (folder / "system.par").string());
    optimize::OptimizationPanel own(system);
    own.ComputeLightDiameters(fake);
    ASSERT_FALSE(fake.dexts.empty());
    EXPECT_EQ(fake.dexts.back().first, last);
    // A half extent of 500 is a diameter of 1000. The traced light needs less, and the larger
    // value is kept.
    EXPECT_EQ(fake.dexts.back().second, 1000);
}

}  // namespace

// The aberrations window: its settings, lists, layout, closing, background
// and report commands; the colour legend.

#include "analysis/aberrations_window.h"

#include <cstring>

#include "analysis/aberr_compute.h"
#include "graphics/element_palette.h"
#include "analysis/view_indication.h"
#include "analysis/window_fixture.h"
#include "editor/text_report.h"
#include "model/document.h"
#include "platform/controls/combobox.h"
#include "platform/print/printer.h"

using namespace analysistest;

namespace {

// Every test shares one document, a recorder that takes print jobs in place of a printer, and at
// most one aberrations window over that document. Settings text has to be written before Open, and
// TearDown destroys the window while the recorder and the base fixture's folders are still there.
// The tests drive the window by the messages a user's clicks would send, then read back its state,
// the settings file, the report files or the message boxes.
class AberrationsWindow : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        plat::test::SetPrinterForTests(&recorder);
    }
    void TearDown() override
    {
        Close();
        plat::test::SetPrinterForTests(nullptr);
        WindowTest::TearDown();
    }
    TShowTumoAberrationsDlg* Open(const std::string& fixture)
    {
        EXPECT_EQ(doc.ReadFile(Fixture(fixture).c_str(), 0), 1);
        window = new TShowTumoAberrationsDlg(nullptr, &doc);
        EXPECT_TRUE(window->Create());
        return window;
    }
    // Does nothing without a window, so a test may close early and reopen, and TearDown may call
    // it again. The handle is destroyed before the object is deleted.
    void Close()
    {
        if (!window)
            return;
        window->Destroy();
        delete window;
        window = nullptr;
    }
    int Selection(int id) { return int(::SendMessage(window->GetDlgItem(id), CB_GETCURSEL, 0, 0)); }
    // CB_SETCURSEL changes the selection without notifying the parent, so the CBN_SELCHANGE a
    // user's choice would cause is sent by hand: id in the low word, notification code in the high
    // word, control handle in lParam.
    void Select(int id, int index)
    {
        ::SendMessage(window->GetDlgItem(id), CB_SETCURSEL, WPARAM(index), 0);
        window->SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), LPARAM(window->GetDlgItem(id)));
    }
    // Replaces the whole file. Binary mode keeps each \n as one byte, and the temporary stream is
    // closed at the end of the statement, so the text is complete before a window reads it.
    void WriteSettings(const std::string& text) { std::ofstream(SettingsPath(), std::ios::binary) << text; }

    TSystemImage doc;
    TShowTumoAberrationsDlg* window = nullptr;
    plat::test::PrintRecorder recorder;
};

TEST_F(AberrationsWindow, DefaultsWithoutASection)
{
    // The file exists but holds only a foreign section, so what follows are the defaults for a
    // missing section, not for a missing file.
    WriteSettings("[Common]\nName=x\n");
    Open("sphere-mirror.os");
    EXPECT_EQ(window->GetScaleCommand(), CmScaleAuto);
    EXPECT_EQ(window->GetView(), CmViewTransverse);
    const TRect r = window->GetWindowRect();
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(COLORREF(window->GetGraph(0)->GetBackgroundColor()), RGB(0, 0, 0));
    // One beam: the list starts at its one wavelength with all beams.
    EXPECT_EQ(window->GetBeamChoice(), -1);
    EXPECT_EQ(window->GetWavelengthChoice(), 0);
    EXPECT_NEAR(window->GetLimits().TransMmax, SphereMirrorMiss(10), 1e-6);
}

TEST_F(AberrationsWindow, SettingsReadAndWritten)
{
    const std::string other = "[Common]\nName=kept\n\n";
    // Position is left, top, width, height. The transverse minimum 1e+20 above the maximum -1e+20
    // marks an empty range, and the distortion limits are left out altogether.
    WriteSettings(other + "[Aberrations Window]\nPosition=30, 40, 500, 300;\nScale=1;\n"
                          "TransMmin=1e+20; TransMmax=-1e+20;\nWaveMmin=-2; WaveMmax=3;\n");
    Open("sphere-mirror.os");
    EXPECT_EQ(window->GetScaleCommand(), CmScaleKeep);
    // Empty transverse limits under Keep run once as Auto; Keep stays.
    EXPECT_NEAR(window->GetLimits().TransMmax, SphereMirrorMiss(10), 1e-6);
    // CanClose writes the settings but leaves the window up, so its limits and rectangle can still
    // be read to build the expected text.
    EXPECT_TRUE(window->CanClose());
    const std::string text = ReadText(SettingsPath());
    // rfind with position 0 matches only at the start: the foreign section must still stand first,
    // byte for byte, after the rewrite.
    ASSERT_EQ(text.rfind(other, 0), 0u) << text;
    const std::string section = text.substr(text.find("[Aberrations Window]"));
    char expected[1024];
    const AberrationLimits& l = window->GetLimits();
    const TRect r = window->GetWindowRect();
    // The computed limits come from the window itself, printed with %g as in the file. The
    // distortion limits are literal because no distortion was computed, so they are written as the
    // empty range.
    std::snprintf(expected, sizeof expected,
                  "[Aberrations Window]\nPosition=%d, %d, %d, %d;\nBkColor=0, 0, 0;\nScale=1;\n"
                  "TransMmin=%g; TransMmax=%g;\nTransSmin=%g; TransSmax=%g;\nWaveMmin=%g; WaveMmax=%g;\n"
                  "WaveSmin=%g; WaveSmax=%g;\nDistorMin=1e+20; DistorMax=-1e+20;\n"
                  "DistorRMin=1e+20; DistorRMax=-1e+20;\n",
                  r.left, r.top, r.Width(), r.Height(), l.TransMmin, l.TransMmax, l.TransSmin, l.TransSmax,
                  l.WaveMmin, l.WaveMmax, l.WaveSmin, l.WaveSmax);
    // Compares only the leading part of the section; what may follow the distortion limits is left
    // open.
    EXPECT_EQ(section.substr(0, std::strlen(expected)), expected);
    EXPECT_EQ(r.left, 30);
    EXPECT_EQ(r.Width(), 500);

    Close();
    // A Scale number that stands for no known command falls back to Auto, whereas 1 above gave
    // Keep.
    WriteSettings("[Aberrations Window]\nScale=7;\n");
    Open("sphere-mirror.os");
    EXPECT_EQ(window->GetScaleCommand(), CmScaleAuto);
}

// Entry 0 of either list means all and entry k means item k - 1, so a choice is the list index
// less one: selecting 2 gives beam choice 1, selecting 0 gives -1. Beams and wavelengths must not
// both be -1, so setting one list to all moves the other to its first item.
TEST_F(AberrationsWindow, ListsNeverBothAll)
{
    Open("singlet-fields.os");
    ASSERT_EQ(window->GetWavelengthChoice(), 1);  // the line nearest LambdaW 0.55
    Select(10348, 2);  // beam 5
    EXPECT_EQ(window->GetBeamChoice(), 1);
    Select(10349, 0);  // all wavelengths
    EXPECT_EQ(window->GetWavelengthChoice(), -1);
    // With one beam and all wavelengths there is one curve for each of the three wavelengths.
    EXPECT_EQ(window->GetCurves().Curves, 3);
    Select(10348, 0);  // all beams: the wavelength list moves to its first line
    EXPECT_EQ(window->GetBeamChoice(), -1);
    EXPECT_EQ(window->GetWavelengthChoice(), 0);
    EXPECT_EQ(Selection(10349), 1);
    Select(10349, 0);  // and conversely
    EXPECT_EQ(window->GetBeamChoice(), 0);
    EXPECT_EQ(Selection(10348), 1);

    // A configuration change that removes the chosen beam gives all beams.
    Select(10348, 3);
    // Only one field value is left, so the chosen beam index 2 is past the end. The document
    // changes without telling the window, hence the explicit UpdateControls.
    doc.Info.AlfaM.Resize(1, 1);
    window->UpdateControls();
    EXPECT_EQ(Selection(10348), 0);
    EXPECT_EQ(window->GetBeamChoice(), -1);

    window->SelectNearestWavelength(0.6);
    EXPECT_EQ(window->GetWavelengthChoice(), 1);  // 0.55 and 0.65 equally near: the first
    // The lines are 0.48, 0.55 and 0.65. By plain distance 30000 would be nearest to the last,
    // index 2, yet a value this far off must select the first.
    window->SelectNearestWavelength(30000);
    EXPECT_EQ(window->GetWavelengthChoice(), 0);
}

TEST_F(AberrationsWindow, ViewsAndDistortion)
{
    Open("singlet-fields.os");
    window->SendMessage(WM_COMMAND, CmViewDistortion, 0);
    char caption[80];
    ::GetWindowText(window->GetHandle(), caption, sizeof caption);
    EXPECT_STREQ(caption, "Aberrations (Distortion)");
    EXPECT_EQ(window->GetCurves().Points, 51);
    // A distortion curve runs over the whole field, so there is no beam to choose and the beam
    // list is disabled; the wave view below must enable it again.
    EXPECT_FALSE(::IsWindowEnabled(window->GetDlgItem(10348)));
    ::GetWindowText(window->GetDlgItem(1001), caption, sizeof caption);
    EXPECT_STREQ(caption, "Distortion (mm)");
    window->SendMessage(WM_COMMAND, CmViewWave, 0);
    EXPECT_TRUE(::IsWindowEnabled(window->GetDlgItem(10348)));
    ::GetWindowText(window->GetDlgItem(1000), caption, sizeof caption);
    EXPECT_STREQ(caption, "Meridianal");

    // One field value: the warning, nothing drawn.
    doc.Info.AlfaM.Resize(1, 1);
    window->SendMessage(WM_COMMAND, CmViewDistortion, 0);
    // An assertion, not an expectation, because back() on an empty list is undefined.
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text, "More than one beam should be set.\nMain menu Settings->Beams->Beams coordinates.");
    EXPECT_EQ(boxes.back().caption, "Warning");
    ::GetWindowText(window->GetHandle(), caption, sizeof caption);
    EXPECT_STREQ(caption, "Distortion");
}

TEST_F(AberrationsWindow, LayoutFollowsTheSize)
{
    Open("sphere-mirror.os");
    // Laid out once before measuring, so that the differences below come from the resizing alone.
    window->LayoutControls();
    const TRect before = window->GetWindowRect();
    TRect area0;
    ::GetWindowRect(window->GetDlgItem(10347), &area0);
    window->MoveWindow(before.left, before.top, before.Width() + 41, before.Height() + 20, true);
    window->LayoutControls();
    TRect area1;
    ::GetWindowRect(window->GetDlgItem(10347), &area1);
    // The two graphs share the extra width: 41 / 2 gives 20 in whole pixels, so this graph moves
    // right by 20 and widens by 20. The extra height of 20 goes to it in full.
    EXPECT_EQ(area1.left - area0.left, 20);
    EXPECT_EQ(area1.Width() - area0.Width(), 20);
    EXPECT_EQ(area1.Height() - area0.Height(), 20);
    // Smaller than the template springs back.
    window->MoveWindow(before.left, before.top, 50, 40, true);
    window->LayoutControls();
    EXPECT_EQ(window->GetWindowRect().Width(), before.Width());
}

TEST_F(AberrationsWindow, ClosingWritesTheSettingsAndPostsToTheEditor)
{
    Open("sphere-mirror.os");
    // The left edge lies off the screen. The saved position moves it to 100 and keeps the right
    // edge at -20 + 400 = 380, which leaves a width of 280.
    window->MoveWindow(-20, 50, 400, 300, false);
    window->SendMessage(WM_CLOSE, 0, 0);
    const std::string text = ReadText(SettingsPath());
    EXPECT_NE(text.find("Position=100, 50, 280, 300;"), std::string::npos) << "[" << text << "]";
    // With the file removed, any later write would create it again. That shows the two further
    // ways of closing do not save a second time.
    std::filesystem::remove(SettingsPath());
    window->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    window->SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_FALSE(std::filesystem::exists(SettingsPath()));
}

TEST_F(AberrationsWindow, BackgroundReachesBothGraphs)
{
    Open("sphere-mirror.os");
    // The message goes to the window, not to a graph, and carries the colour in lParam; the window
    // has to pass it to both graphs.
    window->SendMessage(WM_GRAPHBACKGROUND, 0, LPARAM(RGB(255, 255, 255)));
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(COLORREF(window->GetGraph(i)->GetBackgroundColor()), RGB(255, 255, 255));
        EXPECT_EQ(ImageOf(*window->GetGraph(i)).At(0, 0), 0x000000u) << i;  // black frame
    }
}

TEST_F(AberrationsWindow, TransverseCurvesPicture)
{
    Open("sphere-mirror.os");
    // The size is fixed because the picture is compared with a stored one, whatever the default
    // size of the window.
    window->MoveWindow(0, 0, 700, 400, false);
    window->LayoutControls();
    // Attached to the graph's image before the drawing, so that it is in place when the texts are
    // drawn.
    golden::TextBoxes text(*window->GetGraph(0)->GetDCs().image);
    window->DrawAberrations();
    EXPECT_GOLDEN(ImageOf(*window->GetGraph(0)), "transverse-sphere-mirror", text);
}

TEST_F(AberrationsWindow, Reports)
{
    Open("singlet-fields.os");
    window->SendMessage(WM_COMMAND, 107, 0);  // print
    EXPECT_EQ(recorder.pages.size(), 1u);
    // Printing must leave no report file behind in the working folder; only the text command below
    // leaves one, in the program folder.
    EXPECT_FALSE(std::filesystem::exists(folder / "work" / "aberrat.txt"));
    window->SendMessage(WM_COMMAND, 105, 0);  // as text
    const std::string report = ReadText(folder / "program" / "aberrat.txt");
    EXPECT_NE(report.find("Transverse aberration"), std::string::npos);
    EXPECT_TRUE(boxes.empty());

    // A folder that cannot be written (here a file stands in its place): the
    // box, no print job, and what lies there is kept.
    const fs::path blocked = folder / "work" / "blocked";
    std::ofstream(blocked) << "older";
    // The path now leads through a plain file, so opening aberrat.txt below it fails with the
    // system's Not a directory.
    WorkingDirectory = blocked.string();
    // Drops the page of the first print, so that an empty list proves the failed report printed
    // nothing.
    recorder.pages.clear();
    window->SendMessage(WM_COMMAND, 107, 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Cannot write the report file " + (blocked / "aberrat.txt").string() + ":\nNot a directory");
    EXPECT_EQ(boxes[0].caption, "Warning");
    EXPECT_TRUE(recorder.pages.empty());
    EXPECT_EQ(ReadText(blocked), "older");
}

// The legend: its lines for each owner and choice.
TEST_F(AberrationsWindow, LegendContents)
{
    // The legend is computed from the document alone, so no window is opened and Close in TearDown
    // has nothing to do.
    ASSERT_EQ(doc.ReadFile(Fixture("singlet-fields.os").c_str(), 0), 1);
    // Wavelength colours are read from the shared palette, so its range is set before both the
    // legend and the expected values use it.
    ElementPalette().SetRange(9, 13);
    const TOPalette& palette = ElementPalette();
    LegendContent c = ComputeLegend(doc, -1, 0, 0, false);
    EXPECT_EQ(c.Title, "Beams");
    EXPECT_EQ(c.Texts, (std::vector<std::string>{"0", "5", "10"}));
    EXPECT_EQ(c.Colours[0], RGB(255, 255, 0));
    EXPECT_EQ(c.Colours[1], RGB(0, 255, 0));
    EXPECT_EQ(c.Colours[2], RGB(255, 0, 0));
    EXPECT_FALSE(c.Used[3]);
    // A single chosen beam keeps three texts, the unused ones a blank, while Count and Used tell
    // that only the first line is real.
    c = ComputeLegend(doc, 1, 0, 0, false);
    EXPECT_EQ(c.Texts, (std::vector<std::string>{"5", " ", " "}));
    EXPECT_EQ(c.Count, 1);
    EXPECT_FALSE(c.Used[1]);
    c = ComputeLegend(doc, 0, -1, 0, false);
    EXPECT_EQ(c.Title, "Lambda");
    EXPECT_EQ(c.Texts, (std::vector<std::string>{"0.48", "0.55", "0.65"}));
    // Without fixed colours the three wavelengths are spread over the upper half of the palette,
    // the first at 0.5 and the last at 1.0.
    EXPECT_EQ(c.Colours[0], palette.GetColor(0.5));
    EXPECT_EQ(c.Colours[2], palette.GetColor(1.0));
    c = ComputeLegend(doc, 0, -1, 0, true);  // distortion: fixed colours
    EXPECT_EQ(c.Colours[1], RGB(0, 255, 0));
    doc.Info.MonochromeSystem = 1;
    c = ComputeLegend(doc, 0, -1, 1, false);
    EXPECT_EQ(c.Texts, (std::vector<std::string>{"0.55"}));
    EXPECT_EQ(c.Colours[0], palette.GetColor(0.83));
    doc.Info.AlfaM.Resize(25, 1);
    // 25 fields give only 21 texts, so the legend does not get a line for every field here.
    c = ComputeLegend(doc, -1, 0, 0, false);
    EXPECT_EQ(c.Texts.size(), 21u);
}

TEST_F(AberrationsWindow, LegendWindowTellsItsParent)
{
    Open("singlet-fields.os");
    window->SendMessage(WM_COMMAND, 110, 0);
    TViewIndicationDlg* legend = window->GetLegend();
    ASSERT_NE(legend, nullptr);
    char text[40];
    ::GetWindowText(legend->GetDlgItem(2000), text, sizeof text);
    // The window opens with all beams and one wavelength, so the legend lists beams; the third
    // line holds the last field, 10.
    EXPECT_STREQ(text, "Beams");
    ::GetWindowText(legend->GetDlgItem(103), text, sizeof text);
    EXPECT_STREQ(text, "10");
    legend->Destroy();
    delete legend;
    // The parent keeps a pointer to the legend and must have dropped it by now, or GetLegend would
    // return a deleted window.
    EXPECT_EQ(window->GetLegend(), nullptr);
}

}  // namespace

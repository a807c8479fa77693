// The table editor's folder: opening, caption, place, Apply, Ok, Cancel,
// the close box, help and the single instances of its windows.
#include "dialogs/pupil_dialog.h"
#include "table_editor_fixture.h"

namespace {

using namespace dlgtest;

// A single configuration leaves the caption plain, and several add the current one and their
// number. The backup file that Cancel relies on must exist as soon as the folder is open.
TEST_F(TableEditorTest, OpensOnTheSurfacesTabWithItsCaption)
{
    Singlet();
    TSystemPropertiesFolder& f = Open();
    EXPECT_EQ(f.GetCurrentIndex(), int(TSystemPropertiesFolder::SurfacesTab));
    EXPECT_EQ(f.GetTab(f.GetCurrentIndex()).Text, " Surfaces ");
    char caption[80] = {};
    GetWindowText(f.GetHandle(), caption, sizeof caption);
    EXPECT_STREQ(caption, "Properties");
    EXPECT_TRUE(fs::exists(Backup()));

    TSystemImage& doc = editor->Document;
    // Two insertions beside the configuration already there make three.
    doc.InsertConfiguration(0);
    doc.InsertConfiguration(0);
    ASSERT_EQ(doc.ConfigurationCount(), 3);
    // Selection counts from zero and the caption from one, so 1 appears as 2/3. The caption is
    // read again only after RefreshPages has rebuilt it.
    doc.SelectConfiguration(1);
    f.RefreshPages();
    GetWindowText(f.GetHandle(), caption, sizeof caption);
    EXPECT_STREQ(caption, "Properties. Configuration: 2/3.");
}

// A saved place outside the screen is pulled back: x = -50 becomes 0, and x = 100000 becomes the
// screen width less the folder's width.
TEST_F(TableEditorTest, SavedPositionIsKeptOnTheScreen)
{
    Singlet();
    const int screenW = GetSystemMetrics(SM_CXSCREEN);
    struct Case {
        const char* settings;
        int x, y;  // INT_MIN: the right edge touches the screen's
    } cases[] = {{"[Properties table]\nPosition=-50, 10;\n", 0, 10},
                 {"[Properties table]\nPosition=100000, 20;\n", INT_MIN, 20}};
    for (const Case& c : cases) {
        // The settings are written before Open, since the place is needed when the folder appears.
        // Each round closes the folder, so the next one opens at its own place.
        WriteText(program.File("rerave2d.ini"), c.settings);
        TSystemPropertiesFolder& f = Open();
        const TRect r = f.GetWindowRect();
        EXPECT_EQ(r.left, c.x == INT_MIN ? screenW - r.Width() : c.x) << c.settings;
        EXPECT_EQ(r.top, c.y);
        editor->CmTableEditor();
        Drain();
        EXPECT_EQ(TableEditorFolder, nullptr);
    }
}

TEST_F(TableEditorTest, CloseBoxSavesThePlaceAndNoUndoStep)
{
    Singlet();
    // A section of another owner, which must survive when the folder adds its own.
    WriteText(program.File("RerAve2D.ini"), "[Other]\nKey=1;\n");
    TSystemPropertiesFolder& f = Open();
    // Moves the folder without resizing it, so that 70, 40 can be looked for in the settings.
    f.MoveWindow(70, 40, f.GetWindowRect().Width(), f.GetWindowRect().Height());
    SetCell(dialogs::kRadiusColumn, 0, "60");
    const int steps = UndoCount();
    // The close request is posted, so nothing has happened until Drain handles the queue.
    f.PostMessage(WM_CLOSE);
    Drain();
    EXPECT_EQ(TableEditorFolder, nullptr);
    EXPECT_EQ(UndoCount(), steps);
    const std::string settings = ReadText(program.File("RerAve2D.ini"));
    EXPECT_NE(settings.find("[Other]\nKey=1;\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("[Properties table]\nPosition=70, 40;\n"), std::string::npos) << settings;
    EXPECT_FALSE(fs::exists(Backup()));
    // The page was not left: its edit stays unapplied.
    EXPECT_EQ(editor->Document.Surfaces.data[0]->General.R, 50);
}

// Apply adds an undo step even when nothing was edited since the last one, so two presses give two
// steps.
TEST_F(TableEditorTest, ApplySavesOneLabelledStepEachTime)
{
    Singlet();
    Open();
    const int steps = UndoCount();
    SetCell(dialogs::kRadiusColumn, 0, "60");
    Press(10205);
    EXPECT_EQ(editor->Document.Surfaces.data[0]->General.R, 60);
    Press(10205);
    EXPECT_EQ(UndoCount(), steps + 2);
    EXPECT_EQ(LastUndoLabel(), "Change properties");
    // The flag labels just one step: Apply uses it and sets it back to 0, and the press after that
    // has the usual label again.
    OptimizationDone = 1;
    Press(10205);
    EXPECT_EQ(LastUndoLabel(), "Optimization");
    EXPECT_EQ(OptimizationDone, 0);
    Press(10205);
    EXPECT_EQ(LastUndoLabel(), "Change properties");
    // A cell was edited: the document counts as modified.
    EXPECT_TRUE(editor->IsModified());
}

TEST_F(TableEditorTest, AGlassNotTransparentStopsApplyAndKeepsTheFolderOpen)
{
    TSystemImage& doc = Singlet();
    // n-bk7 ends at 2.5 micrometres.
    doc.Info.Spectrum = Mem<TSpectralInfo>(2, 1);
    doc.Info.Spectrum.data[0] = TSpectralInfo{0.54, 1.0};
    // 3.0 lies beyond the glass's limit while 0.54 lies within it, so a single wavelength out of
    // range is enough to stop the Apply.
    doc.Info.Spectrum.data[1] = TSpectralInfo{3.0, 1.0};
    Open();
    const int steps = UndoCount();
    Press(10205);
    // The check comes before the undo step is saved, so a refused Apply leaves the counter alone.
    EXPECT_EQ(UndoCount(), steps);
    EXPECT_EQ(CountBoxes("is not transparent in spectral range!"), 1);
    // Ok applies before it closes. The same refusal shows a second box and keeps the folder open.
    Press(IDOK);
    EXPECT_NE(TableEditorFolder, nullptr);
    EXPECT_EQ(CountBoxes("is not transparent in spectral range!"), 2);
}

TEST_F(TableEditorTest, CancelRestoresTheDocumentAsItWasAtOpening)
{
    Singlet();
    // Written before the folder opens, as the reference for the state that Cancel has to bring
    // back.
    editor->Document.WriteFile(scratch.File("before.os").c_str());
    Open();
    SetCell(dialogs::kRadiusColumn, 0, "60");
    SetCell(dialogs::kThicknessColumn, 0, "7");
    Press(10205);
    SetCell(dialogs::kGlassColumn, 1, "refl");
    Press(10205);
    // Proves that the edits had reached the document. Otherwise the comparison of the two files
    // would succeed without any restoring.
    ASSERT_EQ(editor->Document.Surfaces.data[1]->General.Reflect, 1);
    Press(IDCANCEL);
    Drain();
    EXPECT_EQ(TableEditorFolder, nullptr);
    EXPECT_FALSE(fs::exists(Backup()));
    editor->Document.WriteFile(scratch.File("after.os").c_str());
    // Comparing the written files covers everything the format stores, not just the cells edited
    // here.
    EXPECT_EQ(ReadText(scratch.File("after.os")), ReadText(scratch.File("before.os")));
}

TEST_F(TableEditorTest, CancelWithAnUnreadableBackupKeepsDocumentAndBackup)
{
    Singlet();
    TSystemPropertiesFolder& f = Open();
    SetCell(dialogs::kRadiusColumn, 0, "60");
    Press(10205);
    // Spoils the backup after the opening, so the restore fails while the document itself is
    // intact.
    WriteText(Backup(), "not a system\n");
    // A second configuration is made current, so a failed restore that fell back to configuration
    // 0 would be noticed.
    editor->Document.InsertConfiguration(0);
    editor->Document.SelectConfiguration(1);
    Press(IDCANCEL);
    Drain();
    // The folder must be the same one as before, not a new one opened in its place.
    EXPECT_EQ(TableEditorFolder, &f);
    EXPECT_EQ(editor->Document.CurrentConfiguration, 1);
    EXPECT_EQ(CountBoxes("Cannot restore the system from the backup file."), 1);
    EXPECT_EQ(boxes.back().caption, "Error");
    EXPECT_EQ(editor->Document.SurfaceCount(), 3);
    // The applied radius of 60 stays, because a failed restore must not leave a half-replaced
    // document.
    EXPECT_EQ(editor->Document.Surfaces.data[0]->General.R, 60);
    EXPECT_EQ(ReadText(Backup()), "not a system\n");
}

// Yes lets the link compute the diameters, and No stores the mark for a missing one.
TEST_F(TableEditorTest, AMissingDiameterAsksOnceAndYesComputesThem)
{
    Singlet();
    Open();
    SetCell(dialogs::kDextColumn, 1, "0.000");
    const std::string question = "All Dext should be determined!\n\n     Determine it?";
    // The answer is looked up by the question, so the key has to match the box's text, line breaks
    // and blanks included.
    answers[question] = IDYES;
    Press(10205);
    EXPECT_EQ(CountBoxes("All Dext should be determined!"), 1);
    EXPECT_EQ(link->diameters, 1);
    EXPECT_FALSE(Page().DextAutoSet());
    // The recording link sets each Dext to 20, stored as the half value 10. That it applies the
    // table from inside an Apply must not raise the question again.
    EXPECT_DOUBLE_EQ(editor->Document.Surfaces.data[1]->General.HalfDextY, 10);

    answers[question] = IDNO;
    SetCell(dialogs::kDextColumn, 1, "0.000");
    Press(10205);
    EXPECT_EQ(link->diameters, 1);
    // Without an answer of Yes the empty diameter becomes 1e-5, stored as 0.5e-5.
    EXPECT_DOUBLE_EQ(editor->Document.Surfaces.data[1]->General.HalfDextY, 0.5e-5);
}

TEST_F(TableEditorTest, ApplyOnAnotherTabKeepsTheEditsWrittenOnLeaving)
{
    Singlet();
    TSystemPropertiesFolder& f = Open();
    SetCell(dialogs::kRadiusColumn, 1, "-40");
    ASSERT_EQ(f.SelectPage(TSystemPropertiesFolder::ObjectTab), 1);
    // Leaving the page has already written the edit, before any press of Apply.
    EXPECT_EQ(editor->Document.Surfaces.data[1]->General.R, -40);
    const int steps = UndoCount();
    Press(10205);
    // Apply on the other tab must not put older values back; it only adds its undo step.
    EXPECT_EQ(editor->Document.Surfaces.data[1]->General.R, -40);
    EXPECT_EQ(UndoCount(), steps + 1);
}

TEST_F(TableEditorTest, HelpOpensTheTabsContextOr29WithThePanel)
{
    Singlet();
    TSystemPropertiesFolder& f = Open();
    ASSERT_EQ(f.SelectPage(TSystemPropertiesFolder::LensArraysTab), 1);
    Press(10360);
    // With the panel shown the help goes to page 29 whichever tab is open, as the second and third
    // presses show.
    link->shown = true;
    Press(10360);
    ASSERT_EQ(f.SelectPage(TSystemPropertiesFolder::ObjectTab), 1);
    Press(10360);
    ASSERT_EQ(helpPages.size(), 3u);
    EXPECT_NE(helpPages[0].find("/3010.html"), std::string::npos) << helpPages[0];
    EXPECT_NE(helpPages[1].find("/29.html"), std::string::npos) << helpPages[1];
    EXPECT_NE(helpPages[2].find("/29.html"), std::string::npos) << helpPages[2];
}

TEST_F(TableEditorTest, ApplyWithThePanelShownWritesTheParametersFile)
{
    Singlet();
    Open();
    link->shown = true;
    Press(10205);
    ASSERT_EQ(link->written.size(), 1u);
    // The parameters file takes the document's folder and name, with system.os becoming
    // system.par.
    EXPECT_EQ(link->written[0], scratch.File("system.par"));
    // Only a lower bound, as the adjustment may run more than once during an Apply.
    EXPECT_GE(link->adjusted, 1);
}

// Every way of closing, each with the pupil dialog open, leaves no window
// and no pointer behind.
TEST_F(TableEditorTest, EveryCloseLeavesNoWindowBehind)
{
    Singlet();
    // Ok, Cancel, the close box and the menu command that toggles the folder. The index in the
    // failure message tells which of them went wrong.
    const std::vector<std::function<void(TSystemPropertiesFolder&)>> closes = {
        [&](TSystemPropertiesFolder&) { Press(IDOK); },
        [&](TSystemPropertiesFolder&) { Press(IDCANCEL); },
        [&](TSystemPropertiesFolder& f) { f.PostMessage(WM_CLOSE); },
        [&](TSystemPropertiesFolder&) { editor->CmTableEditor(); },
    };
    for (std::size_t i = 0; i < closes.size(); ++i) {
        TSystemPropertiesFolder& f = Open();
        // Opens the pupil dialog from the page, and the assertion makes sure there is a second
        // window to clean up.
        Page().SendMessage(WM_COMMAND, 10215, 0);
        ASSERT_NE(PupilDialog, nullptr);
        closes[i](f);
        // The close box only posts its message, so the pointers are checked after the queue has
        // been emptied.
        Drain();
        EXPECT_EQ(TableEditorFolder, nullptr) << i;
        EXPECT_EQ(PupilDialog, nullptr) << i;
    }
}

}  // namespace

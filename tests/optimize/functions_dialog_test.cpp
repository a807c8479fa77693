// The functions dialog: the beams a store keeps, the units, the
// configurations, what is enabled for which system, Init, Save and Load.
#include "optimize/functions_dialog.h"

#include "optimize/functions.h"
#include "platform/commdlg/filedialog.h"
#include "platform/controls/button.h"
#include "window_fixture.h"

namespace {

// Runs the functions dialog on sample systems without a user: the tests write text into the grid
// cells, call the command handlers directly and check the target functions, the cells and the
// enabled controls. Open has to come before the other helpers, as it creates the dialog they use.
// Cell text reaches the functions only when the dialog stores it, through StoreFunctions or a
// command that stores. The dialog points to the functions and these to the document, so the
// members are declared in the order that destroys the dialog first.
class FunctionsDialog : public opttest::WindowTest {
protected:
    TOptimizationFunctionsDlg& Open(const char* system)
    {
        // EXPECT is used here because ASSERT can't stand in a function that returns a value.
        EXPECT_TRUE(samples::Load(doc, system));
        functions.AttachSystem(&doc);
        dialog = std::make_unique<TOptimizationFunctionsDlg>(nullptr, &functions);
        EXPECT_TRUE(dialog->Create());
        return *dialog;
    }
    void TearDown() override
    {
        // The pointer is null when a test has released the dialog, and a dialog may have no
        // window; only an existing window is destroyed, and before its object.
        if (dialog && dialog->GetHandle())
            dialog->Destroy();
        dialog.reset();
        // The answerer can hold references to locals of the finished test, so it must not outlive
        // it.
        plat::test::SetFileDialogAnswerer({});
        WindowTest::TearDown();
    }
    void SetBeam(int row, const char* y, const char* w)
    {
        TWinTableEdit* grid = dialog->BeamsTable()->GetGrid();
        // Column 0 takes the Y field value and column 2 the weight; column 1 is left as it was.
        grid->Cells().GetCell(0, row).Text = y;
        grid->Cells().GetCell(2, row).Text = w;
    }
    std::string BeamCell(int column, int row) { return dialog->BeamsTable()->GetGrid()->GetCellText(column, row); }
    HWND H() { return dialog->GetHandle(); }

    TSystemImage doc;
    TOptimizationFunctions functions;
    std::unique_ptr<TOptimizationFunctionsDlg> dialog;
};

TEST_F(FunctionsDialog, TheLastRowWithAFieldValueAndAWeightSetsTheBeamCount)
{
    Open("singlet.os");
    for (int row = 0; row < 10; ++row)
        SetBeam(row, "0", "0");
    SetBeam(0, "1", "1");
    SetBeam(1, "2", "0");
    SetBeam(2, "3", "1");
    SetBeam(3, "4", "0");
    // Row 2 is the last with both a field value and a weight, which gives 3 beams. Row 3 has no
    // weight and is dropped, while row 1 stays as a beam of weight 0 because it lies before row 2.
    dialog->StoreFunctions();
    ASSERT_EQ(functions.Beams(), 3);
    EXPECT_EQ(functions.Element(0, 1).Wbeam, 0);
    EXPECT_EQ(functions.Element(0, 2).Ybeam, 3);
}

TEST_F(FunctionsDialog, MinutesShowTheAnglesTimesSixty)
{
    Open("singlet.os");
    SetBeam(0, "2", "1");
    // The handler is called directly, so the button has to be checked by hand first.
    CheckRadioButton(H(), 12110, 12120, 12115);
    dialog->CmUnitMin();
    EXPECT_EQ(functions.Element(0, 0).Unit, 1);
    EXPECT_EQ(functions.Element(0, 0).Ybeam, 2);
    // Only the display is scaled: the stored value stays 2 and the cell shows 2 * 60 = 120.
    EXPECT_EQ(BeamCell(0, 0), "120");
}

TEST_F(FunctionsDialog, InitParametersFillsAtMostTheTenRowsFromTheFieldValues)
{
    EXPECT_TRUE(samples::Load(doc, "singlet.os"));
    // Open isn't used, since the twelve field values must be in place before AttachSystem makes
    // the beams from them.
    doc.Info.AlfaM.Resize(12, 1);
    for (int i = 0; i < 12; ++i)
        doc.Info.AlfaM.data[i] = i + 1;
    functions.AttachSystem(&doc);
    dialog = std::make_unique<TOptimizationFunctionsDlg>(nullptr, &functions);
    ASSERT_TRUE(dialog->Create());
    dialog->CmInitParameters();
    // Beam 11 must be looked at before the store, which cuts the beams down to the ten rows of the
    // grid.
    EXPECT_EQ(functions.Element(0, 11).Wbeam, 0);
    EXPECT_EQ(BeamCell(0, 9), "10");
    dialog->StoreFunctions();
    EXPECT_EQ(functions.Beams(), 10);
}

TEST_F(FunctionsDialog, CancelAfterNextKeepsWhatWasStored)
{
    Open("singlet-2conf.os");
    EXPECT_FALSE(opttest::WindowTest::Enabled(H(), 10104));
    dialog->FunctionsTable()->GetGrid()->Cells().GetCell(0, 0).Text = "77";
    // Moving on stores the cells of configuration 0 first, so the 77 is in the functions before
    // the cancel, which doesn't take it back.
    dialog->CmNext();
    EXPECT_EQ(dialog->Configuration(), 1);
    char caption[96] = {};
    ::GetWindowText(H(), caption, sizeof caption);
    EXPECT_STREQ(caption, "Optimization functions. Configuration 2/2.");
    EXPECT_FALSE(opttest::WindowTest::Enabled(H(), 10103));
    dialog.release()->CmCancel();  // a modeless dialog deletes itself on closing
    EXPECT_EQ(functions.Element(0, 0).Focus.data[0].Required, 77);
}

TEST_F(FunctionsDialog, ControlsFollowTheSystem)
{
    struct Case {
        const char* system;
        bool mm, spectrum, narciss;
    } cases[] = {{"singlet.os", false, false, false}, {"singlet-finite.os", true, false, false},
                 {"ir-scanner.os", false, true, true}};
    for (const Case& c : cases) {
        TSystemImage system;
        ASSERT_TRUE(samples::Load(system, c.system));
        TOptimizationFunctions own;
        own.AttachSystem(&system);
        TOptimizationFunctionsDlg d(nullptr, &own);
        ASSERT_TRUE(d.Create());
        HWND h = d.GetHandle();
        EXPECT_EQ(Enabled(h, 12120), c.mm) << c.system;
        EXPECT_EQ(Enabled(h, 115), c.spectrum) << c.system;
        EXPECT_EQ(Enabled(h, 117), c.narciss) << c.system;
        EXPECT_EQ(Enabled(h, 118), c.narciss) << c.system;
        // This dialog is a local object, so its window is closed with Destroy; CmCancel would make
        // the dialog delete itself.
        d.Destroy();
    }
}

TEST_F(FunctionsDialog, SaveThenLoadRoundTrips)
{
    Open("singlet.os");
    const std::string file = (folder / "targets.fun").string();
    // The same answer serves both the save and the load, so both use one file.
    plat::test::SetFileDialogAnswerer([&](const plat::FileDialogRequest&, std::vector<std::string>& chosen) {
        chosen = {file};
        return int(IDOK);
    });
    dialog->FunctionsTable()->GetGrid()->Cells().GetCell(0, 0).Text = "55";
    dialog->CmSave();
    dialog->FunctionsTable()->GetGrid()->Cells().GetCell(0, 0).Text = "66";
    // Now the functions and the cell both hold 66, and only a load that refreshes both can bring
    // back 55.
    dialog->StoreFunctions();
    dialog->CmLoad();
    EXPECT_EQ(functions.Element(0, 0).Focus.data[0].Required, 55);
    EXPECT_EQ(dialog->FunctionsTable()->GetGrid()->GetCellText(0, 0), "55");
}

}  // namespace

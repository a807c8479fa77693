// The pupil pop-up and the surface-bounds dialog; the names other
// subsystems call.
#include "dialogs/pupil_dialog.h"
#include "dialogs/surface_bounds.h"
#include "table_editor_fixture.h"

namespace {

using namespace dlgtest;

class PupilAndBounds : public TableEditorTest {
protected:
    // Opens the dialog through the command of the Pupil button. That command is a toggle, so call
    // this while no pupil dialog is open; a second call would close it and leave PupilDialog null.
    TPupilPropertiesDlg& OpenPupil()
    {
        Page().SendMessage(WM_COMMAND, 10215, 0);
        EXPECT_NE(PupilDialog, nullptr);
        return *PupilDialog;
    }
};

TEST_F(PupilAndBounds, ApplyStoresATypedStopBeforeThePages)
{
    TSystemImage& doc = Singlet();
    Open();
    TPupilPropertiesDlg& pupil = OpenPupil();
    // The controls are filled without any notice to the document. Press(10205) is the Apply of the
    // folder, and it has to collect the values of this separate window as well as those of the
    // pages.
    SetDlgItemText(pupil.GetHandle(), 10200, "2");
    SetDlgItemText(pupil.GetHandle(), 10320, "12.5");
    CheckDlgButton(pupil.GetHandle(), 10002, BST_UNCHECKED);
    Press(10205);
    EXPECT_EQ(doc.Info.Naper, 2);
    EXPECT_DOUBLE_EQ(doc.Info.Dentr, 12.5);
    EXPECT_EQ(doc.Info.AutoSetPupilParameters, 0);
    // The Pupil button closes it again, applying it.
    SetDlgItemText(pupil.GetHandle(), 10320, "8");
    Page().SendMessage(WM_COMMAND, 10215, 0);
    EXPECT_EQ(PupilDialog, nullptr);
    EXPECT_DOUBLE_EQ(doc.Info.Dentr, 8);
}

TEST_F(PupilAndBounds, OneSurfaceRefreshesNothing)
{
    TSystemImage& doc = Singlet();
    Open();
    TPupilPropertiesDlg& pupil = OpenPupil();
    SetDlgItemText(pupil.GetHandle(), 10320, "7");
    // The document is replaced under the open dialog, and `doc` still refers to it. With a single
    // surface RefreshPupil must return early: the field keeps the typed "7" and does not take the
    // 3 set next.
    Build({{0, 50, "n-bk7_schott", 20}});
    doc.Info.Dentr = 3;
    pupil.RefreshPupil();
    char text[32] = {};
    GetDlgItemText(pupil.GetHandle(), 10320, text, sizeof text);
    EXPECT_STREQ(text, "7");
}

TEST_F(PupilAndBounds, ThePupilDialogFollowsTheFolderAndTheTab)
{
    Singlet();
    TSystemPropertiesFolder& f = Open();
    TPupilPropertiesDlg& pupil = OpenPupil();
    // Both rectangles are taken before the move, so the test compares shifts and not places: the
    // dialog has to travel by the same 30 and 20 as the folder.
    const TRect before = f.GetWindowRect(), at = pupil.GetWindowRect();
    f.MoveWindow(before.left + 30, before.top + 20, before.Width(), before.Height());
    Drain();
    const TRect moved = pupil.GetWindowRect();
    EXPECT_EQ(moved.left - at.left, 30);
    EXPECT_EQ(moved.top - at.top, 20);
    // On another tab the dialog is hidden, not destroyed, so the same reference can be used again
    // after the return to the surfaces tab.
    ASSERT_EQ(f.SelectPage(TSystemPropertiesFolder::ObjectTab), 1);
    EXPECT_FALSE(pupil.IsWindowVisible());
    ASSERT_EQ(f.SelectPage(TSystemPropertiesFolder::SurfacesTab), 1);
    EXPECT_TRUE(pupil.IsWindowVisible());
}

TEST_F(PupilAndBounds, BoundsStoreHalfSizesAndKeepTheOffsets)
{
    TSystemImage& doc = Singlet();
    TSystemPropertiesFolder& f = Open();
    TGeneralParameters& g = doc.Surfaces.data[0]->General;
    g.BoundPosXExt = 1.5;
    g.BoundPosYExt = -2;
    // Sizes are typed in full and stored halved: "8" by "4" gives 4 and 2. Buttons 101 and 103 use
    // the y size for both directions, so their x texts 33 and 9 have no effect. With 104 an x of 0
    // also falls back to y, while 30 gives 15.
    struct Case {
        int button;
        const char *y, *x;
        double halfY, halfX;
        int type;
    } cases[] = {{101, "20", "33", 10, 10, 0}, {104, "20", "0", 10, 10, 2}, {104, "20", "30", 10, 15, 2},
                 {102, "8", "4", 4, 2, 3}, {103, "6", "9", 3, 3, 1}};
    for (const Case& c : cases) {
        // Each case gets a new dialog, but the surface is shared, so a case starts from what the
        // last one stored. The offsets set above must come through all five unchanged.
        TSurfaceBoundDlg dialog(&f, doc, 0, 0);
        ASSERT_TRUE(dialog.Create());
        dialog.SendMessage(WM_COMMAND, WPARAM(c.button), 0);
        SetDlgItemText(dialog.GetHandle(), 106, c.y);
        SetDlgItemText(dialog.GetHandle(), 105, c.x);
        dialog.CmApply();
        EXPECT_EQ(g.BoundTypeExt, c.type) << c.button;
        EXPECT_DOUBLE_EQ(g.HalfDextY, c.halfY) << c.button << " " << c.y << " " << c.x;
        EXPECT_DOUBLE_EQ(g.HalfDextX, c.halfX) << c.button << " " << c.y << " " << c.x;
        EXPECT_EQ(g.BoundPosXExt, 1.5);
        EXPECT_EQ(g.BoundPosYExt, -2);
        dialog.Destroy();
    }
    // The inner bound is its own record.
    TSurfaceBoundDlg inner(&f, doc, 0, 1);
    ASSERT_TRUE(inner.Create());
    // The last argument 1 selects the inner bound. Its size "4" is stored as 2 in the inner
    // fields, and the outer type must still be the 1 left by the last case.
    inner.SendMessage(WM_COMMAND, 103, 0);
    SetDlgItemText(inner.GetHandle(), 106, "4");
    inner.CmApply();
    EXPECT_EQ(g.BoundTypeInt, 1);
    EXPECT_DOUBLE_EQ(g.HalfDintX, 2);
    EXPECT_EQ(g.BoundTypeExt, 1);
    inner.Destroy();
}

// The names the editor and the optimizer call.
TEST_F(PupilAndBounds, ServiceNamesExist)
{
    Singlet();
    TSystemPropertiesFolder* f = &Open();
    EXPECT_EQ(f, TableEditorFolder);
    // Taking the addresses with this exact type makes the compiler check that each name exists,
    // takes no argument and returns nothing. The loop then calls each one once on an open folder.
    void (TSystemPropertiesFolder::*calls[])() = {
        &TSystemPropertiesFolder::RefreshPages, &TSystemPropertiesFolder::ApplyPages,
        &TSystemPropertiesFolder::CmApply, &TSystemPropertiesFolder::CmOptimize,
        &TSystemPropertiesFolder::UpdateCellParameterPanel, &TSystemPropertiesFolder::RedrawTable};
    for (auto call : calls)
        (f->*call)();
    EXPECT_EQ(Page().ApplyTable(0), 1);
    OpenGeneralInfoDialog(*f);
    UpdateCellParameterPanel(Page(), TCellPos{0, 0});
    dialogs::RedrawTable(Page().Table());
    EXPECT_EQ(f->ApplySurfacesTable(), 1);
}

}  // namespace

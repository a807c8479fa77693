// The section dialog on a viewer, made modeless so that the test can act
// as the person does between the steps.
#include <gtest/gtest.h>

#include <memory>

#include "platform/controls/edit.h"
#include "platform/user/app.h"
#include "platform/user/queue.h"
#include "platform/user/resource.h"
#include "resources/resources.h"
#include "support/golden.h"
#include "support/pump.h"
#include "ui/table/table_window.h"
#include "viewer3d/fixture.h"
#include "viewer3d/frame.h"
#include "viewer3d/sections.h"

namespace {

class SectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The dialog is created from a resource by name, so the resources must be registered
        // before Open.
        plat::RegisterResources(resources::ProgramResources());
        plat::test::ResetQueue();
    }
    void TearDown() override
    {
        // The dialog goes first because it was built on the viewer and its section table. The
        // viewer may be missing, or its window already destroyed by the test, so both are asked
        // before Destroy.
        dialog.reset();
        if (viewer && viewer->GetHandle())
            viewer->Destroy();
        viewer.reset();
        testpump::Drain();
        plat::test::ResetQueue();
    }
    // A viewer of bodies bodies, painted once (so it has its section table),
    // and the dialog on it.
    TSectionDlg& Open(int bodies)
    {
        viewer = std::make_unique<TOpticalViewer3D>(nullptr, "Viewer", TSize(200, 150), TPoint(0, 0), TSize(200, 150));
        viewer->Create();
        for (int i = 0; i < bodies; ++i) {
            // The bodies are 2 thick and 3 apart, so they stand in a row along z with gaps of 1.
            viewer->SetPlacement(DANGLE3(), DSHIFT3(0, 0, 3.0 * i));
            viewer->AddRoundElement(10000, 10, 0, 0, 0, 0, -10000, 10, 0, 0, 0, 0, 2, 0, 0);
        }
        viewer->RedrawScene();
        // The body count is passed beside the table because the table can be longer: the scene
        // keeps its entries when bodies are cleared.
        dialog = std::make_unique<TSectionDlg>(viewer.get(), "SectionDlg", viewer->Sections(), viewer->ElementCount(),
                                               viewer.get());
        dialog->Create();
        testpump::Drain();
        return *dialog;
    }
    std::string Cell(int column, int row) { return dialog->GetTable()->GetGrid()->GetCellText(column, row); }
    void SetCell(int column, int row, const char* text)
    {
        // Column 0 holds the name, 1 and 2 the angles Fi1 and Fi2. The text goes straight into the
        // cell, and the viewer's angles stay as they were until a command reads the grid.
        dialog->GetTable()->GetGrid()->Cells().GetCell(column, row).Text = text;
    }
    std::string Field(int id)
    {
        char text[32] = {};
        GetDlgItemText(dialog->GetHandle(), id, text, sizeof text);
        return text;
    }

    TApplication app{"Section test"};
    viewer3dtest::BoxLog boxes;
    std::unique_ptr<TOpticalViewer3D> viewer;
    std::unique_ptr<TSectionDlg> dialog;
};

// Triangles the renderer fills while it lives.
struct TriangleCount {
    // The observer keeps this object's address, so the object must stay in place while it is set,
    // and the destructor takes it out again. Made after Open, it does not count the first
    // painting.
    TriangleCount() { TDrv3D::SetTriangleObserverForTests([this](const double (&)[6]) { ++count; }); }
    ~TriangleCount() { TDrv3D::SetTriangleObserverForTests({}); }
    int count = 0;
};

TEST_F(SectionTest, OneRowPerBodyAndAnglesAppliedInOrder)
{
    for (const int bodies : {3, 25}) {
        TSectionDlg& d = Open(bodies);
        EXPECT_EQ(d.GetTable()->GetGrid()->Rows(), bodies);
        EXPECT_EQ(Cell(0, bodies - 1), bodies == 3 ? "Object  2" : "Object 24");
        EXPECT_EQ(Field(840), "0");
        EXPECT_EQ(Field(850), "90");
        // The pair is entered the wrong way round and comes out sorted, 0 then 90. In the last row
        // "abc" reads as 0.
        SetCell(1, 0, "90");
        SetCell(2, 0, "0");
        SetCell(1, bodies - 1, "abc");
        SetCell(2, bodies - 1, "45");
        d.CmApply();
        EXPECT_EQ(viewer->Sections()[0].Fi1, 0) << bodies;
        EXPECT_EQ(viewer->Sections()[0].Fi2, 90) << bodies;
        EXPECT_EQ(viewer->Sections()[bodies - 1].Fi1, 0) << bodies;
        EXPECT_EQ(viewer->Sections()[bodies - 1].Fi2, 45) << bodies;
        // The next round's Open replaces the viewer, so the dialog that refers to it has to go
        // first.
        dialog.reset();
        viewer->Destroy();
    }
}

TEST_F(SectionTest, SetForAllOrdersThePairEverywhere)
{
    TSectionDlg& d = Open(4);
    // The pair is swapped but not limited to a range: -10 and 200 go unchanged to the fields, to
    // each row and to the viewer.
    SetDlgItemText(d.GetHandle(), 840, "200");
    SetDlgItemText(d.GetHandle(), 850, "-10");
    d.CmSetForAll();
    EXPECT_EQ(Field(840), "-10");
    EXPECT_EQ(Field(850), "200");
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(Cell(1, row), "-10");
        EXPECT_EQ(Cell(2, row), "200");
        EXPECT_EQ(viewer->Sections()[row].Fi1, -10);
    }
}

TEST_F(SectionTest, CancelAfterSetForAllPutsTheAnglesBackWithoutARedraw)
{
    TSectionDlg& d = Open(2);
    d.CmSetForAll();  // 0 / 90 for all, the picture unchanged
    // Set for all has already written to the viewer's table, without Apply, so Cancel has
    // something to undo.
    EXPECT_EQ(viewer->Sections()[1].Fi2, 90);
    TriangleCount triangles;
    d.CmCancel();
    EXPECT_EQ(viewer->Sections()[1].Fi2, 0);
    EXPECT_EQ(triangles.count, 0);
}

TEST_F(SectionTest, ApplyThenCancelRedrawsTheOldAngles)
{
    TSectionDlg& d = Open(2);
    // Unlike the test before, the new angle is applied to the picture, so Cancel has to draw again
    // as well as restore the table.
    SetCell(2, 0, "90");
    d.CmApply();
    EXPECT_EQ(viewer->Sections()[0].Fi2, 90);
    TriangleCount triangles;
    d.CmCancel();
    EXPECT_EQ(viewer->Sections()[0].Fi2, 0);
    EXPECT_GT(triangles.count, 0);
}

}  // namespace

// The undo ring, document copies and the internal clipboard.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <string>

#include "checks.h"
#include "document_fixture.h"
#include "model/document.h"

using namespace doctest;

namespace {

// Drives the undo ring of a document built from three elements, plus document copies and the
// clipboard. Save marks each step by a radius, so that Mark tells which step the document holds
// and MarkInSlot which step a ring file holds. Step n goes to slot n % 10, UndoCounter is the
// number of the current step, and UndoTop lies one above the last step that can be redone. The
// tests save, go back with UndoStep(-1) and compare marks, counters, menu texts and the files left
// in the work folder.
class Undo : public ::testing::Test {
protected:
    void SetUp() override { Fill(doc, ThreeElements()); }
    // Saves step number n, marked by the radius of surface 2.
    void Save(int n)
    {
        doc.Surfaces.data[2]->SetRadius(100 + n);
        // ASSERT_EQ needs a function returning void; when it fails it leaves only Save, and the
        // calling test goes on.
        ASSERT_EQ(doc.SaveUndoStep("Step " + std::to_string(n)), 1);
    }
    double Mark() const { return doc.Surfaces.data[2]->General.R - 100; }
    // The step stored in ring slot s.
    double MarkInSlot(int s)
    {
        // The slot is read into a system of its own, so looking at the ring leaves doc as it is. A
        // slot that can't be read gives -1, which no step uses because the numbers start at 1.
        TOpticalSystem system;
        if (!system.ReadFile(UndoFileName(s).c_str(), 0))
            return -1;
        return system.Surfaces.data[2]->General.R - 100;
    }
    // Declared before doc, so the folder exists before the document is made and outlives it.
    WorkFolder work;
    TSystemImage doc;
};

}  // namespace

TEST_F(Undo, TheRingKeepsTheLastDepthSteps)
{
    for (int n = 1; n <= 12; ++n)
        Save(n);
    // Steps 11 and 12 wrap round to slots 1 and 2 and replace steps 1 and 2, and step 10 sits in
    // slot 0. Step 3 is then the oldest one left.
    const double expected[10] = {10, 11, 12, 3, 4, 5, 6, 7, 8, 9};
    for (int s = 0; s < 10; ++s)
        EXPECT_EQ(MarkInSlot(s), expected[s]) << s;
    EXPECT_EQ(doc.UndoMenuText(), "Undo Step 12 (ctrl-Z)");
    EXPECT_EQ(doc.RedoMenuText(), "Can't Redo");

    Notices notices;
    // Ten stored steps allow nine undos, because the newest step is the state already shown: from
    // 12 down to 3.
    for (int n = 11; n >= 3; --n) {
        doc.UndoStep(-1);
        EXPECT_EQ(Mark(), n);
    }
    EXPECT_EQ(notices.Beeps(), 0);
    EXPECT_EQ(doc.UndoMenuText(), "Can't Undo");
    EXPECT_EQ(doc.RedoMenuText(), "Redo Step 4 (ctrl-Y)");
    // Going past the oldest step only beeps; the mark and the counter stay at 3.
    doc.UndoStep(-1);
    EXPECT_EQ(notices.Beeps(), 1);
    EXPECT_EQ(Mark(), 3);
    EXPECT_EQ(doc.Options.UndoCounter, 3);

    // Redo as the editor does it: advance, then load that slot.
    ++doc.Options.UndoCounter;
    doc.UndoStep(doc.Options.UndoCounter % 10);
    EXPECT_EQ(Mark(), 4);

    std::vector<std::string> ring;
    for (int s = 0; s < 10; ++s)
        ring.push_back("Undo" + std::to_string(s) + ".os");
    std::sort(ring.begin(), ring.end());
    EXPECT_EQ(work.Names(), ring);  // nothing else is left behind
    // The reset deletes the step files and zeroes the counter, but the label list keeps its ten
    // rows.
    doc.ResetUndoRing();
    EXPECT_TRUE(work.Names().empty());
    EXPECT_EQ(doc.Options.UndoCounter, 0);
    EXPECT_EQ(doc.Options.UndoLabels.rows, 10);
}

TEST_F(Undo, ASaveAfterUndoCutsOffTheRedoSteps)
{
    for (int n = 1; n <= 5; ++n)
        Save(n);
    doc.UndoStep(-1);
    doc.UndoStep(-1);
    EXPECT_EQ(Mark(), 3);
    EXPECT_EQ(doc.RedoMenuText(), "Redo Step 4 (ctrl-Y)");
    // With the counter at 3, the new step becomes number 4 and overwrites slot 4. UndoTop falls
    // back to 5, so the old step 5 can no longer be reached.
    Save(40);
    EXPECT_EQ(doc.Options.UndoCounter, 4);
    EXPECT_EQ(doc.Options.UndoTop, 5);
    EXPECT_EQ(MarkInSlot(4), 40);
    EXPECT_EQ(doc.RedoMenuText(), "Can't Redo");
    EXPECT_EQ(doc.UndoMenuText(), "Undo Step 40 (ctrl-Z)");
    Notices notices;
    doc.UndoStep(-1);
    doc.UndoStep(-1);
    doc.UndoStep(-1);
    EXPECT_EQ(Mark(), 1);
    EXPECT_EQ(doc.UndoMenuText(), "Can't Undo");
    doc.UndoStep(-1);
    EXPECT_EQ(notices.Beeps(), 1);
    EXPECT_EQ(Mark(), 1);
}

TEST_F(Undo, StepsComeBackInTheConfigurationShown)
{
    doc.StoreConfiguration(0);
    Save(1);  // one configuration
    doc.InsertConfiguration(0);
    doc.Elements.data[1].MoveTo(31, 0, 0);
    doc.StoreConfiguration(-1);
    doc.InsertConfiguration(1);
    doc.Elements.data[1].MoveTo(32, 0, 0);
    // No StoreConfiguration(-1) precedes this save, yet the position 32 set just before must come
    // back with step 2.
    Save(2);
    EXPECT_EQ(doc.CurrentConfiguration, 2);
    EXPECT_EQ(Vertex(doc, 2).x, 32);
    Save(3);
    doc.UndoStep(-1);  // step 2, with three configurations
    EXPECT_EQ(doc.CurrentConfiguration, 2);
    EXPECT_EQ(Vertex(doc, 2).x, 32);
    EXPECT_EQ(doc.ConfigurationCount(), 3);
    doc.SelectConfiguration(1);
    EXPECT_EQ(Vertex(doc, 2).x, 31);
    doc.SelectConfiguration(2);
    // Configuration 2 is shown, but step 1 doesn't have it, so the undo has to fall back to
    // configuration 0.
    doc.UndoStep(-1);  // step 1 has only the base
    EXPECT_EQ(doc.CurrentConfiguration, 0);
    EXPECT_EQ(doc.ConfigurationCount(), 1);
    EXPECT_EQ(Vertex(doc, 2).x, 30);
}

TEST_F(Undo, AFailedWriteKeepsCountersAndLabels)
{
    Save(1);
    Save(2);
    // A directory under the name of slot 3 keeps the step file from being opened for writing.
    std::filesystem::create_directory(UndoFileName(3));
    doc.Surfaces.data[2]->SetRadius(103);
    EXPECT_EQ(doc.SaveUndoStep("Step 3"), 0);
    EXPECT_EQ(doc.Options.UndoCounter, 2);
    EXPECT_EQ(doc.Options.UndoTop, 3);
    // The label is still empty, so a label may be set only once the file has been written.
    EXPECT_EQ(doc.Options.UndoLabels.data[3], "");
    EXPECT_EQ(doc.UndoMenuText(), "Undo Step 2 (ctrl-Z)");
}

TEST_F(Undo, AMissingStepFileChangesNothing)
{
    for (int n = 1; n <= 3; ++n)
        Save(n);
    doc.StoreConfiguration(0);
    doc.InsertConfiguration(0);
    // These field values are in no step file. They would be lost if a failed undo cleared the
    // document or reloaded step 3.
    SetList(doc.Info.AlfaM, {0, 1, 2});
    doc.StoreConfiguration(-1);  // as the editor's undo command does first
    std::filesystem::remove(UndoFileName(2));
    Notices notices;
    doc.UndoStep(-1);
    EXPECT_EQ(notices.Beeps(), 1);
    EXPECT_EQ(doc.Options.UndoCounter, 3);
    EXPECT_EQ(Mark(), 3);
    EXPECT_EQ(doc.SurfaceCount(), 4);
    EXPECT_EQ(List(doc.Info.AlfaM), (std::vector<double>{0, 1, 2}));
    EXPECT_EQ(doc.ConfigurationCount(), 2);
    EXPECT_EQ(doc.CurrentConfiguration, 1);
}

TEST_F(Undo, AssignCopiesOneOrAllConfigurations)
{
    doc.StoreConfiguration(0);
    doc.InsertConfiguration(0);
    doc.Elements.data[2].MoveTo(70, 0, 0);
    doc.StoreConfiguration(-1);

    TSystemImage all;
    // A second argument of 1 copies every configuration and keeps the current one, here 1; 0
    // copies only the one shown, which becomes the base of the copy.
    ASSERT_EQ(all.Assign(doc, 1), 1);
    EXPECT_EQ(all.ConfigurationCount(), 2);
    EXPECT_EQ(all.CurrentConfiguration, 1);
    EXPECT_EQ(Vertex(all, 3).x, 70);
    all.SelectConfiguration(0);
    EXPECT_EQ(Vertex(all, 3).x, 60);

    TSystemImage one;
    ASSERT_EQ(one.Assign(doc, 0), 1);
    EXPECT_EQ(one.ConfigurationCount(), 1);
    EXPECT_EQ(one.CurrentConfiguration, 0);
    EXPECT_EQ(Vertex(one, 3).x, 70);
    EXPECT_EQ(one.Configurations.data[0].Displacement.data[2].x, 70);  // absolute, as a base
    ASSERT_NE(one.Surfaces.data[0]->EditData, nullptr);
    EXPECT_EQ(one.ElementCount(), 3);
    EXPECT_TRUE(work.Names().empty());
}

TEST_F(Undo, CopySelectedMovesTheSelectionToTheOrigin)
{
    TSystemImage tilted;
    Fill(tilted, {{0, 0, 0, "1"}, {50, 3, 0, "1"}, {80, 0, 0, "1"}});
    tilted.Surfaces.data[1]->SetAngles(0.1, 0.2, 0.3);
    tilted.Info.Spectrum = Mem<TSpectralInfo>(2, 1);
    tilted.Info.Spectrum.data[0].Lambda = 0.5;
    tilted.Info.Spectrum.data[1].Lambda = 0.6;
    tilted.Info.MonochromeSystem = 0;
    // Of the two wavelengths only this one should reach the clipboard, as a single row with weight
    // 1.
    tilted.Info.LambdaW = 0.6;
    tilted.Prepare();

    TSystemImage clip;
    tilted.CopySelected(clip);  // nothing selected: nothing happens
    EXPECT_EQ(clip.SurfaceCount(), 0);

    Select(tilted.Surfaces.data[1]);
    tilted.SelectionActive = 1;
    tilted.CopySelected(clip);
    ASSERT_EQ(clip.SurfaceCount(), 1);
    const DPOINT3 p = Vertex(clip, 0), a = clip.Surfaces.data[0]->GetAngles();
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
    EXPECT_EQ(a.x, 0);
    EXPECT_EQ(a.y, 0);
    EXPECT_EQ(a.z, 0);
    ASSERT_EQ(clip.Info.Spectrum.rows, 1);
    EXPECT_EQ(clip.Info.Spectrum.data[0].Lambda, 0.6);
    EXPECT_EQ(clip.Info.Spectrum.data[0].Weight, 1);
    EXPECT_EQ(clip.Info.LambdaW, 0.6);
    EXPECT_EQ(clip.ElementCount(), 1);

    // The reference is to the global clipboard, which is why the cut shows up through
    // ElementClipboard below.
    TSystemImage& cut = RenewElementClipboard();
    tilted.CutSelected(cut);
    EXPECT_EQ(tilted.SurfaceCount(), 2);
    EXPECT_EQ(ElementClipboard->SurfaceCount(), 1);
    RenewElementClipboard();
    EXPECT_EQ(ElementClipboard->SurfaceCount(), 0);
    // The clipboard is a global owned through a plain pointer; it is cleared so that later code
    // doesn't find a deleted object.
    delete ElementClipboard;
    ElementClipboard = nullptr;
}

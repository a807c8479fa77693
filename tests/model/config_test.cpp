// Configurations: storing, selecting, inserting and deleting, and their
// sections in the system file.

#include <gtest/gtest.h>

#include <string>

#include "checks.h"
#include "document_fixture.h"
#include "model/document.h"

using namespace doctest;

namespace {

// A document of three elements (a lens, two planes) with its base stored.
class Configs : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Four surfaces at x = 0, 5, 30 and 60; the first two form the lens, element 0. Storing
        // index 0 records these places as the base from which displacements are measured.
        Fill(doc, ThreeElements());
        doc.StoreConfiguration(0);
    }
    // Moves element e by dx along the axis.
    void Move(int e, double dx)
    {
        // MoveTo takes an absolute place, so dx is added to where the element stands now, and
        // repeated moves add up.
        TOpticalElement& element = doc.Elements.data[e];
        element.MoveTo(element.Origin.x + dx, element.Origin.y, element.Origin.z);
    }
    // A new configuration after the current one with element offsets dx.
    void AddConfiguration(const std::vector<double>& dx)
    {
        // The new configuration becomes the current one and starts from the places shown, so
        // offsets accumulate: {1, 0, 0} followed by {2, 0, 0} leaves element 0 at 3 from the base.
        doc.InsertConfiguration(doc.CurrentConfiguration);
        for (std::size_t e = 0; e < dx.size(); ++e)
            Move(static_cast<int>(e), dx[e]);
        // -1 stands for the current configuration. Without this call the moves would exist only in
        // the surfaces.
        doc.StoreConfiguration(-1);
    }
    WorkFolder work;
    TSystemImage doc;
};

}  // namespace

TEST_F(Configs, TheSectionOfAConfigurationByteForByte)
{
    AddConfiguration({0, 0, 0});
    doc.InsertConfiguration(1);
    // The changes go to the document's Info and reach configuration 2 only through the store
    // below. Dentr appears in the section as Dzr.
    doc.Info.Naper = 2;
    doc.Info.Dentr = 10;
    doc.Info.Unit = 0;
    SetList(doc.Info.AlfaM, {0, 5});
    // Only this element leaves its base place, so the section has a single displacement line.
    Move(1, 3.5);
    doc.StoreConfiguration(-1);
    const std::string path = work.File("three.os");
    ASSERT_EQ(doc.WriteFile(path.c_str()), 1);
    EXPECT_EQ(SectionOf(ReadText(path), "[Config_2]"),
              "[Config_2]\n"
              "Naper=2; Dzr=10\n"
              "Unit=0\n"
              "AlfaM=0,5;\n"
              "dX(1)=3.5 ; dY(1)=0; dZ(1)=0;\n"
              "\n");
    // A configuration at its base places: only the value lines.
    EXPECT_EQ(SectionOf(ReadText(path), "[Config_1]"), "[Config_1]\nNaper=1; Dzr=4\nUnit=0\nAlfaM=0;\n\n");
    EXPECT_EQ(doc.CurrentConfiguration, 2);  // writing shows the same configuration again
    // Surface 2 is the first plane, element 1: 30 + 3.5.
    EXPECT_EQ(Vertex(doc, 2).x, 33.5);
}

TEST_F(Configs, WrittenReadAndWrittenAgainIsTheSame)
{
    AddConfiguration({1, -2, 0.25});
    AddConfiguration({0, 4, 0});
    doc.Info.Unit = 1;
    SetList(doc.Info.AlfaM, {0.5, 1});
    doc.StoreConfiguration(-1);
    const std::string first = work.File("first.os"), second = work.File("second.os");
    ASSERT_EQ(doc.WriteFile(first.c_str()), 1);
    // With Unit 1 the values are written times 60, 0.5 and 1 as 30 and 60, and divided again on
    // reading.
    EXPECT_NE(ReadText(first).find("AlfaM=30,60;\n"), std::string::npos);

    TSystemImage copy;
    ASSERT_EQ(copy.ReadFile(first.c_str(), 0), 1);
    ASSERT_EQ(copy.ConfigurationCount(), 3);
    EXPECT_EQ(List(copy.Configurations.data[2].AlfaM), (std::vector<double>{0.5, 1}));
    EXPECT_EQ(copy.Configurations.data[1].Displacement.data[1].x, -2);
    EXPECT_EQ(copy.CurrentConfiguration, 0);
    EXPECT_EQ(Vertex(copy, 2).x, 30);  // the surfaces show the base
    ASSERT_EQ(copy.WriteFile(second.c_str()), 1);
    // Equal texts show that a round trip loses nothing, including the scaled AlfaM.
    EXPECT_EQ(ReadText(second), ReadText(first));

    // One configuration left: no section, and the old ones are gone.
    copy.DeleteConfiguration(2);
    // The higher index goes first, as deleting 1 first would move the last configuration down to
    // 1.
    copy.DeleteConfiguration(1);
    ASSERT_EQ(copy.WriteFile(second.c_str()), 1);
    EXPECT_EQ(ReadText(second).find("[Config_"), std::string::npos);
}

TEST_F(Configs, SectionsAreReadUpToTheFirstMissingNumber)
{
    const std::string path = work.File("sections.os");
    ASSERT_EQ(doc.WriteFile(path.c_str()), 1);
    const std::string base = ReadText(path);
    // The sections are written by hand to hold what the writer would not produce: an element 50
    // that does not exist, a section without Naper, and number 4 with no 3 before it.
    WriteText(path, base +
                        "[Config_1]\nNaper=3; Dzr=7\nUnit=0\nAlfaM=1,0,2;\ndX(0)=1 ; dY(0)=0; dZ(0)=0;\n"
                        "dX(50)=9;\n\n"
                        "[Config_2]\nUnit=1\nAlfaM=60;\ndX(1)=2 ; dY(1)=0.5; dZ(1)=0;\n\n"
                        "[Config_4]\nNaper=9\n");
    TSystemImage read;
    ASSERT_EQ(read.ReadFile(path.c_str(), 0), 1);
    // The base and sections 1 and 2; the gap at 3 ends the reading, so section 4 is not seen.
    ASSERT_EQ(read.ConfigurationCount(), 3);
    const TConfigurationParameters& one = read.Configurations.data[1];
    EXPECT_EQ(one.Naper, 3);
    EXPECT_EQ(one.Dzr, 7);
    EXPECT_EQ(List(one.AlfaM), (std::vector<double>{1, 0, 2}));
    // One row per element: the line for element 50 has added none.
    EXPECT_EQ(one.Displacement.rows, 3);
    EXPECT_EQ(one.Displacement.data[0].x, 1);
    const TConfigurationParameters& two = read.Configurations.data[2];
    EXPECT_EQ(two.Displacement.data[0].x, 0);  // not named in its own section
    EXPECT_EQ(two.Displacement.data[1].y, 0.5);
    // 60 under Unit=1 is stored as 1.
    EXPECT_EQ(List(two.AlfaM), (std::vector<double>{1}));

    // Without a section 1, section 2 is not reached. The same object is read again, so the count
    // of 1 also shows that its earlier configurations are gone.
    WriteText(path, base + "[Config_2]\nNaper=3\n");
    ASSERT_EQ(read.ReadFile(path.c_str(), 0), 1);
    EXPECT_EQ(read.ConfigurationCount(), 1);
}

TEST_F(Configs, AReadThatCannotOpenChangesNothing)
{
    AddConfiguration({1, 1, 1});
    EXPECT_EQ(doc.ReadFile(work.File("absent.os").c_str(), 0), 0);
    EXPECT_EQ(doc.ConfigurationCount(), 2);
    EXPECT_EQ(doc.SurfaceCount(), 4);
    EXPECT_EQ(List(doc.Info.AlfaM), (std::vector<double>{0}));
}

TEST_F(Configs, SelectingMovesEachElementToItsPlace)
{
    AddConfiguration({1, 2, 3});
    EXPECT_EQ(doc.SelectConfiguration(0), 1);
    // Vertex counts surfaces, not elements: surface 1 is the back of the lens and moves with
    // element 0.
    EXPECT_EQ(Vertex(doc, 1).x, 5);
    EXPECT_EQ(Vertex(doc, 3).x, 60);
    EXPECT_EQ(doc.SelectConfiguration(1), 1);
    EXPECT_EQ(Vertex(doc, 0).x, 1);
    EXPECT_EQ(Vertex(doc, 1).x, 6);
    EXPECT_EQ(Vertex(doc, 2).x, 32);
    // 60 + 3; likewise surfaces 0 and 1 moved by 1 and surface 2 by 2.
    EXPECT_EQ(Vertex(doc, 3).x, 63);

    Move(0, 10);  // not stored: selecting the same index applies nothing
    EXPECT_EQ(doc.SelectConfiguration(1), 1);
    EXPECT_EQ(Vertex(doc, 0).x, 11);
    // The valid indices are 0 and 1. An index outside them returns 0 and leaves the current
    // configuration as it was.
    EXPECT_EQ(doc.SelectConfiguration(2), 0);
    EXPECT_EQ(doc.SelectConfiguration(-1), 0);
    EXPECT_EQ(doc.CurrentConfiguration, 1);
}

TEST_F(Configs, NextAtTheLastAndPreviousAtTheFirstBeep)
{
    AddConfiguration({1, 0, 0});
    Notices notices;
    // AddConfiguration left the last one current, so this step has nowhere to go.
    doc.SelectNextConfiguration();
    EXPECT_EQ(notices.Beeps(), 1);
    EXPECT_EQ(doc.CurrentConfiguration, 1);
    doc.SelectPreviousConfiguration();
    EXPECT_EQ(doc.CurrentConfiguration, 0);
    doc.SelectPreviousConfiguration();
    // The count runs on from the first beep: the successful step back in between added none.
    EXPECT_EQ(notices.Beeps(), 2);
    EXPECT_EQ(doc.CurrentConfiguration, 0);
    doc.SelectNextConfiguration();
    EXPECT_EQ(doc.CurrentConfiguration, 1);
    doc.SelectBaseConfiguration();
    EXPECT_EQ(doc.CurrentConfiguration, 0);
}

TEST_F(Configs, DeletingTheBaseOnlySelectsIt)
{
    AddConfiguration({1, 0, 0});
    AddConfiguration({2, 0, 0});
    // The base cannot be removed; the call just makes it the current configuration.
    doc.DeleteConfiguration(0);
    EXPECT_EQ(doc.ConfigurationCount(), 3);
    EXPECT_EQ(doc.CurrentConfiguration, 0);
    EXPECT_EQ(Vertex(doc, 0).x, 0);

    doc.SelectConfiguration(2);
    // Deletes a configuration other than the one shown: the later one moves down to index 1 and
    // the base is selected.
    doc.DeleteConfiguration(1);
    EXPECT_EQ(doc.ConfigurationCount(), 2);
    EXPECT_EQ(doc.CurrentConfiguration, 0);
    EXPECT_EQ(doc.Configurations.data[1].Displacement.data[0].x, 3);  // offsets of the former third
}

TEST_F(Configs, DeletingAnElementsFirstSurfaceKeepsEveryElementsRows)
{
    AddConfiguration({1, 2, 3});
    const double shown = Vertex(doc, 1).x;  // 6, in configuration 1
    // The lens keeps its back surface, so it remains an element, but its first surface now lies at
    // 5 instead of 0 and the surface numbers drop by one.
    Select(doc.Surfaces.data[0]);
    doc.SelectionActive = 1;
    doc.DeleteSelected();
    ASSERT_EQ(doc.ElementCount(), 3);
    EXPECT_EQ(Vertex(doc, 0).x, shown);
    doc.SelectConfiguration(0);
    EXPECT_EQ(Vertex(doc, 0).x, 5);
    EXPECT_EQ(Vertex(doc, 1).x, 30);
    EXPECT_EQ(Vertex(doc, 2).x, 60);
    doc.SelectConfiguration(1);
    // The offsets 1, 2 and 3 still go to their own elements: 5 + 1, 30 + 2 and 60 + 3.
    EXPECT_EQ(Vertex(doc, 0).x, 6);
    EXPECT_EQ(Vertex(doc, 1).x, 32);
    EXPECT_EQ(Vertex(doc, 2).x, 63);
}

TEST_F(Configs, ElementsAddedInAnotherConfigurationStayPut)
{
    AddConfiguration({1, 2, 3});
    AddConfiguration({4, 5, 6});
    doc.AddSurface(MakeSurface({90, 0, 0, "1"}));
    doc.Prepare();
    // Makes the added surface the fourth element, while the configurations were stored with three.
    doc.BuildElements(0);
    EXPECT_EQ(doc.SelectConfiguration(1), 1);
    // Configuration 1 has no row for the new element, so selecting it leaves that element at 90,
    // while surface 3 goes to its own place.
    EXPECT_EQ(Vertex(doc, 4).x, 90);
    EXPECT_EQ(Vertex(doc, 3).x, 63);
    doc.StoreConfiguration(-1);  // configuration 1 takes the new element at its place
    EXPECT_EQ(doc.Configurations.data[1].Displacement.rows, 4);
    EXPECT_EQ(doc.SelectConfiguration(2), 1);
    EXPECT_EQ(Vertex(doc, 4).x, 90);
}

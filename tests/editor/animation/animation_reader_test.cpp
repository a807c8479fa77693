// The animation file: its name, the lens reader's records, channels and
// counts, the missing-file question and the template.
#include <unistd.h>

#include <climits>

#include "animation_fixture.h"
#include "core/read1nf.h"

using namespace animtest;
using Info = TElementAnimationInfo;

// The folder and the part of the name before its last dot are kept: "a.b.os" gives "a.b.anm", not
// "a.anm". A file already on disk whose name differs in case alone wins over the derived spelling.
TEST(AnimationFileName, IsBesideTheSystemFileWithItsBaseName)
{
    edtest::TempFolder folder;
    const std::string kept = std::filesystem::current_path().string();
    // Bare names are looked up in the current directory, so the test moves into an empty folder,
    // where no stray animation file can change the answer.
    ASSERT_EQ(chdir(folder.Path.c_str()), 0);
    EXPECT_EQ(AnimationFileName("a.os"), "a.anm");
    // From here on "b.os" has a match in capitals, and the name on disk must come back instead of
    // "b.anm".
    edtest::WriteText(folder.File("B.ANM"), "");
    EXPECT_EQ(AnimationFileName("b.os"), "B.ANM");
    ASSERT_EQ(chdir(kept.c_str()), 0);
    EXPECT_EQ(AnimationFileName("/a.os"), "/a.anm");
    EXPECT_EQ(AnimationFileName("/data/Steps/a.b.os"), "/data/Steps/a.b.anm");
    EXPECT_EQ(AnimationFileName(folder.File("b.os")), folder.File("B.ANM"));
}

// The value handed in has already been stepped. Past a limit without go-back, the step changes
// sign and the value becomes the limit plus the new step: 10.5 with step 1 gives 10 - 1 = 9. With
// go-back it jumps to the opposite limit and keeps its step. A value exactly on a limit is left
// alone.
TEST(AnimationRange, AdvanceTurnsOrJumpsOnlyPastALimit)
{
    const struct {
        double value, step;
        int goBack;
        double value2, step2;
    } cases[] = {
        {10.5, 1, 0, 9, -1}, {10, 1, 0, 10, 1},   {-0.5, -1, 0, 1, 1}, {10.5, 1, 1, 0, 1},
        {-0.5, -1, 1, 10, -1}, {10.5, 0, 0, 10, 0}, {0, -1, 0, 0, -1},
    };
    for (const auto& c : cases) {
        double value = c.value, step = c.step;
        AdvanceInRange(value, step, 0, 10, c.goBack);
        EXPECT_EQ(value, c.value2) << c.value << " " << c.step;
        EXPECT_EQ(step, c.step2) << c.value << " " << c.step;
    }
    // The quotient here is far outside int, so the count is held at the int limits, because
    // converting such a double to int is undefined. The ordinary case below is 10 / 1 * 2 = 20.
    EXPECT_EQ(StepCount(1, 1e-300, 2), INT_MAX);
    EXPECT_EQ(StepCount(-1, 1e-300, 2), INT_MIN);
    EXPECT_EQ(StepCount(10, 1, 2), 20);
}

// The file names element 3 before element 0, yet the records come out by element index. Neither
// section gives a step, so a tenth of the range is used: 20 / 10 = 2 and -10 / 10 = -1.
TEST_F(AnimationTest, SectionsOfElementsZeroAndThreeGiveTwoRecordsInOrder)
{
    BuildSystem(5);
    WriteAnimation("[Elem_3]\nPosY=5, -5;\n[Elem_0]\nRotZ=-10, 10;\n");
    ASSERT_EQ(animator.ReadLensAnimation(scratch.File("a.anm")), 1);
    ASSERT_EQ(animator.AnimationInfo.Elements.rows, 2);
    EXPECT_EQ(Record(0).ElementIndex, 0);
    EXPECT_EQ(Record(1).ElementIndex, 3);
    // RotZ -10, 10: step 2 about the optical axis, count 20.
    EXPECT_DOUBLE_EQ(Record(0).Steps[Info::dRotZ], 2);
    // The file's Z is the optical axis, which is x in the document, so RotZ lands in the channel
    // about x.
    EXPECT_EQ(Record(0).Channels[Info::AboutX][Info::Low], -10);
    EXPECT_EQ(Record(0).Channels[Info::AboutX][Info::High], 10);
    // PosY 5, -5: step -1, limits start - 5 .. start + 5, count 20.
    EXPECT_DOUBLE_EQ(Record(1).Steps[Info::dPosY], -1);
    // The range was written from high to low. The limits are stored in ascending order, and the
    // direction survives in the sign of the step.
    EXPECT_EQ(Record(1).Channels[Info::PosY][Info::Low], -5);
    EXPECT_EQ(Record(1).Channels[Info::PosY][Info::High], 5);
    // Channels start at the first surface's absolute vertex.
    EXPECT_EQ(Record(1).Channels[Info::PosX][Info::Current], 30);
    EXPECT_EQ(animator.AnimationInfo.TotalSteps, 20);
    // Base positions are kept per surface for the whole system, two for each of the five elements,
    // and not just for the two that move.
    EXPECT_EQ(animator.AnimationInfo.BasePositions.rows, 10);
    EXPECT_EQ(host.document.Options.LensAnimationRunning, 1);
    EXPECT_EQ(host.queue.Count(), 1);
    EXPECT_EQ(host.document.UndoMenuText(), "Undo Lens animation (ctrl-Z)");
}

// Both elements take the range and the origin from [Common]. Element 0 keeps its own step of 1,
// while element 1 falls back to dRotXAll.
TEST_F(AnimationTest, CommonRotationFillsOnlyTheStepsAnElementLeavesOut)
{
    BuildSystem(2);
    WriteAnimation("[Common]\nAllRotation=1; RotXAll=0, 30; dRotXAll=3; RotOriginAll=1, 2;\n"
                   "[Elem_0]\ndRotX=1, 7, 8;\n[Elem_1]\nPosZ=0, 1, 2, 3;\n");
    ASSERT_EQ(animator.ReadLensAnimation(scratch.File("a.anm")), 1);
    EXPECT_EQ(Record(0).Steps[Info::dRotX], 1);
    EXPECT_EQ(Record(1).Steps[Info::dRotX], 3);
    for (int r = 0; r < 2; ++r) {
        EXPECT_EQ(Record(r).Channels[Info::AboutZ][Info::High], 30);
        EXPECT_EQ(Record(r).RotOrigin.x, 1);
        EXPECT_EQ(Record(r).RotOrigin.z, NoOrigin);  // not given: the element's position at step time
    }
    EXPECT_EQ(Record(1).Ranges[0].data[1], 1);  // further list values are ignored
}

TEST_F(AnimationTest, WorkedExampleCountsOutAndBackOrOnceWithGoBack)
{
    BuildSystem(1);
    WriteAnimation("[Elem_0]\nPosZ=0, 10;\n");
    ASSERT_EQ(animator.ReadLensAnimation(scratch.File("a.anm")), 1);
    EXPECT_EQ(animator.AnimationInfo.TotalSteps, 20);
    EXPECT_EQ(Record(0).Steps[Info::dPosZ], 1);
    // With GoBack the way back is not counted, but the starting position is: 10 / 2 + 1 = 6, for
    // 0, 2, 4, 6, 8 and 10.
    WriteAnimation("[Elem_0]\nPosZ=0, 10; dPosZ=2; GoBack=1;\n");
    ASSERT_EQ(animator.ReadLensAnimation(scratch.File("a.anm")), 1);
    EXPECT_EQ(animator.AnimationInfo.TotalSteps, 6);
}

TEST_F(AnimationTest, MissingFileAnsweredNoSetsTheButtonUp)
{
    BuildSystem(1);
    // The button is down as after the user's click, so the check below shows that the refusal
    // releases it.
    host.buttons[AnimationCommand::Lens] = true;
    EXPECT_EQ(animator.ReadLensAnimation(scratch.File("a.anm")), 0);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0], "Warning: File \"" + scratch.File("a.anm") + "\" not exist!\nCreate it?");
    EXPECT_EQ(host.boxTypes[0], UINT(MB_YESNO | MB_ICONEXCLAMATION));
    EXPECT_EQ(host.beeps, 1);
    EXPECT_FALSE(host.buttons[AnimationCommand::Lens]);
    EXPECT_FALSE(std::filesystem::exists(scratch.File("a.anm")));
}

TEST_F(AnimationTest, MissingFileAnsweredYesWritesTheTemplateEditsAndReadsAgain)
{
    BuildSystem(1);
    host.answer = IDYES;
    // The hook stands in for the text editor and replaces the template with a section that can
    // run. The same call then reads the file again and returns 1.
    host.onEdit = [](const STRING& name) { edtest::WriteText(name, "[Elem_0]\nPosZ=0, 10;\n"); };
    EXPECT_EQ(animator.ReadLensAnimation(scratch.File("a.anm")), 1);
    EXPECT_EQ(host.edited, std::vector<STRING>{scratch.File("a.anm")});
    EXPECT_EQ(animator.AnimationInfo.TotalSteps, 20);
}

TEST_F(AnimationTest, ATemplateThatCannotBeWrittenIsSaidAndNotEdited)
{
    BuildSystem(1);
    // The animation file's name follows the document's, so a document in a folder that does not
    // exist makes the write fail.
    host.document.Name = scratch.File("gone/a.os");
    animator.CmEditAnimation();
    EXPECT_EQ(host.boxes, std::vector<std::string>{"Warning: Cannot write the file " + scratch.File("gone/a.anm") +
                                                   ":\nNo such file or directory"});
    EXPECT_TRUE(host.edited.empty());
    EXPECT_FALSE(std::filesystem::exists(scratch.File("gone")));
}

TEST_F(AnimationTest, NoElementSectionShowsTheMessageAndTheTemplate)
{
    // Section 7 is outside a system of no elements and one of two, so both passes end with no
    // records.
    for (int elements : {0, 2}) {
        host.boxes.clear();
        host.edited.clear();
        BuildSystem(elements);
        WriteAnimation("[Common]\nContinuous=0;\n[Elem_7]\nPosZ=0, 1;\n");
        EXPECT_EQ(animator.ReadLensAnimation(scratch.File("a.anm")), 0);
        EXPECT_EQ(host.boxes, std::vector<std::string>{"Warning: Animation element not exist"});
        EXPECT_EQ(host.boxTypes.back(), UINT(MB_OK | MB_ICONINFORMATION));
        // The editor opens once and the read still returns 0. Unlike after a file that was not
        // there, nothing is read again, or a second message would be in the list.
        EXPECT_EQ(host.edited.size(), 1u);
        EXPECT_EQ(animator.AnimationInfo.Elements.rows, 0);
    }
}

TEST_F(AnimationTest, TemplatesMatchTheGoldenTexts)
{
    const std::string golden = std::string(KALMO_SOURCE_DIR) + "/tests/editor/golden/";
    BuildSystem(1);
    host.document.Info.AlfaM.Resize(1, 1);
    host.document.Info.AlfaM.data[0] = 5;
    host.document.BeamSet.RaysPerBeam = 5;
    EXPECT_EQ(AnimationTemplate(host.document), edtest::ReadText(golden + "template_field5.anm"));
    host.document.Info.AlfaM.Resize(0, 0);
    EXPECT_EQ(AnimationTemplate(host.document), edtest::ReadText(golden + "template_nofield.anm"));
    // The file must hold the same text that AnimationTemplate returns for this document.
    ASSERT_TRUE(WriteAnimationTemplate(scratch.File("t.anm"), host.document));
    EXPECT_EQ(edtest::ReadText(scratch.File("t.anm")), edtest::ReadText(golden + "template_nofield.anm"));
}

// The settings file: reading into the record and writing it back section by
// section, the sections kept, a read-only file, the bounds of the undo
// depth and the names that could read back as other paths.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "editor/editor_settings.h"

namespace {

namespace fs = std::filesystem;

// Exercises the reading and writing of the settings file against a temporary folder made anew for
// each test. A test puts text into the file, has it read into a Held, changes some members and
// writes them back, then compares the resulting text or reads it again. The record passed to the
// reader and writer works on the members of Held, so what is read shows up there directly. Undo
// depth clamping and the saved window rectangle are checked by direct calls.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The stream is a temporary, closed at the end of the statement, so the text is on disk before the
// next read. Binary mode keeps line ends as given.
void WriteFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The settings a main window would hold, with the document's defaults.
struct Held {
  TOptionsImage options;
  TSpotDiagramPar spot;
  STRING help;
  Mem<STRING> recent;
  STRING name;
  int frame[4] = {0, 0, 0, 0};
  int width = 550, height = 380;
  int background[3] = {0, 0, 64};
  // The record refers to these members, so a Held must outlive the records made from it. FrameRead
  // is the exception: it lives in the record itself.
  EditorSettings Record() { return EditorSettings{options, spot, help, recent, name, frame, width, height, background}; }
};

class Settings : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X in place, so the string must be writable, and it holds the real
    // folder name afterwards.
    std::string pattern = (fs::temp_directory_path() / "settings_test.XXXXXX").string();
    ASSERT_TRUE(mkdtemp(pattern.data()));
    folder = pattern;
    file = (folder / "RerAve2D.ini").string();
  }
  void TearDown() override {
    // Gives the owner full rights on the folder again before it is removed, as removal needs them.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(folder);
  }
  // Replaces the file and reads it into held, on top of what held already has: a key missing from
  // the text keeps its earlier value. FrameRead is copied out because the record ends with this
  // call.
  bool Read(const std::string& text) {
    WriteFile(file, text);
    EditorSettings record = held.Record();
    const bool read = ReadEditorSettings(file, record);
    frameRead = record.FrameRead;
    return read;
  }
  bool Write() { return WriteEditorSettings(file, held.Record()); }

  static std::string Fixture(const char* name) {
    return ReadFile(fs::path(KALMO_SOURCE_DIR) / "tests/editor" / name);
  }
  fs::path folder;
  std::string file;
  Held held;
  bool frameRead = false;
};

TEST_F(Settings, CompleteFileReadsAndWritesTheGoldenText) {
  ASSERT_TRUE(Read(Fixture("settings/complete.ini")));
  EXPECT_EQ(held.help, "/opt/kalmo/help/kalmo.hlp");
  EXPECT_EQ(held.options.NStepUndoMax, 12);
  // The label table is sized to the depth just read, one row per undo step.
  EXPECT_EQ(held.options.UndoLabels.rows, 12);
  EXPECT_TRUE(frameRead);
  EXPECT_EQ(std::vector<int>(held.frame, held.frame + 4), std::vector<int>({10, 20, 810, 620}));
  EXPECT_EQ(held.width, 640);
  EXPECT_EQ(held.height, 480);
  EXPECT_EQ(held.name, "/home/u/lens.os");  // EnableName and no name yet
  // The list has ten rows however few names the file gives; the unused ones are empty.
  ASSERT_EQ(held.recent.rows, 10);
  EXPECT_EQ(held.recent.data[2], "/home/u/mirror.os");
  EXPECT_EQ(held.recent.data[3], "");
  EXPECT_EQ(held.options.GridAxes, 0);
  EXPECT_EQ(held.options.ViewPropertiesOfSelectedElements, 1);
  EXPECT_EQ(held.spot.FieldSize, 200);
  EXPECT_EQ(held.spot.X, 30);
  EXPECT_EQ(held.spot.Red, 255);
  EXPECT_EQ(held.spot.ScaleMode, 2);
  EXPECT_DOUBLE_EQ(held.spot.Smin, -0.25);

  // A palette that exists rewrites its section; the others are kept.
  const TPalettePlacement zoom{0, 300, 40};
  EditorSettings record = held.Record();
  // Only this palette is given a placement. The other entries stay null, and their sections must
  // come through as they were in the file.
  record.Palettes[2] = &zoom;
  ASSERT_TRUE(WriteEditorSettings(file, record));
  EXPECT_EQ(ReadFile(file), Fixture("golden/settings.ini"));
}

TEST_F(Settings, EnableSaveZeroRewritesOnlyCommonAndSave) {
  // Text that must survive byte for byte, including a section the editor does not know. The spot
  // field size is set to 99 below, so Field=7 in the result shows that this section was not
  // rewritten.
  const std::string rest =
      "[Fields]\nEnablePosition=1\nPosition=1, 2, 3, 4\n\n[Foreign]\nKey=value; Other=2\n\n[Spot]\nField=7\n";
  ASSERT_TRUE(Read("[Common]\nHlpFileName=/h.hlp\n\n[Save]\nEnableSave=0\nNStepUndoMax=10\n\n" + rest));
  held.options.NStepUndoMax = 4;
  held.spot.FieldSize = 99;
  ASSERT_TRUE(Write());
  EXPECT_EQ(ReadFile(file), "[Common]\nHlpFileName=/h.hlp\n\n[Save]\nEnableSave=0\nNStepUndoMax=4\n\n" + rest);
}

TEST_F(Settings, NoFileKeepsTheDefaultsAndTheFirstWriteMakesIt) {
  // With no file the read reports false, leaves the members alone and creates nothing.
  EditorSettings record = held.Record();
  EXPECT_FALSE(ReadEditorSettings(file, record));
  EXPECT_EQ(held.options.NStepUndoMax, 10);
  EXPECT_EQ(held.background[2], 64);
  EXPECT_FALSE(fs::exists(file));
  ASSERT_TRUE(Write());
  EXPECT_EQ(ReadFile(file).substr(0, 9), "[Common]\n");
  // The file is found in any case and keeps its name.
  fs::rename(file, folder / "rerave2d.ini");
  // A file whose name differs only in case is used under its own name; with none in the folder the
  // default spelling is returned.
  EXPECT_EQ(EditorSettingsFile(folder.string()), (folder / "rerave2d.ini").string());
  fs::remove(folder / "rerave2d.ini");
  EXPECT_EQ(EditorSettingsFile(folder.string()), file);
}

TEST_F(Settings, ReadOnlyFileIsNeverWritten) {
  const std::string text = "[Save]\nEnableSave=1\nNStepUndoMax=3\n";
  WriteFile(file, text);
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // The time is compared as well as the text, since rewriting the same text would leave the
  // content equal.
  const auto before = fs::last_write_time(file);
  held.options.NStepUndoMax = 8;
  EXPECT_FALSE(Write());
  EXPECT_EQ(ReadFile(file), text);
  EXPECT_EQ(fs::last_write_time(file), before);
}

TEST_F(Settings, GraphSizeZeroAndMissingSectionsKeepDefaults) {
  // A graph size of zero is not taken over, so width and height stay 550 and 380, while the colour
  // in the same section is.
  ASSERT_TRUE(Read("[Fields]\nGraphSize=0, 0\nBkColor=1, 2, 3\n"));
  EXPECT_EQ(held.width, 550);
  EXPECT_EQ(held.height, 380);
  EXPECT_EQ(std::vector<int>(held.background, held.background + 3), std::vector<int>({1, 2, 3}));
  EXPECT_FALSE(frameRead);  // no Position: the frame stays where it is
  EXPECT_EQ(held.spot.X, -1);
  EXPECT_EQ(held.spot.Y, -1);
  EXPECT_EQ(held.spot.Red + held.spot.Green + held.spot.Blue, 0);
  EXPECT_EQ(held.spot.FieldSize, 150);
  EXPECT_EQ(held.options.GridAxes, 1);
}

TEST_F(Settings, TenRecentFilesAreReadAndFiveWritten) {
  // One count below the ten that are read and one above. Seven lines fill 7 rows and twelve fill
  // 10; both write back five, files 0 to 4, with the blank line that ends the list right after 4.
  for (int lines : {7, 12}) {
    std::string text = "[Names]\nEnableName=0\nSystemName=\n\n";
    for (int i = 0; i < lines; ++i) text += "{ File=\"/s/" + std::to_string(i) + ".os\"; }\n";
    ASSERT_TRUE(Read(text + "\n"));
    int filled = 0;
    for (int i = 0; i < held.recent.rows; ++i) filled += !held.recent.data[i].empty();
    EXPECT_EQ(filled, std::min(lines, 10));
    ASSERT_TRUE(Write());
    const std::string written = ReadFile(file);
    int count = 0;
    for (std::size_t at = written.find("{ File="); at != std::string::npos; at = written.find("{ File=", at + 1)) ++count;
    EXPECT_EQ(count, 5);
    EXPECT_NE(written.find("{ File=\"/s/4.os\"; }\n\n"), std::string::npos);
  }
}

TEST_F(Settings, UndoDepthIsKeptWithinItsRange) {
  struct Case {
    const char* value;
    int depth;
  } cases[] = {{"-3", 0}, {"2147483647", 65535}, {"0", 0}, {"5", 5}};
  for (const Case& c : cases) {
    // Starts from three rows, a size none of the cases ends with, so the table must really be
    // resized each time, down to none for depth 0.
    held.options.UndoLabels.Resize(3, 1);
    ASSERT_TRUE(Read(std::string("[Save]\nNStepUndoMax=") + c.value + "\n"));
    EXPECT_EQ(held.options.NStepUndoMax, c.depth) << c.value;
    EXPECT_EQ(held.options.UndoLabels.rows, c.depth) << c.value;
  }
  EXPECT_EQ(ClampUndoDepth(-3), 0);
  // 1 << 40 has its low 32 bits all zero. Narrowing before the clamp would give 0 instead of
  // 65535.
  EXPECT_EQ(ClampUndoDepth(1LL << 40), 65535);
}

TEST_F(Settings, NamesThatWouldReadBackAsOtherPathsAreLeftOut) {
  held.recent.Resize(3, 1);
  held.recent.data[0] = "/home/u/a.os";
  // The quote would end the name early when read back. The line breaks in the two strings below
  // would start a line GridAxes=0 and a section [Save] of their own.
  held.recent.data[1] = "/home/u/b\".os";
  held.recent.data[2] = "/home/u/c.os";
  held.name = "/home/u/x\nGridAxes=0";
  held.help = "/h\r\n[Save]";
  held.options.GridAxes = 1;
  ASSERT_TRUE(Write());
  const std::string written = ReadFile(file);
  // The entry with the quote is dropped whole and its neighbours close up, so no gap ends the list
  // early.
  EXPECT_NE(written.find("{ File=\"/home/u/a.os\"; }\n{ File=\"/home/u/c.os\"; }\n\n"), std::string::npos);
  EXPECT_NE(written.find("SystemName=\n\n"), std::string::npos);
  EXPECT_NE(written.find("HlpFileName=\n\n"), std::string::npos);
  // A fresh Held, so its values can come only from the file or the defaults, not from the strings
  // set above.
  Held back;
  back.options.EnableName = 0;
  EditorSettings record = back.Record();
  ASSERT_TRUE(ReadEditorSettings(file, record));
  EXPECT_EQ(back.recent.data[0], "/home/u/a.os");
  EXPECT_EQ(back.recent.data[1], "/home/u/c.os");
  EXPECT_EQ(back.options.GridAxes, 1);
  EXPECT_EQ(back.options.NStepUndoMax, 10);
  EXPECT_EQ(back.spot.FieldSize, 150);
}

TEST_F(Settings, SavedWindowRectMovesEdgesOffTheScreen) {
  const TSize screen(1024, 768);
  // Only the left edge moves, from -50 to 100; the right edge stays at 450, so the width shrinks
  // to 350.
  const TSavedRect left = SavedWindowRect(TRect(-50, 30, 450, 330), screen);
  EXPECT_EQ(left.Left, 100);
  EXPECT_EQ(left.Top, 30);
  EXPECT_EQ(left.Width, 350);
  EXPECT_EQ(left.Height, 300);
  // The top at 900 lies below a screen 768 high and moves to 100. The bottom stays at 1000, so the
  // height grows from 100 to 900.
  const TSavedRect beyond = SavedWindowRect(TRect(20, 900, 420, 1000), screen);
  EXPECT_EQ(beyond.Left, 20);
  EXPECT_EQ(beyond.Top, 100);
  EXPECT_EQ(beyond.Width, 400);
  EXPECT_EQ(beyond.Height, 900);
}

}  // namespace

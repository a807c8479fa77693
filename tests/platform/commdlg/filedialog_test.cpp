// File dialogs: what the answerer sees, how the choice comes back (list
// of paths and name buffer), and real Qt dialogs driven offscreen.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/commdlg/filedialog.h"
#include "platform/system/env_tempdir.h"
#include "platform/user/app.h"
#include "platform/user/window.h"

namespace {

// Checks the file dialogs at two levels. FileDialogTest replaces the dialog by an answerer, which
// shows the request built from the caller's data and how chosen names become Paths and the
// FileName buffer. RealFileDialogTest runs the Qt dialog with a driver that types names and
// accepts or cancels, so the dialog's own checks and message boxes take part. The filter text
// holds pairs of description and pattern separated by '|', and the tests use its two pairs to
// check splitting and the filter index.
constexpr const char* kSystemFilter = "Optical System (*.os)|*.os|All Files  (*.*)|*.*|";

void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

class FileDialogTest : public ::testing::Test {
 protected:
  // All three callbacks are global and may capture the fixture or a test's locals, so none may
  // outlive the test.
  void TearDown() override {
    plat::test::SetFileDialogAnswerer({});
    plat::test::SetFileDialogDriver({});
    plat::test::SetMessageBoxAnswerer({});
  }

  // Answers the next dialog with these names (or cancels when result is
  // IDCANCEL) and keeps the request.
  void Answer(std::vector<std::string> names, int result = IDOK) {
    plat::test::SetFileDialogAnswerer(
        [this, names, result](const plat::FileDialogRequest& r, std::vector<std::string>& chosen) {
          request = r;
          // Names are handed over even with IDCANCEL, so a test can check that a cancelled dialog
          // drops them.
          chosen = names;
          return result;
        });
  }

  int Open(TOpenSaveDialog::TData& data, const char* title = nullptr) {
    return TFileOpenDialog(nullptr, data, 0, title).Execute();
  }

  TempFolder dir;
  plat::FileDialogRequest request;
};

TEST_F(FileDialogTest, RequestCarriesFiltersFlagsDirectoryAndTitle) {
  TOpenSaveDialog::TData data(OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT, kSystemFilter,
                              dir.Path().c_str(), "os");
  // The buffer is input as well as output: the name found in it is the one the dialog proposes.
  std::snprintf(data.FileName, std::size_t(data.MaxPath), "%s", "first.os");
  Answer({}, IDCANCEL);
  Open(data, "Open system");
  ASSERT_EQ(request.filters.size(), 2u);
  EXPECT_EQ(request.filters[0].description, "Optical System (*.os)");
  EXPECT_EQ(request.filters[0].pattern, "*.os");
  EXPECT_EQ(request.filters[1].description, "All Files  (*.*)");
  EXPECT_EQ(request.filters[1].pattern, "*.*");
  EXPECT_EQ(request.flags, DWORD(OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT));
  EXPECT_FALSE(request.save);
  EXPECT_EQ(request.directory, dir.Path());
  EXPECT_EQ(request.fileName, "first.os");
  EXPECT_EQ(request.defExt, "os");
  EXPECT_EQ(request.title, "Open system");

  // The answerer set above is still in place and cancels this dialog too; only the request is of
  // interest. No title is given, so the shown one falls back to "Save As", and the backslash in
  // the folder becomes a slash.
  TOpenSaveDialog::TData save(OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY,
                              "Components library(*.lct)|*.lct|", "lib\\parts");
  TFileSaveDialog(nullptr, save).Execute();
  EXPECT_TRUE(request.save);
  EXPECT_EQ(request.flags, DWORD(OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY));
  EXPECT_EQ(request.shownTitle, "Save As");
  EXPECT_EQ(request.directory, "lib/parts");
  ASSERT_EQ(request.filters.size(), 1u);
  EXPECT_EQ(request.filters[0].description, "Components library(*.lct)");
}

TEST_F(FileDialogTest, DefaultExtensionIsAddedToANameWithoutOne) {
  // A relative name is joined to the start folder and an absolute one is left there. "lens" gets
  // ".os", while "lens.txt" keeps its own extension.
  struct Case {
    std::string typed, expected;
  } cases[] = {
      {"lens", dir / "lens.os"},
      {"lens.txt", dir / "lens.txt"},
      {"old.d/lens", dir / "old.d/lens.os"},  // a dot in a folder name is no extension
      {dir / "abs", dir / "abs.os"},
  };
  for (const auto& c : cases) {
    TOpenSaveDialog::TData data(OFN_PATHMUSTEXIST, kSystemFilter, dir.Path().c_str(), "os");
    Answer({c.typed});
    ASSERT_EQ(TFileSaveDialog(nullptr, data).Execute(), IDOK) << c.typed;
    EXPECT_EQ(std::string(data.FileName), c.expected);
    EXPECT_EQ(data.Paths, std::vector<std::string>{c.expected});
  }
}

TEST_F(FileDialogTest, CancelGivesIdCancelAndNoName) {
  TOpenSaveDialog::TData data(OFN_FILEMUSTEXIST, kSystemFilter, dir.Path().c_str());
  Answer({"chosen.os"});
  ASSERT_EQ(Open(data), IDOK);
  // The first run left one path in data. After the cancel Paths must be empty, while the buffer
  // keeps the earlier name.
  Answer({"ignored.os"}, IDCANCEL);
  EXPECT_EQ(Open(data), IDCANCEL);
  EXPECT_TRUE(data.Paths.empty());
  EXPECT_EQ(std::string(data.FileName), dir / "chosen.os");  // the buffer as it was
}

TEST_F(FileDialogTest, SeveralFilesGiveTheListInOrderAndTheBlankSeparatedBuffer) {
  TOpenSaveDialog::TData data(OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT, kSystemFilter, dir.Path().c_str());
  // The names are out of alphabetical order, so a sorted result would fail.
  Answer({"c.os", "a.os", "b.os"});
  ASSERT_EQ(Open(data), IDOK);
  EXPECT_EQ(data.Paths, (std::vector<std::string>{dir / "c.os", dir / "a.os", dir / "b.os"}));
  // With several files the buffer holds the folder once and then the bare names, all parted by
  // blanks; with one file it holds the full path.
  EXPECT_EQ(std::string(data.FileName), dir.Path() + " c.os a.os b.os");

  // Without multiple selection only one file can come back.
  TOpenSaveDialog::TData single(OFN_FILEMUSTEXIST, kSystemFilter, dir.Path().c_str());
  Answer({"c.os", "a.os"});
  ASSERT_EQ(Open(single), IDOK);
  EXPECT_EQ(single.Paths, std::vector<std::string>{dir / "c.os"});
}

TEST_F(FileDialogTest, NamesWithBlanksStayWhole) {
  TOpenSaveDialog::TData data(OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT, kSystemFilter, dir.Path().c_str());
  // A single choice, so the buffer is the plain full path and its blanks part nothing, even though
  // multiple selection is allowed.
  Answer({"My Lenses/a b.os"});
  ASSERT_EQ(Open(data), IDOK);
  EXPECT_EQ(data.Paths, std::vector<std::string>{dir / "My Lenses/a b.os"});
  EXPECT_EQ(std::string(data.FileName), dir / "My Lenses/a b.os");

  Answer({"a b.os", "c.os"});
  ASSERT_EQ(Open(data), IDOK);
  // Only Paths is compared here: in a buffer that ends in "a b.os c.os" the blanks no longer tell
  // where a name ends, so the list is the form that keeps names whole.
  EXPECT_EQ(data.Paths, (std::vector<std::string>{dir / "a b.os", dir / "c.os"}));
}

TEST_F(FileDialogTest, ALongChoiceGrowsTheBufferInsteadOfBeingCut) {
  TOpenSaveDialog::TData data(OFN_ALLOWMULTISELECT, kSystemFilter, dir.Path().c_str());
  // The 40 names do not fit in 2048: ten have 64 characters and thirty have 65, which with a blank
  // before each makes 650 + 1980 = 2630, the folder not counted.
  data.ResizeFileName(2048);
  std::vector<std::string> names;
  std::string expected = dir.Path();
  for (int i = 0; i < 40; ++i) {
    names.push_back(std::string(60, char('a' + i % 26)) + std::to_string(i) + ".os");
    expected += " " + names.back();
  }
  Answer(names);
  ASSERT_EQ(Open(data), IDOK);
  EXPECT_EQ(std::string(data.FileName), expected);
  // Strictly greater, because the terminating zero needs a place too.
  EXPECT_GT(data.MaxPath, int(expected.size()));
  EXPECT_EQ(data.Paths.size(), 40u);
}

TEST_F(FileDialogTest, ResizingTheBufferKeepsItsText) {
  TOpenSaveDialog::TData data;
  EXPECT_EQ(data.MaxPath, 260);
  std::snprintf(data.FileName, std::size_t(data.MaxPath), "%s", "proposed.os");
  data.ResizeFileName(2048);
  EXPECT_EQ(data.MaxPath, 2048);
  EXPECT_EQ(std::string(data.FileName), "proposed.os");
  // The copy must own its buffer. With a shared pointer the change to data below would show in
  // copy as well.
  TOpenSaveDialog::TData copy = data;
  data.FileName[0] = 'X';
  EXPECT_EQ(std::string(copy.FileName), "proposed.os");
}

// A caller that filled the whole buffer left no terminator: the name is read
// no further than the buffer.
TEST_F(FileDialogTest, ABufferFilledWithoutTerminatorIsReadWithinItself) {
  TOpenSaveDialog::TData data;
  // Fills all 260 bytes, so there is no zero to stop at and reading must be bounded by MaxPath.
  std::memset(data.FileName, 'a', std::size_t(data.MaxPath));
  Answer({}, IDCANCEL);
  Open(data);
  EXPECT_EQ(request.fileName, std::string(260, 'a'));
  // Growing must carry over all 260 characters and put a terminator after them, or the string
  // built on the next line would run on.
  data.ResizeFileName(300);
  EXPECT_EQ(std::string(data.FileName), std::string(260, 'a'));
}

// ---- Real Qt dialogs, driven offscreen ----------------------------------

class RealFileDialogTest : public FileDialogTest {
 protected:
  void SetUp() override { plat::test::EnsureGui(); }

  // Drives the dialog with the moves in turn; the shown states are kept.
  void Drive(std::vector<plat::FileDialogMove> moves) {
    // Called each time the dialog is shown. The state is stored first, so the first showing has
    // size 1 and takes moves[0]. Once the moves are used up the dialog is cancelled, so that an
    // unexpected extra showing ends the test instead of repeating for ever.
    plat::test::SetFileDialogDriver([this, moves](const plat::FileDialogShown& s) {
      shown.push_back(s);
      if (shown.size() > moves.size()) return plat::FileDialogMove{"", false};
      return moves[shown.size() - 1];
    });
  }

  std::vector<plat::FileDialogShown> shown;
};

TEST_F(RealFileDialogTest, AcceptsATypedNameWithTheDefaultExtension) {
  WriteFile(dir / "lens.os", "system");
  TOpenSaveDialog::TData data(OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST, kSystemFilter, dir.Path().c_str(), "os");
  // The file on disk is lens.os and must exist, so the typed "lens" passes only if the extension
  // is added before that check.
  Drive({{"lens"}});
  ASSERT_EQ(Open(data, "Open system"), IDOK);
  EXPECT_EQ(data.Paths, std::vector<std::string>{dir / "lens.os"});
  EXPECT_EQ(std::string(data.FileName), dir / "lens.os");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].title, "Open system");
  EXPECT_EQ(shown[0].filters, (std::vector<std::string>{"Optical System (*.os)", "All Files  (*.*)"}));
  EXPECT_EQ(shown[0].directory, dir.Path());
  EXPECT_FALSE(shown[0].save);
}

TEST_F(RealFileDialogTest, SeveralTypedNamesComeBackInTheOrderTyped) {
  for (const char* n : {"a.os", "b.os"}) WriteFile(dir / n, "system");
  TOpenSaveDialog::TData data(OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT, kSystemFilter, dir.Path().c_str());
  // The index counts from 1, so 2 is the "All Files" pair.
  data.FilterIndex = 2;
  // Several names are typed each in quotes with a blank between, in reverse alphabetical order to
  // show that the typed order is kept.
  Drive({{"\"b.os\" \"a.os\""}});
  ASSERT_EQ(Open(data), IDOK);
  ASSERT_EQ(data.Paths, (std::vector<std::string>{dir / "b.os", dir / "a.os"}));
  EXPECT_EQ(std::string(data.FileName), dir.Path() + " b.os a.os");
  EXPECT_TRUE(shown.at(0).multiple);
  EXPECT_EQ(shown.at(0).filterIndex, 2);
  EXPECT_EQ(data.FilterIndex, 2);
}

TEST_F(RealFileDialogTest, AFileInACyrillicFolderComesBackAsItsBytesAndOpens) {
  std::string folder = dir / "Линзы";
  std::filesystem::create_directory(folder);
  WriteFile(folder + "/объектив.os", "ray data");
  // The program's own texts are Windows-1251: "Открыть", "Система (*.os)".
  TOpenSaveDialog::TData data(OFN_FILEMUSTEXIST, "\xD1\xE8\xF1\xF2\xE5\xEC\xE0 (*.os)|*.os|", folder.c_str(),
                              "os");
  Drive({{"объектив"}});
  ASSERT_EQ(Open(data, "\xCE\xF2\xEA\xF0\xFB\xF2\xFC"), IDOK);
  EXPECT_EQ(shown.at(0).title, "Открыть");
  EXPECT_EQ(shown.at(0).filters, std::vector<std::string>{"Система (*.os)"});
  ASSERT_EQ(data.Paths.size(), 1u);
  EXPECT_EQ(data.Paths[0], dir.Path() + "/\xD0\x9B\xD0\xB8\xD0\xBD\xD0\xB7\xD1\x8B/"
                                         "\xD0\xBE\xD0\xB1\xD1\x8A\xD0\xB5\xD0\xBA\xD1\x82\xD0\xB8\xD0\xB2.os");
  // Opens the file through the name buffer itself, which shows that its bytes name the real file.
  std::ifstream in(data.FileName);
  std::string text;
  std::getline(in, text);
  EXPECT_EQ(text, "ray data");
}

TEST_F(RealFileDialogTest, AMissingFileIsRefusedByTheDialogItself) {
  TOpenSaveDialog::TData data(OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST, kSystemFilter, dir.Path().c_str());
  std::vector<std::string> boxes;
  plat::test::SetMessageBoxAnswerer([&](const plat::MessageBoxCall& c) {
    boxes.push_back(c.text);
    return IDOK;
  });
  // The first move is refused with a box and the dialog is shown again; the second move cancels
  // it, which gives the two showings counted below.
  Drive({{"missing.os"}, {"", false}});
  EXPECT_EQ(Open(data), IDCANCEL);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("missing.os\nFile not found."), std::string::npos);
  EXPECT_EQ(shown.size(), 2u);  // the dialog stayed open after the refusal
  EXPECT_TRUE(data.Paths.empty());
}

TEST_F(RealFileDialogTest, SavingOverAFileAsksFirst) {
  WriteFile(dir / "old.os", "system");
  TOpenSaveDialog::TData data(OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY, kSystemFilter,
                              dir.Path().c_str(), "os");
  // One answer per box: No to the proposed name, Yes to the typed one. A third box would make at()
  // throw.
  std::vector<int> answers = {IDNO, IDYES};
  std::vector<plat::MessageBoxCall> boxes;
  plat::test::SetMessageBoxAnswerer([&](const plat::MessageBoxCall& c) {
    boxes.push_back(c);
    return answers.at(boxes.size() - 1);
  });
  std::snprintf(data.FileName, std::size_t(data.MaxPath), "%s", "old.os");
  // The empty name with true accepts what the dialog already proposes, old.os. After the No it is
  // shown again, and the typed "old" becomes old.os and asks once more.
  Drive({{"", true}, {"old"}});  // first the proposed name, then typed
  ASSERT_EQ(TFileSaveDialog(nullptr, data).Execute(), IDOK);
  EXPECT_EQ(data.Paths, std::vector<std::string>{dir / "old.os"});
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].flags & MB_TYPEMASK, UINT(MB_YESNO));
  EXPECT_NE(boxes[0].text.find("already exists"), std::string::npos);
  EXPECT_TRUE(shown.at(0).save);
  EXPECT_EQ(shown.at(0).typedName, "old.os");
}

// The owner goes while the dialog runs: the dialog still answers, and the
// box it asks has no owner left.
TEST_F(RealFileDialogTest, OwnerDestroyedWhileTheDialogRuns) {
  WriteFile(dir / "old.os", "system");
  // Made with new rather than on the stack, because the driver deletes it in the middle of the
  // dialog.
  auto* owner = new TWindow(nullptr, "owner");
  owner->Attr.Style = WS_OVERLAPPEDWINDOW;
  ASSERT_TRUE(owner->Create());
  TOpenSaveDialog::TData data(OFN_OVERWRITEPROMPT, kSystemFilter, dir.Path().c_str(), "os");
  plat::test::SetMessageBoxAnswerer([](const plat::MessageBoxCall&) { return IDYES; });
  // Deletes the owner before the move is carried out, so the overwrite question comes up when the
  // owner no longer exists. IDOK shows that the dialog finished without it.
  plat::test::SetFileDialogDriver([&](const plat::FileDialogShown&) {
    delete owner;
    owner = nullptr;
    return plat::FileDialogMove{"old"};
  });
  EXPECT_EQ(TFileSaveDialog(owner, data).Execute(), IDOK);
  // Null only if the driver has run, so the test cannot pass with the owner still alive.
  EXPECT_EQ(owner, nullptr);
  EXPECT_EQ(data.Paths, std::vector<std::string>{dir / "old.os"});
}

TEST(FileDialogDeathTest, DialogWithoutAnswererFailsAtOnce) {
  // This test has no fixture, so it clears both callbacks itself. With neither set, the dialog
  // must stop the program with a message rather than wait for a user who is not there.
  plat::test::SetFileDialogAnswerer({});
  plat::test::SetFileDialogDriver({});
  TOpenSaveDialog::TData data(0, kSystemFilter);
  EXPECT_DEATH(TFileOpenDialog(nullptr, data).Execute(), "no one to answer");
}

}  // namespace

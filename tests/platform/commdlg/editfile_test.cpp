// The file editor: open, edit, save and save as through the file dialogs'
// answerer, line ends, the question before a changed text goes (Yes saves,
// No drops, Cancel keeps), and read and write failures that keep the text
// and the old file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/commdlg/editfile.h"
#include "platform/commdlg/filedialog.h"
#include "platform/commdlg/findreplace_fixture.h"
#include "platform/system/env_tempdir.h"

namespace {

// Drives a file editor against real files in a temporary folder and checks text, name, modified
// flag and disk bytes after each action. No user is needed: file dialogs take their answers from
// choices, message boxes take theirs from the base fixture's answers, and both are recorded in
// requests and boxes. A test therefore fills these queues before it calls the editor, then checks
// what was asked. Files are written and compared as raw bytes, so that line ends and code page
// bytes are seen exactly.
void Put(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

class EditFileTest : public EditWindowTest {
 protected:
  void SetUp() override {
    EditWindowTest::SetUp();
    // Each dialog uses up one entry of choices, and an empty list means that the user cancels. A
    // test that expects no dialog can leave the list empty and check the size of requests.
    plat::test::SetFileDialogAnswerer(
        [this](const plat::FileDialogRequest& r, std::vector<std::string>& chosen) {
          requests.push_back(r);
          if (choices.empty()) return int(IDCANCEL);
          chosen.push_back(choices.front());
          choices.erase(choices.begin());
          return int(IDOK);
        });
  }
  // The answerer captures this, so it is removed before the fixture goes.
  void TearDown() override {
    plat::test::SetFileDialogAnswerer({});
    EditWindowTest::TearDown();
  }
  // The owner deletes the edit, so a test need not, though it may delete one earlier. With a file
  // name given, the file is read while the window is created.
  TEditFile* Make(const char* text = "", const char* fileName = nullptr) {
    return MakeChild(new TEditFile(&owner, 101, text, 5, 5, 300, 200, fileName));
  }
  std::vector<std::string> Listing() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
      names.push_back(e.path().filename().string());
    // directory_iterator gives entries in no fixed order; sorting makes two listings comparable.
    std::sort(names.begin(), names.end());
    return names;
  }
  TempFolder dir;
  std::vector<plat::FileDialogRequest> requests;
  std::vector<std::string> choices;
};

TEST_F(EditFileTest, OpenEditSaveAndSaveAsUnderANewName) {
  const std::string a = dir / "a b.txt", b = dir / "copy.txt";
  // Mixed line ends on purpose: the lone LF and the CR LF must both show as CR LF in the edit, and
  // both are written back as LF.
  Put(a, "first\nsecond\r\nthird");
  TEditFile* edit = Make();
  choices = {a};
  ASSERT_TRUE(plat::RouteCommand(edit, CM_FILEOPEN));
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_FALSE(requests[0].save);
  EXPECT_TRUE(requests[0].flags & OFN_FILEMUSTEXIST);
  EXPECT_EQ(edit->GetText(), "first\r\nsecond\r\nthird");  // LF lines become the edit's CR LF
  EXPECT_STREQ(edit->GetFileName(), a.c_str());
  EXPECT_FALSE(edit->IsModified());

  edit->SetSelection(0, 0);
  // Makes the text differ from the file, so that the save below has something to write and a
  // modified flag to clear.
  edit->Insert("the ");
  ASSERT_TRUE(plat::RouteCommand(edit, CM_FILESAVE));
  EXPECT_EQ(ReadFileBytes(a), "the first\nsecond\nthird");  // written with LF
  EXPECT_FALSE(edit->IsModified());
  EXPECT_EQ(requests.size(), 1u);  // a named file saves without a dialog

  choices = {b};
  ASSERT_TRUE(plat::RouteCommand(edit, CM_FILESAVEAS));
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_TRUE(requests[1].save);
  EXPECT_TRUE(requests[1].flags & OFN_OVERWRITEPROMPT);
  EXPECT_EQ(requests[1].fileName, a);  // the current name is proposed
  EXPECT_EQ(requests[1].defExt, "txt");
  EXPECT_EQ(ReadFileBytes(b), "the first\nsecond\nthird");
  EXPECT_STREQ(edit->GetFileName(), b.c_str());
  EXPECT_EQ(Listing(), (std::vector<std::string>{"a b.txt", "copy.txt"}));  // no temporaries left
  EXPECT_TRUE(boxes.empty());
}

TEST_F(EditFileTest, SetUpReadsTheNamedFile) {
  const std::string a = dir / "report.txt";
  Put(a, "\xD2\xE5\xEA\xF1\xF2\n");  // cp1251 bytes stay as they are
  TEditFile* edit = Make("", a.c_str());
  EXPECT_EQ(edit->GetText(), "\xD2\xE5\xEA\xF1\xF2\r\n");
  EXPECT_FALSE(edit->IsModified());
  EXPECT_TRUE(boxes.empty());
}

TEST_F(EditFileTest, ChangedTextAsksBeforeClosing) {
  const std::string a = dir / "a.txt";
  // One row per button: what CanClose returns, what the file then holds, and whether the text
  // still counts as changed. After No the window may close, yet the flag stays set because nothing
  // was saved.
  struct Case {
    int answer;
    bool closes;
    const char* onDisk;
    bool stillModified;
  } cases[] = {
      {IDYES, true, "new", false},
      {IDNO, true, "old", true},
      {IDCANCEL, false, "old", true},
  };
  for (const Case& c : cases) {
    // Puts the old content back, since the Yes round has written "new" to the same file.
    Put(a, "old");
    TEditFile* edit = Make("", a.c_str());
    edit->SetText("new");
    // The flag is set by hand, as replacing the whole text by SetText does not count as the user's
    // edit.
    edit->SendMessage(EM_SETMODIFY, TRUE);
    boxes.clear();
    answers = {c.answer};
    EXPECT_EQ(edit->CanClose(), c.closes) << c.answer;
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "The text in the " + a +
                                 " file has changed.\n\nDo you want to save the changes?");
    EXPECT_EQ(boxes[0].caption, "Kalmo test");
    EXPECT_EQ(boxes[0].flags & (MB_TYPEMASK | MB_ICONMASK), UINT(MB_YESNOCANCEL | MB_ICONQUESTION));
    EXPECT_EQ(ReadFileBytes(a), c.onDisk) << c.answer;
    EXPECT_EQ(edit->GetText(), "new");
    EXPECT_EQ(edit->IsModified(), c.stillModified);
    delete edit;
  }
  // An unchanged text closes without asking.
  boxes.clear();
  EXPECT_TRUE(Make("x")->CanClose());
  EXPECT_TRUE(boxes.empty());
}

TEST_F(EditFileTest, UnnamedTextSavesThroughTheDialogAndCancelKeepsIt) {
  TEditFile* edit = Make();
  edit->Insert("draft");
  answers = {IDYES};
  // choices is empty, so the save dialog that follows Yes is cancelled. The text is then still
  // unsaved, and CanClose must refuse or the draft would be lost.
  EXPECT_FALSE(edit->CanClose());  // Yes, then the save dialog cancelled
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "The text in the Untitled file has changed.\n\nDo you want to save the changes?");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_TRUE(requests[0].save);
  EXPECT_EQ(requests[0].fileName, "");
  EXPECT_TRUE(edit->IsModified());
  EXPECT_EQ(edit->GetFileName(), nullptr);

  // New asks too; No drops the text and the name.
  answers = {IDNO};
  edit->CmFileNew();
  EXPECT_EQ(boxes.size(), 2u);
  EXPECT_EQ(edit->GetText(), "");
  EXPECT_FALSE(edit->IsModified());
}

TEST_F(EditFileTest, ReadErrorsKeepTheTextAndTheName) {
  const std::string a = dir / "a.txt", zero = dir / "zero.bin";
  Put(a, "kept");
  // The length 5 is given because a plain literal would end at the zero byte and leave just "ab"
  // in the file.
  Put(zero, std::string("ab\0cd", 5));  // the edit cannot hold a zero byte
  TEditFile* edit = Make("", a.c_str());
  edit->Insert("my ");
  // Three ways for a read to fail: no such file, content the edit cannot hold, and a folder in
  // place of a file. Each must leave text, flag and name alone, so the rounds can share one edit.
  for (const std::string& bad : {dir / "missing.txt", zero, dir.Path()}) {
    boxes.clear();
    edit->ReplaceWith(bad.c_str());
    ASSERT_EQ(boxes.size(), 1u) << bad;
    EXPECT_EQ(boxes[0].text, "Unable to read file " + bad + " from disk.");
    EXPECT_EQ(boxes[0].caption, "Kalmo test");
    EXPECT_TRUE(boxes[0].flags & MB_ICONEXCLAMATION);
    EXPECT_EQ(edit->GetText(), "my kept");
    EXPECT_TRUE(edit->IsModified());
    EXPECT_STREQ(edit->GetFileName(), a.c_str());
  }
  // A missing file named at creation: the box, and the name stays for a
  // later save.
  boxes.clear();
  const std::string none = dir / "none.txt";
  TEditFile* fresh = Make("", none.c_str());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Unable to read file " + none + " from disk.");
  EXPECT_STREQ(fresh->GetFileName(), none.c_str());
}

TEST_F(EditFileTest, WriteErrorsKeepTheOldFile) {
  const std::string a = dir / "a.txt", locked = dir / "locked.txt", folder = dir / "folder";
  Put(a, "plain");
  Put(locked, "locked");
  ASSERT_EQ(chmod(locked.c_str(), 0444), 0);  // read-only by its mode, even for root
  std::filesystem::create_directory(folder);
  TEditFile* edit = Make("", a.c_str());
  edit->Insert("changed ");
  // Taken after all files are in place, so any leftover of a failed save shows as a difference.
  const std::vector<std::string> before = Listing();
  // Four ways for a write to fail: a file used as a folder, a folder that does not exist, a
  // read-only file, and a folder as the target.
  for (const std::string& bad : {a + "/under-a-file.txt", dir / "no/such/dir.txt", locked, folder}) {
    boxes.clear();
    choices = {bad};
    EXPECT_FALSE(edit->SaveAs()) << bad;
    ASSERT_EQ(boxes.size(), 1u) << bad;
    EXPECT_EQ(boxes[0].text, "Unable to write file " + bad + " to disk.");
    EXPECT_TRUE(boxes[0].flags & MB_ICONEXCLAMATION);
    EXPECT_STREQ(edit->GetFileName(), a.c_str());
    EXPECT_TRUE(edit->IsModified());
  }
  EXPECT_EQ(ReadFileBytes(a), "plain");
  EXPECT_EQ(ReadFileBytes(locked), "locked");
  EXPECT_EQ(Listing(), before);  // no temporaries left behind
  // Saving the text's own file again works and replaces it whole.
  boxes.clear();
  // The failed attempts must not have changed the name, so Save still goes to a.txt, and without a
  // dialog.
  EXPECT_TRUE(edit->Save());
  EXPECT_EQ(ReadFileBytes(a), "changed plain");
  EXPECT_TRUE(boxes.empty());
}

TEST_F(EditFileTest, SaveKeepsTheFilesPermissionsAndLinks) {
  const std::string real = dir / "real.txt", link = dir / "link.txt";
  Put(real, "one");
  // 0640 differs from the 0644 that a new file gets under the common umask 022, so a lost mode
  // would be noticed.
  ASSERT_EQ(chmod(real.c_str(), 0640), 0);
  std::filesystem::create_symlink(real, link);
  TEditFile* edit = Make("", link.c_str());
  edit->Insert("+");
  ASSERT_TRUE(edit->Save());
  // The edit was opened through the link: the link must still be one, and the new bytes must be in
  // the file it points to.
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadFileBytes(real), "+one");
  struct stat st {};
  ASSERT_EQ(stat(real.c_str(), &st), 0);
  // The mask drops the file type bits that st_mode also holds.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

}  // namespace

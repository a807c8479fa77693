/*
 * Ties the text of an edit control to one named file and guards changed text against loss.
 * Commands arrive through the response table and end in Read or Write, which convert between the
 * edit's CR LF and the file's LF and clear the modified flag on success. That flag steers the
 * rest: CanClear asks only when it is set, and Save does nothing when it is not. The commands
 * change FileName only after a read or write has succeeded or the text was emptied, so a failure
 * keeps the earlier name.
 */
#include "platform/commdlg/editfile.h"

#include <fcntl.h>
#include <sys/types.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/system/fileinfo.h"
#include "platform/system/safefile.h"
#include "platform/user/layerres.h"
#include "platform/user/msgbox.h"
#include "platform/user/resource.h"

namespace {

constexpr UINT IDS_UNTITLED = 32541;
constexpr UINT IDS_UNABLEREAD = 32551;
constexpr UINT IDS_UNABLEWRITE = 32552;
constexpr UINT IDS_FILECHANGED = 32553;

bool ReadBytes(const std::string& path, std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  char buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
  // fread returns 0 both at the end and on an error, so ferror tells them apart, and it must be
  // asked before the file is closed. On an error bytes may already hold part of the file.
  bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

// The edit's lines end in CR LF: a lone LF of the file becomes CR LF.
std::string ToEditLines(const std::string& file) {
  std::string text;
  text.reserve(file.size() + file.size() / 16);
  for (std::size_t i = 0; i < file.size(); ++i) {
    // An LF that already follows a CR is left alone, so "a\nb\r\nc" becomes "a\r\nb\r\nc" and no
    // CR is doubled.
    if (file[i] == '\n' && (i == 0 || file[i - 1] != '\r')) text += '\r';
    text += file[i];
  }
  return text;
}

// Files are written with LF line ends.
std::string ToFileLines(const std::string& text) {
  std::string file;
  file.reserve(text.size());
  // Only a CR directly before an LF is dropped; a lone CR is text and stays, so "a\r\nb\rc"
  // becomes "a\nb\rc".
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) file += text[i];
  return file;
}

// Writes bytes into a new file beside path and renames it over path once
// it is complete and on disk (plat::ReplaceFile). A link is followed, so it
// stays a link. A read-only file, a folder or a missing folder fail and
// change nothing.
bool SaveFile(const std::string& path, const std::string& bytes) {
  // A rename needs write permission on the folder, not on the file it replaces, so a read-only
  // target has to be refused here. A path without file info, such as a new file, goes on to
  // ReplaceFile.
  if (auto info = plat::GetFileInfo(plat::ResolveLinks(path).c_str()); info && info->readOnly) return false;
  return plat::ReplaceFile(path, bytes);
}

}  // namespace

DEFINE_RESPONSE_TABLE1(TEditFile, TEditSearch)
  EV_COMMAND(CM_FILENEW, CmFileNew),
  EV_COMMAND(CM_FILEOPEN, CmFileOpen),
  EV_COMMAND(CM_FILESAVE, CmFileSave),
  EV_COMMAND(CM_FILESAVEAS, CmFileSaveAs),
END_RESPONSE_TABLE;

TEditFile::TEditFile(TWindow* parent, int id, const char* text, int x, int y, int w, int h,
                     const char* fileName, TModule* module)
    : TEditSearch(parent, id, text, x, y, w, h, module),
      FileData(OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, "All Files  (*.*)|*.*|", nullptr, "txt"),
      FileName(fileName ? fileName : "") {}

void TEditFile::SetupWindow() {
  TEditSearch::SetupWindow();
  // A file's text is never cut to the edit's default limit.
  SendMessage(EM_LIMITTEXT, 0);
  if (!FileName.empty()) Read();
}

// The base class is asked first; if it refuses, the question about changed text never appears.
bool TEditFile::CanClose() { return TEditSearch::CanClose() && CanClear(); }

bool TEditFile::CanClear() {
  if (!IsModified()) return true;
  const std::string name = FileName.empty() ? plat::LoadStringText(plat::LayerModule(), IDS_UNTITLED)
                                            : FileName;
  switch (::MessageBox(Handle, plat::LayerMessage(IDS_FILECHANGED, name).c_str(),
                       plat::ApplicationName().c_str(), MB_YESNOCANCEL | MB_ICONQUESTION)) {
    // The answer is Save's own result, so a failed write or a cancelled Save As also keeps the
    // text.
    case IDYES: return Save();
    case IDNO: return true;
    default: return false;
  }
}

void TEditFile::NewFile() {
  if (!CanClear()) return;
  SetText("");
  ClearModify();
  SetFileName(nullptr);
}

void TEditFile::Open() {
  if (!CanClear()) return;
  // The question comes before the dialog, but the text is replaced only by a successful read, so
  // cancelling here still keeps it.
  const std::string chosen = ChooseFile(false, "");
  if (!chosen.empty()) ReplaceWith(chosen.c_str());
}

bool TEditFile::Read(const char* fileName) {
  const std::string name = fileName ? fileName : FileName;
  if (name.empty()) return false;
  std::string bytes;
  // SetText takes a C string and would stop at a zero byte; a later save would then lose the rest
  // of the file.
  if (!ReadBytes(name, bytes) || bytes.find('\0') != std::string::npos) {
    ShowFileError(IDS_UNABLEREAD, name);
    return false;
  }
  SetText(ToEditLines(bytes).c_str());
  ClearModify();
  return true;
}

void TEditFile::ReplaceWith(const char* fileName) {
  if (fileName && Read(fileName)) SetFileName(fileName);
}

bool TEditFile::Save() {
  if (!IsModified()) return true;
  return FileName.empty() ? SaveAs() : Write();
}

bool TEditFile::SaveAs() {
  const std::string chosen = ChooseFile(true, FileName);
  if (chosen.empty() || !Write(chosen.c_str())) return false;
  SetFileName(chosen.c_str());
  return true;
}

bool TEditFile::Write(const char* fileName) {
  const std::string name = fileName ? fileName : FileName;
  if (name.empty()) return false;
  if (!SaveFile(name, ToFileLines(GetText()))) {
    ShowFileError(IDS_UNABLEWRITE, name);
    return false;
  }
  ClearModify();
  return true;
}

std::string TEditFile::ChooseFile(bool save, const std::string& name) {
  // FileData lives on between calls, so the flags of the previous dialog are cleared first.
  // Multiple selection goes too, since one path is returned.
  FileData.Flags &= ~(OFN_FILEMUSTEXIST | OFN_OVERWRITEPROMPT | OFN_ALLOWMULTISELECT);
  FileData.Flags |= save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST;
  // The buffer must also hold the terminator: with MaxPath 260, a name of 260 characters grows it
  // to 261, while 259 still fits.
  if (int(name.size()) >= FileData.MaxPath) FileData.ResizeFileName(int(name.size()) + 1);
  std::memcpy(FileData.FileName, name.c_str(), name.size() + 1);
  int result = save ? TFileSaveDialog(this, FileData).Execute() : TFileOpenDialog(this, FileData).Execute();
  if (result != IDOK) return "";
  return FileData.Paths.empty() ? std::string(FileData.FileName) : FileData.Paths.front();
}

void TEditFile::ShowFileError(UINT stringId, const std::string& name) {
  ::MessageBox(Handle, plat::LayerMessage(stringId, name).c_str(), plat::ApplicationName().c_str(),
               MB_OK | MB_ICONEXCLAMATION);
}

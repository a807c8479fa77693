// A searchable multi-line edit on a text file: New, Open, Save and Save As
// with the common file dialogs, and the question before a changed text is
// dropped. Files are Windows-1251 bytes read with LF or CR LF line ends and
// written with LF; a save goes to a new file beside the old one that
// replaces it only when complete, so a failed save leaves the old file.
#pragma once

#include <string>

#include "platform/commdlg/editsearch.h"
#include "platform/commdlg/filedialog.h"

// The framework's file commands.
enum : UINT { CM_FILENEW = 24331, CM_FILEOPEN = 24332, CM_FILESAVE = 24333, CM_FILESAVEAS = 24334 };

class TEditFile : public TEditSearch {
 public:
  // fileName: the file read when the window is set up (null: none).
  TEditFile(TWindow* parent = nullptr, int id = 0, const char* text = nullptr, int x = 0, int y = 0,
            int w = 0, int h = 0, const char* fileName = nullptr, TModule* module = nullptr);

  // Reads the named file; when that fails the box says so and the text
  // stays as given.
  void SetupWindow() override;
  bool CanClose() override;
  // A changed text asks "The text in the ... file has changed" (Yes saves,
  // No drops, Cancel keeps it); true when the text may go.
  bool CanClear();

  void NewFile();
  // Asks to save a changed text, then the open dialog; the chosen file
  // replaces the text.
  void Open();
  // Reads fileName (null: the file name) into the text. A file that cannot
  // be read (or holds a zero byte, which the edit cannot hold) gives the
  // read-error box and leaves the text as it was.
  bool Read(const char* fileName = nullptr);
  // Read, and on success fileName becomes the file name.
  void ReplaceWith(const char* fileName);
  // A changed text goes to its file, or through Save As when it has none.
  bool Save();
  // The save dialog with the file name proposed; the text is written to
  // the chosen file, which then becomes the file name.
  bool SaveAs();
  // Writes the text to fileName (null: the file name); a failure gives the
  // write-error box naming that file, and the old file stays.
  bool Write(const char* fileName = nullptr);

  void SetFileName(const char* fileName) { FileName = fileName ? fileName : ""; }
  // Null when the text has no file.
  const char* GetFileName() const { return FileName.empty() ? nullptr : FileName.c_str(); }

  void CmFileNew() { NewFile(); }
  void CmFileOpen() { Open(); }
  void CmFileSave() { Save(); }
  void CmFileSaveAs() { SaveAs(); }

  // The dialogs' filter, directory and flags; the chosen name comes back here.
  TOpenSaveDialog::TData FileData;

 protected:
  std::string FileName;

  // Runs the open or save dialog on FileData with name proposed; the chosen
  // path, or empty after cancel.
  std::string ChooseFile(bool save, const std::string& name);
  void ShowFileError(UINT stringId, const std::string& name);

  DECLARE_RESPONSE_TABLE(TEditFile);
};

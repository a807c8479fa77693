#pragma once
// TFileName: the file chooser of every command that opens or saves a file.
// It holds the data of a common file dialog, runs the open or the save
// form and hands out the chosen files as full paths, names and extensions.
// The open form accepts several files at once.

#include <string>

#include "core/str.h"
#include "platform/commdlg/filedialog.h"

class TWindow;
class TModule;

class TFileName {
public:
    // filter: pairs of description and pattern, each ended by '|'. mode 0
    // is the open form, 1 the save form.
    TFileName(TWindow* parent, const char* filter, int mode, TModule* module = nullptr);
    ~TFileName();
    TFileName(const TFileName&) = delete;
    TFileName& operator=(const TFileName&) = delete;

    // Both texts are copied.
    void SetInitialDir(const std::string& directory);
    void SetDefaultExt(const std::string& extension);
    // The proposed name, kept whole.
    void SetFileName(const std::string& name);

    // Runs the dialog modally and returns GetPath(index); empty when the
    // user cancelled or chose no name. A cancel keeps the previous choice.
    STRING Execute(int index = 0);
    // The full path, the file name and the extension of chosen file index;
    // empty when nothing was chosen or index is not below the count.
    STRING GetPath(int index) const;
    STRING GetName(int index) const;
    STRING GetExtension(int index) const;
    int Count() const { return count; }
    const STRING& Directory() const { return directory; }
    DWORD Flags() const { return data.Flags; }

private:
    TModule* module;
    TWindow* parent;
    int mode;
    int chosen = 0;
    int count = 0;
    STRING directory;
    TOpenSaveDialog::TData data;
    TResId templateId = 0;
    std::string initialDir, defaultExt;
    std::vector<std::string> paths;
};

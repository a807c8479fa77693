// The file chooser: the dialog data, one run of the open or save form, and
// the chosen files as the dialog gave them back, in the order chosen.
#include "ui/file_chooser.h"

#include <cstring>

#include "core/winutil.h"
#include "platform/user/window.h"

TFileName::TFileName(TWindow* parent, const char* filter, int mode, TModule* module)
    : module(module), parent(parent), mode(mode),
      data(OFN_PATHMUSTEXIST | (mode == 0 ? OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT
                                          : OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY),
           filter)
{
}

TFileName::~TFileName()
{
    // The area under the closed dialog is repainted before the command goes on.
    if (parent && parent->GetHandle())
        parent->UpdateWindow();
}

void TFileName::SetInitialDir(const std::string& text) { initialDir = text; }

void TFileName::SetDefaultExt(const std::string& text) { defaultExt = text; }

void TFileName::SetFileName(const std::string& name)
{
    if (static_cast<int>(name.size()) >= data.MaxPath)
        data.ResizeFileName(static_cast<int>(name.size()) + 1);
    std::memcpy(data.FileName, name.c_str(), name.size() + 1);
}

STRING TFileName::Execute(int index)
{
    data.InitialDir = initialDir.empty() ? nullptr : initialDir.c_str();
    data.DefExt = defaultExt.empty() ? nullptr : defaultExt.c_str();
    int result;
    if (mode == 0)
        result = TFileOpenDialog(parent, data, templateId, nullptr, module).Execute();
    else
        result = TFileSaveDialog(parent, data, templateId, nullptr, module).Execute();
    if (result == IDCANCEL)
        return "";
    chosen = data.FileName && data.FileName[0] && !data.Paths.empty();
    if (!chosen)
        return "";
    paths = data.Paths;
    if (mode != 0)
        paths.resize(1);
    count = static_cast<int>(paths.size());
    directory = GetFileDirectory(paths[0]);
    return GetPath(index);
}

STRING TFileName::GetPath(int index) const
{
    if (!chosen || index < 0 || index >= count)
        return "";
    return paths[index];
}

STRING TFileName::GetName(int index) const { return ::GetFileName(GetPath(index)); }

STRING TFileName::GetExtension(int index) const { return GetFileExtension(GetPath(index)); }

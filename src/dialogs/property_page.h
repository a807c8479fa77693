#pragma once
// What the table editor's property pages share. A page belongs to the
// surface under the surfaces table's cell cursor; Apply and refresh of the
// folder reach the page on screen through ApplyPage and RefreshPage; a page
// that writes a surface's property colours its tab red when the surface has
// it; edits set the document's modified flag when the page is left.

#include "dialogs/table_editor.h"

class TSystemImage;
namespace dialogs {
class TCoefficientTable;
}

// The labels of the pages are the statics without an id of their own.
inline bool IsLabelId(int controlId) { return (controlId & 0xFFFF) == 0xFFFF; }

// The pages' control colours: edit texts dark blue, the labels dark red.
void PageControlColors(WORD controlKind, int controlId, COLORREF& text);

class TPropertyPage : public TBookMarkDlg {
public:
    TPropertyPage(TSystemPropertiesFolder* folder, TResId resId);

    // The page into the document, and the document into the page.
    virtual void ApplyPage() = 0;
    virtual void RefreshPage() = 0;

    // The table whose focused cell the optimization panel reads, if any.
    virtual dialogs::TCoefficientTable* CoefficientTable() const { return nullptr; }

    // Edit texts dark blue, the labels dark red.
    void SetControlColors() override;

    TSystemPropertiesFolder* Folder() const { return folder_; }
    TSystemImage& Doc() const;

protected:
    // The surfaces table's cursor row, or -1 when it lies past the last
    // surface.
    int CurrentSurface() const;
    // The surface's number (index + 1) in the static 10445.
    void ShowSurfaceNumber(int index);
    // Both tab colours red when the surface has the page's property, else
    // black; the tabs repainted.
    void ColorTab(bool has);
    void MarkModifiedIf(bool edited);

private:
    TSystemPropertiesFolder* folder_;
};

#pragma once
// TLensCatalogDlg "Catalog Lens Database": the stock lenses of a catalog
// file by kind and sorted by focal length, diameter or stock number; the
// selected lens is built from the program's glasses, drawn, and copied to
// the element clipboard.

#include <memory>
#include <string>

#include "dialogs/lens_catalog.h"
#include "ui/color_dialog.h"

class TComboBox;
class TEditGraph;
class TListBox;
class TSystemImage;

class TLensCatalogDlg : public TColorDlg {
public:
    TLensCatalogDlg(TWindow* parent, const std::string& catalogPath);
    ~TLensCatalogDlg() override;

    void SetupWindow() override;

    const oLensCatalog& Catalog() const { return catalog_; }
    const TSystemImage* Lens() const { return lens_.get(); }

protected:
    void EvLensTypeChange();
    void EvSortChange();
    void EvLensSelected();
    void CmCopyToClipboard();
    void EvDestroy();

private:
    void FillList();
    void BuildLens(const oLensCatalogItem& item);
    void SetText(int id, const std::string& text);

    std::string path_;
    oLensCatalog catalog_;
    std::unique_ptr<TEditGraph> preview_;
    std::unique_ptr<TSystemImage> lens_;
    TComboBox* kinds_;
    TComboBox* sorts_;
    TListBox* list_;

    DECLARE_RESPONSE_TABLE(TLensCatalogDlg);
};

#pragma once
// The glass selection folder "Choose glass": its " Glass " page lists the
// catalogs with a glass transparent over the system's spectrum and their
// materials, " Property " shows the chosen glass's data at a wavelength,
// " Catalog Info " counts a catalog's glasses. Opened modeless from the
// table editor (Copy writes into the surface of the table's current row),
// or modal from an element page (TElementGlassFolder: Copy hands back the
// reference "glass_catalog"). Enter does what Copy does, then closes.

#include <string>

#include "ui/folders.h"

class TButton;
class TComboBox;
class TListBox;
class TPropertiesSurfacesDlg;
class TSystemImage;
class TChooseGlassDlg;
class TGlassPropertyDlg;
class TCatalogInfoDlg;

class TGlassFolder : public TBookMarkFolder {
public:
    // tableHook: the surfaces page's last-tab store, none in the element use.
    TGlassFolder(TWindow* parent, TSystemImage& doc, int surface, int* tableHook);

    void SetupWindow() override;
    void CmOk() override;
    void CmCancel() override { CmClose(); }
    void CmClose();
    void CmHelp();
    // The " Glass " page selected and its catalogs listed anew.
    void RefreshCatalogs();
    void ShowSelected();
    void ReenterCurrentPage();

    bool TableUse() const { return tableHook_ != nullptr; }
    // The surface the page works on: the table's current row in the table
    // use, else the folder's surface.
    int CurrentSurface() const;
    TPropertiesSurfacesDlg* SurfacesPage() const;
    TChooseGlassDlg& GlassPage() const { return *glassPage_; }

    int Surface;
    std::string GlassText;
    std::string CatalogName;
    TSystemImage& Doc;

protected:
    // A glass copied (or nothing to copy): what the closing OK does.
    virtual void Accept();
    void EvDestroy();

private:
    // The table editor hears that the folder is gone; once.
    void LeaveTableEditor();

    int* tableHook_;
    TChooseGlassDlg* glassPage_;
    TGlassPropertyDlg* propertyPage_;
    TCatalogInfoDlg* infoPage_;

    DECLARE_RESPONSE_TABLE(TGlassFolder);
};

class TElementGlassFolder : public TGlassFolder {
public:
    TElementGlassFolder(TWindow* parent, TSystemImage& doc, int surface, std::string* glass);
    void SetupWindow() override;

protected:
    void Accept() override;

private:
    std::string* result_;
};

class TChooseGlassDlg : public TBookMarkDlg {
public:
    explicit TChooseGlassDlg(TGlassFolder* folder);

    void SetupWindow() override;
    bool EnterPage() override;
    bool LeavePage() override;
    void FillCatalogs();
    void FillMaterials();
    void StoreSelection();
    // The selected glass written into the surface (table use) or kept as
    // the folder's choice; false, with the warning, when it is not
    // transparent over the spectrum.
    bool Copy();
    bool HasSelection() const;
    void CmCopy();
    void CmAll();
    void CmTransparent();

    std::string CatalogBuffer, GlassBuffer;

private:
    TGlassFolder* folder_;
    TComboBox* catalogs_;
    TListBox* materials_;
    TButton* copy_;
    int showAll_ = 0;

    DECLARE_RESPONSE_TABLE(TChooseGlassDlg);
};

class TGlassPropertyDlg : public TBookMarkDlg {
public:
    explicit TGlassPropertyDlg(TGlassFolder* folder);

    void SetupWindow() override;
    bool EnterPage() override;
    void ShowSelected();
    void ShowAtWavelength(double lambda);

private:
    void EvTyped();

    TGlassFolder* folder_;
    TComboBox* lambdas_;
    Mem<double> wavelengths_;

    DECLARE_RESPONSE_TABLE(TGlassPropertyDlg);
};

class TCatalogInfoDlg : public TBookMarkDlg {
public:
    explicit TCatalogInfoDlg(TGlassFolder* folder);
    bool EnterPage() override;

private:
    TGlassFolder* folder_;
};

namespace dialogs {

// The table editor's glass folder, made modeless with its window; the one
// open is the table editor's GlassFolder until it closes.
TBookMarkFolder* OpenTableGlassFolder(TPropertiesSurfacesDlg& page, TSystemImage& doc, int surface, int* lastTab);

}  // namespace dialogs

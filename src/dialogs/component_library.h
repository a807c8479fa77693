#pragma once
// The component library's work on systems, without a window: a component
// taken from the document's selected elements, the transfer file that
// carries it to and from a library record, and the library page's scaling.

#include <string>

#include "core/str.h"

class TOpticalSystem;
class TSystemImage;
class TItemHandler;

namespace library {

// "tmp.os" in the private working folder: a file of the user's in the
// systems folder is never written over.
std::string TransferFile();

// component becomes the document's selected elements, one spectral line at
// the document's LambdaW, named title, its first vertex moved to the
// origin. 0 when nothing is selected.
int ExtractSelected(const TSystemImage& document, const STRING& title, TSystemImage& component);

// Reads the record's "File" item into component through the transfer file,
// which is deleted; 0 when the item is missing or holds no surfaces.
int LoadComponent(const TItemHandler& record, TSystemImage& component);

// The library page's Scale: Custom Dext / D, 1 for D 0.
double PageScale(double beamDiameter, double customDext);
// The factor that makes the first surface's outer diameter customDext; 1
// when that surface has no outer semi-aperture.
double ComponentFactor(const TOpticalSystem& component, double customDext);
// Scales the component in place: radii, outer semi-apertures and vertices.
void ScaleInPlace(TOpticalSystem& component, double k);

}  // namespace library

#include <memory>

#include "dialogs/component_file.h"
#include "ui/color_dialog.h"

class TComboBox;
class TEditGraph;

// "Inserted component": the title and comment of a component.
class TElementTitleDlg : public TColorDlg {
public:
    TElementTitleDlg(TWindow* parent, STRING& title, STRING& comment);

    void SetupWindow() override;

protected:
    void CmOk();

private:
    STRING& title_;
    STRING& comment_;

    DECLARE_RESPONSE_TABLE(TElementTitleDlg);
};

// "Element library": components of a ".lct" library stored from the
// document's selected elements, renamed, deleted and drawn in the "Component
// view" beside it and in a 3D viewer. The document is never changed.
class TOpticalViewer3D;

class TLibraryElements : public TColorDlg {
public:
    TLibraryElements(TWindow* parent, TSystemImage* document);
    ~TLibraryElements() override;

    void SetupWindow() override;

    const TTumoBase& Library() const { return library_; }
    TEditGraph* View() const { return view_.get(); }

protected:
    void CmOpenLibrary();
    void CmNewLibrary();
    void CmAddElement();
    void CmRenameElement();
    void CmDeleteElement();
    void CmView();
    void CmView3D();
    void EvSelChange();
    void CmHelp();
    void CmOk();

private:
    void FillList();
    void Enable();
    void ShowComment(const std::string& name);
    // Appends a component record from the transfer file and packs.
    bool AddRecord(const STRING& title, const STRING& comment);
    std::string Selected() const;
    // The selected entry's component, drawn with its yellow ray while the
    // view is open.
    void DrawView();

    TSystemImage* document_;
    TTumoBase library_;
    TComboBox* list_;
    std::unique_ptr<TEditGraph> view_;
    // The 3D view and its window; the person may close it, which deletes it.
    TOpticalViewer3D* view3d_ = nullptr;
    HWND view3dHandle_ = nullptr;
    bool View3DOpen() const { return view3d_ && ::IsWindow(view3dHandle_); }
    void Close3D();

    DECLARE_RESPONSE_TABLE(TLibraryElements);
};

/*
 * Cuts a standalone component out of a document's selected surfaces, stores it in a library file
 * and shows it again as a 2D picture or a 3D view. A component travels through the transfer file:
 * ExtractSelected builds it, CmAddElement writes it there and AddRecord puts that file into a
 * record; LoadComponent goes the other way for DrawView. The list box and the library are joined
 * by record name, not by position, so the handlers look the selected name up again. Adding,
 * renaming and deleting end in Pack, after which an index taken earlier may point at a different
 * record.
 */
#include "dialogs/component_library.h"

#include <cmath>
#include <cstring>

#include "core/winutil.h"
#include "core/folders.h"
#include "dialogs/component_file.h"
#include "dialogs/element_geometry.h"
#include "editor/canvas.h"
#include "editor/dialog_utilities.h"
#include "editor/document_view.h"
#include "editor/optical_editor.h"
#include "model/document.h"
#include "model/surface.h"
#include "platform/controls/combobox.h"
#include "platform/controls/edit.h"
#include "platform/user/help.h"
#include "ui/file_chooser.h"
#include "viewer3d/edit2d.h"

namespace library {

std::string TransferFile() { return WorkingDirectory + "/tmp.os"; }

int ExtractSelected(const TSystemImage& document, const STRING& title, TSystemImage& component)
{
    if (!document.SelectionActive)
        return 0;
    component.Assign(document, 1);
    // A one-row table holding the document's LambdaW with weight 1.0 replaces the spectrum, so the
    // component does not depend on the document's other lines.
    component.Info.Spectrum = Mem<TSpectralInfo>(1, 1);
    component.Info.Spectrum.data[0] = TSpectralInfo{document.Info.LambdaW, 1.0};
    component.Info.LambdaW = document.Info.LambdaW;
    component.Prepare();
    component.BuildElements(0);
    component.Name = title;
    // The selection flags are read from the document, so index i must mean the same surface in
    // both systems. Running downwards keeps that true: deleting surface 5 shifts only those above
    // it, which have already been handled.
    for (int i = component.SurfaceCount() - 1; i >= 0; --i) {
        const TSurface* own = i < document.SurfaceCount() ? document.Surfaces.data[i] : nullptr;
        if (!own || !own->EditData || !own->EditData->Selected)
            component.DeleteSurface(i);
    }
    if (component.SurfaceCount() == 0)
        return 0;
    // The deletions changed the surface list, so the elements are built again before any position
    // is read from them.
    component.Prepare();
    component.BuildElements(0);
    // Taken before the loop, because its first pass moves surface 0 itself to zero. With vertices
    // at x = 100 and 105 the origin is 100 and they end at 0 and 5.
    const DPOINT3 origin = component.GetSurfacePosition(0, 0, 1);
    for (int i = 0; i < component.SurfaceCount(); ++i) {
        const DPOINT3 v = component.GetSurfacePosition(i, i, 1);
        component.SetSurfacePosition(i, i, DPOINT3{v.x - origin.x, v.y - origin.y, v.z - origin.z}, 1);
    }
    // The positions have just been rewritten, so the elements are built once more to match them.
    component.BuildElements(0);
    return 1;
}

int LoadComponent(const TItemHandler& record, TSystemImage& component)
{
    // For an ItemFile item GetItem takes the name of the file to write, not a buffer. That is why
    // the name goes in as the destination, with its const cast away, and the size is 0.
    const std::string transfer = TransferFile();
    if (!record.GetItem("File", ItemFile, const_cast<char*>(transfer.c_str()), 0))
        return 0;
    component.ReadFile(transfer.c_str(), 0);
    // The component is in memory by now, so the file goes before the surface check and does not
    // stay behind when that check fails.
    DeleteFileIfExists(transfer);
    if (component.SurfaceCount() == 0)
        return 0;
    component.Prepare();
    component.BuildElements(0);
    return 1;
}

double PageScale(double beamDiameter, double customDext)
{
    // A custom diameter of 50 with a beam diameter of 25 gives 2; the zero test keeps the division
    // defined.
    return beamDiameter == 0 ? 1.0 : customDext / beamDiameter;
}

double ComponentFactor(const TOpticalSystem& component, double customDext)
{
    // HalfDextY is a half height, hence the doubling below: a half of 10 and a customDext of 30
    // give 30 / 20 = 1.5. A system with no surfaces counts as a half of 0 and gets the factor 1.
    const double half = component.SurfaceCount() ? component.Surfaces.data[0]->General.HalfDextY : 0;
    return half == 0 ? 1.0 : customDext / (2 * half);
}

// Source and destination are the same object, so the unscaled system is lost; a caller that still
// needs it must copy it first.
void ScaleInPlace(TOpticalSystem& component, double k) { elementgeo::ScaleComponent(component, component, k); }

}  // namespace library

// ---- the windows -------------------------------------------------------------

namespace {

// IDC_TITLE and IDC_FILE share 101 because they belong to different dialogs: the title dialog and
// the library window.
enum : int { IDC_TITLE = 101, IDC_FILE = 101, IDC_LIST = 103, IDC_VIEW3D = 104, IDC_RENAME = 106, IDC_ADD = 107,
             IDC_DELETE = 108, IDC_VIEW = 109, IDC_COMMENT = 120, IDC_OPEN = 1020, IDC_NEW = 1050,
             IDC_HELP = 10360 };

const char* const LibraryFilter = "Components library(*.lct)|*.lct|";
constexpr int HelpContext = 2010;

std::string DlgText(HWND dialog, int id, int size)
{
    // The size includes the terminating NUL, so 80 yields at most 79 characters. The buffer starts
    // as zeros and is cut at the first NUL, which gives an empty string when nothing was copied.
    std::string text(size_t(size), '\0');
    GetDlgItemText(dialog, id, text.data(), size);
    text.resize(std::strlen(text.c_str()));
    return text;
}

}  // namespace

DEFINE_RESPONSE_TABLE1(TElementTitleDlg, TColorDlg)
    EV_COMMAND(IDOK, CmOk),
END_RESPONSE_TABLE;

// Both strings are held by reference and are written only by CmOk, so they must outlive the
// dialog, and cancelling leaves the caller's values as they were.
TElementTitleDlg::TElementTitleDlg(TWindow* parent, STRING& title, STRING& comment)
    : TColorDlg(parent, 13990), title_(title), comment_(comment)
{
}

void TElementTitleDlg::SetupWindow()
{
    TColorDlg::SetupWindow();
    // The cuts at 79 and 254 characters match what CmOk can read back with its buffers of 80 and
    // 255.
    SetDlgItemText(GetHandle(), IDC_TITLE, title_.substr(0, 79).c_str());
    SetDlgItemText(GetHandle(), IDC_COMMENT, comment_.substr(0, 254).c_str());
    SetChildrenFont(GetHandle());
}

void TElementTitleDlg::CmOk()
{
    title_ = DlgText(GetHandle(), IDC_TITLE, 80);
    comment_ = DlgText(GetHandle(), IDC_COMMENT, 255);
    EndDialog(IDOK);
}

DEFINE_RESPONSE_TABLE1(TLibraryElements, TColorDlg)
    EV_COMMAND(IDC_OPEN, CmOpenLibrary),
    EV_COMMAND(IDC_NEW, CmNewLibrary),
    EV_COMMAND(IDC_ADD, CmAddElement),
    EV_COMMAND(IDC_RENAME, CmRenameElement),
    EV_COMMAND(IDC_DELETE, CmDeleteElement),
    EV_COMMAND(IDC_VIEW, CmView),
    EV_COMMAND(IDC_VIEW3D, CmView3D),
    EV_CHILD_NOTIFY(IDC_LIST, CBN_SELCHANGE, EvSelChange),
    EV_COMMAND(IDC_HELP, CmHelp),
    EV_COMMAND(IDOK, CmOk),
END_RESPONSE_TABLE;

TLibraryElements::TLibraryElements(TWindow* parent, TSystemImage* document)
    : TColorDlg(parent, 13994), document_(document)
{
    list_ = new TComboBox(this, IDC_LIST);
}

TLibraryElements::~TLibraryElements() { Close3D(); }

void TLibraryElements::SetupWindow()
{
    TColorDlg::SetupWindow();
    SetDlgItemText(GetHandle(), IDC_COMMENT, "");
    // With no library chosen yet there is nothing to act on; Enable turns these controls on once a
    // library has been opened or created.
    for (int id : {IDC_ADD, IDC_DELETE, IDC_RENAME, IDC_VIEW, IDC_VIEW3D, IDC_LIST})
        EnableDlgItem(GetHandle(), id, false);
    SetChildrenFont(GetHandle());
}

std::string TLibraryElements::Selected() const
{
    const int at = list_->GetSelIndex();
    // An empty string stands for no selection, and the callers test for it or fail to find a
    // record of that name.
    return at < 0 ? std::string() : list_->GetString(at).substr(0, 29);
}

void TLibraryElements::Enable()
{
    // Adding depends on the document's selection, the other controls on the list having entries,
    // so an empty library can still receive its first component.
    EnableDlgItem(GetHandle(), IDC_ADD, document_ && document_->SelectionActive);
    const bool any = list_->GetCount() > 0;
    for (int id : {IDC_DELETE, IDC_RENAME, IDC_VIEW, IDC_VIEW3D, IDC_LIST})
        EnableDlgItem(GetHandle(), id, any);
}

void TLibraryElements::ShowComment(const std::string& name)
{
    // Zero-filled, so that a missing record or comment clears the control instead of leaving the
    // previous entry's text there.
    char comment[255] = {};
    TItemHandler record;
    if (!name.empty() && library_.FindRecord(name, record) >= 0)
        record.GetItem("Comment", ItemText, comment, sizeof comment);
    SetDlgItemText(GetHandle(), IDC_COMMENT, comment);
}

void TLibraryElements::FillList()
{
    list_->ClearList();
    for (int i = 0; i < library_.Count; ++i) {
        TItemHandler record;
        // A negative result means the record could not be read, and it is left out. The list can
        // therefore be shorter than Count, one more reason to look records up by name.
        if (library_.ReadRecord(i, record) >= 0)
            list_->AddString(record.GetName().c_str());
    }
    // Selecting by code sends no CBN_SELCHANGE, so the comment has to be shown explicitly.
    list_->SetSelIndex(0);
    ShowComment(Selected());
}

void TLibraryElements::CmOpenLibrary()
{
    TFileName chooser(this, LibraryFilter, 0);
    const STRING path = chooser.Execute();
    if (path.empty())
        return;
    library_.Open(path);
    SetDlgItemText(GetHandle(), IDC_FILE, path.c_str());
    FillList();
    Enable();
}

void TLibraryElements::CmNewLibrary()
{
    TFileName chooser(this, LibraryFilter, 1);
    const STRING path = chooser.Execute();
    if (path.empty())
        return;
    library_.Create(path);
    SetDlgItemText(GetHandle(), IDC_FILE, path.c_str());
    FillList();
    Enable();
}

bool TLibraryElements::AddRecord(const STRING& title, const STRING& comment)
{
    const std::string transfer = library::TransferFile();
    TItemHandler record;
    record.SetName(title);
    const std::string text = comment.substr(0, 254);
    // The text's count is its length plus one for the NUL: "lens" is stored as 5 bytes. The 1
    // given for the file is a placeholder that AddItem replaces with the file's size. The transfer
    // file must exist until AddRecord returns.
    const bool ok = record.AddItem("Comment", text.c_str(), ItemText, int32_t(text.size() + 1)) &&
                    record.AddItem("File", transfer.c_str(), ItemFile, 1) && library_.AddRecord(record);
    if (!ok)
        return false;
    library_.Pack();
    // The appended record is the last one, also after packing. Its name is taken from the library,
    // not from title, because SetName keeps 20 characters and later lookups need the stored form.
    list_->SetSelIndex(list_->AddString(library_.Names.back().c_str()));
    return true;
}

void TLibraryElements::CmAddElement()
{
    STRING title, comment;
    if (!document_ || TElementTitleDlg(this, title, comment).Execute() != IDOK)
        return;
    TSystemImage component;
    // The record is made only when something was selected and the transfer file was written; the
    // file is deleted below in either case.
    if (library::ExtractSelected(*document_, title, component) && component.WriteFile(library::TransferFile().c_str()) == 1)
        AddRecord(title, comment);
    DeleteFileIfExists(library::TransferFile());
    ShowComment(Selected());
    Enable();
}

void TLibraryElements::CmRenameElement()
{
    const std::string old = Selected();
    STRING title = old, comment = DlgText(GetHandle(), IDC_COMMENT, 255);
    if (TElementTitleDlg(this, title, comment).Execute() != IDOK)
        return;
    SetDlgItemText(GetHandle(), IDC_COMMENT, comment.c_str());
    const int index = library_.IndexOf(old);
    TItemHandler record;
    const std::string transfer = library::TransferFile();
    // The old record's component is saved to the transfer file before anything is marked, since
    // the renamed record is built from that file.
    if (index < 0 || library_.ReadRecord(index, record) < 0 ||
        !record.GetItem("File", ItemFile, const_cast<char*>(transfer.c_str()), 0))
        return;
    // Renaming appends a new record and drops this one. The mark has to come before AddRecord,
    // whose Pack then leaves the old record out, and the entry moves to the end of the library.
    library_.MarkDeleted(index);
    list_->DeleteString(list_->GetSelIndex());
    AddRecord(title, comment);
    DeleteFileIfExists(transfer);
}

void TLibraryElements::CmDeleteElement()
{
    const int at = list_->GetSelIndex();
    // Looked up before the list entry is deleted, because the name comes from that entry.
    const int index = at < 0 ? -1 : library_.IndexOf(Selected());
    if (index < 0)
        return;
    list_->DeleteString(at);
    library_.MarkDeleted(index);
    library_.Pack();
    const int count = list_->GetCount();
    // The entry that moved up into the gap is selected, or the new last one: deleting entry 2 of 0
    // to 2 leaves two and selects 1. Deleting the only entry gives -1, no selection.
    list_->SetSelIndex(at < count ? at : count - 1);
    Enable();
    EvSelChange();
}

void TLibraryElements::CmView()
{
    // The command is a toggle: a second call closes the view.
    if (view_) {
        view_.reset();
        return;
    }
    const TRect frame = GetWindowRect(), client = GetClientRect();
    auto view = std::make_unique<TEditGraph>(nullptr, frame.right, frame.top, 200, client.Height(),
                                             WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_MINIMIZEBOX | WS_VISIBLE);
    if (!view->Create())
        return;
    view->SetWindowText("Component view");
    // Kept only once its window exists, so a non-null view_ means that there is something to draw
    // on.
    view_ = std::move(view);
    DrawView();
}

// The 3D view of the edited system's kind, at the window's right edge and
// top, 100 pixels larger than the window is high, turned to look along the
// component.
void TLibraryElements::CmView3D()
{
    if (View3DOpen()) {
        Close3D();
        return;
    }
    if (!MainEditor)
        return;
    const TRect frame = GetWindowRect();
    const TSize size(frame.Height(), frame.Height());
    auto* viewer = new TOpticalViewer3DForEdit2D(MainEditor, Selected().c_str(), size, TPoint(frame.right, frame.top),
                                                 TSize(size.cx + 100, size.cy + 100));
    viewer->Create();
    viewer->UpdateWindow();
    constexpr double kDegree = 3.14159265358979323846 / 180;
    viewer->ApplyViewTransform(DANGLE3(-90 * kDegree, 20 * kDegree, 157.5 * kDegree), DSHIFT3());
    view3d_ = viewer;
    // The handle is kept beside the pointer because closing the window deletes the viewer;
    // View3DOpen can then ask about the handle without touching a dead object.
    view3dHandle_ = viewer->GetHandle();
    DrawView();
}

void TLibraryElements::Close3D()
{
    // If the window is already gone the object went with it, so the pointers are just cleared.
    // That makes repeated calls harmless, as from CmOk and then the destructor.
    if (View3DOpen()) {
        view3d_->Destroy();
        delete view3d_;
    }
    view3d_ = nullptr;
    view3dHandle_ = nullptr;
}

void TLibraryElements::DrawView()
{
    TItemHandler record;
    TSystemImage component;
    const std::string name = Selected();
    // The tests run from cheap to costly: the record is looked up and its component loaded only
    // when a view is open and a name is selected.
    if ((!view_ && !View3DOpen()) || name.empty() || library_.FindRecord(name, record) < 0 ||
        !library::LoadComponent(record, component))
        return;
    if (View3DOpen() && MainEditor)
        ShowSystem3D(*MainEditor, component, view3d_);
    if (!view_)
        return;
    component.CalcBounds();
    Draw(component, *view_, TColor(RGB(255, 255, 255)), TColor(RGB(255, 255, 255)), TColor(RGB(0, 0, 255)), 1);
    // A ray from the left of the picture, along the first surface's axis, to
    // its vertex at the origin.
    const double L = 0.6 * view_->GetWorldWindow().xmin;
    // The start lies on a line through the origin at angle a. With xmin = -50, L is -30; for a =
    // 0.1 the ray starts at about (-30, -3.01) and its distance to the vertex is about 30.15.
    const double a = component.GetSurfaceAngles(0, 0, 1).z;
    const DPOINT3 from{L, L * std::tan(a), 0};
    TCurrentRay ray;
    ray.Set(from, DPOINT3{0, 0, 0}, 1);
    const std::vector<DPOINT3> line = elementgeo::RayPolyline(component, ray, std::hypot(from.x, from.y));
    view_->SetPen(PS_SOLID, 1, TColor(RGB(255, 255, 0)));
    // The flag is false for the first point alone, which has no earlier point to be joined to.
    for (size_t i = 0; i < line.size(); ++i)
        view_->LineTo(line[i].x, line[i].y, i > 0);
    view_->ShowImage();
}

void TLibraryElements::EvSelChange()
{
    ShowComment(Selected());
    DrawView();
}

void TLibraryElements::CmHelp() { WinHelp(GetHandle(), HelpFileName.c_str(), HELP_CONTEXT, HelpContext); }

void TLibraryElements::CmOk()
{
    view_.reset();
    Close3D();
    library_.Close();
    EndDialog(IDOK);
}

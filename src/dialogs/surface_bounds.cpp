/*
 * Edits one bound of one surface on a private copy. ReadBound turns the stored half sizes into
 * full ones, the fields and radio buttons change that copy, and WriteBound halves the sizes again
 * when CmApply runs; until then the document is untouched. The filling_ flag is raised while the
 * dialog writes its own fields, since that raises the same change notice as typing.
 */
#include "dialogs/surface_bounds.h"

#include "editor/dialog_utilities.h"
#include "editor/optical_editor.h"
#include "model/document.h"
#include "platform/controls/button.h"
#include "platform/controls/edit.h"

namespace {

enum : int { IDC_ROUND = 101, IDC_RECTANGLE = 102, IDC_SQUARE = 103, IDC_ELLIPSE = 104, IDC_SIZEX = 105,
             IDC_SIZEY = 106, IDC_APPLY = 10205 };

// The radio button of each type.
constexpr int kTypeButtons[4] = {IDC_ROUND, IDC_SQUARE, IDC_ELLIPSE, IDC_RECTANGLE};

// Round and square bounds have a single size, which is kept in Y and copied to X.
bool XFollowsY(int type) { return type == 0 || type == 1; }

}  // namespace

namespace dialogs {

SurfaceBound ReadBound(const TSystemImage& doc, int i, int kind)
{
    const TGeneralParameters& g = doc.Surfaces.data[i]->General;
    // The values are positional and follow the struct's order, Y before X. A stored half size of
    // 12.5 is shown as 25.
    SurfaceBound b = kind == 0 ? SurfaceBound{2 * g.HalfDextY, 2 * g.HalfDextX, g.BoundPosYExt, g.BoundPosXExt,
                                              g.BoundTypeExt}
                               : SurfaceBound{2 * g.HalfDintY, 2 * g.HalfDintX, g.BoundPosYInt, g.BoundPosXInt,
                                              g.BoundTypeInt};
    if (XFollowsY(b.Type) || b.SizeX <= 0)
        b.SizeX = b.SizeY;
    return b;
}

void WriteBound(TSystemImage& doc, int i, int kind, SurfaceBound b)
{
    // Repeated here so that the stored bound keeps the rule whatever the caller passes in.
    if (XFollowsY(b.Type) || b.SizeX <= 0)
        b.SizeX = b.SizeY;
    TGeneralParameters& g = doc.Surfaces.data[i]->General;
    if (kind == 0) {
        g.BoundTypeExt = b.Type;
        g.HalfDextX = b.SizeX / 2;
        g.HalfDextY = b.SizeY / 2;
        g.BoundPosXExt = b.OffsetX;
        g.BoundPosYExt = b.OffsetY;
    } else {
        g.BoundTypeInt = b.Type;
        g.HalfDintX = b.SizeX / 2;
        g.HalfDintY = b.SizeY / 2;
        g.BoundPosXInt = b.OffsetX;
        g.BoundPosYInt = b.OffsetY;
    }
}

}  // namespace dialogs

DEFINE_RESPONSE_TABLE1(TSurfaceBoundDlg, TColorDlg)
    EV_COMMAND(IDC_ROUND, CmRound),
    EV_COMMAND(IDC_SQUARE, CmSquare),
    EV_COMMAND(IDC_ELLIPSE, CmEllipse),
    EV_COMMAND(IDC_RECTANGLE, CmRectangle),
    EV_CHILD_NOTIFY(IDC_SIZEY, EN_CHANGE, EnSizeYChanged),
    EV_COMMAND(IDC_APPLY, CmApply),
END_RESPONSE_TABLE;

// The bound is read once, here. The document is held by reference and must outlive the dialog.
TSurfaceBoundDlg::TSurfaceBoundDlg(TWindow* parent, TSystemImage& doc, int surface, int kind)
    : TColorDlg(parent, "SurfaceBoundsDlg"), doc_(doc), surface_(surface), kind_(kind),
      bound_(dialogs::ReadBound(doc, surface, kind))
{
}

TSurfaceBoundDlg::~TSurfaceBoundDlg() = default;

void TSurfaceBoundDlg::SetupWindow()
{
    TColorDlg::SetupWindow();
    fields_ = std::make_unique<TMultiEdit>(this);
    // The fields work on the members of bound_ through these addresses, so both transfers act on
    // the copy directly.
    fields_->AddField(IDC_SIZEY, &bound_.SizeY, 'd', "%g");
    fields_->AddField(IDC_SIZEX, &bound_.SizeX, 'd', "%g");
    fields_->SetColors(RGB(255, 255, 255), RGB(0, 0, 192));
    filling_ = 1;
    fields_->TransferToControls();
    filling_ = 0;
    // A type outside 0 to 3 would index past kTypeButtons, so it is shown as round.
    const int type = bound_.Type >= 0 && bound_.Type < 4 ? bound_.Type : 0;
    CheckDlgButton(GetHandle(), kTypeButtons[type], BST_CHECKED);
    ::EnableWindow(GetDlgItem(IDC_SIZEX), !XFollowsY(type));
    SetChildrenFont(GetHandle());
}

void TSurfaceBoundDlg::SetType(int type)
{
    // The X field keeps its old text after a change to round or square; the next edit of Y or the
    // apply brings it into line.
    bound_.Type = type;
    ::EnableWindow(GetDlgItem(IDC_SIZEX), !XFollowsY(type));
}

void TSurfaceBoundDlg::EnSizeYChanged()
{
    // Change notices can arrive before SetupWindow has made fields_, and the dialog's own
    // transfers raise them too.
    if (filling_ || !fields_ || !XFollowsY(bound_.Type))
        return;
    fields_->GetValue(&bound_.SizeY);
    bound_.SizeX = bound_.SizeY;
    fields_->SetValue(&bound_.SizeX);
}

void TSurfaceBoundDlg::CmApply()
{
    // The typed texts must be in bound_ before the X rule is applied, and the second transfer
    // shows an X size that the rule has replaced.
    fields_->TransferFromControls();
    if (XFollowsY(bound_.Type) || bound_.SizeX <= 0)
        bound_.SizeX = bound_.SizeY;
    dialogs::WriteBound(doc_, surface_, kind_, bound_);
    filling_ = 1;
    fields_->TransferToControls();
    filling_ = 0;
    if (MainEditor)
        MainEditor->CmRefresh();
}

void TSurfaceBoundDlg::CmOk()
{
    CmApply();
    CloseWindow(IDOK);
}

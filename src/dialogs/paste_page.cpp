/*
 * Builds the element from the clipboard's component at the size the user enters. SetupWindow
 * starts from the component's own diameter, and the edit handlers then compute Scale and
 * CustomDext from each other. guard_ is 0 while the page writes its fields, which keeps one
 * handler from setting off the other. Only CustomDext enters the final size.
 */
#include "dialogs/paste_page.h"

#include "dialogs/element_geometry.h"
#include "editor/dialog_utilities.h"
#include "model/document.h"

namespace {

enum : int { IDC_SCALE = 102, IDC_DEXT = 104 };

}  // namespace

DEFINE_RESPONSE_TABLE1(TPasteComponent, TBaseElementDlg)
    EV_CHILD_NOTIFY(IDC_DEXT, EN_CHANGE, EvDextChange),
    EV_CHILD_NOTIFY(IDC_SCALE, EN_CHANGE, EvScaleChange),
END_RESPONSE_TABLE;

TPasteComponent::TPasteComponent(TElementFolder* folder)
    : TBaseElementDlg(folder, 13980, elementgeo::ComponentKind, false)
{
    fields_->AddField(IDC_SCALE, &Scale, 'd', "%g");
    fields_->AddField(IDC_DEXT, &CustomDext, 'd', "%g");
}

double TPasteComponent::BeamDiameter() const { return folder_->Info().Aperture; }

void TPasteComponent::SetupWindow()
{
    TBaseElementDlg::SetupWindow();
    CustomDext = ElementClipboard ? elementgeo::FirstOuterDiameter(*ElementClipboard) : 0;
    Scale = elementgeo::PasteScale(BeamDiameter(), CustomDext);
    guard_ = 0;
    fields_->TransferToControls();
    guard_ = 1;
    CreateElement();
    SetChildrenFont(GetHandle());
}

void TPasteComponent::EvDextChange()
{
    if (!guard_)
        return;
    guard_ = 0;
    fields_->TransferFromControls();
    Scale = elementgeo::PasteScale(BeamDiameter(), CustomDext);
    fields_->SetValue(IDC_SCALE);
    guard_ = 1;
    ShowPreview(1);
}

void TPasteComponent::EvScaleChange()
{
    if (!guard_)
        return;
    guard_ = 0;
    fields_->TransferFromControls();
    // A Scale of 0 cannot be divided by, so CustomDext keeps its last value. With a beam of 10, a
    // Scale of 2 gives 5.
    if (Scale != 0) {
        CustomDext = BeamDiameter() / Scale;
        fields_->SetValue(IDC_DEXT);
    }
    guard_ = 1;
    ShowPreview(1);
}

void TPasteComponent::CreateElement()
{
    // With an empty clipboard element_ stays as it was.
    if (!ElementClipboard)
        return;
    const TSystemImage& clip = *ElementClipboard;
    element_ = std::make_unique<TSystemImage>();
    element_->Assign(clip, 1);
    // The copy gets a single spectral entry at the clip's LambdaW, whatever spectrum the clip
    // carries.
    element_->Info.Spectrum = Mem<TSpectralInfo>(1, 1);
    element_->Info.Spectrum.data[0] = TSpectralInfo{clip.Info.LambdaW, 1.0};
    element_->Info.LambdaW = clip.Info.LambdaW;
    element_->Prepare();
    element_->BuildElements(0);
    // A first surface without an aperture gives no scale: its own size.
    const double diameter = elementgeo::FirstOuterDiameter(clip);
    // The factor is relative to the clip, not to an earlier result, so repeated calls do not
    // accumulate: a diameter of 20 and a CustomDext of 5 give 0.25.
    const double k = diameter == 0 ? 1.0 : CustomDext / diameter;
    elementgeo::ScaleComponent(*element_, clip, k);
}

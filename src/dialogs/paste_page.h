#pragma once
// The "Paste from clipboard" page: the element clipboard's component,
// scaled about the origin so that its first surface's outer diameter is
// Custom Dext; Scale is the beam's diameter over Custom Dext, so the page
// opens at the clipboard's own size.

#include "dialogs/element_folder.h"

class TPasteComponent : public TBaseElementDlg {
public:
    explicit TPasteComponent(TElementFolder* folder);

    void SetupWindow() override;
    void CreateElement() override;

    double Scale = 1.0, CustomDext = 0;

private:
    void EvDextChange();
    void EvScaleChange();
    double BeamDiameter() const;

    int guard_ = 0;

    DECLARE_RESPONSE_TABLE(TPasteComponent);
};

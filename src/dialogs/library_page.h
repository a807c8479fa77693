#pragma once
// The "Element library" page: a component of a ".lct" library, scaled so
// that its first surface's outer diameter is Custom Dext; Scale is Custom
// Dext over the beam's diameter (1 for a beam of 0).

#include <string>

#include "dialogs/component_file.h"
#include "dialogs/element_folder.h"

class TComboBox;

class TElementLibrary : public TBaseElementDlg {
public:
    explicit TElementLibrary(TElementFolder* folder);

    void SetupWindow() override;
    void CreateElement() override;

    double CustomDext = 0, Scale = 1.0;

private:
    void CmOpenLibrary();
    void EvSelChange();
    void EvDextChange();
    void EvScaleChange();
    void ShowComment();
    std::string Selected() const;
    double BeamDiameter() const;

    TTumoBase library_;
    TComboBox* list_;
    int guard_ = 0;

    DECLARE_RESPONSE_TABLE(TElementLibrary);
};

#pragma once
// The pages of the insert-element folder that build an element from their
// fields: a lens given by its focal length (with the bending slider), a
// tilted mirror, a single refracting surface and a dispersion prism. The
// algebra is lens_math's and prism_math's; the pages move fields.

#include "dialogs/element_folder.h"
#include "dialogs/prism_math.h"

class THSlider;

class TLensGivenFocus : public TBaseElementDlg {
public:
    explicit TLensGivenFocus(TElementFolder* folder);

    void SetupWindow() override;
    void ReadGlass() override;
    void CreateElement() override;

    double R1 = 0, R2 = 0, Thickness = 0, Focus = 0, BendingValue = 0;
    THSlider* Slider() const { return slider_; }

    void EvHScroll(UINT code, UINT position, HWND control);

private:
    void EvFocus();
    void EvR1();
    void EvR2();
    void EvThickness();
    // The field's value read into value; false when it did not change.
    bool ReadChanged(int id, double& value);
    void ShowNoFit();
    void UpdateBending();
    void Reshape();
    double Power() const;

    THSlider* slider_;
    DWORD lastSlide_ = 0;

    DECLARE_RESPONSE_TABLE(TLensGivenFocus);
};

// A surface turned against the chief ray: mirror or single refracting one.
class TTiltedSurfaceDlg : public TBaseElementDlg {
public:
    TTiltedSurfaceDlg(TElementFolder* folder, int resourceId, int kind, int radiusId);

    void SetupWindow() override;
    void CreateElement() override;
    void EvUnitChange();

    double Angle = 0, Radius = 0;
    double Factor;

private:
    void EvShapeChanged() { ShowPreview(1); }

    DECLARE_RESPONSE_TABLE(TTiltedSurfaceDlg);
};

class TMirrorDlg : public TTiltedSurfaceDlg {
public:
    explicit TMirrorDlg(TElementFolder* folder);
};

class TSingleSurface : public TTiltedSurfaceDlg {
public:
    explicit TSingleSurface(TElementFolder* folder);
};

class TPrismTopCorner : public TBaseElementDlg {
public:
    explicit TPrismTopCorner(TElementFolder* folder);

    void SetupWindow() override;
    void ReadGlass() override;
    void CreateElement() override;

    // The deviation in the unit, or the failure marker; the folder's Ok
    // and Apply follow it.
    double ComputeDeviation();
    void EvIncidence();
    void EvApex();
    void EvDeviation();
    void EvMinDeviation();
    void EvUnitChange();
    bool MinDeviation() const;

    double Theta = 0, Deviation = 0, Apex = 0;
    double Factor;
    prismmath::PrismRay Last;

private:
    void WriteDeviation(double deviation, bool dashes);
    void EnableFolderButtons(bool on);

    DECLARE_RESPONSE_TABLE(TPrismTopCorner);
};

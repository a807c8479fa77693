#pragma once
// The quick decenter and tilt tables: small modeless windows that show the
// position or the tilt of the first selected surface, absolute ("Abs") or
// against the surface before it ("SBS"), follow a drag on the canvas and
// apply typed values as one undo step.

#include <memory>

#include "core/dpoint.h"
#include "ui/color_dialog.h"

class TMultiEdit;
class TRadioButton;
class TSystemImage;

// What the two tables share: the surface followed, the three bound values,
// the coordinate mode and its radio buttons, the caption and the close.
class TQuickTableDlg : public TColorDlg {
public:
    ~TQuickTableDlg() override;

    void SetupWindow() override;
    void CmAbs();
    void CmSbs();
    void CmApply();
    void EvClose();

    int SurfaceIndex = 0;
    double Values[3] = {0, 0, 0};
    int CoordMode = 1;  // 1 absolute, 0 against the surface before

protected:
    TQuickTableDlg(TWindow* parent, TSystemImage* document, const char* templateName, const char* subject,
                   UINT toggle);
    // Follows the selection to its first surface and shows the values plus
    // the displacement; a kept index outside the list becomes 0.
    void Refresh(double d1, double d2, double d3);
    // The followed surface's three values relative to the one before it.
    virtual DPOINT3 Current() const = 0;
    // Applies new values to the system (moved flag included); the undo label.
    virtual const char* ApplyValues(const DPOINT3& typed) = 0;
    void SetupPipes();
    void ShowModeButtons();

    TSystemImage* Document;
    std::unique_ptr<TMultiEdit> Fields;

private:
    void SetMode(int mode);

    TRadioButton* AbsButton;
    TRadioButton* SbsButton;
    const char* Subject;
    UINT Toggle;

    DECLARE_RESPONSE_TABLE(TQuickTableDlg);
};

class TQuickPositionTableDlg : public TQuickTableDlg {
public:
    TQuickPositionTableDlg(TWindow* parent, TSystemImage* document);
    void ShowPosition(double dx, double dy) { Refresh(dx, dy, 0); }

private:
    DPOINT3 Current() const override;
    const char* ApplyValues(const DPOINT3& typed) override;
};

class TQuickInclinationTableDlg : public TQuickTableDlg {
public:
    TQuickInclinationTableDlg(TWindow* parent, TSystemImage* document);
    void ShowAngles(double dGamma) { Refresh(0, 0, dGamma); }

private:
    DPOINT3 Current() const override;
    const char* ApplyValues(const DPOINT3& typed) override;
};

#pragma once
// The "   DOE   " page of the table editor: the diffractive element of the
// current surface, a diffraction grating, a binary HOE or a hologram, each
// edited in its own child dialog laid over the page's area. The page passes
// enter, leave, apply and refresh to the child of the chosen kind; a record
// stays on the surface until its own Delete.

#include <memory>

#include "core/dpoint.h"
#include "dialogs/doe_values.h"
#include "dialogs/property_page.h"
#include "model/surface.h"
#include "ui/bound_fields.h"
#include "ui/color_dialog.h"

class TComboBox;
class TSurface;
class TPropertiesDOEFolder;
class TPropertiesHOEDlg;

// What the three kinds share: the page, the bound fields, Enter applying the
// editor and Esc doing nothing.
class TDoeKindDlg : public TColorDlg {
public:
    TDoeKindDlg(TPropertiesDOEFolder* page, TResId resId);

    virtual bool EnterKind() = 0;
    virtual bool LeaveKind() = 0;
    virtual void ApplyKind() = 0;
    virtual void ShowKind() = 0;

    void CmOk() override;
    void CmCancel() override {}
    void SetControlColors() override;

    TMultiEdit& Fields() { return fields_; }

protected:
    // The page's surface, or null.
    TSurface* Surface() const;
    // The surface's number in the static 10445.
    void ShowSurfaceNumber();
    // With zones on the surface: the warning and true.
    bool RefusedForZones(const char* text);

    TPropertiesDOEFolder* page_;
    TMultiEdit fields_;
};

class TPropertiesDifractionGratingDlg : public TDoeKindDlg {
public:
    explicit TPropertiesDifractionGratingDlg(TPropertiesDOEFolder* page);

    bool EnterKind() override;
    bool LeaveKind() override;
    void ApplyKind() override { ApplyGrating(); }
    void ShowKind() override { ShowGrating(); }
    void ApplyGrating();
    void ShowGrating();
    void CmInsert();
    void CmDelete();

private:
    int spacing_ = 0;
    int order_ = 0;

    DECLARE_RESPONSE_TABLE(TPropertiesDifractionGratingDlg);
};

class TPropertiesHologramDlg : public TDoeKindDlg {
public:
    explicit TPropertiesHologramDlg(TPropertiesDOEFolder* page);

    bool EnterKind() override;
    bool LeaveKind() override;
    void ApplyKind() override { ApplyHologram(); }
    void ShowKind() override { ShowHologram(); }
    void ApplyHologram();
    void ShowHologram();
    void CmInsert();
    void CmDelete();

private:
    THologramParameters shown_;

    DECLARE_RESPONSE_TABLE(TPropertiesHologramDlg);
};

class TPropertiesDOEFolder : public TPropertyPage {
public:
    explicit TPropertiesDOEFolder(TSystemPropertiesFolder* folder);
    ~TPropertiesDOEFolder() override;

    void SetupWindow() override;
    bool EnterPage() override;
    bool LeavePage() override;
    void ApplyPage() override { ApplyDOE(); }
    void RefreshPage() override { RefreshDOE(); }
    dialogs::TCoefficientTable* CoefficientTable() const override;

    void ApplyDOE();
    void RefreshDOE();
    void CmTypeChanged();

    // The selected kind; the child of a kind.
    dialogs::DoeKind Kind() const;
    TDoeKindDlg* KindDialog(dialogs::DoeKind kind) const { return kinds_[kind]; }
    TPropertiesHOEDlg* HOEDialog() const { return hoe_; }

    int Surface() const { return CurrentSurface(); }
    void ColorDoeTab(bool has) { ColorTab(has); }
    void MarkEdited(bool edited) { MarkModifiedIf(edited); }

private:
    TComboBox* type_;
    TPropertiesHOEDlg* hoe_;
    TDoeKindDlg* kinds_[3];

    DECLARE_RESPONSE_TABLE(TPropertiesDOEFolder);
};

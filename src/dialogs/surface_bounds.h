#pragma once
// TSurfaceBoundDlg "Surface bounds": the shape and full size of a surface's
// outer bound (the clear aperture) or inner bound (the obscuration). The
// offsets pass through unchanged.

#include <memory>

#include "ui/bound_fields.h"
#include "ui/color_dialog.h"

class TSystemImage;

// A bound as the dialog shows it: full sizes, offsets, type (0 round,
// 1 square, 2 ellipse, 3 rectangle).
struct SurfaceBound {
    double SizeY = 0, SizeX = 0, OffsetY = 0, OffsetX = 0;
    int Type = 0;
};

namespace dialogs {
// Bound kind 0 (outer) or 1 (inner) of surface i; a round or square bound,
// or an X size not above 0, takes the Y size as X.
SurfaceBound ReadBound(const TSystemImage& doc, int i, int kind);
void WriteBound(TSystemImage& doc, int i, int kind, SurfaceBound bound);
}  // namespace dialogs

class TSurfaceBoundDlg : public TColorDlg {
public:
    TSurfaceBoundDlg(TWindow* parent, TSystemImage& doc, int surface, int kind);
    ~TSurfaceBoundDlg() override;

    void SetupWindow() override;
    void CmApply();
    void CmOk() override;
    const SurfaceBound& Bound() const { return bound_; }

private:
    void SetType(int type);
    void CmRound() { SetType(0); }
    void CmSquare() { SetType(1); }
    void CmEllipse() { SetType(2); }
    void CmRectangle() { SetType(3); }
    void EnSizeYChanged();

    std::unique_ptr<TMultiEdit> fields_;
    TSystemImage& doc_;
    int surface_, kind_;
    SurfaceBound bound_;
    int filling_ = 0;

    DECLARE_RESPONSE_TABLE(TSurfaceBoundDlg);
};

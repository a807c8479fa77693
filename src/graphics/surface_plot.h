#pragma once
// TGraphics3D: a window showing a grid of float values in four views: a
// shaded surface ("Solid Axonom"), stacked row profiles ("Draft Axonom"), a
// false-colour map ("Solid Isolines") and contour lines ("Draft Isolines").
// The axonometric views carry axes with value labels, the isoline views a
// dotted grid and a colour legend. A right click opens a 3D-look pop-up
// that switches views, turns, zooms, rescales heights, resizes the image,
// changes the drawing quality or makes a picture-only duplicate.
//
// The window keeps its own copy of every grid it is given, so a caller may
// free or reuse its array once the Plot call returns.

#include <string>
#include <vector>

#include "graphics/paint3d.h"

// The text of a plot label: compact number text of at most width characters.
std::string FormatPlotValue(double value, int width, int precision);
// The same copied into a caller's buffer of 20 characters.
char* FormatPlotValue(double value, int width, int precision, char* buffer);

class TGraphics3D : public TPaint3D {
public:
    // Menu commands, local to the window.
    enum : UINT {
        CM_ROTATE_90 = 300, CM_ROTATE_270 = 301, CM_ROTATE_180 = 302,
        CM_SOLID_AXONOM = 310, CM_DRAFT_AXONOM = 320, CM_SOLID_ISOLINES = 330, CM_DRAFT_ISOLINES = 340,
        CM_QUALITY = 350,      // 350..355
        CM_DUPLICATE = 360, CM_INFORMATION = 370,
        CM_ZOOM = 380,         // 380 x2, 381 x5, 382 x10, 383 restore
        CM_ZSCALE = 390,       // 390..393
        CM_RESIZE = 400        // 400..403
    };
    enum { kLinear, kPower2, kPower4, kLogarithmic };

    TGraphics3D(TWindow* parent, const char* title, int x, int y, int w, int h, int imageWidth, int imageHeight,
                DWORD style, COLORREF background, TOPalette* palette);
    ~TGraphics3D() override;

    void GetWindowClass(WNDCLASS& cls) override;
    const char* GetClassName() override { return "Graphics3D"; }
    void SetupWindow() override;

    void SetColorRange(int first, int last) { surfaceBands_[0] = first, surfaceBands_[1] = last; }
    void SetLineColorRange(int first, int last) { mapBands_[0] = first, mapBands_[1] = last; }
    void SetXYRange(double xmin, double xmax, double ymin, double ymax);
    void SetAnnotation(double originX, double originY, double stepX, double stepY, int gridColor, int labels);
    void SetZRange(double zmin, double zmax);
    void ResetView();
    void SetLabelStyle(int width, int precision, int fontHeight, int textColor);

    void PlotSolidAxonom(const float* data, int nx, int ny) { Plot(data, nx, ny, 1); }
    void PlotDraftAxonom(const float* data, int nx, int ny) { Plot(data, nx, ny, 2); }
    void PlotSolidIsolines(const float* data, int nx, int ny) { Plot(data, nx, ny, 3); }
    void PlotDraftIsolines(const float* data, int nx, int ny) { Plot(data, nx, ny, 4); }

    // The Solid Axonom sampling ("Quality"), set by the caller before a Plot.
    int SurfaceGridNu = 128, SurfaceGridNv = 128;

    void EvRButtonDown(UINT modifiers, const TPoint& point);
    void EvSetFocus(HWND lost);
    void ShowPopupMenu(const TPoint& point);

    // The views; each draws the visible window completely.
    void CmSolidAxonom();
    void CmDraftAxonom();
    void CmSolidIsolines();
    void CmDraftIsolines();
    void CmCommand(WPARAM id);
    void CeCommand(TCommandEnabler& enabler);
    // Whether the pop-up would offer the command enabled now; a command it
    // would grey (or leave out) does nothing when it arrives.
    bool CommandEnabled(UINT id) const;

    // What the window shows, for its users and tests.
    int View() const { return view_; }
    int ZScale() const { return zScale_; }
    double Rotation() const { return rotation_; }
    int Quarter() const;
    int ZoomFactor() const { return zoomFactor_; }
    void VisibleWindow(int* i0, int* j0, int* i1, int* j1) const { *i0 = i0_, *j0 = j0_, *i1 = i1_, *j1 = j1_; }
    void VisibleRange(double* xmin, double* xmax, double* ymin, double* ymax) const;
    double ZMin() const { return zmin_; }
    double ZMax() const { return zmax_; }
    int DraftStep() const { return draftStep_; }
    int FontHeight() const { return fontHeight_; }
    int TrueColor() const { return trueColor_; }
    const int* LegendBox() const { return legend_; }
    double Scale() const { return scale_; }
    // The last duplicate and information window made here, while they live.
    TGraphics3D* LastDuplicate() const { return dynamic_cast<TGraphics3D*>(TWindow::FromHandle(lastDuplicate_)); }
    TWindow* LastInformation() const { return TWindow::FromHandle(lastInformation_); }
    // The three lines of the "Information" window.
    std::vector<std::string> InformationText() const;
    // The height scale T of a value and its inverse (for labels).
    double HeightScale(double z) const;
    double InverseHeightScale(double v) const;
    // The screen point of a scene point of the axonometric views.
    void Project(const DPOINT3& p, double* x, double* y) const;

    // Pieces of the annotation and of the contour view: labels left out when
    // they would not fit, one cell's crossings of a level (indices relative
    // to the visible window; the pixel sizes are the last contour view's).
    void DrawYLabel(TDC& dc, int x, int row, double value);
    void DrawXLabel(TDC& dc, int column, int y, double value);
    void DrawContourCell(TDC& dc, double level, int i, int i2, int j, int j2, double z1, double z2, double z3,
                         double z4);

    // Reads the plot being drawn by the Solid Axonom view.
    static void SurfacePoint(double u, double v, double* x, double* y, double* z);
    static TGraphics3D* Current;

private:
    void Plot(const float* data, int nx, int ny, int view);
    void Redraw();
    void ComputeZRange();
    bool HasData() const { return !grid_.empty(); }
    float At(int i, int j) const { return grid_[std::size_t(j) * std::size_t(nx_) + std::size_t(i)]; }
    COLORREF StandardColor(int n) const;
    COLORREF MapColor(double t) const;
    bool Flat() const { return !(zmax_ > zmin_); }
    double SceneHeight(double z) const { return hf_ * HeightScale(z) - ho_; }
    void SetAxonomGeometry(TDrv3D& image);
    // The view's common end: background only when there is no grid.
    bool BeginView();
    void EndView(int view);
    int AutomaticDraftStep() const;
    bool QualityPresent(int k) const;
    int ZoomLimit() const;

    void LayoutLegend();
    void DrawAxonomAxes();
    void DrawIsolinesGrid();
    void DrawColorLegend(TDC& dc);
    void DrawContourLevel(TDC& dc, double level);

    void CmRotation(UINT id);
    void CmQuality(UINT id);
    void CmDuplicate();
    void CmInformation();
    void CmXYZoom(UINT id);
    void CmZScale(UINT id);
    void CmResize(UINT id);

    std::vector<float> grid_;  // own copy, nx_ x ny_ (a single row or column doubled)
    int nx_ = 0, ny_ = 0;
    double zmin_ = 0, zmax_ = 0;
    double scale_ = 0;
    double hf_ = 0, ho_ = 0;
    double powerFactor_ = 1, logFactor_ = 1, logOffset_ = 0;
    double exponent_ = 1.0;
    int zScale_ = kLinear;
    int i0_ = 0, j0_ = 0, i1_ = 0, j1_ = 0;
    int imageWidth_, imageHeight_;
    COLORREF background_;
    TOPalette* palette_;
    double rotation_ = 0;
    int zRangeKnown_ = 0;
    int view_ = 0;
    int trueColor_ = 0;
    int surfaceBands_[2] = {-1, -1};
    int mapBands_[2] = {-1, -1};
    int menuEnabled_ = 1;
    int duplicateCount_ = 0;
    int zoomFactor_ = 1;
    TPoint click_{0, 0};
    double xRange_[2] = {0, 0}, yRange_[2] = {0, 0};
    double fullRange_[4] = {0, 0, 0, 0};
    int rangeKnown_ = 0;
    int gridOn_ = 0;
    double gridOrigin_[2] = {0, 0}, gridStep_[2] = {0, 0};
    int gridColor_ = 7;
    int contourLevels_ = 10;
    int contourPenWidth_ = 1;
    int contourCells_[2] = {0, 0};
    double pixelsPerIndex_[2] = {0, 0};
    int labelsOn_ = 0;
    int labelWidth_ = 5, labelPrecision_ = 2;
    int fontHeight_;
    int textColor_ = 7;
    int resizeEnabled_ = 1;
    int draftStep_ = -1;
    int legend_[7] = {0, 0, 0, 0, 3, 3, 10};
    TRotator sceneRotator_;
    TProector proector_;
    HWND lastDuplicate_ = nullptr;
    HWND lastInformation_ = nullptr;

    DECLARE_RESPONSE_TABLE(TGraphics3D);
};

// What the surface plot draws over its views: axes with value labels for
// the axonometric views; a dotted grid with labels and a colour legend for
// the isoline views.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/winutil.h"
#include "graphics/axes.h"
#include "graphics/number_text.h"
#include "graphics/surface_plot.h"
#include "graphics/trunc.h"

// Annotates finished plot views through GDI: value formatting, legend placement, axes for the
// axonometric views, and grid plus colour legend for the isoline views. DrawAxonomAxes relies on
// scale_, hf_, ho_ and the projection already set for the current view, so it runs after the
// surface is drawn. DrawIsolinesGrid walks the grid lines, hands each one to DrawYLabel or
// DrawXLabel, then calls DrawColorLegend, which reads the rectangle LayoutLegend stored in
// legend_. The label helpers measure with whatever font is selected in the DC, so the caller
// selects the font first.
std::string FormatPlotValue(double value, int width, int precision)
{
    return FormatNumberStatic(value, width, precision, 1e-8);
}

char* FormatPlotValue(double value, int width, int precision, char* buffer)
{
    return FormatNumber(value, buffer, 20, width, precision, nullptr, 1e-8);
}

void TGraphics3D::LayoutLegend()
{
    const int W = imageWidth_;
    // The width grows with the square root of the picture width, so the legend takes a smaller
    // share of a larger picture. For W = 700 the root is about 1.414, a is 183 and the left edge
    // lies at 700 - 183 - 5 = 512, leaving 5 pixels free at the right.
    const int a = int(130 * std::sqrt(W * 0.002857142857142857));
    legend_[2] = a;
    // Uses legend_[6], the bar height, which must be set before this runs; the rest is one line of
    // text and 8 pixels of spacing.
    legend_[3] = legend_[6] + fontHeight_ + 2 * 3 + 2;
    legend_[0] = W - a - 5;
    legend_[1] = 2;
}

namespace {

struct TLabel {
    std::string text;
    TSize size;
};

TLabel Measure(TDC& dc, std::string text)
{
    // The extent is taken before the text is moved into the result; the other order would measure
    // an empty string. It holds for the font selected at this moment.
    const TSize size = dc.GetTextExtent(text.c_str());
    return {std::move(text), size};
}

}  // namespace

// ---- Axes of the axonometric views ----------------------------------------------------

void TGraphics3D::DrawAxonomAxes()
{
    // Same scene units as the surface: the base is a square of side scale_, and hf_ * z - ho_ maps
    // zmax_ to 1.1 * scale_, or to 0 for a flat grid.
    const double A = int(scale_), B = A, Zt = TruncToInt(hf_ * zmax_ - ho_);
    TMemoryDC& dc = *BeginGdiDraw();
    dc.SetTextColor(StandardColor(textColor_));
    dc.SetBkColor(StandardColor(0));
    TPen pen(StandardColor(textColor_), 1);
    dc.SelectObject(pen);

    struct Corners {
        DPOINT3 p1, p2, p3;
        double zx, zy;
        bool xMaxAtP1, yMaxAtP1;
    };
    // One row per quarter turn. p1 is the corner shared by both horizontal axes, p2 the far end of
    // the x axis and p3 that of the y axis; the vertical axis stands on p3 in quarters 0 and 2 and
    // on p2 in 1 and 3. The flags tell whether p1 carries the maximum of x and of y, and must
    // agree with the coordinates in the same row.
    const Corners table[4] = {
        {{A, B, 0}, {0, B, 0}, {A, 0, 0}, A, 0, true, true},
        {{A, 0, 0}, {0, 0, 0}, {A, B, 0}, 0, 0, true, false},
        {{0, 0, 0}, {A, 0, 0}, {0, B, 0}, 0, B, false, false},
        {{0, B, 0}, {A, B, 0}, {0, 0, 0}, A, B, false, true},
    };
    const int q = Quarter();
    const Corners& k = table[q];
    struct P {
        double x, y;
    };
    auto project = [&](const DPOINT3& p) {
        P r;
        Project(p, &r.x, &r.y);
        return r;
    };
    const P p1 = project(k.p1), p2 = project(k.p2), p3 = project(k.p3);
    const P zb = project({k.zx, k.zy, 0}), zt = project({k.zx, k.zy, Zt});
    const P xm{(p1.x + p2.x) / 2, (p1.y + p2.y) / 2}, ym{(p1.x + p3.x) / 2, (p1.y + p3.y) / 2};
    const P zm{(zb.x + zt.x) / 2, (zb.y + zt.y) / 2};
    auto line = [&](const P& a, const P& b) {
        dc.MoveTo(TruncToInt(a.x), TruncToInt(a.y));
        dc.LineTo(TruncToInt(b.x), TruncToInt(b.y));
    };
    line(p1, p2);
    line(p1, p3);
    line(zb, zt);
    // Tick marks at both ends and the middle of the horizontal axes point down; those at the top
    // and middle of the vertical axis point right, towards their labels.
    for (const P& t : {p1, p2, xm, p3, ym})
        line(t, P{t.x, t.y + 5});
    for (const P& t : {zt, zm})
        line(t, P{t.x + 5, t.y});

    TOFont font("Arial", fontHeight_, 0, true);
    font.Create();
    // Must come before the first call of value or Measure, since both the extents and the drawn
    // text depend on the selected font.
    font.Select(dc);
    auto text = [&](double x, double y, const TLabel& label) {
        dc.TextOut(TruncToInt(x), TruncToInt(y), label.text.c_str());
    };
    auto value = [&](double v) { return Measure(dc, FormatPlotValue(v, labelWidth_, labelPrecision_)); };
    // Gap between an axis point and the label below it: 30 percent of the text width but at least
    // 6 pixels, so a 40 pixel label sits 12 lower and a 10 pixel one 6.
    auto d = [](const TLabel& l) { return std::max(int(0.3 * l.size.cx), 6); };
    const bool evenQuarter = q == 0 || q == 2;
    // Along one horizontal axis: a label at P1 (to the side), the middle, the
    // far end and the axis letter below the far end.
    auto axis = [&](const P& far, const P& middle, double atP1, double atFar, bool p1Right, const char* letter) {
        const TLabel first = value(atP1);
        text(p1Right ? p1.x + 5 : p1.x - first.size.cx - 5, p1.y + 5, first);
        const TLabel mid = value((atP1 + atFar) / 2);
        text(middle.x - mid.size.cx / 2, middle.y + d(mid), mid);
        const TLabel end = value(atFar);
        text(far.x - end.size.cx / 2, far.y + d(end), end);
        const TLabel name = Measure(dc, letter);
        text(far.x - name.size.cx / 2, far.y + d(name) + 2 * name.size.cy, name);
    };
    const double xmin = xRange_[0], xmax = xRange_[1], ymin = yRange_[0], ymax = yRange_[1];
    // Both axes put a label at p1. Passing evenQuarter here and its opposite for y sends the two
    // labels to different sides of that corner, so they do not overlap.
    axis(p2, xm, k.xMaxAtP1 ? xmax : xmin, k.xMaxAtP1 ? xmin : xmax, evenQuarter, "X");
    axis(p3, ym, k.yMaxAtP1 ? ymax : ymin, k.yMaxAtP1 ? ymin : ymax, !evenQuarter, "Y");
    // The axis is linear in scaled heights, so its midpoint is the mean of zmin_ and zmax_ in that
    // scale; InverseHeightScale turns it back into a value to print.
    const TLabel zMiddle = value(InverseHeightScale((zmin_ + zmax_) / 2));
    text(zm.x + 9, zm.y - zMiddle.size.cy / 2, zMiddle);
    const TLabel zTop = value(zmax_);
    text(zt.x + 9, zt.y - zTop.size.cy / 2, zTop);
    // The font and pen are locals, and GDI objects must not be destroyed while selected, so both
    // are taken out of the DC before the function ends.
    dc.RestoreFont();
    dc.RestorePen();
    EndDraw(true);
}

// ---- Grid and legend of the isoline views ------------------------------------------------

namespace {

// The grid lines origin, origin ± step, ... inside (lo, hi), first those
// upward of the origin (from the first one not below lo), then those
// downward (from the first one not above hi). A step that is not a positive
// finite number gives none.
template <class F>
void GridLines(double origin, double step, double lo, double hi, F line)
{
    // Written as a negated comparison so that a NaN step is rejected too. Without the test, a zero
    // step would keep the loops below running forever.
    if (!(step > 0) || !std::isfinite(step) || !std::isfinite(origin))
        return;
    // Starting near lo avoids stepping through the whole distance from a remote origin. With the
    // origin below lo the downward loop draws nothing, and with it above hi the upward loop draws
    // nothing. An origin strictly inside is passed to line by both loops.
    const double up = origin < lo ? std::floor((lo - origin) / step) : 0;
    // Each position is computed from k instead of by repeated addition, so rounding errors do not
    // build up along the grid.
    for (double k = up; origin + k * step < hi; ++k)
        line(origin + k * step);
    const double down = origin > hi ? std::floor((origin - hi) / step) : 0;
    for (double k = down; origin - k * step > lo; ++k)
        line(origin - k * step);
}

}  // namespace

void TGraphics3D::DrawIsolinesGrid()
{
    if (!rangeKnown_)
        return;
    SetWaitCursor();
    TMemoryDC& dc = *BeginGdiDraw();
    dc.SetTextColor(StandardColor(textColor_));
    dc.SetBkColor(StandardColor(0));
    TOFont horizontal("Arial", fontHeight_, 0, true), vertical("Arial", fontHeight_ - 1, 0, true);
    // Escapement is in tenths of a degree: 900 makes the text run upward for the labels at the
    // left edge.
    vertical.SetEscapement(900);
    horizontal.Create();
    vertical.Create();
    const int W = imageWidth_, H = imageHeight_;
    const COLORREF dots = StandardColor(gridColor_);
    const double xmin = xRange_[0], xmax = xRange_[1], ymin = yRange_[0], ymax = yRange_[1];

    vertical.Select(dc);
    GridLines(gridOrigin_[1], gridStep_[1], ymin, ymax, [&](double y) {
        // Rows grow downward, so ymax falls on row 0. With a y range of 0 to 10 and H = 400, y =
        // 2.5 gives row 300.
        const int row = TruncToInt((ymax - y) / (ymax - ymin) * H);
        for (int x = 0; x < W; x += 4)
            dc.SetPixel(x, row, dots);
        DrawYLabel(dc, 5, row, y);
    });
    // Replaces the rotated font. It stays selected for the legend as well, whose texts are
    // horizontal.
    horizontal.Select(dc);
    GridLines(gridOrigin_[0], gridStep_[0], xmin, xmax, [&](double x) {
        const int column = TruncToInt((x - xmin) / (xmax - xmin) * W);
        for (int y = 0; y < H; y += 4)
            dc.SetPixel(column, y, dots);
        DrawXLabel(dc, column, H - fontHeight_ - 5, x);
    });
    DrawColorLegend(dc);
    dc.RestoreFont();
    EndDraw(true);
    SetArrowCursor();
}

void TGraphics3D::DrawYLabel(TDC& dc, int x, int row, double value)
{
    if (!labelsOn_)
        return;
    const std::string text = FormatPlotValue(value, labelWidth_, labelPrecision_);
    const int w = dc.GetTextExtent(text.c_str()).cx;
    // The text is rotated, so its width w extends along the rows. A label is dropped if it would
    // leave the top or reach the strip kept for the x labels: with H = 400 and a font height of 14
    // the limit is 381, so w = 30 fits at row 300 but not at row 370.
    if (row - w / 2 >= 0 && row + w / 2 <= imageHeight_ - fontHeight_ - 5)
        dc.TextOut(x, row + w / 2, text.c_str());
}

void TGraphics3D::DrawXLabel(TDC& dc, int column, int y, double value)
{
    if (!labelsOn_)
        return;
    const std::string text = FormatPlotValue(value, labelWidth_, labelPrecision_);
    const int w = dc.GetTextExtent(text.c_str()).cx;
    // Labels that would be cut by the left or right edge are left out, while their dotted line
    // stays. With W = 700 and w = 40, column 690 would end at 710 and gets no label.
    if (column - w / 2 >= 0 && column + w / 2 <= imageWidth_)
        dc.TextOut(column - w / 2, y, text.c_str());
}

void TGraphics3D::DrawColorLegend(TDC& dc)
{
    const int x = legend_[0], y = legend_[1], width = legend_[2], height = legend_[3];
    const int margin = legend_[4], top = legend_[5], bar = legend_[6];
    TPen frame(StandardColor(gridColor_), 1);
    TBrush black(StandardColor(0));
    dc.SelectObject(frame);
    dc.SelectObject(black);
    dc.Rectangle(x, y, x + width, y + height);
    // One vertical line per pixel column, its colour fraction running from 0 to just under 1. If
    // the margins use up the whole width the loop does not run, so the division by width - 2 *
    // margin never sees zero.
    for (int px = x + margin; px < x + width - margin; ++px) {
        TPen pen(MapColor(double(px - x - margin) / (width - 2 * margin)));
        dc.SelectObject(pen);
        dc.MoveTo(px, y + top);
        dc.LineTo(px, y + top + bar);
        dc.RestorePen();
    }
    dc.RestoreBrush();
    // LineTo leaves out its end point, so the bar ends at y + top + bar - 1 and the text starts
    // two rows below that.
    const int line = y + top + bar + 1;
    auto label = [&](double v) { return FormatPlotValue(v, labelWidth_, labelPrecision_); };
    const std::string low = label(zmin_), middle = label(InverseHeightScale((zmin_ + zmax_) / 2)),
                      high = label(zmax_);
    dc.TextOut(x + margin + 2, line, low.c_str());
    dc.TextOut(x + width / 2 - dc.GetTextExtent(middle.c_str()).cx / 2, line, middle.c_str());
    dc.TextOut(x + width - margin - 2 - dc.GetTextExtent(high.c_str()).cx, line, high.c_str());
}

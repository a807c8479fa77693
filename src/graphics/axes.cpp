/*
 * Draws the axes, ticks, labels and dotted grids of a graph and prepares the fonts and number
 * formats they use. DrawAxes chooses where the axes cross and hands each one to DrawScale, which
 * rounds the step, finds a common power of ten and a label format, and then calls DrawTicks once
 * toward each end of the range. The rounded step comes back to DrawAxes, so that the grid lines
 * agree with the large ticks. Grid lines are set dot by dot, clipped to the image. Ranges come
 * from the world window, and positions become pixels through WorldToPixel.
 */
#include "graphics/axes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "graphics/graph.h"
#include "graphics/trunc.h"

namespace {

constexpr int kSmallTick = 2;
constexpr int kLargeTick = 5;
constexpr int kDotPitch = 5;
// No drawable axis has this many ticks or grid lines; the loops stop there
// whatever the step.
constexpr int kMaxSteps = 100000;

// A name too long for the field is cut and still ends in a null.
void CopyFace(LOGFONT& lf, const char* face)
{
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", face);
}

// Zero counts as positive, so a product with the result keeps its size.
double Sign(double v)
{
    return v < 0 ? -1.0 : 1.0;
}

// NiceStep answers 0 for a step it can't round, and a loop with step 0 would never advance.
bool UsableStep(double step)
{
    return std::isfinite(step) && step != 0;
}

// Where the ticks of a range start: 0 when the range holds it (a zero
// counts as positive), else the first multiple of the step inside it.
double FirstTick(double lo, double hi, double step)
{
    const double u = ((lo < 0) != (hi < 0)) ? 0 : std::min(lo, hi);
    if (!UsableStep(step))
        return u;
    // With a range of 3 to 11 and a step of 2, floor(1.5) gives 2, which lies below 3, so one step
    // is added and the first tick is 4.
    double first = step * std::floor(u / step);
    if (first < u)
        first += step;
    return first;
}

}  // namespace

// ---- Fonts ----

void MakeLogFont(LOGFONT& lf, const char* face, int height, int width, bool roman)
{
    // Clears the fields not set below, such as italic and underline.
    lf = LOGFONT{};
    CopyFace(lf, face && *face ? face : "MS Sans Serif");
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = 0;
    lf.lfOrientation = 0;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = ANSI_CHARSET;
    lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = PROOF_QUALITY;
    lf.lfPitchAndFamily = BYTE(VARIABLE_PITCH | (roman ? FF_ROMAN : FF_SWISS));
}

TOFont::TOFont(const char* face, int height, int width, bool roman)
{
    MakeLogFont(logFont_, face, height, width, roman);
}

// Copies the description only and drops the target's own font; Create must make the new one.
// Assigning a font to itself must change nothing, or it would lose its font.
TOFont& TOFont::operator=(const TOFont& other)
{
    if (this != &other) {
        logFont_ = other.logFont_;
        Delete();
    }
    return *this;
}

void TOFont::Create()
{
    Delete();
    font_ = std::make_unique<TFont>(&logFont_);
}

void TOFont::Select(TDC& dc, int)
{
    // The earlier font is put back first. Without a created font the context simply stays with
    // that one.
    dc.RestoreFont();
    if (font_)
        dc.SelectObject(*font_);
}

// Changes the description only; a font already made keeps its size until Create is called again.
// The same holds for SetFaceName and SetRoman.
void TOFont::SetSize(int height, int width)
{
    logFont_.lfHeight = height;
    logFont_.lfWidth = width;
}

void TOFont::SetFaceName(const char* face)
{
    CopyFace(logFont_, face ? face : "");
}

void TOFont::SetRoman(bool roman)
{
    logFont_.lfPitchAndFamily = BYTE(VARIABLE_PITCH | (roman ? FF_ROMAN : FF_SWISS));
}

// ---- Steps and labels ----

double NiceStep(double s)
{
    if (!std::isfinite(s) || s == 0)
        return 0;
    const double a = std::fabs(s);
    // a = m * 10^k with 1 <= m < 10, m found by one exact scaling so that
    // halfway mantissas (1.5, 2.25, 7.5) stay exact.
    int k = int(std::floor(std::log10(a)));
    // Works in parts of 300 because a single power beyond 10^308 would overflow, as happens for
    // very small steps. Negative exponents divide, since 0.1 has no exact double but 10 has.
    auto scaled = [](double v, int e) {
        while (e > 300) v *= 1e300, e -= 300;
        while (e < -300) v /= 1e300, e += 300;
        return e >= 0 ? v * std::pow(10.0, e) : v / std::pow(10.0, -e);
    };
    double m = scaled(a, -k);
    // The logarithm may round across a power of ten, which puts m just outside its range; one
    // shift mends that.
    if (m >= 10)
        m /= 10, ++k;
    else if (m < 1)
        m *= 10, --k;
    static const double kMantissas[] = {1, 2, 2.5, 5, 10};
    double best = kMantissas[0];
    // The strict comparison lets the smaller mantissa win a tie: 7.5 is as far from 5 as from 10
    // and becomes 5.
    for (double t : kMantissas)
        if (std::fabs(m - t) < std::fabs(m - best))
            best = t;
    return Sign(s) * scaled(best, k);
}

void AxisExponent(double min, double max, double& scale, char* label)
{
    auto magnitude = [](double v) { return std::fabs(v) > kAxisTiny ? std::log10(std::fabs(v)) : -1e20; };
    const double larger = std::max(magnitude(min), magnitude(max));
    // A range of zeros (or of infinities) has no exponent.
    const int e = std::isfinite(larger) && larger > -1e19 ? std::clamp(TruncToInt(larger), -300, 300) : 0;
    // The label is left untouched here, so the caller must have set it, as DrawScale does with an
    // empty text.
    if (std::abs(e) < 3) {
        scale = 1;
        return;
    }
    if (std::abs(e) >= 100) {
        std::snprintf(label, 16, "*E%+d", e);
    } else {
        // The field of three is patched into a sign and two digits. For a largest value of 25000 e
        // is 4, and the text goes from two blanks and a 4 to *E+04; for -4 it becomes *E-04.
        std::snprintf(label, 16, "*E%3d", e);
        if (e > 0)
            label[2] = '+';
        if (label[3] == '-') {
            label[2] = '-';
            label[3] = '0';
        }
        if (label[3] == ' ')
            label[3] = '0';
    }
    scale = std::pow(10.0, e);
}

// Digits are kept to a sane count, for values of 0 or beyond every range.
void AxisLabelFormat(double largest, double step, char* format, std::size_t size)
{
    auto digits = [](double v) { return std::clamp(TruncToInt(std::fabs(std::log10(v))), 0, 30); };
    // With a step of 0.05 the precision is 1 + 2 = 3; with a largest value of 250 the width is 2 +
    // 2 + 3 + 2 = 9, so the format is %9.3f.
    const int precision = digits(step) + 2;
    const int width = digits(largest) + 2 + precision + 2;
    std::snprintf(format, size, "%%%d.%df", width, precision);
}

// Needs a text with decimals: 1.500 becomes 1.5, but 100 would become 1. AxisLabelFormat ensures
// this with at least two decimals. The first character always stays.
void TrimNumberText(char* text)
{
    for (std::size_t i = std::strlen(text); i > 1 && (text[i - 1] == ' ' || text[i - 1] == '0'); --i)
        text[i - 1] = '\0';
}

// ---- Axes of TGraph ----

void TGraph::DrawAxes(double xStep, int xLabelEvery, double yStep, int yLabelEvery, int grid,
                      TOFont* font)
{
    const TWorldWindow w = GetWorldWindow();
    auto nice = [](double step, double lo, double hi) {
        return NiceStep(std::fabs(step) <= kAxisTiny ? 0.2 * (hi - lo) : step);
    };
    // These steps serve only to place the axes. The scales receive the raw steps and round them by
    // the same rule, so each axis crosses the other at its first tick.
    const double xs = nice(xStep, w.xmin, w.xmax), ys = nice(yStep, w.ymin, w.ymax);
    const double y0 = FirstTick(w.ymin, w.ymax, ys), x0 = FirstTick(w.xmin, w.xmax, xs);
    const double xUsed = DrawXScale(y0, xStep, xLabelEvery, font);
    const double yUsed = DrawYScale(x0, yStep, yLabelEvery, font);
    // The units digit of grid asks for the x grid and a value above 10 for the y grid: 1 draws
    // only the first, 11 draws both.
    if (grid % 10 > 0)
        DrawXGrid(xUsed, 0);
    if (grid > 10)
        DrawYGrid(yUsed, 0);
}

double TGraph::DrawXScale(double yPosition, double step, int labelEvery, TOFont* font)
{
    double used = 0;
    DrawScale(true, yPosition, step, labelEvery, font, &used);
    return used;
}

double TGraph::DrawYScale(double xPosition, double step, int labelEvery, TOFont* font)
{
    double used = 0;
    DrawScale(false, xPosition, step, labelEvery, font, &used);
    return used;
}

void TGraph::DrawScale(bool alongX, double position, double step, int labelEvery, TOFont* font,
                       double* used)
{
    ResetClip();
    TOFont axisFont("MS Serif", 8, 0, false);
    if (font)
        axisFont = *font;
    SetFont(axisFont);
    const TWorldWindow w = GetWorldWindow();
    const double lo = alongX ? w.xmin : w.ymin, hi = alongX ? w.xmax : w.ymax;
    // Without a given step a fifth of the range is taken and then rounded: 0 to 70 gives 14, which
    // becomes 10.
    if (std::fabs(step) <= kAxisTiny)
        step = 0.2 * (hi - lo);
    step = NiceStep(step);
    const double first = FirstTick(lo, hi, step);
    // A count below 1 draws no labels; its ticks are those of 1.
    const int every = std::max(labelEvery, 1);
    // The step is the distance between labels, split into small ticks: a step of 10 with
    // labelEvery 5 puts a tick at every 2.
    const double minor = step / every;
    double scale = 1;
    char exponent[16] = "";
    AxisExponent(lo, hi, scale, exponent);
    char format[32];
    // Both values are divided by the scale because DrawTicks prints v / scale.
    AxisLabelFormat(std::max(std::fabs(lo / scale), std::fabs(hi / scale)), std::fabs(minor / scale),
                format, sizeof format);
    const int withLabels = labelEvery > 0;
    // Both passes start at the same first tick, so counting the large ticks from there keeps them
    // in one rhythm on either side.
    DrawTicks(alongX, scale, first, hi, minor, labelEvery, position, withLabels, format);
    DrawTicks(alongX, scale, first, lo, -minor, labelEvery, position, withLabels, format);
    if (withLabels && scale != 1 && UsableStep(step)) {
        if (alongX) {
            const TPoint p = WorldToPixel(hi, position);
            TextOut(p.x - 2, p.y - 2, exponent, TA_RIGHT | TA_BOTTOM);
        } else {
            const TPoint p = WorldToPixel(position, hi);
            TextOut(p.x + 2, p.y, exponent, TA_LEFT | TA_TOP);
        }
    }
    // Must come before axisFont goes out of scope at the end of the method.
    RestoreFont();
    *used = step;
}

void TGraph::DrawXTicks(double scale, double first, double end, double step, int labelEvery,
                        double yPosition, int withLabels, const char* format)
{
    DrawTicks(true, scale, first, end, step, labelEvery, yPosition, withLabels, format);
}

void TGraph::DrawYTicks(double scale, double first, double end, double step, int labelEvery,
                        double xPosition, int withLabels, const char* format)
{
    DrawTicks(false, scale, first, end, step, labelEvery, xPosition, withLabels, format);
}

// The axis line, then small ticks every step and large ones with labels
// every labelEvery steps, from first toward end. Ticks point into the
// plot; x labels stand below the axis, y labels left of it.
void TGraph::DrawTicks(bool alongX, double scale, double first, double end, double step,
                       int labelEvery, double position, int withLabels, const char* format)
{
    const TWorldWindow w = GetWorldWindow();
    if (alongX) {
        LineTo(w.xmin, position, false);
        LineTo(w.xmax, position, true);
    } else {
        LineTo(position, w.ymin, false);
        LineTo(position, w.ymax, true);
    }
    // The axis line is already drawn, so a range without a usable step still shows its axis.
    if (!UsableStep(step))
        return;
    const int every = std::max(labelEvery, 1);
    int ascent = 0;
    if (!alongX) {
        // Zeroed first, so that without a screen context the ascent stays 0 and the labels are
        // merely not shifted.
        TEXTMETRIC tm{};
        if (TDC* screen = GetDCs().screen)
            screen->GetTextMetrics(tm);
        ascent = tm.tmAscent;
    }
    const double direction = Sign(step);
    double v = first;
    // Multiplying by the direction lets one test serve both ways, with the end included. The count
    // also ends the loop when a step is too small to change v.
    for (int i = 0; i < kMaxSteps && direction * (end - v) >= 0; ++i, v += step) {
        const TPoint p = alongX ? WorldToPixel(v, position) : WorldToPixel(position, v);
        const TPoint small = alongX ? p.OffsetBy(0, -kSmallTick) : p.OffsetBy(kSmallTick, 0);
        const bool labelled = i % every == 0;
        const TPoint large = alongX ? p.OffsetBy(0, -kLargeTick) : p.OffsetBy(kLargeTick, 0);
        ForTargets([&](TDC& dc) {
            dc.MoveTo(p);
            dc.LineTo(small);
            if (labelled) {
                dc.MoveTo(large);
                dc.LineTo(p);
            }
        });
        if (!labelled || !withLabels)
            continue;
        char text[64];
        std::snprintf(text, sizeof text, format, v / scale);
        TrimNumberText(text);
        if (alongX) {
            // In DrawAxes the other axis crosses at the first tick, so this label is moved aside
            // instead of being centred on that line. The y labels are raised there for the same
            // reason.
            if (i == 0)
                TextOut(p.x + 2, p.y + 3, text, TA_LEFT | TA_TOP);
            else
                TextOut(p.x, p.y + 3, text, TA_CENTER | TA_TOP);
        } else {
            TextOut(p.x - 3, i == 0 ? p.y - 2 : p.y + ascent / 2, text, TA_BASELINE | TA_RIGHT);
        }
    }
}

// ---- Grids ----

void TGraph::DrawXGrid(double step, int withBounds)
{
    DrawGridLines(true, step, withBounds);
}

void TGraph::DrawYGrid(double step, int withBounds)
{
    DrawGridLines(false, step, withBounds);
}

// A step at or below kAxisTiny, negative ones included, leaves that grid out.
void TGraph::DrawGrid(double xStep, double yStep, int withBounds)
{
    if (xStep > kAxisTiny)
        DrawXGrid(xStep, withBounds);
    if (yStep > kAxisTiny)
        DrawYGrid(yStep, withBounds);
}

// Dotted lines at the multiples of step inside the range (the nearest
// multiple first), and with withBounds 1 at both ends of the range.
void TGraph::DrawGridLines(bool alongX, double step, int withBounds)
{
    if (std::fabs(step) <= kAxisTiny || !std::isfinite(step))
        return;
    const TColor colour = GetPenColor();
    const TWorldWindow w = GetWorldWindow();
    const double a = alongX ? w.xmin : w.ymin, b = alongX ? w.xmax : w.ymax;
    const double lo = std::min(a, b), hi = std::max(a, b);
    auto line = [&](double v, int fromFirst) {
        if (alongX)
            DrawDottedVLine(v, w.ymin, w.ymax, colour, fromFirst);
        else
            DrawDottedHLine(v, w.xmin, w.xmax, colour, fromFirst);
    };
    // Rounds to the nearest multiple and then moves inside: for a step of 2, a lower end of 2.5
    // gives 2, which lies outside, so the first line is at 4.
    double g = step * std::floor(lo / step + 0.5 * Sign(step));
    if (g < lo)
        g += step;
    // The half step of tolerance keeps a last line that should fall on hi from being lost to the
    // rounding errors of the repeated sum.
    for (int n = 0; n < kMaxSteps && g - hi < std::fabs(step) / 2; ++n, g += std::fabs(step))
        line(g, 0);
    if (withBounds == 1) {
        line(a, 1);
        line(b, 1);
    }
    RestorePens();
}

namespace {

// The dots of one grid line: every kDotPitch pixels from `from` (plus one
// pitch unless fromFirst) while below `to`, only those that can land on an
// image of `extent` pixels, in the same phase.
template <class F>
void ForDots(long long from, long long to, int fromFirst, int extent, F dot)
{
    if (!fromFirst)
        from += kDotPitch;
    // Jumps over the part before the image in whole pitches, which keeps the phase: from -12 it
    // goes to -2, and the dots then fall on 3, 8 and so on. A line starting far outside would
    // otherwise cost a long loop.
    if (from < 0)
        from += (-from) / kDotPitch * kDotPitch;
    to = std::min<long long>(to, extent);
    for (long long v = from; v < to; v += kDotPitch)
        dot(int(v));
}

}  // namespace

void TGraph::DrawDottedVLine(double x, double y1, double y2, TColor colour, int fromFirst)
{
    const TPoint a = WorldToPixel(x, y1), b = WorldToPixel(x, y2);
    if (a.x < 0 || a.x >= GetImageSize().cx)
        return;
    // The two ends are sorted because a larger y in the world may be a smaller pixel row, and
    // ForDots only counts upward.
    ForDots(std::min(a.y, b.y), std::max(a.y, b.y), fromFirst, GetImageSize().cy, [&](int y) {
        ForTargets([&](TDC& dc) { dc.SetPixel(a.x, y, colour); });
    });
}

void TGraph::DrawDottedHLine(double y, double x1, double x2, TColor colour, int fromFirst)
{
    const TPoint a = WorldToPixel(x1, y), b = WorldToPixel(x2, y);
    if (a.y < 0 || a.y >= GetImageSize().cy)
        return;
    ForDots(std::min(a.x, b.x), std::max(a.x, b.x), fromFirst, GetImageSize().cx, [&](int x) {
        ForTargets([&](TDC& dc) { dc.SetPixel(x, a.y, colour); });
    });
}

#pragma once
// Fonts and the axis helpers of the graphs: TOFont is a LOGFONT with the
// GDI font made from it on demand; NiceStep, AxisExponent and
// TrimNumberText choose the steps and write the labels of an axis (the
// axes themselves are operations of TGraph).

#include <cstddef>
#include <memory>

#include "platform/gdi/gdiclasses.h"

// Fills a LOGFONT: the face ("MS Sans Serif" when null), height and width
// (0: the natural aspect), normal weight, proof quality, variable pitch,
// roman or swiss family.
void MakeLogFont(LOGFONT& lf, const char* face, int height, int width, bool roman);

class TOFont {
public:
    TOFont(const char* face, int height, int width, bool roman);
    // Copies take the LOGFONT only; the copy has no GDI font yet.
    TOFont(const TOFont& other) : logFont_(other.logFont_) {}
    TOFont& operator=(const TOFont& other);
    ~TOFont() { Delete(); }

    // Makes the GDI font from the LOGFONT, replacing an earlier one.
    void Create();
    void Delete() { font_.reset(); }
    // Puts back the DC's original font, then selects this one (made by
    // Create; nothing is selected before).
    void Select(TDC& dc, int ignored = 0);
    TFont* GetFont() const { return font_.get(); }
    const LOGFONT& GetLogFont() const { return logFont_; }

    // Each changes one member; the GDI font shows it after the next Create.
    void SetSize(int height, int width);
    void SetWeight(int weight) { logFont_.lfWeight = weight; }
    void SetEscapement(int tenthsOfDegree) { logFont_.lfEscapement = tenthsOfDegree; }
    void SetItalic(BYTE on) { logFont_.lfItalic = on; }
    void SetUnderline(BYTE on) { logFont_.lfUnderline = on; }
    void SetStrikeOut(BYTE on) { logFont_.lfStrikeOut = on; }
    void SetPitchAndFamily(BYTE value) { logFont_.lfPitchAndFamily = value; }
    void SetFaceName(const char* face);
    void SetRoman(bool roman);

private:
    LOGFONT logFont_{};
    std::unique_ptr<TFont> font_;
};

// Values and steps whose magnitude is at most this count as zero.
constexpr double kAxisTiny = 8.43e-37;

// The step of 1, 2, 2.5, 5 or 10 times a power of ten nearest to s (of two
// equally near, the smaller), with the sign of s; 0 for 0 and for a value
// that is not finite.
double NiceStep(double s);

// The common power of ten of a range: scale = 10^e with e the larger
// log10 of |min| and |max|, truncated, or 1 when |e| < 3; label gets
// "*E+05" style text for e (left as it was when |e| < 3). label holds at
// least 16 bytes.
void AxisExponent(double min, double max, double& scale, char* label);

// The label format "%W.Pf" of an axis whose values reach largest with
// labels every step (both in units of the exponent's scale).
void AxisLabelFormat(double largest, double step, char* format, std::size_t size);

// Cuts trailing blanks and zeros, never the first character.
void TrimNumberText(char* text);

#include "core/numfmt.h"

#include "core/decimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kBufferSize = 128;
constexpr int kMaxWidth = 120;

// The text being generated. Positions are counted from 0; the limits of the
// generator keep a text within width + 2 characters, and Put never writes
// past the buffer whatever the arguments.
class Text {
public:
    int Length() const { return length_; }
    const char* Chars() const { return chars_; }
    char& operator[](int i) { return chars_[i]; }

    void Put(char c)
    {
        if (length_ < kBufferSize - 1) chars_[length_++] = c;
        chars_[length_] = '\0';
    }
    void Put(const char* s)
    {
        while (*s) Put(*s++);
    }
    void Clear()
    {
        length_ = 0;
        chars_[0] = '\0';
    }
    void Truncate(int length)
    {
        length_ = length;
        chars_[length_] = '\0';
    }
    // Inserts c at position i, moving the rest right.
    void Insert(int i, char c)
    {
        if (length_ >= kBufferSize - 1) return;
        std::memmove(chars_ + i + 1, chars_ + i, static_cast<std::size_t>(length_ - i));
        chars_[i] = c;
        chars_[++length_] = '\0';
    }

private:
    char chars_[kBufferSize] = {};
    int length_ = 0;
};

// One attempt of the generator, with the width and precision already clamped.
class Generator {
public:
    Generator(double x, int width, int precision, double zeroThreshold)
        : negative_(x < 0), y_(std::fabs(x)), width_(width), precision_(precision)
    {
        Generate(x, zeroThreshold);
    }

    const Text& Result() const { return text_; }

private:
    void Generate(double x, double zeroThreshold)
    {
        if (std::isnan(x)) return text_.Put("NaN");
        if (y_ > 1e14) return text_.Put(width_ >= 8 ? "Infinity" : "Inf");
        if (y_ <= zeroThreshold || y_ == 0) return text_.Put("0");
        if (negative_) text_.Put('-');
        numberStart_ = text_.Length();
        const int s = negative_ ? 1 : 0;
        const double logY = std::log10(y_);
        int e = core::CutToInt(logY);
        if (logY < 0) {
            if (e <= -3) return ExponentForm(e, 1);
            y_ += 5 * PowerOfTen(std::max(s - 1 - width_, e - precision_ - 1));
            if (std::log10(y_) >= 0) return text_.Put('1');
            text_.Put('.');
            double weight = 1.0;
            for (int zero = 0; zero < -e; ++zero) {
                text_.Put('0');
                weight *= 0.1;
            }
            pointAt_ = text_.Length() - 1 - (-e);
            return DigitLoop(0, weight, width_);
        }
        const int a = width_ - s;
        if (a < e) return ExponentForm(e, 0);
        y_ += a == e ? 0.5 : 5 * PowerOfTen(std::max(s + e - width_, -1 - precision_));
        e = core::CutToInt(std::log10(y_));
        if (a < e) return ExponentForm(e, 0);
        DigitLoop(e + 1, PowerOfTen(e + 1), width_);
    }

    static int ExponentDigits(int exponent)
    {
        const int magnitude = std::abs(exponent);
        return magnitude < 10 ? 1 : magnitude < 100 ? 2 : 3;
    }

    void ExponentForm(int e, int shift)
    {
        const int s = negative_ ? 1 : 0;
        const int exponent = e - shift;
        const int k = ExponentDigits(exponent);
        const int t = width_ - s - k - 2 > precision_ ? exponent - k - precision_ : exponent - width_ + s + 2;
        y_ += 5 * PowerOfTen(t);
        const int rounded = core::CutToInt(std::log10(y_) - shift);
        if (rounded != exponent) {
            text_.Put('1');
            return PutExponent(rounded);
        }
        y_ /= PowerOfTen(exponent);
        DigitLoop(1, 10.0, width_ - k - 1);
        PutExponent(exponent);
    }

    void PutExponent(int exponent)
    {
        text_.Put(exponent < 0 ? '-' : '+');
        char digits[16];
        const auto end = std::to_chars(digits, digits + sizeof digits - 1, std::abs(exponent)).ptr;
        *end = '\0';
        text_.Put(digits);
    }

    // Writes the digits of y_ from the given weight on: `before` digits before
    // the point (0 when the point is already written), then at most precision_
    // after it, within positions 0 .. limit. Ends with the trailing zeros
    // after the point, and a bare point, dropped.
    void DigitLoop(int before, double weight, int limit)
    {
        double c = 0;
        int after = 0;
        while (true) {
            const bool afterPoint = before == 0;
            if (!afterPoint) --before;
            weight *= 0.1;
            const int d = std::max(0, core::CutToInt((y_ - c) / weight));
            if (d >= 10) {
                Carry();
                PadUnits(afterPoint ? 0 : before + 1);
                break;
            }
            c += d * weight;
            text_.Put(static_cast<char>('0' + d));
            if (afterPoint) ++after;
            if (text_.Length() > limit || (afterPoint && after >= precision_)) break;
            if (!afterPoint && before == 0) {
                pointAt_ = text_.Length();
                text_.Put('.');
                if (text_.Length() > limit || precision_ == 0) break;
            }
        }
        DropInsignificant();
    }

    // A digit that came out as 10: the digit written last goes up by one,
    // carrying over 9s and the point; a carry out of the first digit adds a
    // leading 1.
    void Carry()
    {
        for (int i = text_.Length() - 1; i >= numberStart_; --i) {
            if (text_[i] == '.') continue;
            if (text_[i] != '9') {
                ++text_[i];
                return;
            }
            text_[i] = '0';
        }
        text_.Insert(numberStart_, '1');
        if (pointAt_ >= 0) ++pointAt_;
    }

    // The integer digits still due after a carry are zeros.
    void PadUnits(int count)
    {
        for (; count > 0; --count) text_.Put('0');
    }

    void DropInsignificant()
    {
        if (pointAt_ < 0) return;  // no point: every digit is before it
        int end = text_.Length();
        while (end > pointAt_ + 1 && text_[end - 1] == '0') --end;
        if (end == pointAt_ + 1) --end;  // a point with nothing after it
        text_.Truncate(end);
        if (end == numberStart_) {  // nothing significant left
            text_.Clear();
            text_.Put('0');
        }
    }

    bool negative_;
    double y_;
    int width_;
    int precision_;
    int numberStart_ = 0;  // first position after the sign
    int pointAt_ = -1;     // position of the decimal point, -1 while none
    Text text_;
};

char* CopyText(const Text& text, char* buffer, int* length)
{
    std::memcpy(buffer, text.Chars(), static_cast<std::size_t>(text.Length()) + 1);
    if (length) *length = text.Length();
    return buffer;
}

int ClampWidth(int width) { return std::clamp(width, 0, kMaxWidth); }

// Precisions above width + 1 give the same text as width + 1: the digits
// stop at the width, and the rounding terms no longer depend on them.
int ClampPrecision(int precision, int width) { return std::clamp(precision, 0, width + 1); }

Text FormatText(double x, int width, int precision, double zeroThreshold)
{
    width = ClampWidth(width);
    precision = ClampPrecision(precision, width);
    Text text = Generator(x, width, precision, zeroThreshold).Result();
    while (text.Length() > width && precision > 0) text = Generator(x, width, --precision, zeroThreshold).Result();
    return text;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace

double PowerOfTen(int a)
{
    if (a == 0) return 1.0;
    if (a > 0) return std::pow(10.0, a);
    return std::pow(0.1, -static_cast<double>(a));
}

const char* FormatDouble(double x, int width, int precision, double zeroThreshold)
{
    thread_local char result[kBufferSize];
    return FormatDoubleInto(x, result, width, precision, nullptr, zeroThreshold);
}

char* FormatDoubleInto(double x, char* buffer, int width, int precision, int* length, double zeroThreshold)
{
    return CopyText(FormatText(x, width, precision, zeroThreshold), buffer, length);
}

char* FormatDoubleDigits(double x, char* buffer, int width, int precision, int* length, double zeroThreshold)
{
    width = ClampWidth(width);
    const Generator generator(x, width, ClampPrecision(precision, width), zeroThreshold);
    return CopyText(generator.Result(), buffer, length);
}

const char* IntToText(int v)
{
    thread_local char result[kBufferSize];
    *std::to_chars(result, result + kBufferSize - 1, v).ptr = '\0';
    return result;
}

char* IntToTextInto(int v, char* buffer, int size, int* length)
{
    char digits[16];
    const int count = static_cast<int>(std::to_chars(digits, digits + sizeof digits, v).ptr - digits);
    if (count + 1 > size) {
        if (length) *length = 0;
        return buffer;
    }
    std::memcpy(buffer, digits, static_cast<std::size_t>(count));
    buffer[count] = '\0';
    if (length) *length = count;
    return buffer;
}

double TextToDouble(const char* text)
{
    if (!text) return 0.0;
    std::string s(text);
    const auto first = std::find_if_not(s.begin(), s.end(), IsBlank);
    const auto last = std::find_if_not(s.rbegin(), s.rend(), IsBlank).base();
    s = first < last ? std::string(first, last) : std::string();
    if (s.find_first_of("eE") == std::string::npos && s.size() > 1) {
        // A sign at the first position belongs to the mantissa.
        const std::size_t minus = s.find_last_of('-'), plus = s.find_last_of('+');
        const bool hasMinus = minus != std::string::npos && minus > 0;
        const bool hasPlus = plus != std::string::npos && plus > 0;
        if (hasMinus != hasPlus) s.insert(hasMinus ? minus : plus, 1, 'e');
    }
    return core::ReadDecimal(s.c_str());
}

long TextToInt(const char* text) { return text ? std::strtol(text, nullptr, 10) : 0; }

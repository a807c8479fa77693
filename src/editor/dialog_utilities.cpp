/*
 * Sets fonts through a window tree, lays out lines of fixed-width text and sorts doubles. Both
 * TextCenter forms take their column from TextCenterStart, and the buffer form of TextFillLine
 * copies what the string form builds.
 */
#include "editor/dialog_utilities.h"

#include <cstring>
#include <utility>

#include "platform/gdi/gdi.h"
#include "platform/user/queue.h"
#include "platform/user/wndproc.h"

int SetChildrenFont(HWND window, HFONT font)
{
    if (!window)
        return 0;
    if (!font)
        font = static_cast<HFONT>(GetStockObject(ANSI_VAR_FONT));
    int result = 1;
    HWND child = GetWindow(window, GW_CHILD);
    while (child) {
        // The next sibling first: a control may change the list it is in.
        HWND next = GetWindow(child, GW_HWNDNEXT);
        SendMessage(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        result = SetChildrenFont(child, nullptr);
        child = next;
    }
    return result;
}

int TextCenterStart(int n, int left, int right)
{
    if (right <= 0)
        return left > 0 ? left : 0;
    // The cast truncates: 4 characters between 0 and 20 give 10 + 0.5 - 2 + 1 = 9.5, so column 9.
    const int start = static_cast<int>(0.5 * (double(left) + right) + 0.5 - 0.5 * n + 1.0);
    return start > 0 ? start : 0;
}

void TextCenter(char* line, const char* text, int left, int right)
{
    const std::size_t n = std::strlen(text);
    std::memcpy(line + TextCenterStart(int(n), left, right), text, n);
}

void TextCenter(std::string& line, const char* text, int left, int right)
{
    const std::size_t n = std::strlen(text);
    const std::size_t start = std::size_t(TextCenterStart(int(n), left, right));
    // The count replaced equals the count inserted, so the line keeps its length.
    if (start < line.size())
        line.replace(start, std::min(n, line.size() - start), text, std::min(n, line.size() - start));
}

STRING TextFillLine(int w0, int w, int k, char fill, char separator)
{
    // With w0 = 2, w = 3, k = 2, fill '-' and separator '+' this builds +--+---+---+ and a line
    // feed, 13 characters.
    STRING line(1, separator);
    line.append(std::size_t(w0 > 0 ? w0 : 0), fill);
    line += separator;
    for (int i = 0; i < k; ++i) {
        line.append(std::size_t(w > 0 ? w : 0), fill);
        line += separator;
    }
    line += '\n';
    return line;
}

STRING TextFillLine(char* buffer, int w0, int w, int k, char fill, char separator)
{
    STRING line = TextFillLine(w0, w, k, fill, separator);
    std::memcpy(buffer, line.c_str(), line.size() + 1);
    return line;
}

void SortDoubleArray(Mem<double>& values)
{
    const int n = values.rows * values.cols;
    // After pass i, slot i holds the smallest value from i on; the time grows with the square of
    // n.
    for (int i = 0; i + 1 < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (values.data[i] > values.data[j])
                std::swap(values.data[i], values.data[j]);
}

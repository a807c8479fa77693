/*
 * Moves pixels between a bitmap and device contexts. Each transfer selects the bitmap into a
 * temporary memory DC and blits to or from that, while writing to disk goes through a temporary
 * TDib.
 */
#include "graphics/bitmap.h"

#include "platform/gdi/dib.h"

TOBmp::TOBmp(TDC& dc, const TRect& rect) : TBitmap(dc, rect.Width(), rect.Height())
{
    TMemoryDC memory(dc);
    memory.SelectObject(*this);
    memory.BitBlt(0, 0, rect.Width(), rect.Height(), dc, rect.left, rect.top, SRCCOPY);
}

TRect TOBmp::WholeOr(const TRect* source) const { return source ? *source : TRect(0, 0, Width(), Height()); }

bool TOBmp::Draw(TDC& dc, int x, int y, const TRect* source, DWORD rop) const
{
    TMemoryDC memory(dc);
    memory.SelectObject(*this);
    TRect s = WholeOr(source);
    return dc.BitBlt(x, y, s.Width(), s.Height(), memory, s.left, s.top, rop);
}

bool TOBmp::StretchDraw(TDC& dc, const TRect& destination, const TRect* source, DWORD rop) const
{
    TMemoryDC memory(dc);
    memory.SelectObject(*this);
    return dc.StretchBlt(destination, memory, WholeOr(source), rop);
}

bool TOBmp::WriteFile(const char* fileName, const TPalette* palette) const
{
    try {
        // Converting to a TDib and writing it share one try block; only the two exception types
        // below turn into false, and another type would pass to the caller.
        return TDib(*this, palette).WriteFile(fileName);
    } catch (const TXGdi&) {
        return false;
    } catch (const TXOutOfMemory&) {
        return false;
    }
}

#pragma once
// The program's palette: a logical palette that a graph window selects and
// realises into its device contexts.

#include "platform/gdi/gdiclasses.h"

class TOPalette : public TPalette {
public:
    TOPalette(const PALETTEENTRY* entries, int count) : TPalette(entries, count) {}

    // Selects the palette into dc and realises it.
    void RealizeInDC(TDC& dc)
    {
        dc.SelectObject(*this);
        dc.RealizePalette();
    }
};

#pragma once
// The colours of the light source's 3D view (TLightSource::Show3D).

#include "core/mem.h"
#include "platform/system/win32types.h"

// Emission points drawn for a source of zones.
constexpr int ZoneViewPoints = 300000;

// The colour of zone k (zone 0 red, through the spectrum, white from 21 on).
COLORREF ZoneColor(int zone);
// For each object the index of the first object of exactly its temperature:
// its colour band in the element palette.
Mem<int> ObjectColorIndices(const Mem<float>& temperatures);

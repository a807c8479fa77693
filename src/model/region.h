#pragma once
// Region: a two-dimensional area of canvas pixels, such as the outline of a
// surface or an element as drawn by the editor. The model only holds regions
// and asks them these three questions; the platform's regions implement
// them.

#include "platform/system/win32types.h"

class Region {
public:
    virtual ~Region() = default;

    virtual bool Contains(const POINT& point) const = 0;
    // Whether any part of the region lies inside the rectangle.
    virtual bool Meets(const RECT& rectangle) const = 0;
    virtual RECT BoundingBox() const = 0;
};

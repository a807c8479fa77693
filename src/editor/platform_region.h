#pragma once
// PlatformRegion: a canvas region held as one of the platform layer's
// regions (polygons with WINDING or ALTERNATE filling, unions).

#include "model/region.h"
#include "platform/gdi/gdi.h"

class PlatformRegion : public Region {
public:
    // An empty region.
    PlatformRegion() : handle_(CreateRectRgn(0, 0, 0, 0)) {}
    // The polygon of count points; fillMode WINDING or ALTERNATE.
    PlatformRegion(const POINT* points, int count, int fillMode)
        : handle_(CreatePolygonRgn(points, count, fillMode)) {}
    PlatformRegion(const PlatformRegion& source) : PlatformRegion() { Unite(source); }
    PlatformRegion& operator=(const PlatformRegion&) = delete;
    ~PlatformRegion() override { DeleteObject(handle_); }

    bool Contains(const POINT& point) const override { return PtInRegion(handle_, point.x, point.y); }
    bool Meets(const RECT& rectangle) const override { return RectInRegion(handle_, &rectangle); }
    RECT BoundingBox() const override
    {
        RECT box{0, 0, 0, 0};
        GetRgnBox(handle_, &box);
        return box;
    }
    bool IsEmpty() const
    {
        RECT box;
        return GetRgnBox(handle_, &box) == NULLREGION;
    }
    void Unite(const PlatformRegion& other) { CombineRgn(handle_, handle_, other.handle_, RGN_OR); }
    HRGN Handle() const { return handle_; }

private:
    HRGN handle_;
};

#pragma once
// The editor's view of a document: elements (the consecutive surfaces that
// form one lens, mirror or prism), the editor's default surface, the empty
// canvas region and the one thing the document asks of a canvas.

#include <memory>

#include "core/dpoint.h"
#include "core/mem.h"
#include "core/str.h"
#include "model/region.h"
#include "model/surface.h"

class TSystemImage;

// A region that contains nothing: what an element holds after a copy, as
// opposed to no region at all.
class EmptyRegion : public Region {
public:
    bool Contains(const POINT&) const override { return false; }
    bool Meets(const RECT&) const override { return false; }
    RECT BoundingBox() const override { return RECT{0, 0, 0, 0}; }
};

// A canvas that shows a document; the editing operations tell it which
// document they worked on.
class DocumentView {
public:
    virtual ~DocumentView() = default;
    virtual void SetDocument(TSystemImage* document) = 0;
};

// A surface of the editor. The default one is a plane without aperture
// with the given glass.
class TEditSurface : public TSurface {
public:
    explicit TEditSurface(const char* glass = "") : TEditSurface(0, 0, 0, 0, glass, 0) {}
    // A sphere of radius R (a plane when R is 0) with its vertex at (x, y, 0)
    // and the given aperture diameter; aperture 0 gives the semi-aperture
    // 0.4 R. spare is not used.
    TEditSurface(double x, double y, double R, double spare, const char* glass, double aperture);
};

class TOpticalElement {
public:
    Mem<TSurface*> Surfaces;  // in system order; owned by the document
    std::unique_ptr<::Region> Region;  // outline on the canvas, none at first
    int Selected = 0;
    DPOINT3 Origin;  // vertex of the first surface when it was added

    TOpticalElement() = default;
    TOpticalElement(double x, double y, double z) : Origin{x, y, z} {}
    TOpticalElement(const TOpticalElement& source) { *this = source; }
    ~TOpticalElement() { Clear(); }

    // Copies the surface list, the flag and the origin; the target gets a new
    // empty region of its own (regions are never shared).
    TOpticalElement& operator=(const TOpticalElement& source);

    // Empties the list, drops the region and clears Selected.
    void Clear();
    // Appends s (and adds it to the document when it is not there yet). The
    // first surface fixes the origin; a selected surface selects the element.
    void AddSurface(TSystemImage& document, TSurface* s);
    // Moves every surface by (x, y, z) - Origin; Origin becomes (x, y, z).
    void MoveTo(double x, double y, double z);

    int SurfaceCount() const { return Surfaces.rows * Surfaces.cols; }
    TSurface* First() const { return SurfaceCount() > 0 ? Surfaces.data[0] : nullptr; }
    TSurface* Last() const { return SurfaceCount() > 0 ? Surfaces.data[SurfaceCount() - 1] : nullptr; }
};

// Whether the editor record of s marks it selected; a surface without one is
// not selected.
inline bool IsSurfaceSelected(const TSurface* s) { return s && s->EditData && s->EditData->Selected; }

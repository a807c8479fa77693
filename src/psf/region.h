#pragma once
// Planar regions bounded by closed polylines, their intersection and area:
// the polygon clipper of the geometric PSF (an image triangle against a
// pixel square). Every comparison uses one module-wide absolute tolerance.
// Unrelated to the editor canvas's Region (model/region.h).

#include <vector>

// The module tolerance: initially 1e-7.
void SetRegionTolerance(double epsilon);
double RegionTolerance();

struct RegionPoint {
    double x = 0, y = 0;
};

// An axis-parallel box; a new one is empty.
class CRectangle {
public:
    double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    int empty = 1;

    virtual ~CRectangle() {}

    // The box of two corners.
    void Set(const RegionPoint& a, const RegionPoint& b);
    // Moves each side inwards by dx, dy (negative values widen the box).
    void Inflate(double dx, double dy);
    // The overlap of two non-empty boxes that touch or overlap, and 1;
    // otherwise empty and 0.
    int Intersect(const CRectangle& a, const CRectangle& b);
    // p inside, the edges widened by the tolerance.
    int Contains(const RegionPoint& p) const;
};

class CRegion {
public:
    // One closed polyline (the last point joins the first) with its box,
    // widened by 1.0, and its orientation: +1 when the interior lies to the
    // left of the direction of travel, -1 to the right.
    struct PLineList {
        std::vector<RegionPoint> points;
        CRectangle box;
        int orientation = 1;
    };
    // One boundary piece of a result under construction.
    struct LineList {
        RegionPoint start, end;
    };

    CRegion() = default;
    CRegion(const CRegion&) = delete;
    CRegion& operator=(const CRegion&) = delete;
    virtual ~CRegion() { Clear(); }

    // With count != 0: the region becomes the one polyline of the points,
    // with the fill rule (1: odd winding numbers are inside, else non-zero
    // ones). With count 0 nothing changes. Returns 1.
    int SetPolygon(const RegionPoint* points, int count, int rule);
    // kind 0: result = first intersected with second; the number of closed
    // polylines built (0 for an empty intersection). result may be first or
    // second. Other kinds leave the result empty and give 0.
    static int Combine(CRegion& result, const CRegion& first, const CRegion& second, int kind);
    double Area() const;

    // The polylines, in list order (the last linked first).
    int PolylineCount() const { return count_; }
    const PLineList& Polyline(int k) const { return lines_[count_ - 1 - k]; }

    void Clear() { count_ = 0; }
    void AddPolyline(const RegionPoint* points, int count);
    void SetOrientation();
    int Contains(const RegionPoint& p) const;
    int EdgeOnBoundary(const RegionPoint& p, const RegionPoint& q) const;
    int SideOfEdge(const RegionPoint& p, const RegionPoint& q) const;

    int rule = 1;

private:
    // Polylines 0 .. count_ - 1 in the order linked; storage past count_ is
    // kept for reuse, so a region used again allocates nothing.
    std::vector<PLineList> lines_;
    int count_ = 0;

    // Work state of Combine, kept between calls for the same reason.
    std::vector<RegionPoint> collected_, kept_, onEdge_, chain_;
    std::vector<LineList> pieces_;
    std::vector<int> used_;

    PLineList& NewPolyline();
    void DropShortPolylines();
    static int Intersect(CRegion& result, const CRegion& a, const CRegion& b);
    void CollectCrossings(const CRegion& a, const CRegion& b);
    void KeepInsidePieces(const CRegion& from, const CRegion& other);
    void KeepSharedPieces(const CRegion& a, const CRegion& b);
    void PointsOnEdge(const RegionPoint& p0, const RegionPoint& p1);
    // f(q0, q1) for every two neighbours of the kept points along each
    // edge of the region.
    template <class F>
    void ForEachPieceOnEdges(const CRegion& region, F f);
    int ChainPieces();
};

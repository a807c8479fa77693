// The planar regions: point-in-region by winding numbers, and the
// intersection of two regions by crossing points, boundary pieces and their
// chaining into closed polylines.

#include "psf/region.h"

#include <algorithm>
#include <cmath>

namespace {

// The comparisons below read this value when they run, as an absolute length in the caller's
// coordinates. SegmentIntersection also holds it against a determinant, which is a product of two
// lengths. Orientations already stored in a region are not recomputed when the tolerance changes.
double eps = 1e-7;

using P = RegionPoint;

// The two axis tests settle distant points without a square root; the last test decides.
// Coincidence does not carry over: with eps = 1, points at x = 0, 0.8 and 1.6 match their
// neighbours, but the first does not match the last.
bool PointsCoincide(const P& p, const P& q)
{
    const double dx = p.x - q.x, dy = p.y - q.y;
    return std::fabs(dx) <= eps && std::fabs(dy) <= eps && std::sqrt(dx * dx + dy * dy) <= eps;
}

bool SegmentBoxesOverlap(const P& a1, const P& a2, const P& b1, const P& b2)
{
    const auto [ax0, ax1] = std::minmax(a1.x, a2.x);
    const auto [bx0, bx1] = std::minmax(b1.x, b2.x);
    if (ax0 - eps > bx1 || ax1 + eps < bx0)
        return false;
    const auto [ay0, ay1] = std::minmax(a1.y, a2.y);
    const auto [by0, by1] = std::minmax(b1.y, b2.y);
    return !(ay0 - eps > by1 || ay1 + eps < by0);
}

// 0 off the segment a-b, 1 on its line beyond a, 2 on it, 3 beyond b.
int SegmentPointRelation(const P& a, const P& b, const P& p)
{
    // Passing p as both ends makes a box of zero size, so a point more than eps outside the
    // segment's box ends here.
    if (!SegmentBoxesOverlap(a, b, p, p))
        return 0;
    double distance;
    if (std::fabs(a.x - b.x) > eps || std::fabs(a.y - b.y) > eps) {
        // (nx, ny) is perpendicular to the segment, so projecting p - a on it gives the distance
        // to the unbounded line. For a = (0, 0), b = (4, 4), p = (1, 3) that is |4 - 12| /
        // sqrt(32), about 1.41.
        const double nx = b.y - a.y, ny = a.x - b.x;
        distance = std::fabs(nx * (p.x - a.x) + ny * (p.y - a.y)) / std::sqrt(nx * nx + ny * ny);
    } else {
        // The two ends nearly coincide, so there is no usable normal to divide by; the distance to
        // a is taken instead.
        distance = std::sqrt((p.x - a.x) * (p.x - a.x) + (p.y - a.y) * (p.y - a.y));
    }
    if (distance > eps)
        return 0;
    const auto [x0, x1] = std::minmax(a.x, b.x);
    const auto [y0, y1] = std::minmax(a.y, b.y);
    // The strict inequalities catch the interior of a slanted segment. On a horizontal or vertical
    // one x0 == x1 or y0 == y1, so its interior points fail here and reach the final return 2.
    if ((x0 < p.x && p.x < x1 && y0 < p.y && p.y < y1) || PointsCoincide(p, a) || PointsCoincide(p, b))
        return 2;
    if ((b.x < a.x && p.x > a.x + eps) || (b.y < a.y && p.y > a.y + eps) || (p.x < a.x - eps && a.x < b.x) ||
        (p.y < a.y - eps && a.y < b.y))
        return 1;
    if ((a.x < b.x && p.x > b.x + eps) || (a.y < b.y && p.y > b.y + eps) || (p.x < b.x - eps && b.x < a.x) ||
        (p.y < b.y - eps && b.y < a.y))
        return 3;
    return 2;
}

bool OnSegment(const P& a, const P& b, const P& p) { return SegmentPointRelation(a, b, p) == 2; }

// 2 with the crossing point in out, 1 for parallel segments that touch,
// else 0.
int SegmentIntersection(const P& a1, const P& a2, const P& b1, const P& b2, P& out)
{
    if (!SegmentBoxesOverlap(a1, a2, b1, b2))
        return 0;
    // Both lines are written as A x + B y + C = 0. For (0,0)-(2,2) and (0,2)-(2,0): A1 = 2, B1 =
    // -2, C1 = 0, A2 = -2, B2 = -2, C2 = 4, so det = -8 and the crossing is (-8 / -8, -8 / -8) =
    // (1, 1).
    const double A1 = a2.y - a1.y, B1 = a1.x - a2.x, C1 = a2.x * a1.y - a1.x * a2.y;
    const double A2 = b2.y - b1.y, B2 = b1.x - b2.x, C2 = b2.x * b1.y - b1.x * b2.y;
    const double det = A1 * B2 - A2 * B1;
    if (std::fabs(det) >= eps) {
        out = {(B1 * C2 - B2 * C1) / det, (A2 * C1 - A1 * C2) / det};
        // The formula gives the crossing of the unbounded lines, which must still lie on both
        // segments. out has been written even when the answer is 0, so it means something only
        // after a 2.
        return OnSegment(a1, a2, out) && OnSegment(b1, b2, out) ? 2 : 0;
    }
    return OnSegment(a1, a2, b1) || OnSegment(a1, a2, b2) ? 1 : 0;
}

// 2 when b lies within a, else 1 when a lies within b, else 0.
int SegmentOverlap(const P& a1, const P& a2, const P& b1, const P& b2)
{
    // Tested first, so two equal segments give 2. SideOfEdge accepts only 2, because a piece must
    // lie wholly on the edge it is compared with.
    if (OnSegment(a1, a2, b1) && OnSegment(a1, a2, b2))
        return 2;
    if (OnSegment(b1, b2, a1) && OnSegment(b1, b2, a2))
        return 1;
    return 0;
}

// Calls f(start, end) for every edge of the polyline, the closing edge
// first.
template <class F>
void ForEachEdge(const CRegion::PLineList& line, F f)
{
    // A single point yields one edge from the point to itself, and an empty polyline yields none.
    const std::vector<P>& p = line.points;
    const int n = static_cast<int>(p.size());
    for (int i = 0; i < n; ++i)
        f(p[i == 0 ? n - 1 : i - 1], p[i]);
}

template <class F>
void ForEachPolyline(const CRegion& region, F f)
{
    for (int k = 0; k < region.PolylineCount(); ++k)
        f(region.Polyline(k));
}

// Quadrants of v around p, counterclockwise from the upper right as 0. The strict comparisons put
// a point level with p into a lower quadrant and one straight above or below it into a left one,
// so each v has exactly one quadrant.
int Quadrant(const P& v, const P& p)
{
    if (v.y > p.y)
        return v.x > p.x ? 0 : 1;
    return v.x > p.x ? 3 : 2;
}

// The winding number of the polyline around p, times 4.
int Winding(const CRegion::PLineList& line, const P& p)
{
    int w = 0;
    ForEachEdge(line, [&](const P& start, const P& end) {
        int d = Quadrant(end, p) - Quadrant(start, p);
        // A difference of 3 is one quadrant step across the seam between 3 and 0, so it becomes a
        // single step the other way.
        if (d == -3) {
            d = 1;
        } else if (d == 3) {
            d = -1;
        } else if (d == 2 || d == -2) {
            // An edge between opposite quadrants may pass p on either side; where it meets p's
            // horizontal line decides. From (3, 1) to (-1, -1) around the origin, d is 2 and x =
            // -1 + 4 / 2 = 1, right of p, so the turn is clockwise and d becomes -2. The heights
            // differ here, so the division is defined.
            const double x = end.x - (end.y - p.y) * (start.x - end.x) / (start.y - end.y);
            if (x > p.x)
                d = -d;
        }
        w += d;
    });
    return w;
}

// The polyline's box widened once more, for the boundary searches.
CRectangle SearchBox(const CRegion::PLineList& line)
{
    CRectangle box = line.box;
    box.Inflate(-1, -1);
    return box;
}

}  // namespace

void SetRegionTolerance(double epsilon) { eps = epsilon; }
double RegionTolerance() { return eps; }

void CRectangle::Set(const RegionPoint& a, const RegionPoint& b)
{
    xmin = std::min(a.x, b.x), xmax = std::max(a.x, b.x);
    ymin = std::min(a.y, b.y), ymax = std::max(a.y, b.y);
    empty = 0;
}

// The empty flag is left alone, and shrinking by more than half a side puts the minimum above the
// maximum.
void CRectangle::Inflate(double dx, double dy)
{
    xmin += dx, ymin += dy;
    xmax -= dx, ymax -= dy;
}

int CRectangle::Intersect(const CRectangle& a, const CRectangle& b)
{
    // The comparisons are strict and use no tolerance, so touching boxes count: x ranges 0..2 and
    // 2..5 give a box of zero width and the answer 1.
    if (a.empty || b.empty || a.xmin > b.xmax || b.xmin > a.xmax || a.ymin > b.ymax || b.ymin > a.ymax) {
        *this = CRectangle();
        return 0;
    }
    xmin = std::max(a.xmin, b.xmin), xmax = std::min(a.xmax, b.xmax);
    ymin = std::max(a.ymin, b.ymin), ymax = std::min(a.ymax, b.ymax);
    empty = 0;
    return 1;
}

int CRectangle::Contains(const RegionPoint& p) const
{
    return xmin - eps <= p.x && p.x <= xmax + eps && ymin - eps <= p.y && p.y <= ymax + eps;
}

int CRegion::SetPolygon(const RegionPoint* points, int count, int fillRule)
{
    if (count <= 0)
        return 1;
    Clear();
    // Must come before AddPolyline, which works out the orientation through Contains, and Contains
    // reads the rule.
    rule = fillRule;
    AddPolyline(points, count);
    return 1;
}

CRegion::PLineList& CRegion::NewPolyline()
{
    // Storage grows only when no retired polyline is left past count_. Growing may move the list,
    // so a reference returned earlier must not be used after another call. The box still holds old
    // values until SetBox runs.
    if (count_ == static_cast<int>(lines_.size()))
        lines_.emplace_back();
    PLineList& line = lines_[count_++];
    line.points.clear();
    line.orientation = 1;
    return line;
}

namespace {

void SetBox(CRegion::PLineList& line)
{
    // Needs at least one point, since the search starts from the front one.
    P lo = line.points.front(), hi = lo;
    for (const P& p : line.points) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    line.box.Set(lo, hi);
    line.box.Inflate(-1, -1);
}

}  // namespace

void CRegion::AddPolyline(const RegionPoint* points, int count)
{
    PLineList& line = NewPolyline();
    line.points.assign(points, points + count);
    SetBox(line);
    // Orientations of the older polylines are redone too: Contains toggles with every polyline
    // around a point, so adding an outline around or inside another can change which side of it is
    // interior.
    SetOrientation();
}

void CRegion::SetOrientation()
{
    for (int k = 0; k < count_; ++k) {
        PLineList& line = lines_[k];
        if (line.points.size() < 2)
            continue;
        // The side is found by probing: q is moved off the middle of the first edge, perpendicular
        // to it, until OnSegment no longer claims it. Contains then tells whether that side is
        // interior.
        const P p0 = line.points[0], p1 = line.points[1];
        const P m{(p0.x + p1.x) / 2, (p0.y + p1.y) / 2};
        P step{eps, 0};
        if (p0.x == p1.x) {
            step = {eps, 0};
        } else if (p0.y == p1.y) {
            step = {0, eps};
        } else {
            const double s = (p1.y - p0.y) / (p1.x - p0.x);
            const double r = std::sqrt(s * s + 1);
            step = {-s * eps / r, eps / r};
        }
        // The steps grow one by one, and by doubling after the first few:
        // far from the origin a step of eps may be below the coordinates'
        // resolution. Points that are not finite end the search.
        P q;
        for (double n = 1;; n = n < 16 ? n + 1 : 2 * n) {
            q = {m.x + n * step.x, m.y + n * step.y};
            if (!OnSegment(p0, p1, q) || !std::isfinite(q.x) || !std::isfinite(q.y))
                break;
        }
        // Positive when q lies left of the direction p0 to p1. A counterclockwise square starting
        // (0,0), (1,0) is probed just above its lower edge: cross is positive and q is inside, so
        // the orientation stays +1.
        const double cross = (p1.x - p0.x) * (q.y - p0.y) - (p1.y - p0.y) * (q.x - p0.x);
        line.orientation = cross > 0 ? 1 : -1;
        if (!Contains(q))
            line.orientation = -line.orientation;
    }
}

// Polylines combine by parity: a point enclosed by an outline and by a second one within it comes
// out as 0, which makes the second a hole. For a single polyline its edges belong to it.
int CRegion::Contains(const RegionPoint& p) const
{
    int inside = 0;
    ForEachPolyline(*this, [&](const PLineList& line) {
        if (!line.box.Contains(p))
            return;
        bool counts = false;
        // Edges are settled before the winding number, which has no dependable value for a point
        // on the line itself.
        ForEachEdge(line, [&](const P& a, const P& b) { counts = counts || OnSegment(a, b, p); });
        if (!counts) {
            const int w = Winding(line, p);
            // w is four times the winding number, so bit 4 is set for odd turns. A point circled
            // twice has w = 8: outside under rule 1, inside under the other rule.
            counts = rule == 1 ? (w & 4) != 0 : w != 0;
        }
        inside ^= counts ? 1 : 0;
    });
    return inside;
}

int CRegion::EdgeOnBoundary(const RegionPoint& p, const RegionPoint& q) const
{
    return SideOfEdge(p, q) != 0;
}

// Gives +1 when the interior lies left of the direction p to q, -1 when right, and 0 when no
// single edge holds the whole piece. The first matching edge decides.
int CRegion::SideOfEdge(const RegionPoint& p, const RegionPoint& q) const
{
    for (int k = 0; k < count_; ++k) {
        const PLineList& line = Polyline(k);
        const CRectangle box = SearchBox(line);
        if (!box.Contains(p) || !box.Contains(q))
            continue;
        int side = 0;
        ForEachEdge(line, [&](const P& a, const P& b) {
            if (side != 0 || SegmentOverlap(a, b, p, q) != 2)
                return;
            // Direction is compared along x, or along y for a vertical edge. With orientation 1,
            // edge (0,0)-(4,0) and piece (3,0)-(1,0), the product is -2 * 4, so the piece runs
            // backwards and the side is -1.
            const bool same = a.x == b.x ? (q.y - p.y) * (b.y - a.y) > 0 : (q.x - p.x) * (b.x - a.x) > 0;
            side = (same ? 1 : -1) * line.orientation;
        });
        if (side != 0)
            return side;
    }
    return 0;
}

// Sums signed trapezoids between the edges and the x axis, which is twice the area. Polylines
// running in opposite directions subtract, so a hole counts as one only if its points run against
// the outline's. The fill rule plays no part.
double CRegion::Area() const
{
    double total = 0;
    ForEachPolyline(*this, [&](const PLineList& line) {
        ForEachEdge(line, [&](const P& a, const P& b) { total += (b.y + a.y) * (b.x - a.x); });
    });
    return std::fabs(total) / 2;
}

int CRegion::Combine(CRegion& result, const CRegion& first, const CRegion& second, int kind)
{
    if (kind != 0) {
        result.Clear();
        return 0;
    }
    return Intersect(result, first, second);
}

void CRegion::CollectCrossings(const CRegion& a, const CRegion& b)
{
    std::vector<P>& out = collected_;
    ForEachPolyline(b, [&](const PLineList& lb) {
        const CRectangle boxB = SearchBox(lb);
        ForEachPolyline(a, [&](const PLineList& la) {
            CRectangle overlap;
            if (!overlap.Intersect(boxB, la.box))
                return;
            ForEachEdge(lb, [&](const P& b0, const P& b1) {
                ForEachEdge(la, [&](const P& a0, const P& a1) {
                    P cross;
                    const int r = SegmentIntersection(b0, b1, a0, a1, cross);
                    if (r == 2) {
                        out.push_back(cross);
                    } else if (r == 1) {
                        // Parallel edges have no single crossing, so the ends of their common
                        // stretch are collected. Points may be collected several times here;
                        // Intersect removes the repeats.
                        const int overlapKind = SegmentOverlap(b0, b1, a0, a1);
                        if (overlapKind == 1) {
                            out.push_back(b0), out.push_back(b1);
                        } else if (overlapKind == 2) {
                            out.push_back(a0), out.push_back(a1);
                        } else if (PointsCoincide(b0, a0) || PointsCoincide(b0, a1)) {
                            out.push_back(b0);
                        } else if (PointsCoincide(b1, a0) || PointsCoincide(b1, a1)) {
                            out.push_back(b1);
                        } else {
                            switch (SegmentPointRelation(b0, b1, a0)) {
                            case 1: out.push_back(b0), out.push_back(a1); break;
                            // The edges overlap in part, from a0 to whichever b end lies on the
                            // other edge. With b from 0 to 4 and a from 2 to 6 on one line, b0 = 0
                            // is not on a, so 2 and 4 are collected.
                            case 2: out.push_back(a0), out.push_back(OnSegment(a0, a1, b0) ? b0 : b1); break;
                            case 3: out.push_back(b1), out.push_back(a1); break;
                            default: break;
                            }
                        }
                    }
                });
            });
        });
    });
}

// onEdge_: the kept points on the segment p0-p1, ordered along it.
void CRegion::PointsOnEdge(const RegionPoint& p0, const RegionPoint& p1)
{
    onEdge_.clear();
    for (const P& q : kept_)
        if (OnSegment(p0, p1, q))
            onEdge_.push_back(q);
    if (onEdge_.size() < 2)
        return;
    const P &f = onEdge_[0], &g = onEdge_[1];
    // Sorting along the axis with the larger spread keeps rounding in the other coordinate from
    // upsetting the order. The choice is made before the sort, as f and g refer to slots that the
    // sort refills.
    const bool byX = std::fabs(f.x - g.x) > std::fabs(f.y - g.y);
    // The order is by rising coordinate, whichever way the edge runs, so pieces do not inherit the
    // edge's direction. SideOfEdge and ChainPieces allow for that.
    std::sort(onEdge_.begin(), onEdge_.end(), [byX](const P& u, const P& v) {
        if (byX)
            return u.x != v.x ? u.x < v.x : u.y < v.y;
        return u.y != v.y ? u.y < v.y : u.x < v.x;
    });
}

// An edge with n kept points gives n - 1 pieces, and none below two points. onEdge_ is refilled
// for each edge, so f must copy what it wants to keep and must not call PointsOnEdge.
template <class F>
void CRegion::ForEachPieceOnEdges(const CRegion& region, F f)
{
    ForEachPolyline(region, [&](const PLineList& line) {
        ForEachEdge(line, [&](const P& p0, const P& p1) {
            PointsOnEdge(p0, p1);
            for (std::size_t i = 1; i < onEdge_.size(); ++i)
                f(onEdge_[i - 1], onEdge_[i]);
        });
    });
}

void CRegion::KeepInsidePieces(const CRegion& from, const CRegion& other)
{
    ForEachPieceOnEdges(from, [&](const P& q0, const P& q1) {
        // Crossings with the other region are among the kept points, so a piece between neighbours
        // is taken to lie on one side of that boundary and its middle speaks for the whole.
        const P mid{(q0.x + q1.x) / 2, (q0.y + q1.y) / 2};
        // Pieces along the other boundary are left to KeepSharedPieces; taken here, they would
        // enter once from each region.
        if (other.Contains(mid) && !other.EdgeOnBoundary(q0, q1))
            pieces_.push_back({q0, q1});
    });
}

// A common piece bounds the intersection only if both interiors lie on the same side. Unit squares
// side by side share an edge with their interiors on opposite sides, so it is dropped.
void CRegion::KeepSharedPieces(const CRegion& a, const CRegion& b)
{
    ForEachPieceOnEdges(b, [&](const P& q0, const P& q1) {
        const int side = a.SideOfEdge(q0, q1);
        if (side != 0 && side == b.SideOfEdge(q0, q1))
            pieces_.push_back({q0, q1});
    });
}

int CRegion::Intersect(CRegion& r, const CRegion& a, const CRegion& b)
{
    r.collected_.clear();
    r.CollectCrossings(a, b);
    for (int pass = 0; pass < 2; ++pass) {
        const CRegion& from = pass == 0 ? b : a;
        const CRegion& other = pass == 0 ? a : b;
        ForEachPolyline(from, [&](const PLineList& line) {
            for (const P& v : line.points)
                if (other.Contains(v))
                    r.collected_.push_back(v);
        });
    }
    // The most recently collected first; points within eps of one kept
    // already are dropped.
    r.kept_.clear();
    for (auto it = r.collected_.rbegin(); it != r.collected_.rend(); ++it)
        if (std::none_of(r.kept_.begin(), r.kept_.end(), [&](const P& k) { return PointsCoincide(k, *it); }))
            r.kept_.push_back(*it);

    r.pieces_.clear();
    r.KeepInsidePieces(a, b);
    r.KeepInsidePieces(b, a);
    r.KeepSharedPieces(a, b);
    // Set only now because r may be one of the operands, whose own rule the steps above still
    // read.
    r.rule = 1;
    // Regions that meet at a corner only have a collected point but no piece, and end here as
    // well.
    if (r.collected_.empty() || r.pieces_.empty()) {
        r.Clear();
        return 0;
    }
    return r.ChainPieces();
}

int CRegion::ChainPieces()
{
    // Last use of the operands is behind us: if r is one of them, its polylines are given up here.
    Clear();
    const int n = static_cast<int>(pieces_.size());
    // 0 free, 1 used, 2 in the chain being built.
    used_.assign(n, 0);
    int closed = 0;
    for (int first = 0; first < n; ++first) {
        if (used_[first])
            continue;
        used_[first] = 1;
        chain_.clear();
        // The chain grows backwards: the next piece must end where the current one starts, and is
        // turned round if it starts there instead.
        chain_.push_back(pieces_[first].end);
        int current = first;
        bool isClosed = false;
        for (;;) {
            int found = -1;
            // Pieces up to first are already marked 1, either used in a closed chain or dropped,
            // so the search begins after it.
            for (int j = first + 1; j < n && found < 0; ++j) {
                if (used_[j])
                    continue;
                LineList& piece = pieces_[j];
                if (PointsCoincide(piece.start, pieces_[current].start)) {
                    std::swap(piece.start, piece.end);
                    found = j;
                } else if (PointsCoincide(piece.end, pieces_[current].start)) {
                    found = j;
                }
            }
            if (found < 0)
                break;
            used_[found] = 2;
            chain_.push_back(pieces_[found].end);
            if (PointsCoincide(pieces_[found].start, pieces_[first].end)) {
                isClosed = true;
                break;
            }
            current = found;
        }
        // An open chain is dropped from its first piece on; its other
        // pieces are free for later chains.
        for (int& u : used_)
            if (u == 2)
                u = isClosed ? 1 : 0;
        if (!isClosed)
            continue;
        ++closed;
        PLineList& line = NewPolyline();
        // Reversed to follow the pieces' direction. From A-B, C-A and B-C the chain holds B, A, C,
        // and the polyline becomes C, A, B.
        line.points.assign(chain_.rbegin(), chain_.rend());
        SetBox(line);
    }
    SetOrientation();
    // Two pieces can close on each other into a polyline of two points. It is removed here but
    // remains in the returned count.
    DropShortPolylines();
    return closed;
}

void CRegion::DropShortPolylines()
{
    int kept = 0;
    for (int k = 0; k < count_; ++k)
        if (lines_[k].points.size() >= 3) {
            // Swapping rather than erasing keeps the order of the survivors and leaves the short
            // ones' storage past count_ for reuse.
            if (kept != k)
                std::swap(lines_[kept], lines_[k]);
            ++kept;
        }
    count_ = kept;
}

// The vector kernel of the batched trace: blocks of four rays carried
// through every surface of a system at once. Closed-form surfaces (planes,
// spheres, conics, cylinders) are traced in the compiler's vector types, one
// operation for the four rays, with every branch of the scalar surface
// interaction turned into a choice per ray; the other surfaces are traced
// ray by ray with TSurface::TraceRay. The operations and their order are
// those of the scalar trace, and this file is built without contracted
// multiply-adds, so both give the same bits.
//
// On x86-64 the kernel is built for AVX-512 (its 32 vector registers spill
// less), for AVX2 and for the baseline, and the loader picks the one the
// processor runs; elsewhere the compiler carries the vector types out with
// what the target has, element by element at worst.

#include <cmath>
#include <cstring>

#include "model/system.h"
#include "trace/frames.h"
#include "trace/raybatch.h"

#if defined(__x86_64__) && defined(__linux__) && !defined(__clang__)
#define KALMO_KERNEL_CLONES __attribute__((target_clones("avx512f", "avx2", "default")))
#else
#define KALMO_KERNEL_CLONES
#endif

#define KALMO_INLINE [[gnu::always_inline]] inline

namespace {

typedef double V4 __attribute__((vector_size(32)));
// Masks (-1 true, 0 false) and integers: the type comparisons give.
typedef decltype(V4{} < V4{}) M4;

constexpr int W = TRayBatch::Width;
static_assert(W == 4);

KALMO_INLINE V4 Splat(double v) { return V4{v, v, v, v}; }
KALMO_INLINE M4 SplatI(long v) { return M4{v, v, v, v}; }

KALMO_INLINE V4 Load(const double* p)
{
    V4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
KALMO_INLINE void Store(double* p, V4 v) { std::memcpy(p, &v, sizeof v); }
KALMO_INLINE M4 LoadI(const int* p)
{
    M4 v;
    for (int k = 0; k < W; ++k)
        v[k] = p[k];
    return v;
}
KALMO_INLINE void StoreI(int* p, M4 v)
{
    for (int k = 0; k < W; ++k)
        p[k] = static_cast<int>(v[k]);
}

const M4 SignBit = SplatI(static_cast<long>(0x8000000000000000ul));

KALMO_INLINE V4 Abs(V4 v) { return (V4)((M4)v & ~SignBit); }
KALMO_INLINE V4 CopySign(V4 magnitude, V4 sign) { return (V4)(((M4)magnitude & ~SignBit) | ((M4)sign & SignBit)); }
KALMO_INLINE V4 Sqrt(V4 v)
{
    V4 r;
    for (int k = 0; k < W; ++k)
        r[k] = __builtin_sqrt(v[k]);
    return r;
}
KALMO_INLINE bool Any(M4 m)
{
    const M4 half = m | __builtin_shufflevector(m, m, 2, 3, 0, 1);
    return (half[0] | half[1]) != 0;
}
KALMO_INLINE V4 Select(M4 m, V4 a, V4 b) { return m ? a : b; }
KALMO_INLINE M4 Select(M4 m, M4 a, M4 b) { return m ? a : b; }

// 1 / |v| for the square x of a length, as the scalar trace forms it. The
// vectors are nearly always unit to rounding: the root and the division
// are taken only when some ray needs them.
KALMO_INLINE V4 InverseLength(V4 x)
{
    const V4 e = x - 1;
    const M4 near = Abs(e) < 1e-9;
    const V4 newton = 1 - 0.5 * e;
    return Any(~near) ? Select(near, newton, 1 / Sqrt(x)) : newton;
}

KALMO_INLINE V4 ZeroTiny(V4 v) { return Select(Abs(v) < DirectionZero, Splat(0), v); }

struct V3 {
    V4 x, y, z;
};

KALMO_INLINE V3 operator-(const V3& a) { return {-a.x, -a.y, -a.z}; }
KALMO_INLINE V3 Select(M4 m, const V3& a, const V3& b)
{
    return {Select(m, a.x, b.x), Select(m, a.y, b.y), Select(m, a.z, b.z)};
}
KALMO_INLINE V4 Dot(const V3& a, const V3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// M v and M^T v, the matrix column by column.
KALMO_INLINE V3 IntoFrame(const double* m, const V3& v)
{
    return {m[0] * v.x + m[3] * v.y + m[6] * v.z, m[1] * v.x + m[4] * v.y + m[7] * v.z,
            m[2] * v.x + m[5] * v.y + m[8] * v.z};
}
KALMO_INLINE V3 OutOfFrame(const double* m, const V3& v)
{
    return {m[0] * v.x + m[1] * v.y + m[2] * v.z, m[3] * v.x + m[4] * v.y + m[5] * v.z,
            m[6] * v.x + m[7] * v.y + m[8] * v.z};
}

// Four rays, as the trace carries them.
struct TBlock {
    V3 p, d;
    V4 segment, path, transmission;
    M4 stopped, status, failed;
    M4 passed, code, last;
    M4 active;  // still being traced
};

// Distance to a conic of non-zero radius (ConicDistance of the scalar
// trace); miss marks the rays that do not meet it.
KALMO_INLINE V4 ConicDistance(const TBatchSurface& S, const V3& p, const V3& d, M4& miss)
{
    const V4 e = Splat(S.E), R = Splat(S.R);
    const V4 pz = S.Cylinder ? Splat(0) : p.z, dz = S.Cylinder ? Splat(0) : d.z;
    const V4 a = e * d.x * d.x + d.y * d.y + dz * dz;
    const V4 b = 2 * ((e * p.x - R) * d.x + p.y * d.y + pz * dz);
    const V4 k = (e * p.x - 2 * R) * p.x + p.y * p.y + pz * pz;
    const M4 linear = Abs(a) < 1e-10;
    V4 D = b * b - 4 * a * k;
    D = Select(Abs(D) < 1e-10, Splat(0), D);
    const M4 second = 2 * a * p.x >= b * d.x;
    const V4 q = -0.5 * (b + CopySign(Sqrt(D), b));
    const M4 byA = second == (b >= 0);
    const V4 root = Select(q == 0, Splat(0), Select(byA, q, k) / Select(byA, a, q));
    miss = Select(linear, b == 0, D < 0);
    return Any(linear) ? Select(linear, -k / b, root) : root;
}

// The outer and inner tests of ApplyBounds for hits (y, z).
KALMO_INLINE M4 InsideOuter(const TBatchBound& B, V4 y, V4 z)
{
    const V4 dy = y - B.Y, dz = z - B.Z;
    if (B.Kind == 0)
        return dy * dy + dz * dz <= B.Round;
    if (B.Kind == 2)
        return dy * dy / B.HY2 + dz * dz / B.HX2 <= 1;
    return (Abs(dy) <= B.HY) & (Abs(dz) <= B.HX);  // square and rectangle
}

KALMO_INLINE M4 InsideInner(const TBatchBound& B, V4 y, V4 z)
{
    const V4 dy = y - B.Y, dz = z - B.Z;
    if (B.Kind == 0)
        return dy * dy + dz * dz < B.Round;
    if (B.Kind == 1)
        return (Abs(dy) < B.HY) & (Abs(dz) < B.HY);
    if (B.Kind == 2)
        return dy * dy / B.HY2 + dz * dz / B.HX2 < 1;
    if (B.Kind == 3)
        return (Abs(dy) < B.HY) & (Abs(dz) < B.HX);
    return SplatI(0);
}

// The aperture test (ApplyBounds) of the hits (y, z) of the rays in on.
KALMO_INLINE void ApplyBounds(const TBatchSurface& S, V4 y, V4 z, M4 on, TBlock& r)
{
    if (S.Outer.Kind < 0 || S.Outer.Kind > 3) {
        r.stopped = Select(on, SplatI(0), r.stopped);
        r.status = Select(on, SplatI(1), r.status);
    } else {
        const M4 out = on & ~InsideOuter(S.Outer, y, z);
        r.stopped = Select(out, SplatI(1), r.stopped);
        r.status = Select(out, SplatI(-1), r.status);
    }
    if (S.HasInner) {
        const M4 hidden = on & InsideInner(S.Inner, y, z);
        r.stopped = Select(hidden, SplatI(1), r.stopped);
        r.status = Select(hidden, SplatI(-2), r.status);
    }
}

// Marks those rays of which that are still on the surface as missing it
// (-4).
KALMO_INLINE void Miss(M4 which, M4& missed, M4& left)
{
    missed |= which & ~left;
    left |= which;
}

// TSurface::TraceRay of a closed-form surface for the rays in on; returns
// the surface's code per ray. The others are left as they are.
KALMO_INLINE M4 Interact(const TBatchSurface& S, TBlock& r, M4 on, bool ignore)
{
    V3 p{r.p.x - S.Vertex.x, r.p.y - S.Vertex.y, r.p.z - S.Vertex.z}, d = r.d;
    if (S.Rotated) {
        p = IntoFrame(S.M, p);
        d = IntoFrame(S.M, d);
    }
    M4 code = SplatI(1);
    M4 left = ~on;  // rays finished with this surface, or not on it
    M4 missed = SplatI(0);  // of those, the rays that miss it: stopped with -4 at the end
    Miss(Abs(d.x) < DirectionZero, missed, left);
    // Rays toward -x (behind a mirror) and normals against the ray are
    // rare: the choices are made only for blocks that have some.
    const M4 reversed = d.x < 0;
    const bool anyReversed = Any(reversed);
    if (anyReversed)
        d = Select(reversed, -d, d);

    V4 t;
    if (S.Conic) {
        M4 miss;
        t = ConicDistance(S, p, d, miss);
        Miss(miss, missed, left);
    } else {
        t = -p.x / d.x;
    }
    V3 P{p.x + t * d.x, p.y + t * d.y, p.z + t * d.z};
    const V4 sum = P.x + P.y + P.z;
    Miss(~(sum - sum == 0), missed, left);  // not finite

    const V4 minusC = Splat(-S.C);
    V3 N{1 - S.CE * P.x, minusC * P.y, S.Cylinder ? Splat(0) : minusC * P.z};
    if (S.C != 0) {
        const V4 scale = InverseLength(Dot(N, N));
        N = {N.x * scale, N.y * scale, N.z * scale};
    }
    if (anyReversed)
        d = Select(reversed, -d, d);
    const M4 against = (N.x >= 0) != (d.x >= 0);
    if (Any(against))
        N = Select(against, -N, N);

    ApplyBounds(S, P.y, P.z, ~left, r);
    if (!ignore) {
        const M4 blocked = ~left & ((r.status == -1) | (r.status == -2));
        code = Select(blocked, r.status, code);
        left |= blocked;
    }

    V4 cosI = Dot(d, N);
    Miss(Abs(cosI) > 1.000001, missed, left);
    cosI = Select(cosI > 1, Splat(1), Select(cosI < -1, Splat(-1), cosI));

    V4 mu = Splat(S.Mu), s = Splat(S.Sign);
    const V4 W = 1 - (1 - cosI * cosI) * mu * mu;
    const M4 reflected = ~left & (W < 0);
    r.stopped = Select(reflected, SplatI(1), r.stopped);
    r.status = Select(reflected, SplatI(-3), r.status);
    mu = Select(reflected, Splat(-1), mu);
    s = Select(reflected, Splat(-1), s);
    const V4 root = Select(reflected, cosI, Sqrt(W));
    const V4 G = root - mu * cosI;
    V3 out{(d.x * mu + N.x * G) * s, (d.y * mu + N.y * G) * s, (d.z * mu + N.z * G) * s};

    if (S.Rotated) {
        P = OutOfFrame(S.M, P);
        out = OutOfFrame(S.M, out);
    }
    P = {P.x + S.Vertex.x, P.y + S.Vertex.y, P.z + S.Vertex.z};
    const V4 scale = InverseLength(Dot(out, out));
    out = {ZeroTiny(out.x * scale), ZeroTiny(out.y * scale), ZeroTiny(out.z * scale)};

    r.stopped = Select(missed, SplatI(1), r.stopped);
    r.status = Select(missed, SplatI(-4), r.status);
    code = Select(missed, SplatI(-4), code);
    const M4 done = ~left;
    const M4 passed = Select(r.stopped != 0, r.status, SplatI(1));
    if (!Any(left)) {
        r.p = P;
        r.d = out;
        r.segment = t;
        return passed;
    }
    r.p = Select(done, P, r.p);
    r.d = Select(done, out, r.d);
    r.segment = Select(done, t, r.segment);
    return Select(done, passed, code);
}

TCurrentRay LaneRay(const TBlock& r, int k, bool ignore)
{
    TCurrentRay ray;
    ray.IgnoreApertures = ignore;
    ray.Stopped = static_cast<int>(r.stopped[k]);
    ray.Status = static_cast<int>(r.status[k]);
    ray.FailedSurface = static_cast<int>(r.failed[k]);
    ray.Point = {r.p.x[k], r.p.y[k], r.p.z[k]};
    ray.Direction = {r.d.x[k], r.d.y[k], r.d.z[k]};
    ray.SegmentLength = r.segment[k];
    return ray;
}

void SetLane(TBlock& r, int k, const TCurrentRay& ray)
{
    r.stopped[k] = ray.Stopped;
    r.status[k] = ray.Status;
    r.p.x[k] = ray.Point.x;
    r.p.y[k] = ray.Point.y;
    r.p.z[k] = ray.Point.z;
    r.d.x[k] = ray.Direction.x;
    r.d.y[k] = ray.Direction.y;
    r.d.z[k] = ray.Direction.z;
    r.segment[k] = ray.SegmentLength;
}

// Any other surface, ray by ray. Out of line, so that no vector is passed
// by value between the kernel's builds and it: the code comes back in code.
void InteractScalar(const TBatchSurface& S, TBlock& r, bool ignore, M4& code)
{
    code = SplatI(1);
    for (int k = 0; k < W; ++k) {
        if (!r.active[k])
            continue;
        TCurrentRay ray = LaneRay(r, k, ignore);
        code[k] = S.Surface->TraceRay(ray);
        SetLane(r, k, ray);
    }
}

// What the trace makes of surface i's codes: the failed surface, the pass
// flag, whether each ray goes on, and its optical path and transmission.
KALMO_INLINE void Account(const TBatchTrace& trace, const TBatchSurface& S, int i, M4 s, TBlock& r)
{
    const M4 on = r.active;
    r.passed &= ~on | (s == 1);
    const M4 fails = on & (r.failed == 0) & (s != 1);
    r.failed = Select(fails, Select(s == -2, SplatI(-i), SplatI(i)), r.failed);
    if (trace.DrawAll) {
        M4 goesOn = (s == 1) | (s == -1) | (s == -2);
        if (!S.HasPipe)
            goesOn |= (s != -4) & (s != 0);
        s = Select(goesOn, SplatI(1), s);
    }
    r.code = Select(on, s, r.code);
    r.last = Select(on, SplatI(i), r.last);
    const M4 passing = on & (s == 1);
    r.active = passing;

    if (trace.Measure)
        r.path = Select(passing, r.path + (r.segment - S.RefSegment) * S.PathFactor, r.path);
    if (S.Mirror) {
        r.transmission = Select(passing, r.transmission * S.Tau, r.transmission);
    } else if (S.Tau != 0) {
        for (int k = 0; k < W; ++k) {
            const double density = std::fabs(r.segment[k] * S.Tau);
            if (passing[k] && density != 0)
                r.transmission[k] *= std::pow(10.0, -density);
        }
    }
}

// The end of the trace: into the frame of each ray's last surface (mode >
// 0), the path difference against the reference (mode 3), the result.
KALMO_INLINE void Finish(const TBatchTrace& trace, const std::vector<TBatchSurface>& plan, TBlock& r, int lanes,
                         V4& difference)
{
    if (trace.Mode > 0) {
        const int n = static_cast<int>(plan.size());
        bool allLast = true;
        for (int k = 0; k < lanes; ++k)
            allLast = allLast && r.last[k] == n - 1;
        if (allLast && n > 0) {
            const TBatchSurface& S = plan[n - 1];
            r.p = {r.p.x - S.Vertex.x, r.p.y - S.Vertex.y, r.p.z - S.Vertex.z};
            if (S.Rotated) {
                r.p = IntoFrame(S.M, r.p);
                r.d = IntoFrame(S.M, r.d);
            }
        } else {
            for (int k = 0; k < lanes; ++k) {
                if (r.last[k] < 0)
                    continue;
                const TBatchSurface& S = plan[r.last[k]];
                DPOINT3 p{r.p.x[k], r.p.y[k], r.p.z[k]}, d{r.d.x[k], r.d.y[k], r.d.z[k]};
                IntoSurfaceFrame(S.Rotated ? S.M : nullptr, S.Vertex, p, d);
                r.p.x[k] = p.x, r.p.y[k] = p.y, r.p.z[k] = p.z;
                r.d.x[k] = d.x, r.d.y[k] = d.y, r.d.z[k] = d.z;
            }
        }
    }
    difference = Splat(0);
    if ((trace.Mode == 3 || trace.Mode == -3) && trace.Measure) {
        const V3 step{r.p.x - trace.RefEnd.x, r.p.y - trace.RefEnd.y, r.p.z - trace.RefEnd.z};
        const V3 R{Splat(trace.RefDirection.x), Splat(trace.RefDirection.y), Splat(trace.RefDirection.z)};
        const V4 d = trace.ImageFinite ? Dot(step, r.d) : Dot(step, R) / Dot(r.d, R);
        difference = (r.path - d) - trace.RefPathLength;
    }
    if (trace.DrawAll)
        r.passed = Select(r.code == 1, SplatI(-1), r.passed);
}

// Block b of the batch, lanes rays of it, as the trace starts them.
KALMO_INLINE void Begin(const TBatchTrace& trace, const TRayBatch& batch, int b, int lanes, TBlock& r)
{
    r.p = {Load(&batch.X[b]), Load(&batch.Y[b]), Load(&batch.Z[b])};
    r.d = {Load(&batch.DX[b]), Load(&batch.DY[b]), Load(&batch.DZ[b])};
    r.segment = Load(&batch.SegmentLength[b]);
    r.stopped = LoadI(&batch.Stopped[b]);
    r.status = LoadI(&batch.Status[b]);
    r.failed = LoadI(&batch.FailedSurface[b]);
    r.path = trace.StartAtPlane ? Dot(r.p, r.d) : Splat(0);
    r.transmission = Splat(1);
    r.passed = SplatI(-1);
    r.code = SplatI(1);
    r.last = SplatI(-1);
    for (int k = 0; k < W; ++k)
        r.active[k] = k < lanes ? -1 : 0;
}

// The block back into the batch: every lane, since the batch's arrays hold
// whole blocks; lanes past the count only fill that room.
KALMO_INLINE void End(const TBlock& r, V4 difference, int b, TRayBatch& batch)
{
    Store(&batch.X[b], r.p.x), Store(&batch.Y[b], r.p.y), Store(&batch.Z[b], r.p.z);
    Store(&batch.DX[b], r.d.x), Store(&batch.DY[b], r.d.y), Store(&batch.DZ[b], r.d.z);
    Store(&batch.SegmentLength[b], r.segment);
    StoreI(&batch.Stopped[b], r.stopped), StoreI(&batch.Status[b], r.status);
    StoreI(&batch.FailedSurface[b], r.failed);
    StoreI(&batch.Passed[b], (r.passed != 0) & SplatI(1));
    Store(&batch.PathDifference[b], difference);
    Store(&batch.Transmission[b], r.transmission);
}

}  // namespace

KALMO_KERNEL_CLONES
void TraceBatchBlocks(const TBatchTrace& trace, const std::vector<TBatchSurface>& plan, TRayBatch& batch)
{
    const int n = static_cast<int>(plan.size());
    for (int b = trace.Begin; b < trace.Count; b += W) {
        const int lanes = trace.Count - b < W ? trace.Count - b : W;
        TBlock r;
        Begin(trace, batch, b, lanes, r);
        for (int i = trace.First; i < n && Any(r.active); ++i) {
            const TBatchSurface& S = plan[i];
            M4 s;
            if (S.Vector)
                s = Interact(S, r, r.active, trace.DrawAll);
            else
                InteractScalar(S, r, trace.DrawAll, s);
            Account(trace, S, i, s, r);
        }
        V4 difference;
        Finish(trace, plan, r, lanes, difference);
        End(r, difference, b, batch);
    }
}

/*
 * Turns a PSF image into its energy curve in two steps. The first pass finds the peak and fills a
 * table of cumulative sums, from which the light of any square follows in four lookups. The second
 * step starts at that peak and widens the square one pixel per side, moving its centre while a
 * neighbour gathers more; centre and best sum carry over to the next size.
 */
#include "psf/energy.h"

#include <algorithm>
#include <new>

#include "platform/user/msgbox.h"

void BuildCumulativePSF(DPOINT3& peak, const Mem<float>& psf, Mem<float>& table)
{
    try {
        const int n = psf.rows;
        if (table.rows != psf.rows || table.cols != psf.cols)
            table = Mem<float>(psf.rows, psf.cols);
        // One pass: the peak, and each column's running sum plus the
        // table's column before it.
        int peakRow = 0, peakCol = 0;
        float peakValue = 0;
        for (int i = 0; i < psf.cols; ++i) {
            const float* source = psf.data + static_cast<long long>(i) * n;
            float* column = table.data + static_cast<long long>(i) * n;
            const float* before = i > 0 ? column - n : nullptr;
            float running = 0;
            for (int j = 0; j < n; ++j) {
                const float v = source[j];
                if (v > peakValue) {
                    peakValue = v;
                    peakRow = j;
                    peakCol = i;
                }
                running += v;
                column[j] = before ? running + before[j] : running;
            }
        }
        peak = {static_cast<double>(peakRow), static_cast<double>(peakCol), peakValue};
    } catch (const std::bad_alloc&) {
        // peak is written only after the full pass, so here it still holds the caller's value.
        MessageBox(nullptr, "Not enough memory", " Memory ", MB_OK | MB_ICONINFORMATION);
    }
}

namespace {

// The light of the square of half-side s about (r, c), cut to the image.
double SquareSum(const Mem<float>& table, int r, int c, int s)
{
    const int n = table.rows;
    // With n = 8, r = 1 and s = 3 the rows are 0 to 4.
    const int r0 = std::max(r - s, 0), r1 = std::min(r + s, n - 1);
    const int c0 = std::max(c - s, 0), c1 = std::min(c + s, n - 1);
    if (r0 > r1 || c0 > c1)
        return 0;  // a centre that wandered off the image
    const auto S = [&](int j, int i) -> double { return j < 0 || i < 0 ? 0.0 : table.data[j + i * n]; };
    // For r = c = 2 and s = 1: S(3,3) - S(0,3) - S(3,0) + S(0,0); the corner block is subtracted
    // twice, so it is added back once.
    return S(r1, c1) - S(r0 - 1, c1) - S(r1, c0 - 1) + S(r0 - 1, c0 - 1);
}

}  // namespace

void ComputeEnergyConcentration(const Mem<float>& table, const DPOINT3& peak, Mem<DPOINT3>& curve)
{
    const int n = table.rows;
    // With n below 2 the curve would have no entry 0 to write.
    if (n < 2 || table.cols != n) {
        curve = Mem<DPOINT3>();
        return;
    }
    const double total = table.data[(n - 1) + (n - 1) * n];
    if (total == 0) {
        MessageBox(nullptr, "Not enough information", "Warning", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    try {
        curve = Mem<DPOINT3>(n / 2, 1);
    } catch (const std::bad_alloc&) {
        curve = Mem<DPOINT3>();
        MessageBox(nullptr, "Not enough memory", " Memory ", MB_OK | MB_ICONINFORMATION);
        return;
    }
    curve.data[0] = {peak.x, peak.y, peak.z / total};
    int r = static_cast<int>(peak.x), c = static_cast<int>(peak.y);
    // Not reset per size, so the sum never falls as s grows.
    double best = 0;
    for (int s = 1; s < n / 2; ++s) {
        for (;;) {
            const double before = best;
            const int r0 = r, c0 = c;
            // Built from r0 and c0, so a move during the scan does not shift the remaining
            // candidates.
            const int candidates[5][2] = {{r0, c0}, {r0, c0 - 1}, {r0 - 1, c0}, {r0, c0 + 1}, {r0 + 1, c0}};
            for (const auto& [cr, cc] : candidates) {
                const double value = SquareSum(table, cr, cc, s);
                if (value > best) {
                    best = value;
                    r = cr;
                    c = cc;
                }
            }
            // Another round needs a move, and each move raised best, so no centre repeats within a
            // size and the climb ends.
            if ((r == r0 && c == c0) || best == before)
                break;
        }
        curve.data[s] = {static_cast<double>(r), static_cast<double>(c), best / total};
    }
}

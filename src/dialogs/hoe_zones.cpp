/*
 * Walks outward from the axis, compares the whole-wave phase count at one radius with the count
 * before it, and narrows a change down by bisection to a table row. ScanHoeZones leaves the rows
 * and a closing row in a HoeZoneScan. ScreenRows and HoeZonesReport then read that result without
 * evaluating the phase again.
 */
#include "dialogs/hoe_zones.h"

#include <climits>
#include <cmath>
#include <cstdio>

#include "model/surface.h"

namespace dialogs {

namespace {

constexpr double kStep = 0.01;
constexpr double kEdgeTolerance = 1e-7;

// Whole wavelengths of phase at r; kept in double so that a huge count is
// seen rather than converted.
double WaveCount(const THOEParameters& hoe, double r) { return std::floor(std::fabs(hoe.PhaseAt(r)) / (0.001 * hoe.Wlh)); }

// The negated <= makes a NaN count read as beyond too, so it ends the scan.
bool BeyondInt(double k) { return !(k <= double(INT_MAX)); }

HoeZoneRow Row(int number, double h, double previous) { return {number, h, h - previous, 1.0 / (h - previous)}; }

}  // namespace

std::vector<HoeZoneRow> HoeZoneScan::ScreenRows() const
{
    // With 3 edges closing.number is 4 and all 3 are copied; after the hundredth edge it is 100
    // and 99 are copied.
    std::vector<HoeZoneRow> rows(edges.begin(), edges.begin() + (closing.number - 1));
    rows.push_back(closing);
    return rows;
}

HoeZoneScan ScanHoeZones(const THOEParameters& hoe, double semiAperture)
{
    HoeZoneScan scan;
    double previousRadius = 0, previousEdge = 0, previousK = 0;
    int zone = 0;
    // The radius counts steps rather than adding them, so that no drift
    // loses the last step before the aperture.
    for (int step = 0; step * kStep <= semiAperture && hoe.Wlh > 0; ++step) {
        const double r = step * kStep;
        const double k = WaveCount(hoe, r);
        if (BeyondInt(k)) {
            scan.stopped = true;
            break;
        }
        if (k != previousK) {
            double a = previousRadius, b = r, e = r;
            // a keeps to the side that still has the old count, b to the other. An interval of
            // 0.01 needs 17 halvings to come under the tolerance.
            while (std::fabs(a - b) > kEdgeTolerance) {
                e = (a + b) / 2;
                (WaveCount(hoe, e) == previousK ? a : b) = e;
            }
            scan.edges.push_back(Row(zone + 1, e, previousEdge));
            // The hundredth edge is stored while zone is still 99. The break leaves zone and
            // previousEdge at the ninety-ninth, so the closing row gets number 100 and measures
            // its width from there.
            if (zone > 98) {
                scan.stopped = true;
                break;
            }
            ++zone;
            previousEdge = e;
        }
        previousRadius = r;
        previousK = k;
    }
    scan.closing = Row(zone + 1, semiAperture, previousEdge);
    return scan;
}

std::string HoeZonesReport(const HoeZoneScan& scan)
{
    constexpr const char* kRule = "+===========================================+\n";
    std::string text = "                   HOE Zones\n";
    text += kRule;
    text += "| #  |      H     |   Delta H  |     T      |\n";
    text += kRule;
    char line[128];
    auto add = [&](const HoeZoneRow& row) {
        std::snprintf(line, sizeof line, "|%3d | %10.3f | %10.3f | %10.3f |\n", row.number, row.h, row.dh, row.t);
        text += line;
    };
    for (const HoeZoneRow& row : scan.edges)
        add(row);
    add(scan.closing);
    text += kRule;
    text += "\n";
    return text;
}

}  // namespace dialogs

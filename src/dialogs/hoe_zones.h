#pragma once
// The zone edges of a HOE's phase profile, without a window: where the
// phase, counted in whole recording wavelengths, steps from one count to
// the next, scanned outward in 0.01 mm steps over the semi-aperture; and the
// report text of the printed table.

#include <string>
#include <vector>

class THOEParameters;

namespace dialogs {

inline constexpr int kHoeZoneRows = 100;

struct HoeZoneRow {
    int number;
    double h, dh, t;  // the edge, its distance from the previous one, 1/dh
};

struct HoeZoneScan {
    std::vector<HoeZoneRow> edges;  // at most 100
    HoeZoneRow closing;             // the semi-aperture
    bool stopped = false;           // too many edges: the "Only" stop
    // The screen table: the edges with the closing row at index
    // closing.number - 1 (over the hundredth edge after a stop).
    std::vector<HoeZoneRow> ScreenRows() const;
};

// The scan needs Wlh > 0; a phase count past the int range stops it as the
// hundredth edge does.
HoeZoneScan ScanHoeZones(const THOEParameters& hoe, double semiAperture);

// The text of print.tmp: the title, the framed table of every edge and the
// closing line.
std::string HoeZonesReport(const HoeZoneScan& scan);

}  // namespace dialogs

#pragma once
// TRasterZone: one zone of a raster surface's micro-element layout: the
// packing of its cells, the micro-surface of every cell and the region of
// the surface (surface frame, x along the axis) that the zone covers. The
// field names are the keys of the zone's section in the system file.

#include <string>

#include "core/mem.h"

class TRead1NF;

class TRasterZone {
public:
    double HMikroLens;    // inter-lens depth, mm
    int Packing;          // packing kind of the cells
    Mem<double> PackCoef;  // 4: period 1, period 2, aperture 1, aperture 2
    int MicroType;        // micro-surface kind
    Mem<double> MicroCoef;  // micro-surface coefficients
    int SCType;           // Origin: 0 Cartesian (x, y, z), 1 polar (x, radius, degrees)
    Mem<double> Origin;   // 3: origin of the limits
    Mem<double> Angle;    // 3: kept and saved, not traced
    int LimitType;        // 1 polar limits (x, radius, degrees), otherwise Cartesian
    Mem<double> LimitUpper;  // 3
    Mem<double> LimitLower;  // 3

    TRasterZone() { SetDefaults(); }

    void SetDefaults();

    // Reads the zone from its section; 0 (zone unchanged) when the section
    // is missing. Keys the section lacks leave the int fields as they were
    // and the other fields zero; the lists keep their fixed lengths and
    // values beyond them are dropped.
    int ReadKeys(TRead1NF& reader, const std::string& header);
    // Shortens MicroCoef to its last non-zero value; an all-zero list stays.
    void TrimMicroCoef();
    // Begins the zone's section in a writing reader and prints the zone's
    // lines; 0 when the reader cannot write.
    int WriteKeys(TRead1NF& writer, const std::string& header) const;

    // 1 when the point (surface frame) lies strictly inside the zone's
    // limits.
    int Contains(double x, double y, double z) const;
};

// The optical-system file (.os): reading a system from it, writing a system
// into it in place, and copying a system as the file would carry it.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/codepage.h"
#include "core/decimal.h"
#include "core/read1nf.h"
#include "model/system.h"
#include "platform/user/msgbox.h"
#include "trace/frames.h"

namespace {

constexpr double DegreesToRadians = 0.01745329251994;
// The file keeps tilts in degrees and the system keeps them in radians: ApplyTilts converts on the
// way in, WriteSurfaces on the way out.
constexpr double RadiansToDegrees = 57.295779513093144;

// Capacities of the file's lists; values beyond them are dropped.
constexpr int MaxSpectralLines = 20;
constexpr int MaxFieldValues = 100;
constexpr int MaxCoefficients = 200;
constexpr int MaxHOECoefficients = 20;
constexpr int NameCapacity = 256;  // 255 bytes and the terminator
// Larger counts are taken for a damaged file, which is refused.
constexpr int MaxSurfaces = 10000;
constexpr int MaxRasterZones = 1000;
int SurfaceLimit = MaxSurfaces;  // lowered only by the fuzz target

// Section numbers start at 1 while surface and zone indices start at 0, so callers add 1: the
// first zone of surface 0 is "[Surf_1_Zone_1]".
std::string SurfaceHeader(int n) { return "[Surface_" + std::to_string(n) + "]"; }
std::string ZoneHeader(int n, int z) { return "[Surf_" + std::to_string(n) + "_Zone_" + std::to_string(z) + "]"; }

int Count(const Mem<double>& list) { return list.rows * list.cols; }

// The number of leading values up to the last non-zero one.
int UsedLength(const Mem<double>& list)
{
    // Only zeros at the end are cut; a zero between values keeps its place. {1, 0, 3, 0, 0} gives
    // 3, and a list of zeros gives 0.
    int n = Count(list);
    while (n > 0 && list.data[n - 1] == 0)
        --n;
    return n;
}

Mem<double> Zeros(int n)
{
    Mem<double> list(n, 1);
    list.Fill(0.0);
    return list;
}

Mem<double> FirstValues(const Mem<double>& list, int n)
{
    // The result has n values whatever the length of the list: a longer list is cut and a shorter
    // one is filled up with zeros, so {5} with n = 3 becomes {5, 0, 0}.
    Mem<double> first = Zeros(n);
    for (int k = 0; k < n && k < Count(list); ++k)
        first.data[k] = list.data[k];
    return first;
}

// The columns of "[Surfaces]", one entry per table line.
struct SurfaceTable {
    // Dx, Dy and Dz change their meaning with Coord: with 1 they are the vertex itself, otherwise
    // the step from this surface to the next.
    Mem<double> R, Ex, Tau, Dx, Dy, Dz, AlfaX, AlfaY, AlfaZ;
    Mem<double> DextY, DextX, BoundPosYExt, BoundPosXExt, DintY, DintX, BoundPosYInt, BoundPosXInt;
    Mem<int> BoundTypeExt, BoundTypeInt;
    Mem<STRING> Glass;

    // Every column starts as n blanks (zeros, empty names), each in one block.
    explicit SurfaceTable(int n)
    {
        // All columns get the same length, so Line(i) may index each of them with the same i even
        // when the file gave only a few of the keys.
        for (Mem<double>* list : {&R, &Ex, &Tau, &Dx, &Dy, &Dz, &AlfaX, &AlfaY, &AlfaZ, &DextY, &DextX, &BoundPosYExt,
                                  &BoundPosXExt, &DintY, &DintX, &BoundPosYInt, &BoundPosXInt})
            list->SetListRows(n);
        for (Mem<int>* list : {&BoundTypeExt, &BoundTypeInt})
            list->SetListRows(n);
        Glass.SetListRows(n);
    }

    // Some columns answer to several key names: D fills Dx, Dext and Dnar fill DextY, Dint and Dwn
    // fill DintY. The writer uses only the first name of each group.
    void Bind(TRead1NF& reader)
    {
        reader.BindDouble("R", R);
        reader.BindDouble("Ex", Ex);
        reader.BindString("Glass", Glass);
        reader.BindDouble("Tau", Tau);
        reader.BindDouble("Dx", Dx);
        reader.BindDouble("D", Dx);
        reader.BindDouble("Dy", Dy);
        reader.BindDouble("Dz", Dz);
        reader.BindDouble("AlfaX", AlfaX);
        reader.BindDouble("AlfaY", AlfaY);
        reader.BindDouble("AlfaZ", AlfaZ);
        for (const char* name : {"DextY", "Dext", "Dnar"})
            reader.BindDouble(name, DextY);
        reader.BindDouble("DextX", DextX);
        reader.BindInt("BoundTypeExt", BoundTypeExt);
        reader.BindDouble("BoundPosYExt", BoundPosYExt);
        reader.BindDouble("BoundPosXExt", BoundPosXExt);
        for (const char* name : {"DintY", "Dint", "Dwn"})
            reader.BindDouble(name, DintY);
        reader.BindDouble("DintX", DintX);
        reader.BindInt("BoundTypeInt", BoundTypeInt);
        reader.BindDouble("BoundPosYInt", BoundPosYInt);
        reader.BindDouble("BoundPosXInt", BoundPosXInt);
    }

    // The general parameters of line i at the given vertex.
    TGeneralParameters Line(int i, DPOINT3 vertex) const
    {
        TGeneralParameters g;
        g.R = R.data[i];
        // R = 0 stands for a plane, so the curvature is set to 0 instead of dividing by zero; R =
        // 50 gives 0.02.
        g.Curvature = g.R == 0 ? 0 : 1 / g.R;
        g.Ex = Ex.data[i];
        // The name is put in lower case before the test, so "REFL" in the file marks a mirror just
        // as "refl" does.
        g.Glass = core::LowerCp1251(Glass.data[i]);
        g.Reflect = g.Glass == "refl";
        g.Vertex = vertex;
        // A missing or non-positive height becomes 1e-5, so the outer half sizes are never zero,
        // and a missing width follows the height. DextY=20 without DextX gives 10 for both halves.
        // GeneralAsRead must keep the same defaults.
        const double dextY = DextY.data[i] > 0 ? DextY.data[i] : 1e-5;
        const double dextX = DextX.data[i] > 0 ? DextX.data[i] : dextY;
        g.HalfDextX = dextX / 2;
        g.HalfDextY = dextY / 2;
        g.HalfDintX = DintX.data[i] / 2;
        g.HalfDintY = DintY.data[i] / 2;
        g.BoundTypeExt = BoundTypeExt.data[i];
        g.BoundTypeInt = BoundTypeInt.data[i];
        g.BoundPosYExt = BoundPosYExt.data[i];
        g.BoundPosXExt = BoundPosXExt.data[i];
        g.BoundPosYInt = BoundPosYInt.data[i];
        g.BoundPosXInt = BoundPosXInt.data[i];
        // Ex is tested before R, so a non-zero Ex gives type 2 even when R is 0. The surface's own
        // section may replace this type afterwards.
        g.Type = g.Ex != 0 ? 2 : g.R == 0 ? 0 : 1;
        g.Tau = Tau.data[i];
        // The tilt stays zero here, because ApplyTilts can work out the turns only when all
        // surfaces exist.
        g.Tilt = {};
        return g;
    }
};

// Section "[Surface_n]" of surface s, when the file has it.
void ReadSurfaceSection(TRead1NF& reader, int n, TSurface& s)
{
    // Without a section the surface keeps what its table line gave it.
    if (!reader.FindSection(SurfaceHeader(n)))
        return;
    Mem<double> coef = Zeros(MaxCoefficients), vh = Zeros(MaxHOECoefficients);
    THOEParameters hoe;  // Mhxy 0, Wlh 0, pD 1, Quantum 2
    // The one order read from nOrder serves both the grating and the hologram below.
    int nv = 0, zones = 0, spacing = 0, order = 0;
    DPOINT3 object, reference;  // as the file names them
    double oIndex = 1.0, rIndex = 1.0, lambdaConstr = -1.0;

    reader.BindInt("NRasterZones", &zones);
    reader.BindDouble("FrenelHeight", &s.General.FrenelHeight);
    // Both spellings write straight into the surface's type, so a section with neither key leaves
    // the type that the table line chose.
    reader.BindInt("TypeAspher", &s.General.Type);
    reader.BindInt("TypeAsfer", &s.General.Type);
    reader.BindDouble("AsCoef", coef);
    reader.BindDouble("Mhxy", &hoe.Mhxy);
    reader.BindDouble("Wlh", &hoe.Wlh);
    reader.BindInt("pD", &hoe.pD);
    reader.BindInt("Quantum", &hoe.Quantum);
    reader.BindInt("Nv", &nv);
    reader.BindDouble("Vh", vh);
    reader.BindInt("Spacing", &spacing);
    reader.BindInt("nOrder", &order);
    reader.BindDouble3("Object_x", "Object_y", "Object_z", &object.x, &object.y, &object.z);
    reader.BindDouble("OIndex", &oIndex);
    reader.BindDouble3("Reference_x", "Reference_y", "Reference_z", &reference.x, &reference.y, &reference.z);
    reader.BindDouble("RIndex", &rIndex);
    reader.BindDouble("LambdaConstr", &lambdaConstr);
    reader.Read(0);

    const int type = s.General.Type;
    // Types 7 and 8 always take three coefficients, zeros included; for the other types the
    // trailing zeros are dropped. A type 7 surface with AsCoef=2 gets {2, 0, 0}, another type gets
    // {2}.
    const int used = type == 7 || type == 8 ? 3 : UsedLength(coef);
    s.AsCoef = used > 0 ? FirstValues(coef, used) : Mem<double>();
    s.Special = used > 0;

    // vh has room for MaxHOECoefficients values, so a larger Nv in the file must not be passed on
    // as the count.
    if (nv > MaxHOECoefficients)
        nv = MaxHOECoefficients;
    if (nv > 0) {
        hoe.Vh = vh;
        s.SetHOEParameters(hoe, nv);
    } else {
        s.HOE.reset();
    }
    if (spacing != 0) {
        if (!s.Grating)
            s.Grating = std::make_unique<TGratingParameters>();
        *s.Grating = TGratingParameters{spacing, order, 1.0};
    }
    // The wavelength starts at -1, so a hologram is made only when the file gives a positive
    // LambdaConstr; object and reference points alone do not make one.
    if (lambdaConstr > 0) {
        if (!s.Hologram)
            s.Hologram = std::make_unique<THologramParameters>();
        THologramParameters& h = *s.Hologram;
        // The file's x runs along the surface's z and its z along the axis.
        h.Object = {object.z, object.y, object.x};
        h.Reference = {reference.z, reference.y, reference.x};
        h.LambdaConstr = lambdaConstr;
        h.nOrder = order;
        h.OIndex = oIndex;
        h.RIndex = rIndex;
    }
    s.RasterZones = Mem<TRasterZone>();
    if (zones > 0) {
        // The count can size the list directly because WithinCapacities has already refused files
        // with more than MaxRasterZones zones in a section that is read here.
        s.RasterZones = Mem<TRasterZone>(zones, 1);
        for (int z = 0; z < zones; ++z)
            s.RasterZones.data[z].ReadKeys(reader, ZoneHeader(n, z + 1));
    }
}

// The tilts of the table, applied in order; with relative coordinates a
// surface's tilt turns every later surface with it about its vertex.
void ApplyTilts(TOpticalSystem& system, const SurfaceTable& table, int coord)
{
    const int n = system.SurfaceCount();
    // Surfaces are taken in rising order because with relative coordinates each turn changes the
    // angles of the ones after it. The current angles are therefore asked for afresh at every k,
    // and only the difference from the table's angles is applied.
    for (int k = 0; k < n; ++k) {
        const DPOINT3 target = {table.AlfaX.data[k] * DegreesToRadians, table.AlfaY.data[k] * DegreesToRadians,
                                table.AlfaZ.data[k] * DegreesToRadians};
        // The first surface has no predecessor to be measured against, so it is its own reference
        // and is asked with coordinate kind 1, whatever the file's kind is.
        const DPOINT3 current =
            system.GetSurfaceAngles(k, coord == 1 ? k : std::max(k - 1, 0), k == 0 ? 1 : coord);
        const DPOINT3 delta = target - current;
        if (delta.x == 0 && delta.y == 0 && delta.z == 0)
            continue;
        // The pivot is a copy taken before the inner loop, so all surfaces turned in this step
        // share one fixed point although surface k itself is among them.
        const DPOINT3 pivot = system.Surfaces.data[k]->General.Vertex;
        // With Coord 1 a tilt concerns its own surface alone. Otherwise it carries on to the end:
        // in a system of four, a tilt on the second line turns surfaces 1, 2 and 3.
        const int last = coord == 1 ? k : n - 1;
        for (int j = k; j <= last; ++j) {
            const int ref = std::max(j - 1, 0);
            system.SetSurfaceAngles(j, ref, pivot, system.GetSurfaceAngles(j, ref, coord) + delta, coord);
        }
    }
}

// n spectral lines from the file's lists; LambdaW outside their range
// becomes the line nearest to the weighted mean wavelength.
void SetSpectrum(TOpticalSystemInformation& info, const double* lambda, double* weight)
{
    // The number of lines is found by dropping zero wavelengths from the end, but one line is kept
    // even when all are zero, so the spectrum is never empty and lambda[0] may be read.
    int n = MaxSpectralLines;
    while (n > 1 && lambda[n - 1] == 0)
        --n;
    double sum = 0, weights = 0, lo = lambda[0], hi = lambda[0];
    for (int k = 0; k < n; ++k) {
        // A missing or negative weight counts as 1. This keeps the sum of the weights above zero
        // for the division below, and it changes the caller's array.
        if (weight[k] <= 0)
            weight[k] = 1.0;
        sum += lambda[k] * weight[k];
        weights += weight[k];
        lo = std::min(lo, lambda[k]);
        hi = std::max(hi, lambda[k]);
    }
    const double mean = sum / weights;
    info.Spectrum = Mem<TSpectralInfo>(n, 1);
    int nearest = 0;
    double distance = 10000;
    for (int k = 0; k < n; ++k) {
        info.Spectrum.data[k] = TSpectralInfo{lambda[k], weight[k]};
        // The strict comparison keeps the earlier line when two are equally near.
        if (std::fabs(mean - lambda[k]) < distance) {
            distance = std::fabs(mean - lambda[k]);
            nearest = k;
        }
    }
    // A LambdaW between the shortest and the longest line is kept even when it equals none of
    // them.
    if (info.LambdaW < lo || info.LambdaW > hi)
        info.LambdaW = lambda[nearest];
}

// "%15.9g" with every blank removed.
std::string CoefficientText(double v)
{
    // The format pads short numbers on the left, so 0.5 comes out as twelve blanks and "0.5"; the
    // blanks must go because the values stand in a comma-separated list. Nine significant digits
    // are kept, so Copy uses this text too in order to round as a save does.
    char text[64];
    std::snprintf(text, sizeof text, "%15.9g", v);
    std::string kept;
    for (const char* c = text; *c; ++c)
        if (*c != ' ')
            kept += *c;
    return kept;
}

void PrintCoefficient(FILE* out, double v) { std::fputs(CoefficientText(v).c_str(), out); }

void PrintList(FILE* out, const char* key, const Mem<double>& list, void (*print)(FILE*, double), const char* end)
{
    // The caller supplies the ending, which closes the list and its line: the values 1 and 0.5
    // under key Vh with ";\n" give "Vh=1,0.5;".
    std::fprintf(out, "%s=", key);
    for (int k = 0; k < Count(list); ++k) {
        if (k > 0)
            std::fputc(',', out);
        print(out, list.data[k]);
    }
    std::fputs(end, out);
}


bool HasExtraData(const TSurface& s)
{
    // This test decides whether a surface gets a section of its own, in WriteFile and in Copy
    // alike, so data added to WriteSurfaceSection must be added here too. Type 6 counts without
    // coefficients because the table line can only give types 0, 1 and 2. A holographic phase
    // whose first coefficient is 0 counts as none.
    return Count(s.AsCoef) > 0 || s.General.Type == 6 || (s.HOE && Count(s.HOE->Vh) > 0 && s.HOE->Vh.data[0] != 0) ||
           s.Grating || s.RasterZones.rows * s.RasterZones.cols > 0 || s.Hologram;
}

// The matrix product P of the relative tilts written so far, as its three
// columns: a step in the frame of the previous surfaces becomes P v.
struct TiltProduct {
    // The columns start as the unit matrix, so before the first Append a step passes through
    // unchanged.
    DPOINT3 c[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

    DPOINT3 Apply(const DPOINT3& v) const { return c[0] * v.x + c[1] * v.y + c[2] * v.z; }
    // P := P M(angles).
    void Append(const DPOINT3& angles)
    {
        const DPOINT3 none;
        DPOINT3 next[3];
        // Column k of P M is P applied to M's own column k, which is the k-th unit vector turned
        // by the angles. The new columns are collected in next because Apply still needs all the
        // old ones until the last is done.
        for (int k = 0; k < 3; ++k) {
            DPOINT3 unit;
            (k == 0 ? unit.x : k == 1 ? unit.y : unit.z) = 1;
            next[k] = Apply(TurnOffset(none, unit, angles, 0));
        }
        for (int k = 0; k < 3; ++k)
            c[k] = next[k];
    }
};

// The writers put numbers down with 15 significant digits ("%.15g"): a
// typed value comes back as typed, and saves and undo steps lose nothing.
void WriteCommon(FILE* out, const TOpticalSystem& system)
{
    const TOpticalSystemInformation& info = system.Info;
    // A name is one line of the file.
    const std::string name = system.Name.substr(0, system.Name.find_first_of("\r\n"));
    std::fprintf(out, "Name=%s\n", name.c_str());
    std::fprintf(out, "MonochromeSystem=%d\n", info.MonochromeSystem);
    std::fprintf(out, "LambdaW=%.15g\n", info.LambdaW);
    const int lines = info.Spectrum.rows * info.Spectrum.cols;
    // Two passes over the same lines write two parallel lists; the reader pairs them again by
    // position, so both must have the same length and order.
    for (int list = 0; list < 2; ++list) {
        std::fputs(list == 0 ? "Lambda=" : "Weight=", out);
        for (int k = 0; k < lines; ++k)
            std::fprintf(out, "%s%.15g", k == 0 ? "" : ",",
                         list == 0 ? info.Spectrum.data[k].Lambda : info.Spectrum.data[k].Weight);
        std::fputs("\n", out);
    }
    std::fprintf(out, "Temperature=%.15g; Pressure=%.15g\n", info.Temperature, info.Pressure);
    std::fprintf(out, "EnablePipe=%d\n", info.EnablePipe);
    // N1 is taken from the medium in front of the first surface and not from Info.N1, so a system
    // without surfaces writes no such key. SettingsAsRead takes it from the same place.
    if (system.SurfaceCount() > 0)
        std::fprintf(out, "N1=%.15g\n", system.Surfaces.data[0]->General.IndexInFront);
    std::fprintf(out, "Coord=%d\n", info.Coord);
    std::fprintf(out, "Difrac=%d\n", info.Difrac);
    std::fprintf(out, "Discrete=%.15g\n", info.Discrete);
    std::fprintf(out, "ShowRecommendation=%d\n", info.ShowRecommendation);
    std::fprintf(out, "Nd=%d\n", info.Nd);
    std::fprintf(out, "Unit=%d\n", info.Unit);
    std::fputs("AlfaM=", out);
    // With Unit 1 the file holds sixty times the stored value: a stored 0.5 is written as 30, and
    // ReadCommon divides by 60 again.
    for (int k = 0; k < Count(info.AlfaM); ++k)
        std::fprintf(out, "%s%.15g", k == 0 ? "" : ",", info.AlfaM.data[k] * (info.Unit == 1 ? 60 : 1));
    std::fputs(";\n", out);
    std::fprintf(out, "Nray=%d; DrawAllRays=%d\n", info.Nray, info.DrawAllRays);
    // The reader makes as many surfaces as this number says, so it must agree with the lines that
    // WriteSurfaces puts into the table.
    std::fprintf(out, "Nsurf=%d\n", system.SurfaceCount());
    std::fprintf(out, "TurnSystem=%d\n\n", info.TurnSystem);
    std::fprintf(out, "ObjectFinite=%d\n", info.ObjectFinite);
    std::fprintf(out, "ImageFinite=%d\n\n", info.ImageFinite);
    std::fprintf(out, "AutoSetPupilParameters=%d\n", info.AutoSetPupilParameters);
    std::fprintf(out, "Naper=%d; Dentr=%.15g\n\n", info.Naper, info.Dentr);
}

void PrintIfSet(FILE* out, const char* format, double v, double threshold = 0)
{
    // A value left out is read back as 0, the blank of its column. The default threshold drops
    // only exact zeros.
    if (std::fabs(v) > threshold)
        std::fprintf(out, format, v);
}

// With relative coordinates line i holds the change of tilt from surface
// i - 1 (all three angles) and the step to surface i + 1 in the frame the
// reader builds from those changes, so that reading gives back every vertex
// and tilt.
void WriteSurfaces(FILE* out, const TOpticalSystem& system)
{
    const int n = system.SurfaceCount();
    const int coord = system.Info.Coord;
    TiltProduct product;
    DPOINT3 previousTilt;
    for (int i = 0; i < n; ++i) {
        const TGeneralParameters& g = system.Surfaces.data[i]->General;
        DPOINT3 position, tilt;
        if (coord == 1) {
            position = g.Vertex;
            tilt = g.Tilt;
        } else {
            // The change of tilt goes into the product before the step is converted, because on
            // reading the tilt of surface i also turns the surfaces after it, and so the step that
            // leads to them.
            tilt = g.Tilt - previousTilt;
            previousTilt = g.Tilt;
            product.Append(tilt);
            // The last surface has no successor; its step stays zero and its line gets no Dx, Dy
            // or Dz.
            if (i + 1 < n)
                position = product.Apply(system.Surfaces.data[i + 1]->General.Vertex - g.Vertex);
        }
        std::fprintf(out, "{ R=%.15g; ", g.R);
        // Ex is written for type 2 alone, because the reader makes type 2 out of any non-zero Ex
        // in the table.
        if (g.Type == 2)
            std::fprintf(out, "Ex=%.15g; ", g.Ex);
        std::fprintf(out, "Glass=\"%s\"; ", g.Glass.c_str());
        // A Tau of 1 is left out just like 0, and both come back as 0.
        if (g.Tau != 0 && g.Tau != 1)
            std::fprintf(out, "Tau=%.15g; ", g.Tau);
        // Steps and tilts up to 1e-10 are left out as rounding residue of the differences and
        // products above. WithoutTinyParts uses the same limit for copies and must change with it.
        PrintIfSet(out, "Dx=%.15g; ", position.x, 1e-10);
        PrintIfSet(out, "Dy=%.15g; ", position.y, 1e-10);
        PrintIfSet(out, "Dz=%.15g; ", position.z, 1e-10);
        if (std::fabs(tilt.x) > 1e-10)
            std::fprintf(out, "AlfaX=%.15g; ", tilt.x * RadiansToDegrees);
        if (std::fabs(tilt.y) > 1e-10)
            std::fprintf(out, "AlfaY=%.15g; ", tilt.y * RadiansToDegrees);
        if (std::fabs(tilt.z) > 1e-10)
            std::fprintf(out, "AlfaZ=%.15g; ", tilt.z * RadiansToDegrees);
        // The file holds full apertures and the system half ones: a half height of 10 is written
        // as 20 and halved again in SurfaceTable::Line.
        std::fprintf(out, "DextY=%.15g; ", 2 * g.HalfDextY);
        // With BoundTypeExt 0 the width is not written, and the reader then makes it equal to the
        // height.
        if (g.BoundTypeExt != 0)
            std::fprintf(out, "DextX=%.15g; BoundTypeExt=%d; ", 2 * g.HalfDextX, g.BoundTypeExt);
        PrintIfSet(out, "BoundPosYExt=%.15g; ", g.BoundPosYExt);
        PrintIfSet(out, "BoundPosXExt=%.15g; ", g.BoundPosXExt);
        // The whole inner boundary depends on its height: when HalfDintY is 0, its width, type and
        // position are left out as well, and they read back as 0.
        if (g.HalfDintY != 0) {
            std::fprintf(out, "DintY=%.15g; ", 2 * g.HalfDintY);
            if (g.BoundTypeInt != 0)
                std::fprintf(out, "DintX=%.15g; BoundTypeInt=%d; ", 2 * g.HalfDintX, g.BoundTypeInt);
            PrintIfSet(out, "BoundPosYInt=%.15g; ", g.BoundPosYInt);
            PrintIfSet(out, "BoundPosXInt=%.15g; ", g.BoundPosXInt);
        }
        std::fputs("}\n", out);
    }
    std::fputs("\n", out);
}

void WriteSurfaceSection(FILE* out, const TSurface& s)
{
    const int type = s.General.Type;
    const int zones = s.RasterZones.rows * s.RasterZones.cols;
    // The type is written only where the table line cannot express the shape; for other surfaces
    // the reader finds it from R and Ex.
    const bool shape = Count(s.AsCoef) > 0 || type == 6;
    if (zones > 0)
        std::fprintf(out, "NRasterZones=%d\n", zones);
    if (shape && type == 9)
        std::fprintf(out, "FrenelHeight=%.15g\n", s.General.FrenelHeight);
    if (shape)
        std::fprintf(out, "TypeAspher=%d\n", type);
    if (Count(s.AsCoef) > 0)
        PrintList(out, "AsCoef", s.AsCoef, PrintCoefficient, ";\n\n");
    if (s.HOE && Count(s.HOE->Vh) > 0 && s.HOE->Vh.data[0] != 0) {
        const THOEParameters& h = *s.HOE;
        std::fprintf(out, "Mhxy=%.15g; Wlh=%.15g; pD=%d; Quantum=%d; Nv=%d\n", h.Mhxy, h.Wlh, h.pD, h.Quantum, Count(h.Vh));
        PrintList(out, "Vh", h.Vh, PrintCoefficient, ";\n");
    }
    if (s.Grating)
        std::fprintf(out, "Spacing=%d; nOrder=%d;\n", static_cast<int>(s.Grating->Spacing),
                     static_cast<int>(s.Grating->nOrder));
    if (s.Hologram) {
        const THologramParameters& h = *s.Hologram;
        // The x and z parts change places here, as they do again in ReadSurfaceSection. An object
        // point with x 100, y 5 and z 2 is written as Object_x=2, Object_y=5, Object_z=100.
        std::fprintf(out, "Object_x=%.15g; Object_y=%.15g; Object_z=%.15g; OIndex=%.15g;\n", h.Object.z, h.Object.y, h.Object.x,
                     h.OIndex);
        std::fprintf(out, "Reference_x=%.15g; Reference_y=%.15g; Reference_z=%.15g; RIndex=%.15g;\n", h.Reference.z,
                     h.Reference.y, h.Reference.x, h.RIndex);
        std::fprintf(out, "LambdaConstr=%.15g; nOrder=%d;\n", h.LambdaConstr, h.nOrder);
    }
    std::fputs("\n", out);
}

// An existing file that cannot be written: the process lacks the right, or
// the file carries no write permission at all (which also stops a process
// that may write anything).
bool IsReadOnly(const std::string& path)
{
    struct stat st;
    // A path that stat cannot find is not called read-only, so a save to a new file goes on to
    // Open.
    if (::stat(path.c_str(), &st) != 0)
        return false;
    return ::access(path.c_str(), W_OK) != 0 || (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

// What "[Common]" gives besides the fields it is read into.
struct CommonValues {
    char name[NameCapacity] = "";
    int count = 0;  // surfaces
    double lambda[MaxSpectralLines] = {}, weight[MaxSpectralLines] = {};
};

// The settings "[Common]" keeps as plain numbers under their own names.
using Info = TOpticalSystemInformation;
// This table and the next serve reading, through BindCommon, and copying, through SettingsAsRead.
// WriteCommon does not use them: a setting added here must also be printed there, or it is lost on
// saving.
constexpr std::pair<const char*, int Info::*> IntSettings[] = {
    {"MonochromeSystem", &Info::MonochromeSystem},
    {"EnablePipe", &Info::EnablePipe},
    {"Coord", &Info::Coord},
    {"Difrac", &Info::Difrac},
    {"ShowRecommendation", &Info::ShowRecommendation},
    {"Nd", &Info::Nd},
    {"Unit", &Info::Unit},
    {"Nray", &Info::Nray},
    {"DrawAllRays", &Info::DrawAllRays},
    {"TurnSystem", &Info::TurnSystem},
    {"ObjectFinite", &Info::ObjectFinite},
    {"ImageFinite", &Info::ImageFinite},
    {"AutoSetPupilParameters", &Info::AutoSetPupilParameters},
    {"Naper", &Info::Naper},
};
constexpr std::pair<const char*, double Info::*> DoubleSettings[] = {
    {"LambdaW", &Info::LambdaW},
    {"Temperature", &Info::Temperature},
    {"Pressure", &Info::Pressure},
    {"Discrete", &Info::Discrete},
    {"Dentr", &Info::Dentr},
};

// AlfaM is bound as the list it is at this moment, so the caller must first give it MaxFieldValues
// zeros, as ReadFile and WithinCapacities do.
void BindCommon(TRead1NF& reader, TOpticalSystemInformation& info, CommonValues& common)
{
    reader.BindChars("Name", common.name);
    for (const auto& [key, field] : IntSettings)
        reader.BindInt(key, &(info.*field));
    for (const auto& [key, field] : DoubleSettings)
        reader.BindDouble(key, &(info.*field));
    // Older names are accepted beside the ones the writer uses: Discrette for Discrete here, and
    // Npow for Nsurf below.
    reader.BindDouble("Discrette", &info.Discrete);
    reader.BindDouble("Lambda", common.lambda);
    reader.BindDouble("Weight", common.weight);
    reader.BindDouble("N1", &info.N1);
    reader.BindDouble("AlfaM", info.AlfaM);
    reader.BindInt("Nsurf", &common.count);
    reader.BindInt("Npow", &common.count);
}

// A file of sane size: "Nsurf" and every "NRasterZones" within their limits.
// "[Common]" is read with the reader's own bindings into scratch values: a
// key bound as text takes the rest of its line, so fewer bindings could read
// another count than the one the surfaces are then made for.
bool WithinCapacities(TRead1NF& reader)
{
    TOpticalSystemInformation info;
    Zeros(MaxFieldValues).Swap(info.AlfaM);
    CommonValues common;
    if (reader.FindSection("[Common]")) {
        BindCommon(reader, info, common);
        reader.Read(0);
    }
    if (common.count > SurfaceLimit)
        return false;
    // Only the sections of surfaces that will be read are examined; a surface without a section
    // has no zones to check.
    for (int i = 1; i <= common.count; ++i) {
        int zones = 0;
        if (!reader.FindSection(SurfaceHeader(i)))
            continue;
        reader.BindInt("NRasterZones", &zones);
        reader.Read(0);
        if (zones > MaxRasterZones)
            return false;
    }
    return true;
}

// The bounds the reader puts on the PSF side and the field values.
void LimitCommon(TOpticalSystemInformation& info)
{
    // A missing or small Nd is raised to 64 and a large one cut to 2048: 0 gives 64, 5000 gives
    // 2048.
    info.Nd = std::min(std::max(info.Nd, 64), 2048);
    // At least one field value remains, so a list of zeros becomes a single 0. Values 0, 10, 20
    // followed by zeros become those three, since the zero in front is not trailing.
    info.AlfaM = FirstValues(info.AlfaM, std::min(std::max(UsedLength(info.AlfaM), 1), MaxFieldValues));
}

// "[Common]": every key the file lacks leaves its field as it was. The
// field angles are cut to the values given, also when the section is missing.
void ReadCommon(TRead1NF& reader, TOpticalSystemInformation& info, CommonValues& common)
{
    if (reader.FindSection("[Common]")) {
        BindCommon(reader, info, common);
        reader.Read(0);
    }
    LimitCommon(info);
    // The division comes after LimitCommon, so it touches just the values that were kept: 30 in
    // the file becomes 0.5.
    if (info.Unit == 1)
        for (int k = 0; k < Count(info.AlfaM); ++k)
            info.AlfaM.data[k] *= 1.0 / 60;
}

// count surfaces from "[Surfaces]" and their own sections, then their tilts.
void ReadSurfaces(TRead1NF& reader, TOpticalSystem& system, int count)
{
    // The count must be at least 1, because the first surface is addressed below without a test;
    // ReadFile calls this only for a positive count.
    const int coord = system.Info.Coord;
    SurfaceTable table(count);
    if (reader.FindSection("[Surfaces]")) {
        table.Bind(reader);
        reader.Read(0);
    }
    DPOINT3 vertex;
    for (int i = 0; i < count; ++i) {
        const DPOINT3 step{table.Dx.data[i], table.Dy.data[i], table.Dz.data[i]};
        // With Coord 1 the line gives the vertex itself. Otherwise vertices are the running sum of
        // the steps before them: Dx of 5 and then 3 puts the first three surfaces at x = 0, 5 and
        // 8, and the step of the last line moves nothing.
        if (coord == 1)
            vertex = step;
        TSurface* s = system.AddSurface(new TSurface());
        const TGeneralParameters g = table.Line(i, vertex);
        s->SetGeneralParameters(&g);
        s->General.Curvature = g.Curvature;
        // Special starts at 0 and is set again by ReadSurfaceSection only when that section brings
        // coefficients.
        s->Special = 0;
        if (coord != 1)
            vertex += step;
        ReadSurfaceSection(reader, i + 1, *s);
    }
    reader.Close();
    system.Surfaces.data[0]->General.IndexBehind = system.Info.N1;
    // The tilts come last because a relative tilt turns all later surfaces, which must by then
    // stand at their untilted vertices.
    ApplyTilts(system, table, coord);
}

// A coefficient list as the file gives it back: n values of 9 digits.
Mem<double> CoefficientsAsRead(const Mem<double>& list, int n)
{
    // Each value passes through the writer's own text and back, so 0.1234567891 becomes
    // 0.123456789 and a copy equals a saved and reopened system.
    Mem<double> read = FirstValues(list, n);
    for (int k = 0; k < n; ++k)
        read.data[k] = core::ReadDecimal(CoefficientText(read.data[k]).c_str());
    return read;
}

DPOINT3 WithoutTinyParts(DPOINT3 v)
{
    // Each part is judged by itself, as in WriteSurfaces, where a tiny x is left out even when y
    // and z are written.
    for (double* c : {&v.x, &v.y, &v.z})
        if (std::fabs(*c) <= 1e-10)
            *c = 0;
    return v;
}

// The general parameters as the table line of the writer gives them back:
// what the line leaves out is 0, the apertures get the reader's defaults.
TGeneralParameters GeneralAsRead(const TGeneralParameters& source, int coord)
{
    // The copy starts from all fields, and the lines below change only those that would not
    // survive the table. They repeat the rules of WriteSurfaces and SurfaceTable::Line, so a
    // change in either belongs here too.
    TGeneralParameters g = source;
    g.Glass = core::LowerCp1251(source.Glass);
    g.Reflect = g.Glass == "refl";
    g.Curvature = g.R == 0 ? 0 : 1 / g.R;
    g.Ex = source.Type == 2 ? source.Ex : 0;
    // The type is found again from Ex and R; a type that the file keeps in the surface's own
    // section is put back by SectionAsRead.
    g.Type = g.Ex != 0 ? 2 : g.R == 0 ? 0 : 1;
    g.FrenelHeight = 0;
    // Vertices are in the table themselves only with Coord 1; with relative coordinates the steps
    // are written instead, so the vertex is left as it is.
    if (coord == 1)
        g.Vertex = WithoutTinyParts(g.Vertex);
    g.Tilt = WithoutTinyParts(g.Tilt);
    // This is half of the 1e-5 that SurfaceTable::Line puts in place of a missing height.
    if (g.HalfDextY <= 0)
        g.HalfDextY = 0.5e-5;
    // The width is replaced by the height in both cases where the file would not give one back: it
    // was not written because the type is 0, or it was not positive.
    if (g.BoundTypeExt == 0 || g.HalfDextX <= 0)
        g.HalfDextX = g.HalfDextY;
    if (g.HalfDintY == 0 || g.BoundTypeInt == 0)
        g.HalfDintX = 0;
    if (g.HalfDintY == 0) {
        g.BoundTypeInt = 0;
        g.BoundPosXInt = g.BoundPosYInt = 0;
    }
    if (g.Tau == 1)
        g.Tau = 0;
    // The table holds no refractive indices, so both return to 1; Copy then sets the one behind
    // the first surface from N1.
    g.IndexBehind = g.IndexInFront = 1.0;
    return g;
}

// What the surface's own section gives back: shape, holographic phase,
// grating and hologram records.
void SectionAsRead(const TSurface& source, TSurface& s)
{
    const int type = source.General.Type;
    // This condition matches the one under which WriteSurfaceSection writes the type; otherwise
    // the type found by GeneralAsRead stands.
    if (Count(source.AsCoef) > 0 || type == 6) {
        s.General.Type = type;
        if (type == 9)
            s.General.FrenelHeight = source.General.FrenelHeight;
        // The file's list holds at most MaxCoefficients values, so a longer one is cut here as
        // well, after its trailing zeros are gone.
        const int used = type == 7 || type == 8 ? 3 : std::min(UsedLength(source.AsCoef), MaxCoefficients);
        s.AsCoef = used > 0 ? CoefficientsAsRead(source.AsCoef, used) : Mem<double>();
        s.Special = used > 0;
    }
    const THOEParameters* hoe = source.HOE.get();
    if (hoe && Count(hoe->Vh) > 0 && hoe->Vh.data[0] != 0) {
        THOEParameters read;
        read.Mhxy = hoe->Mhxy;
        read.Wlh = hoe->Wlh;
        read.pD = hoe->pD;
        read.Quantum = hoe->Quantum;
        // Only the first 20 values are kept, as on reading, and the count passed on is that of the
        // shortened list.
        read.Vh = CoefficientsAsRead(hoe->Vh, std::min(Count(hoe->Vh), MaxHOECoefficients));
        s.SetHOEParameters(read, Count(read.Vh));
    }
    // A grating with spacing 0 is not copied, because the reader takes 0 to mean that there is
    // none.
    if (source.Grating && source.Grating->Spacing != 0)
        s.Grating = std::make_unique<TGratingParameters>(
            TGratingParameters{source.Grating->Spacing, source.Grating->nOrder, 1.0});
    if (source.Hologram && source.Hologram->LambdaConstr > 0) {
        const THologramParameters& h = *source.Hologram;
        s.Hologram = std::make_unique<THologramParameters>();
        // The points are copied without exchanging x and z, since the exchange on writing and the
        // one on reading cancel out.
        s.Hologram->Object = h.Object;
        s.Hologram->Reference = h.Reference;
        s.Hologram->LambdaConstr = h.LambdaConstr;
        s.Hologram->nOrder = h.nOrder;
        s.Hologram->OIndex = h.OIndex;
        s.Hologram->RIndex = h.RIndex;
    }
    s.RasterZones = source.RasterZones;
}

// The settings the file keeps, taken as the reader takes them; the others
// stay the target's own.
void SettingsAsRead(TOpticalSystemInformation& info, const TOpticalSystem& source)
{
    const TOpticalSystemInformation& from = source.Info;
    for (const auto& [key, field] : IntSettings)
        info.*field = from.*field;
    for (const auto& [key, field] : DoubleSettings)
        info.*field = from.*field;
    // Without surfaces the writer leaves out N1, and ReadFile's starting value of 1.0 would stand,
    // so the copy takes the same.
    info.N1 = source.SurfaceCount() > 0 ? source.Surfaces.data[0]->General.IndexInFront : 1.0;
    info.WorkFlag = 1;
    info.AlfaM = from.AlfaM;
    // The field values need no factor of 60, because the one applied on writing is undone on
    // reading; only the limits on their number apply.
    LimitCommon(info);
    double lambda[MaxSpectralLines] = {}, weight[MaxSpectralLines] = {};
    // Lines beyond MaxSpectralLines are dropped, and unused places stay 0 so that SetSpectrum can
    // find the end of the list.
    for (int k = 0; k < MaxSpectralLines && k < from.Spectrum.rows * from.Spectrum.cols; ++k) {
        lambda[k] = from.Spectrum.data[k].Lambda;
        weight[k] = from.Spectrum.data[k].Weight;
    }
    SetSpectrum(info, lambda, weight);
    info.GeometryTemperature = info.Temperature;
}

}  // namespace

namespace osfile::test {
// A limit of 0 or less brings back the full MaxSurfaces, and a larger one than that is cut to it.
void SetSurfaceLimitForTests(int limit) { SurfaceLimit = limit > 0 ? std::min(limit, MaxSurfaces) : MaxSurfaces; }
}  // namespace osfile::test

int TOpticalSystem::ReadFile(const char* path, int nameMode, int* read)
{
    // This flag tells a file that was not read from one that was read but could not be prepared:
    // in the second case the result is 0 too, but *read is 1 and the system already holds the new
    // data.
    if (read)
        *read = 0;
    TRead1NF reader;
    // The sizes are checked before anything is changed, so a file that is missing or refused
    // leaves the present system as it was.
    if (!path || !reader.Open(path, 0) || !WithinCapacities(reader))
        return 0;
    const STRING oldName = Name;
    // The field list gets its full capacity for the reader to fill, and LimitCommon later cuts it
    // to the values used.
    Zeros(MaxFieldValues).Swap(Info.AlfaM);
    DeleteSurfaces();
    // These settings are reset because a file may lack their keys; the others keep the values of
    // the previous system in that case.
    Info.N1 = 1.0;
    Info.WorkFlag = 1;
    Info.TurnSystem = 0;
    CommonValues common;
    ReadCommon(reader, Info, common);
    // Mode 0 takes the name in the file, or keeps the old one if that is empty; mode 1 takes the
    // path; any other mode keeps the old name.
    if (nameMode == 0)
        Name = common.name[0] ? STRING(common.name) : oldName;
    else if (nameMode == 1)
        Name = path;
    else
        Name = oldName;
    if (common.count > 0)
        ReadSurfaces(reader, *this, common.count);
    reader.Close();
    // The spectrum can be set only after "[Common]" is read, because LambdaW is tested against the
    // lines.
    SetSpectrum(Info, common.lambda, common.weight);
    // The geometry of the file holds at the file's temperature.
    Info.GeometryTemperature = Info.Temperature;

    SystemModified = 1;
    if (read)
        *read = 1;
    return Prepare(0, 1, 1) >= 0 ? 1 : 0;
}

int TOpticalSystem::Copy(TOpticalSystem& target, const TOpticalSystem& source, int prepare)
{
    // Deleting the target's surfaces would destroy the source when both are one system, so the
    // copy goes through a temporary one, which needs no Prepare of its own.
    if (&target == &source) {
        TOpticalSystem kept;
        Copy(kept, source, 0);
        return Copy(target, kept, prepare);
    }
    const STRING oldName = target.Name;
    // The name is cut at the first line break or at 255 bytes, whichever comes first, as writing
    // and reading would do. Without a line break the search gives the largest size_t, so the
    // minimum is the 255.
    const std::string name = source.Name.substr(0, std::min(source.Name.find_first_of("\r\n"), std::size_t(NameCapacity - 1)));
    target.DeleteSurfaces();
    // The settings go first because the surfaces below are converted according to the target's new
    // Coord.
    SettingsAsRead(target.Info, source);
    target.Name = name.empty() ? oldName : STRING(name);
    for (int i = 0; i < source.SurfaceCount(); ++i) {
        const TSurface& from = *source.Surfaces.data[i];
        TSurface* s = target.AddSurface(new TSurface());
        const TGeneralParameters g = GeneralAsRead(from.General, target.Info.Coord);
        s->SetGeneralParameters(&g);
        s->General.Curvature = g.Curvature;
        s->Special = 0;
        if (HasExtraData(from))
            SectionAsRead(from, *s);
    }
    if (target.SurfaceCount() > 0)
        target.Surfaces.data[0]->General.IndexBehind = target.Info.N1;
    SystemModified = 1;
    // Without prepare the result is 1 as soon as the data is copied, and the caller has to call
    // Prepare before it needs what that computes.
    if (!prepare)
        return 1;
    return target.Prepare(0, 1, 1) >= 0 ? 1 : 0;
}

namespace {

// The failure beep of a save, which leaves the save's reason in errno.
void BeepKeepingErrno()
{
    const int error = errno;
    MessageBeep(MB_OK);
    errno = error;
}

}  // namespace

int TOpticalSystem::WriteFile(const char* path) { return WriteFile(path, nullptr); }

int TOpticalSystem::WriteFile(const char* path, const MoreSections& more)
{
    // A null path saves under the system's name, which ReadFile makes the path of the file in name
    // mode 1.
    const std::string target = path ? path : Name;
    // The test comes before Open, so a read-only file is not touched; errno carries the reason to
    // the caller, and no beep is given here.
    if (IsReadOnly(target)) {
        errno = EACCES;
        return 0;
    }
    TRead1NF writer;
    FILE* out = writer.Open(target, 1);
    if (!out) {
        BeepKeepingErrno();
        return 0;
    }
    const int n = SurfaceCount();
    // Each section is printed between its BeginSection and Commit, so a new block of output needs
    // its own pair.
    writer.BeginSection("[Common]");
    WriteCommon(out, *this);
    writer.Commit();
    writer.BeginSection("[Surfaces]");
    WriteSurfaces(out, *this);
    writer.Commit();

    // The file is updated in place, so a section left from an earlier save would give a surface
    // back the coefficients or zones it no longer has. Such sections are collected here and
    // deleted together after the loop.
    std::vector<std::string> stale;  // sections of surfaces without extra data
    for (int i = 0; i < n; ++i) {
        const TSurface& s = *Surfaces.data[i];
        if (!HasExtraData(s)) {
            stale.push_back(SurfaceHeader(i + 1));
            continue;
        }
        writer.BeginSection(SurfaceHeader(i + 1));
        WriteSurfaceSection(out, s);
        writer.Commit();
        const int zones = s.RasterZones.rows * s.RasterZones.cols;
        // Zones have sections of their own, so they are written only after the surface's section
        // is committed; numbering from 1 matches the count in NRasterZones that the reader goes
        // by.
        for (int z = 0; z < zones; ++z)
            s.RasterZones.data[z].WriteKeys(writer, ZoneHeader(i + 1, z + 1));
        if (zones > 0) {
            std::fputs("\n", out);
            writer.Commit();
        }
    }
    writer.EnsureSection("[Remark]");
    if (!stale.empty())
        writer.DeleteSections(stale);
    // The caller's additional sections are written while the writer is still open; having none
    // counts as success.
    const bool extra = !more || more(writer, out);
    // Close stands first in the condition so that it runs even when the additional sections
    // failed; with the order reversed, such a failure would skip it.
    if (!writer.Close() || !extra) {
        BeepKeepingErrno();
        return 0;
    }
    return 1;
}

/*
 * Moves optimization variables between a list, the optical document and a text file. LoadValues
 * reads the values out of the document and ApplyParameter writes one back, with matching mappings
 * from type and surface kind to radius, gap or coefficient. Unsuitable entries are marked by equal
 * bounds and dropped by RemoveInvalid, which shifts indices, so an index must not be kept across
 * LoadValues, Read or Write. Read leaves the values at zero, so LoadValues has to follow before
 * they describe the document.
 */
#include "optimize/parameters.h"

#include "core/read1nf.h"
#include "model/document.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

constexpr int MaxCoefficient = 100;
// A curvature of smaller magnitude is a plane.
constexpr double SmallestCurvature = 8.43e-37;

// The surface types whose shape comes from the coefficient table.
bool UsesCoefficientTable(int type)
{
    return type == 3 || type == 4 || type == 5 || type == 7 || type == 8 || type == 9;
}

double Entry(const Mem<double>& list, int j)
{
    // An entry the list does not hold counts as zero, matching the zeros SetEntry fills in when it
    // lengthens the list.
    return j < list.rows * list.cols ? list.data[j] : 0.0;
}

// Sets entry j of a one-column list, lengthening it with zeros.
void SetEntry(Mem<double>& list, int j, double x)
{
    if (list.rows * list.cols <= j)
        list.Resize(j + 1, 1);
    list.data[j] = x;
}

// The coefficient table of a surface sets its radius through entry 0: 1
// when the radius follows from x, 0 when x gives none (nothing changes
// then, but for type 3, whose radius becomes 0).
int ApplyFirstCoefficient(TSurface& s, double x)
{
    // Type 3 turns x = -200 into radius 100, type 4 turns 0.01 into 50, and types 5 and 9 turn
    // 0.02 into 50. For types 4, 5 and 9 a zero would be a division by zero, so they return before
    // radius or table changes.
    switch (s.GetType()) {
    case 3: s.SetRadius(-x / 2); break;
    case 4: if (x == 0) return 0; s.SetRadius(1 / (2 * x)); break;
    case 5:
    case 9: if (x == 0) return 0; s.SetRadius(1 / x); break;
    default: s.SetRadius(x); break;  // 7 and 8
    }
    SetEntry(s.AsCoef, 0, x);  // exactly x, whatever the radius rounds to
    return s.GetType() == 3 && x == 0 ? 0 : 1;
}

// 1 when the file can be read and holds a "[Parameters]" section.
bool HasParametersSection(const STRING& fileName)
{
    TRead1NF reader;
    if (!reader.Open(fileName, 0))
        return false;
    const bool found = reader.FindSection("[Parameters]");
    reader.Close();
    return found;
}

// The brace lines of a file take two bytes each at least, so a NumPar
// beyond the file's size cannot be met and only bounds the arrays.
int EntryCapacity(const STRING& fileName, int numPar)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(std::filesystem::path(static_cast<const std::string&>(fileName)), error);
    if (error)
        return 0;
    // A NumPar of 1000000 in a file of 400 bytes gives 400.
    return static_cast<int>(std::min<std::uintmax_t>(static_cast<std::uintmax_t>(numPar), size));
}

}  // namespace

int CoefficientNumber(const STRING& type)
{
    if (type.size() < 2 || (type[0] != 'A' && type[0] != 'H'))
        return 0;
    int k = 0;
    for (std::size_t p = 1; p < type.size(); ++p) {
        if (type[p] < '0' || type[p] > '9')
            return 0;
        k = k * 10 + (type[p] - '0');
        // Checked at each digit, so a long number cannot overflow k: "A12" gives 12, "A100" gives
        // 100 and "A101" gives 0. "A0" also ends as 0, which callers take as no coefficient.
        if (k > MaxCoefficient)
            return 0;
    }
    return k;
}

TParameterDescription TOptimizationParameters::GetParameter(int i) const
{
    if (i < 0 || i >= Count())
        return TParameterDescription();
    return List.data[i];
}

int TOptimizationParameters::FindParameter(int config, int surf, const STRING& type) const
{
    for (int i = 0; i < Count(); ++i) {
        const TParameterDescription& d = List.data[i];
        if (d.Config == config && d.Surf == surf && d.Type == type)
            return i;
    }
    return -1;
}

void TOptimizationParameters::SetParameter(const TParameterDescription& d)
{
    // Bounds and value play no part in the match, so setting an existing variable again replaces
    // them without making a duplicate.
    int i = FindParameter(d.Config, d.Surf, d.Type);
    if (i < 0)
        i = FindParameter(0, -1, "");
    if (i < 0)
        List.Add(d);
    else
        List.data[i] = d;
}

int TOptimizationParameters::IsValidParameter(int i) const
{
    if (i < 0 || i >= Count())
        return 0;
    const TParameterDescription& d = List.data[i];
    const bool known = d.Type == "R" || d.Type == "T" || CoefficientNumber(d.Type) > 0;
    return known && d.Left != d.Right && d.Surf >= 0;
}

void TOptimizationParameters::RemoveInvalid()
{
    // Runs from the end because a deletion moves the later entries down.
    for (int i = Count() - 1; i >= 0; --i)
        if (!IsValidParameter(i))
            List.Delete(i);
}

void TOptimizationParameters::LoadValues()
{
    if (!Doc)
        return;
    const int current = Doc->CurrentConfiguration;
    for (int i = 0; i < Count(); ++i) {
        TParameterDescription& d = List.data[i];
        if (d.Config != Doc->CurrentConfiguration && !Doc->SelectConfiguration(d.Config))
            continue;
        if (d.Surf >= 0 && d.Surf < Doc->SurfaceCount())
            LoadValue(d);
    }
    Doc->SelectConfiguration(current);
    // Must follow the loop, since LoadValue marks misfits by zeroing their bounds.
    RemoveInvalid();
}

void TOptimizationParameters::LoadValue(TParameterDescription& d)
{
    TSurface& s = *Doc->Surfaces.data[d.Surf];
    const int k = CoefficientNumber(d.Type);
    // Equal bounds make IsValidParameter fail, and LoadValues then drops the entry.
    const auto invalidate = [&d] { d.Value = d.Left = d.Right = 0.0; };
    if (d.Type == "R") {
        d.Value = s.General.R == 0 ? 0.0 : 1 / s.General.R;
    } else if (d.Type == "T") {
        if (d.Surf <= Doc->SurfaceCount() - 2) {
            const DPOINT3 p = Doc->GetSurfacePosition(d.Surf + 1, d.Surf, 0);
            d.Value = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        }
    } else if (k > 0 && d.Type[0] == 'A') {
        const int j = k - 1;
        // Type 2 surfaces offer two coefficients, A1 the radius and A2 General.Ex; A3 and above
        // are invalidated below.
        if (s.GetType() == 2 && j <= 1) {
            s.Special = 0;
            d.Value = j == 0 ? s.General.R : s.General.Ex;
        } else if (s.GetType() == 2) {
            invalidate();
        } else if (UsesCoefficientTable(s.GetType())) {
            d.Value = Entry(s.AsCoef, j);
            s.Special = 1;
        } else {
            invalidate();
            s.Special = 0;
        }
    } else if (k > 0) {
        d.Value = s.HOE ? Entry(s.HOE->Vh, k - 1) : 0.0;
    }
}

int TOptimizationParameters::ApplyParameter(int i, double x)
{
    if (i < 0 || i >= Count())
        return 0;
    TParameterDescription& d = List.data[i];
    // An unchanged value returns before the document is touched, so the stored value has to mirror
    // the document, as LoadValues makes it.
    if (x == d.Value)
        return 1;
    d.Value = x;
    if (!Doc || d.Surf < 0 || d.Surf >= Doc->SurfaceCount())
        return 0;
    // The selected configuration stays current on return; unlike LoadValues, nothing here switches
    // back.
    if (d.Config != Doc->CurrentConfiguration && !Doc->SelectConfiguration(d.Config))
        return 0;
    TSurface& s = *Doc->Surfaces.data[d.Surf];
    const int k = CoefficientNumber(d.Type);
    if (d.Type == "R") {
        // The cut keeps the inversion finite: 1 / 1e-310 would overflow, while 0.02 gives a radius
        // of 50.
        const double c = std::fabs(x) < SmallestCurvature ? 0.0 : x;
        s.SetRadius(c == 0 ? 0.0 : 1 / c);
        return 1;
    }
    if (d.Type == "T")
        return ApplyThickness(d, x);
    if (k > 0 && d.Type[0] == 'A') {
        const int j = k - 1;
        if (s.GetType() == 2) {
            if (j == 0)
                s.SetRadius(x);
            else if (j == 1)
                s.General.Ex = x;
            return 1;
        }
        if (!UsesCoefficientTable(s.GetType()))
            return 1;
        s.Special = 1;
        if (j == 0)
            return ApplyFirstCoefficient(s, x);
        SetEntry(s.AsCoef, j, x);
        return 1;
    }
    if (k > 0) {
        if (s.HOE)
            SetEntry(s.HOE->Vh, k - 1, x);
        return 1;
    }
    return 0;
}

// The next vertex goes x along the axial ray's direction after surface s.
int TOptimizationParameters::ApplyThickness(const TParameterDescription& d, double x)
{
    const int s = d.Surf, n = Doc->SurfaceCount();
    if (s >= n - 1)
        return 0;
    // The gap is measured along the ray leaving surface s, so that ray is traced afresh; apertures
    // are ignored so that a small one does not cut it short.
    TCurrentRay ray = Doc->SetupRay(0, 0, 0, 0);
    ray.IgnoreApertures = 1;
    Mem<TIntersectionPoint> path;
    Doc->TraceRay(ray, 1, &path, 0);
    if (ray.Status == -3 || ray.Status == -4 || path.rows <= s || IsStopRecord(path.data[s]))
        return 0;
    const DPOINT3 old = Doc->GetSurfacePosition(s + 1, s + 1, 1);
    // With vertex s at z = 10, direction (0, 0, 1) and x = 5, the next vertex goes to z = 15. If
    // it stood at 13 and the condition below holds, the surfaces from s + 2 on shift by 2, which
    // keeps their spacing.
    const DPOINT3 moved = Doc->GetSurfacePosition(s, s, 1) + x * path.data[s].Direction;
    Doc->SetSurfacePosition(s + 1, s + 1, moved, 1);
    if ((Doc->Info.Coord == 0 || d.Config != 0) && s + 2 < n)
        Doc->ShiftSurfaces(s + 2, n - 1, moved - old, 1);
    if (Doc->ConfigurationCount() > 1)
        Doc->StoreConfiguration(-1);
    return 1;
}

int TOptimizationParameters::Read(const STRING& fileName)
{
    TRead1NF reader;
    if (!reader.Open(fileName, 0) || !reader.FindSection("[Common]"))
        return 0;
    int numPar = 0;
    reader.BindInt("NumPar", &numPar);
    reader.Read(0);
    // The count is read in a first pass because the arrays need their size before they are bound.
    const int capacity = numPar > 0 ? EntryCapacity(fileName, numPar) : 0;
    if (capacity <= 0 || !reader.FindSection("[Parameters]"))
        return 0;
    // Surf starts at -1 so that slots the file does not fill fail the range check below.
    std::vector<int> config(capacity, 0), surf(capacity, -1);
    std::vector<double> left(capacity, 0.0), right(capacity, 0.0);
    std::vector<STRING> type(capacity);
    reader.BindInt("Config", config.data(), capacity);
    reader.BindInt("Surf", surf.data(), capacity);
    reader.BindDouble("Left", left.data(), capacity);
    reader.BindDouble("Right", right.data(), capacity);
    reader.BindString("Type", type.data(), capacity);
    reader.Read(1);

    // Without a document both counts are 0, so the range check rejects all entries and the list
    // ends up empty.
    const int surfaces = Doc ? Doc->SurfaceCount() : 0;
    const int configurations = Doc ? Doc->ConfigurationCount() : 0;
    Mem<TParameterDescription> kept;
    for (int k = 0; k < capacity; ++k) {
        if (surf[k] < 0 || surf[k] >= surfaces || config[k] < 0 || config[k] >= configurations)
            continue;
        TParameterDescription d;
        d.Type = type[k];
        d.Left = left[k];
        d.Right = right[k];
        d.Surf = surf[k];
        d.Config = config[k];
        kept.Add(d);
    }
    List.Swap(kept);
    RemoveInvalid();
    return 1;
}

int TOptimizationParameters::Write(const STRING& fileName)
{
    // Comes first so that NumPar equals the number of entry lines written.
    RemoveInvalid();
    // An emptied list still clears the entries a file holds, so that they
    // do not come back at the next read.
    if (Count() == 0 && !HasParametersSection(fileName))
        return 0;
    TRead1NF writer;
    FILE* out = writer.Open(fileName, 1);
    if (!out)
        return 0;
    writer.BeginSection("[Common]");
    std::fprintf(out, "NumPar=%d\n\n", Count());
    writer.BeginSection("[Parameters]");
    for (int i = 0; i < Count(); ++i) {
        const TParameterDescription& d = List.data[i];
        // %g keeps six significant digits, so a bound of 0.0123456789 comes back as 0.0123457.
        std::fprintf(out, "{ Config=%d; Surf=%d; Left=%g; Right=%g; Type=\"%s\" }\n", d.Config, d.Surf, d.Left,
                     d.Right, d.Type.c_str());
    }
    std::fprintf(out, "\n");
    const bool committed = writer.Commit();
    // Close stands first so that it runs even when the commit failed; success needs both.
    return writer.Close() && committed ? 1 : 0;
}

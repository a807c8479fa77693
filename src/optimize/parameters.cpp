#include "optimize/parameters.h"

#include "core/read1nf.h"
#include "model/document.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

constexpr int MaxCoefficient = 100;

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
    for (int i = Count() - 1; i >= 0; --i)
        if (!IsValidParameter(i))
            List.Delete(i);
}

int TOptimizationParameters::Read(const STRING& fileName)
{
    TRead1NF reader;
    if (!reader.Open(fileName, 0) || !reader.FindSection("[Common]"))
        return 0;
    int numPar = 0;
    reader.BindInt("NumPar", &numPar);
    reader.Read(0);
    const int capacity = numPar > 0 ? EntryCapacity(fileName, numPar) : 0;
    if (capacity <= 0 || !reader.FindSection("[Parameters]"))
        return 0;
    std::vector<int> config(capacity, 0), surf(capacity, -1);
    std::vector<double> left(capacity, 0.0), right(capacity, 0.0);
    std::vector<STRING> type(capacity);
    reader.BindInt("Config", config.data(), capacity);
    reader.BindInt("Surf", surf.data(), capacity);
    reader.BindDouble("Left", left.data(), capacity);
    reader.BindDouble("Right", right.data(), capacity);
    reader.BindString("Type", type.data(), capacity);
    reader.Read(1);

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
        std::fprintf(out, "{ Config=%d; Surf=%d; Left=%g; Right=%g; Type=\"%s\" }\n", d.Config, d.Surf, d.Left,
                     d.Right, d.Type.c_str());
    }
    std::fprintf(out, "\n");
    const bool committed = writer.Commit();
    return writer.Close() && committed ? 1 : 0;
}

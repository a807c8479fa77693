#include "optimize/parameters.h"

namespace {

constexpr int MaxCoefficient = 100;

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

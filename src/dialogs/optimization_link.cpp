#include "dialogs/optimization_link.h"

#include <cctype>

namespace dialogs {

namespace {

OptimizationLinkFactory& Factory()
{
    static OptimizationLinkFactory factory;
    return factory;
}

// Parameters kept in memory; no functions, no panel.
class BuiltInLink : public OptimizationLink {
public:
    int FindParameter(int config, int surface, const std::string& type) const override
    {
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i].Config == config && list[i].Surf == surface && list[i].Type == type)
                return static_cast<int>(i);
        return -1;
    }
    OptimizationParameter GetParameter(int index) const override
    {
        return index >= 0 && index < static_cast<int>(list.size()) ? list[index] : OptimizationParameter();
    }
    void SetParameter(const OptimizationParameter& parameter) override
    {
        const int found = FindParameter(parameter.Config, parameter.Surf, parameter.Type);
        if (found >= 0)
            list[found] = parameter;
        else
            list.push_back(parameter);
    }
    bool IsValidParameter(int index) const override
    {
        if (index < 0 || index >= static_cast<int>(list.size()))
            return false;
        const OptimizationParameter& p = list[index];
        return IsParameterType(p.Type) && p.Surf >= 0 && p.Left != p.Right;
    }
    void AdjustToSystem() override {}
    void Write(const std::string&) override {}
    void SetRedrawEachStep(int on) override { redraw = on; }
    int RedrawEachStep() const override { return redraw; }
    bool PanelShown() const override { return false; }
    bool Running() const override { return false; }
    // The panel's commands are taken and do nothing: there is no panel.
    bool HandleCommand(PanelHost&, unsigned id, unsigned) override { return id >= 10206 && id <= 10216; }
    void SetControlColors(PanelHost&, int, WORD, COLORREF&, COLORREF&, HBRUSH&) override {}
    void ComputeLightDiameters(PanelHost&) override {}
    void DisableAll(PanelHost&) override
    {
        for (OptimizationParameter& p : list)
            p.Right = p.Left;
    }

private:
    std::vector<OptimizationParameter> list;
    int redraw = 0;
};

}  // namespace

bool IsParameterType(const std::string& type)
{
    if (type == "R" || type == "T")
        return true;
    if (type.size() < 2 || (type[0] != 'A' && type[0] != 'H'))
        return false;
    for (std::size_t i = 1; i < type.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(type[i])))
            return false;
    return true;
}

void SetOptimizationLinkFactory(OptimizationLinkFactory factory) { Factory() = std::move(factory); }

std::unique_ptr<OptimizationLink> MakeOptimizationLink(TSystemImage& doc)
{
    if (Factory())
        if (auto link = Factory()(doc))
            return link;
    return MakeBuiltInOptimizationLink();
}

std::unique_ptr<OptimizationLink> MakeBuiltInOptimizationLink() { return std::make_unique<BuiltInLink>(); }

}  // namespace dialogs

/*
 * Holds the one installed factory for optimizer links and checks parameter designations.
 */
#include "dialogs/optimization_link.h"

#include <cctype>

namespace dialogs {

namespace {

OptimizationLinkFactory& Factory()
{
    // Built on first use, so it is ready even for a call made during static initialisation.
    static OptimizationLinkFactory factory;
    return factory;
}

}  // namespace

bool IsParameterType(const std::string& type)
{
    if (type == "R" || type == "T")
        return true;
    // "A12" passes; "A" alone, "R1" and "Hx" do not.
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
    // Calling an empty std::function would throw, hence the test.
    return Factory() ? Factory()(doc) : nullptr;
}

}  // namespace dialogs

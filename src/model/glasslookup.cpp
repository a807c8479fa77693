#include "model/glasslookup.h"

#include "core/codepage.h"
#include "model/glasscatalog.h"
#include "model/glassref.h"

std::unique_ptr<TGlassInfo> FindCatalogGlass(const STRING& reference)
{
    const STRING catalog = CatalogNameOf(reference);
    if (catalog.empty() || !GlassCatalogs)
        return nullptr;
    GlassCatalogs->Open(catalog);
    STRING name = GlassNameOf(reference);
    core::CharToOemA(name.c_str(), name.data());
    return GlassCatalogs->GetGlass(name.c_str());
}

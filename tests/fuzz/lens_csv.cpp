// Arbitrary bytes as a stock-lens catalog: every line is read, listed and
// built into a lens without reading past its fields.
#include "dialogs/lens_catalog.h"
#include "fuzzfile.h"
#include "model/system.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* path = fuzzfile::WriteInput(data, size);
    oLensCatalog catalog;
    if (!path || !catalog.Read(path))
        return 0;
    TOpticalSystem lens;
    int built = 0;
    for (const auto& item : catalog.Items) {
        for (int sort : {lenscatalog::ByEfl, lenscatalog::ByDiameter, lenscatalog::ByStock})
            lenscatalog::EntryText(*item, sort);
        // The glass folder holds no catalog: the lookups fail fast.
        if (item->Surfaces >= 2 && item->Surfaces <= 4 && built++ < 8)
            lenscatalog::BuildLens(*item, fuzzfile::Folder(), lens);
    }
    return 0;
}

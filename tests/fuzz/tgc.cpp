// Arbitrary bytes as the private text catalog: reading and lookups must stay
// inside the record table and end.
#include "fuzzfile.h"
#include "model/glass.h"
#include "model/glasstext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* path = fuzzfile::WriteInput(data, size);
    if (!path)
        return 0;
    TPrivateDataFile file(path);
    for (const char* name : {"PBK7", "A", "", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"})
        file.GetRecord(name);
    for (const TGlassIndexEntry& entry : file.GetIndexEntries()) {
        if (const auto record = file.GetRecord(entry.Name)) {
            TPrivateGlassInfo glass(*record);
            glass.GetIndex(0.55);
            glass.GetDensity();
        }
    }
    return 0;
}

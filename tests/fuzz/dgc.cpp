// Arbitrary bytes as a binary glass catalog: reading, lookups, records and
// the glasses made from them must stay inside the file's data and end.
#include "fuzzfile.h"
#include "model/glass.h"
#include "model/glassfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* path = fuzzfile::WriteInput(data, size);
    if (!path)
        return 0;
    TBaseDataFile file(path);
    for (const char* name : {"N-BK7", "A", "", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"})
        file.GetRecord(name);
    for (const TGlassIndexEntry& entry : file.GetIndexEntries()) {
        if (const auto record = file.GetRecord(entry.Name)) {
            TBaseGlassInfo glass(*record);
            glass.GetIndex(0.5875618);
            glass.GetEnvironmentIndex(0.5, 30, 700);
        }
    }
    return 0;
}

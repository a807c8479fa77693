// Arbitrary bytes as a binary glass catalog: reading, lookups, records and
// the listing must stay inside the file's data and end.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "model/glass.h"
#include "model/glassfile.h"

namespace {

const std::string& ScratchFile()
{
    static const std::string path = [] {
        char name[] = "/tmp/fuzz-dgc-XXXXXX";
        const int fd = mkstemp(name);
        if (fd >= 0)
            close(fd);
        std::atexit([] { std::remove(ScratchFile().c_str()); });
        return std::string(name);
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::FILE* f = std::fopen(ScratchFile().c_str(), "wb");
    if (!f)
        return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    TBaseDataFile file(ScratchFile().c_str());
    for (const char* name : {"N-BK7", "A", "", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"}) {
        if (const auto record = file.GetRecord(name)) {
            TBaseGlassInfo glass(*record);
            glass.GetIndex(0.5875618);
            glass.GetEnvironmentIndex(0.5, 30, 700);
        }
    }
    for (const TGlassIndexEntry& entry : file.GetIndexEntries())
        file.GetRecord(entry.Name);
    return 0;
}

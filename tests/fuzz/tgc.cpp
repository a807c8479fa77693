// Arbitrary bytes as the private text catalog: reading and lookups must stay
// inside the record table and end.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "model/glass.h"
#include "model/glasstext.h"

namespace {

const std::string& ScratchFile()
{
    static const std::string path = [] {
        char name[] = "/tmp/fuzz-tgc-XXXXXX";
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

    TPrivateDataFile file(ScratchFile().c_str());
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

// Arbitrary bytes as a parameters file (".par"): both lists read into a
// system of two planes; written, read back and written again, the file must
// come out the same.
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzzfile.h"
#include "model/document.h"
#include "optimize/functions.h"
#include "optimize/parameters.h"

namespace {

TSystemImage& Document()
{
    static TSystemImage* doc = [] {
        auto* d = new TSystemImage();
        d->MakeNew();
        d->StoreConfiguration(-1);
        return d;
    }();
    return *doc;
}

// The functions attached to the document once: attaching prepares every
// configuration, which is the same for every input. Each run reads into a
// copy.
const TOptimizationFunctions& AttachedFunctions()
{
    static const TOptimizationFunctions attached = [] {
        TOptimizationFunctions functions;
        functions.AttachSystem(&Document());
        return functions;
    }();
    return attached;
}

// Both lists read from path and written into the file out, emptied first
// (an empty file is written as a new one, and keeps its folder entry).
void ReadAndWrite(const char* path, const std::string& out)
{
    TOptimizationParameters parameters;
    parameters.AttachSystem(&Document());
    parameters.Read(path);
    TOptimizationFunctions functions = AttachedFunctions();
    functions.Read(path);
    if (::truncate(out.c_str(), 0) != 0 && errno != ENOENT)
        fuzzfile::Fail("the written file cannot be emptied");
    parameters.Write(out);
    functions.Write(out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* path = fuzzfile::WriteInput(data, size);
    if (!path)
        return 0;
    const std::string first = fuzzfile::Path("first.par"), second = fuzzfile::Path("second.par");
    ReadAndWrite(path, first);
    ReadAndWrite(first.c_str(), second);
    fuzzfile::ExpectSame("the lists differ after a round trip", fuzzfile::Text(first), fuzzfile::Text(second));
    return 0;
}

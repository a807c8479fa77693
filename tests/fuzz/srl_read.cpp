// Arbitrary bytes as a light-source file (.srl): read, then prepared (the
// solid's initialisation runs on what was read); written and read back, the
// source must write the same file again.
#include "fuzzfile.h"
#include "lightsource/light_source.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* path = fuzzfile::WriteInput(data, size);
    TLightSource first;
    if (!path || !first.Read(path))
        return 0;
    const std::string copy = fuzzfile::Path("copy.srl");
    if (!first.Write(copy))
        fuzzfile::Fail("what was read is not written");
    TLightSource back;
    if (!back.Read(copy))
        fuzzfile::Fail("what was written is not read back", fuzzfile::Text(copy));
    const std::string again = fuzzfile::Path("again.srl");
    if (!back.Write(again))
        fuzzfile::Fail("what was read back is not written");
    fuzzfile::ExpectSame("the file differs after a round trip", fuzzfile::Text(copy), fuzzfile::Text(again));
    first.Prepare();
    return 0;
}

// Arbitrary bytes as a light-source file (.srl): read; written and read
// back, the source must write the same file again; then prepared, so the
// solid's initialisation runs on what was read.
#include "srl_round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* path = fuzzfile::WriteInput(data, size);
    TLightSource source;
    if (!path || !source.Read(path))
        return 0;
    fuzzfile::ExpectSrlRoundTrip(source);
    source.Prepare();
    return 0;
}

// Arbitrary text as a DXF drawing: imported (its message boxes answered);
// the solid it gives, written as a light-source file and read back, must
// write the same file again.
#include "srl_round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzfile::AnswerMessageBoxesOk();
    const char* path = fuzzfile::WriteInput(data, size);
    TLightSource source;
    if (!path || !source.ImportDxf(path))
        return 0;
    source.Type = 1;
    fuzzfile::ExpectSrlRoundTrip(source);
    return 0;
}

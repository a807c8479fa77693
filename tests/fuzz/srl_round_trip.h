#pragma once
// The round trip of a light source through its .srl file: written, read
// back and written again, the two files must agree.
#include "fuzzfile.h"
#include "lightsource/light_source.h"

namespace fuzzfile {

inline void ExpectSrlRoundTrip(const TLightSource& source)
{
    const std::string copy = Path("copy.srl");
    if (!source.Write(copy))
        Fail("the source is not written");
    TLightSource back;
    if (!back.Read(copy))
        Fail("what was written is not read back", Text(copy));
    const std::string again = Path("again.srl");
    if (!back.Write(again))
        Fail("what was read back is not written");
    ExpectSame("the file differs after a round trip", Text(copy), Text(again));
}

}  // namespace fuzzfile

// Arbitrary text as a DXF drawing: imported (its message boxes answered);
// the solid it gives, written as a light-source file and read back, must
// write the same file again.
#include "fuzzfile.h"
#include "lightsource/light_source.h"
#include "platform/user/msgbox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool answered = [] {
        plat::test::SetMessageBoxAnswerer([](const plat::MessageBoxCall&) { return IDOK; });
        return true;
    }();
    (void)answered;
    const char* path = fuzzfile::WriteInput(data, size);
    TLightSource first;
    if (!path || !first.ImportDxf(path))
        return 0;
    first.Type = 1;
    const std::string copy = fuzzfile::Path("copy.srl");
    if (!first.Write(copy))
        fuzzfile::Fail("what was imported is not written");
    TLightSource back;
    if (!back.Read(copy))
        fuzzfile::Fail("what was written is not read back", fuzzfile::Text(copy));
    const std::string again = fuzzfile::Path("again.srl");
    if (!back.Write(again))
        fuzzfile::Fail("what was read back is not written");
    fuzzfile::ExpectSame("the file differs after a round trip", fuzzfile::Text(copy), fuzzfile::Text(again));
    return 0;
}

// Arbitrary bytes as an image-synthesis settings file (".tti"): read into
// a record of known values; a refused file leaves it as it was; a read one,
// written and read back, gives the same file again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzzfile.h"
#include "synthesis/settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzfile::AnswerMessageBoxesOk();
    const char* path = fuzzfile::WriteInput(data, size);
    if (!path)
        return 0;
    // The system's kind from the first byte: each refusal rule is reached.
    const SettingsFit fit{size > 0 && (data[0] & 1), size > 0 && (data[0] & 2) ? 1 : 0, size > 0 && (data[0] & 4) ? 1 : 0};
    TSynthesisSettings start;
    start.HasEnergy = true;
    TSynthesisSettings first = start;
    if (!ReadSettingsFile(path, first, fit)) {
        fuzzfile::ExpectSame("a refused file changed the settings", SettingsText(start), SettingsText(first));
        return 0;
    }
    const std::string copy = fuzzfile::Path("copy.tti");
    if (!WriteSettingsFile(copy, first))
        fuzzfile::Fail("what was read is not written");
    TSynthesisSettings back = start;
    if (!ReadSettingsFile(copy, back, fit))
        fuzzfile::Fail("what was written is not read back", fuzzfile::Text(copy));
    fuzzfile::ExpectSame("the settings differ after a round trip", SettingsText(first), SettingsText(back));
    return 0;
}

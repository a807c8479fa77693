// Arbitrary bytes as a component library (.lct): opening and reading every
// record and item must stay inside the file; packed into a fresh file, the
// kept records must read back with the same names.
#include <vector>

#include "dialogs/component_file.h"
#include "fuzzfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* path = fuzzfile::WriteInput(data, size);
    TTumoBase base;
    if (!path || !base.Open(path))
        return 0;
    static const std::string extracted = fuzzfile::Path("item.os");
    for (int i = 0; i < base.Count; ++i) {
        TItemHandler record;
        if (base.ReadRecord(i, record) < 0)
            continue;
        char text[255];
        record.GetItem("Comment", ItemText, text, sizeof text);
        record.GetItem("File", ItemFile, const_cast<char*>(extracted.c_str()), 0);
        for (const TItem& item : record.Items) {
            std::vector<char> buffer(64);
            record.GetItem(item.Name, item.Type, buffer.data(), buffer.size());
        }
    }
    const std::vector<std::string> names = base.Names;
    if (base.Count > 0)
        base.MarkDeleted(0);
    if (!base.Pack(fuzzfile::Path("packed.lct")))
        fuzzfile::Fail("a library that opened is not packed");
    if (std::vector<std::string>(names.begin() + (names.empty() ? 0 : 1), names.end()) != base.Names)
        fuzzfile::Fail("the packed library lists other records");
    return 0;
}

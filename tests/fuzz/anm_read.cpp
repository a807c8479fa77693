// Arbitrary bytes as an animation file (".anm"): the lens reader's bindings
// over a system of four two-surface elements, then a few lens steps. Every
// record must name an element of the system, and the steps must keep the
// surfaces where the base arrays say (no reads or writes past them).

#include <cstddef>
#include <cstdint>

#include "core/read1nf.h"
#include "editor/animation/animation_info.h"
#include "fuzzfile.h"
#include "model/document.h"
#include "model/surface.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* path = fuzzfile::WriteInput(data, size);
    if (!path)
        return 0;
    TSystemImage document;
    for (int e = 0; e < 4; ++e) {
        document.AddSurface(new TSurface(10.0 * e, 0, 0))->General.IndexBehind = 1.5;
        document.AddSurface(new TSurface(10.0 * e + 2, 0, 0))->General.IndexBehind = 1.0;
    }
    document.BuildElements(0);
    TCommonAnimationInfo info;
    TRead1NF reader;
    if (!reader.Open(path, 0))
        return 0;
    const int records = ReadElementAnimations(reader, document, info);
    reader.Close();
    if (records < 0 || records > document.ElementCount() || info.Elements.rows != records)
        fuzzfile::Fail("the element table does not match the records read");
    for (int r = 0; r < records; ++r) {
        const int k = info.Elements.data[r].ElementIndex;
        if (k < 0 || k >= document.ElementCount() || (r > 0 && k <= info.Elements.data[r - 1].ElementIndex))
            fuzzfile::Fail("a record names no element of the system, or is out of order");
    }
    for (int step = 0; step < 3 && records > 0; ++step)
        if (!AnimationStep(document, info))
            fuzzfile::Fail("a step refused an unchanged system");
    return 0;
}

// Feeds arbitrary bytes to the movie reader: it must refuse or read them
// without touching memory outside the data.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/media/avi_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto reader = plat::AviReader::OpenMemory(data, size);
    if (!reader)
        return 0;
    std::vector<std::uint32_t> pixels;
    for (int k = 0; k < reader->FrameCount() && k < 64; ++k)
        reader->ReadFramePixels(k, pixels);
    return 0;
}

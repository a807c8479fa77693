// Arbitrary bytes as an optical-transformer table (".otd"): read; a table
// read holds 1 to 1000 rows with a non-zero G, and its response is finite
// over the frequencies of a grid.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "fuzzfile.h"
#include "synthesis/detector_transformer.h"
#include "synthesis/state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TTestImage* shared = [] {
        auto* image = new TTestImage;
        image->ImageSize = 64;
        image->PixelSize = 0.01;
        return image;
    }();
    TheTestImage = shared;
    const char* path = fuzzfile::WriteInput(data, size);
    if (!path)
        return 0;
    TDetectorOpticalTransformer transformer(nullptr);
    transformer.FileName = path;
    if (!transformer.ReadData())
        return 0;
    const int m = transformer.FTable.rows;
    if (m < 1 || m > OtdCapacity || transformer.GTable.rows != m)
        fuzzfile::Fail("the table's length is out of bounds");
    bool given = false;
    for (int k = 0; k < m; ++k)
        given = given || transformer.GTable.data[k] != 0;
    if (!given)
        fuzzfile::Fail("a table without a non-zero G was taken");
    for (int k = 0; k < 64; ++k)
        if (std::isnan(transformer.Response(float(k) * transformer.dF)))
            fuzzfile::Fail("the response is not a number between two rows");
    return 0;
}

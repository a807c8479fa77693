// Arbitrary bytes as a named-parameter file, read with bindings of small
// capacity. Every bound array is allocated to its exact size, so that
// AddressSanitizer reports any element written past it.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/mem.h"
#include "core/read1nf.h"
#include "core/str.h"

namespace {

char filePath[] = "/tmp/fuzz_read1nf.XXXXXX";

// The one scratch file of this process, removed at exit.
const char* FilePath()
{
    static const bool made = [] {
        const int fd = mkstemp(filePath);
        if (fd < 0) std::abort();
        close(fd);
        std::atexit([] { std::remove(filePath); });
        return true;
    }();
    (void)made;
    return filePath;
}

void ReadWithBindings(TRead1NF& reader)
{
    std::unique_ptr<int[]> ints(new int[2]());
    std::unique_ptr<double[]> doubles(new double[3]());
    std::unique_ptr<float[]> floats(new float[1]());
    std::unique_ptr<char[]> chars(new char[8]());
    std::vector<std::string> strings(2);
    Mem<STRING> texts(2, 1);
    reader.BindInt2("a", "n", ints.get(), ints.get() + 1);
    reader.BindDouble("x", doubles.get(), 3);
    reader.BindFloat("f", floats.get());
    reader.BindChars("s", chars.get(), 8);
    reader.BindString("t", strings.data(), 2);
    reader.BindString("g", texts);
    reader.Read(0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* f = std::fopen(FilePath(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    TRead1NF reader;
    if (!reader.Open(FilePath(), 0)) return 0;
    ReadWithBindings(reader);
    // The input's first line as a header, then a fixed one.
    std::string first(reinterpret_cast<const char*>(data), size);
    first = first.substr(0, first.find('\n'));
    for (const std::string& header : {first, std::string("[A]")})
        if (reader.FindSection(header)) ReadWithBindings(reader);
    reader.Close();
    return 0;
}

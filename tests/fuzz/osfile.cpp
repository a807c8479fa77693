// Arbitrary bytes as an optical-system file: read (which prepares the
// system and computes its first-order data), then written into a second
// file and read back. Every message box is answered at once.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "model/system.h"
#include "platform/user/msgbox.h"

namespace {

// The scratch files of this process, removed at exit.
struct Scratch {
    std::string input = Make(), output = Make();

    static std::string Make()
    {
        char path[] = "/tmp/fuzz_osfile.XXXXXX";
        const int fd = mkstemp(path);
        if (fd < 0)
            std::abort();
        close(fd);
        return path;
    }
    ~Scratch()
    {
        std::remove(input.c_str());
        std::remove(output.c_str());
    }
};

const Scratch& Files()
{
    static const Scratch files;
    static const bool answered = [] {
        plat::test::SetMessageBoxAnswerer([](const plat::MessageBoxCall&) { return static_cast<int>(IDOK); });
        return true;
    }();
    (void)answered;
    return files;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Scratch& files = Files();
    FILE* f = std::fopen(files.input.c_str(), "wb");
    if (!f)
        return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    TOpticalSystem system;
    if (system.ReadFile(files.input.c_str(), 2) != 1)
        return 0;
    std::remove(files.output.c_str());
    if (system.WriteFile(files.output.c_str()) == 1) {
        TOpticalSystem back;
        back.ReadFile(files.output.c_str(), 2);
    }
    return 0;
}

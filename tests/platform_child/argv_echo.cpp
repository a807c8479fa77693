// A child for the program-start tests: writes the arguments it was given
// (argv[1...]), each ended by a NUL byte, into a file beside its own binary
// named "<binary>.args". The file appears complete, by a rename, so a test
// that waits for it never reads half of it.
#include <unistd.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return 1;
    const std::string record = std::string(self, std::size_t(length)) + ".args";
    const std::string part = record + ".part";

    std::FILE* out = std::fopen(part.c_str(), "wb");
    if (!out)
        return 1;
    for (int i = 1; i < argc; ++i)
        std::fwrite(argv[i], 1, std::string(argv[i]).size() + 1, out);
    if (std::fclose(out) != 0)
        return 1;
    return std::rename(part.c_str(), record.c_str()) == 0 ? 0 : 1;
}

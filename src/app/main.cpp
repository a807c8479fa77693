// Kalmo's entry point. For now it reports its version and program folder.
#include <cstdio>
#include <filesystem>
#include <system_error>

int main()
{
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    std::printf("Kalmo %s\nProgram folder: %s\n", KALMO_VERSION, ec ? "?" : exe.parent_path().c_str());
    return 0;
}

// Checks the #include lines of src/ against the library layers: a folder may
// include only its own headers and those of the folders below it, and only
// src/platform/*.cpp may include Qt.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

// Rank of each folder; a folder may include folders of a lower rank, and the
// folders of "the rest" (rank 5) may include one another.
const std::map<std::string, int> kRank = {
    {"platform", 0}, {"core", 1}, {"model", 2}, {"trace", 2}, {"graphics", 3}, {"ui", 4},
    {"editor", 5}, {"dialogs", 5}, {"psf", 5}, {"analysis", 5}, {"optimize", 5},
    {"lightsource", 5}, {"synthesis", 5}, {"viewer3d", 5}, {"resources", 5}, {"app", 6},
};

bool IsQtHeader(const std::string& name)
{
    static const std::regex qt(R"(^(Qt[A-Za-z]*/|Q[A-Z][A-Za-z]*$|q[a-z]+\.h$))");
    return std::regex_search(name, qt);
}

int CheckFile(const fs::path& file, const std::string& folder)
{
    static const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::ifstream in(file);
    std::string line;
    int faults = 0, lineNo = 0;
    const bool qtAllowed = folder == "platform" && file.extension() == ".cpp";
    while (std::getline(in, line)) {
        ++lineNo;
        std::smatch m;
        if (!std::regex_search(line, m, include))
            continue;
        const std::string name = m[2];
        auto fail = [&](const char* why) {
            std::printf("%s:%d: %s: %s\n", file.c_str(), lineNo, why, name.c_str());
            ++faults;
        };
        if (IsQtHeader(name)) {
            if (!qtAllowed)
                fail("Qt header outside src/platform/*.cpp");
            continue;
        }
        if (m[1] != "\"")
            continue;
        const auto slash = name.find('/');
        if (slash == std::string::npos)
            continue;  // a header of the same folder
        const std::string target = name.substr(0, slash);
        const auto it = kRank.find(target);
        if (it == kRank.end() || target == folder)
            continue;
        const int own = kRank.at(folder), other = it->second;
        const bool sameGroup = own == 2 && other == 2;  // model and trace are one library
        const bool restGroup = own == 5 && other == 5;
        if (other >= own && !sameGroup && !restGroup)
            fail("include of a library that is not below this one");
    }
    return faults;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: layering_check <src folder>\n");
        return 2;
    }
    int faults = 0, files = 0;
    for (const auto& [folder, rank] : kRank) {
        const fs::path dir = fs::path(argv[1]) / folder;
        if (!fs::is_directory(dir))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            const auto ext = entry.path().extension();
            if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp")) {
                faults += CheckFile(entry.path(), folder);
                ++files;
            }
        }
    }
    std::printf("layering: %d files, %d faults\n", files, faults);
    return faults == 0 ? 0 : 1;
}

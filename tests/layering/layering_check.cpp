// Checks the #include lines of src/ against the library layers: a folder may
// include only its own headers and those of the folders below it, and only
// src/platform/*/*.cpp may include Qt; inside the platform layer its folders
// follow an order of their own.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

// Rank of each folder; a folder may include folders of a lower rank, and the
// folders of "the rest" (rank 5) may include one another, except that the
// editor includes none of the others but resources.
const std::map<std::string, int> kRank = {
    {"platform", 0}, {"core", 1}, {"model", 2}, {"trace", 2}, {"graphics", 3}, {"ui", 4},
    {"editor", 5}, {"dialogs", 5}, {"psf", 5}, {"analysis", 5}, {"optimize", 5},
    {"lightsource", 5}, {"synthesis", 5}, {"viewer3d", 5}, {"resources", 5}, {"app", 6},
};

// The platform layer's own folders, ordered as the system it stands in for
// divides its modules. A folder may include only itself and the folders of
// a lower rank: commdlg, print and media stand side by side and do not
// include one another.
const std::map<std::string, int> kPlatformRank = {
    {"system", 0}, {"gdi", 1}, {"user", 2}, {"controls", 3},
    {"commdlg", 4}, {"print", 4}, {"media", 4},
};

// The layer of a header or source: its top folder below src/, and inside
// the platform layer its sub-folder ("platform/gdi"). Empty when unknown.
std::string LayerOf(const std::string& path)
{
    const auto slash = path.find('/');
    if (slash == std::string::npos)
        return "";
    const std::string top = path.substr(0, slash);
    if (!kRank.count(top))
        return "";
    if (top != "platform")
        return top;
    const auto sub = path.find('/', slash + 1);
    return sub == std::string::npos ? "platform" : path.substr(0, sub);
}

// Whether a file of layer `own` may include a header of layer `other`.
bool MayInclude(const std::string& own, const std::string& other)
{
    if (own == other)
        return true;
    const bool ownPlatform = own.rfind("platform/", 0) == 0;
    const bool otherPlatform = other.rfind("platform/", 0) == 0;
    if (ownPlatform && otherPlatform) {
        const auto a = kPlatformRank.find(own.substr(9)), b = kPlatformRank.find(other.substr(9));
        return a != kPlatformRank.end() && b != kPlatformRank.end() && b->second < a->second;
    }
    if (ownPlatform)
        return false;  // the layer includes nothing above it
    if (other == "platform")
        return false;  // every header of the layer lies in one of its folders
    const int a = kRank.at(own.substr(0, own.find('/'))), b = kRank.at(other.substr(0, other.find('/')));
    const bool sameGroup = a == 2 && b == 2;  // model and trace are one library
    // The editor reaches the windows of the rest only through its service
    // slots; they may include the editor's headers.
    const bool restGroup = a == 5 && b == 5 && (own != "editor" || other == "resources");
    return b < a || sameGroup || restGroup;
}

// Qt's headers: <QtWidgets/...>, <QWidget>, <qglobal.h>.
bool IsQtHeader(const std::string& name)
{
    if (name.rfind("Qt", 0) == 0 && name.find('/') != std::string::npos)
        return true;
    if (name.size() > 1 && name[0] == 'Q' && std::isupper(static_cast<unsigned char>(name[1])) &&
        name.find_first_of("./") == std::string::npos)
        return true;
    return name.size() > 3 && name[0] == 'q' && name.find('/') == std::string::npos &&
           name.compare(name.size() - 2, 2, ".h") == 0 && name.find('_') == std::string::npos &&
           std::all_of(name.begin(), name.end() - 2, [](char c) { return std::islower(static_cast<unsigned char>(c)); });
}

// Splits an #include line into its bracket ('<' or '"') and header name.
bool ParseInclude(const std::string& line, char& bracket, std::string& name)
{
    size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos || line[i] != '#')
        return false;
    i = line.find_first_not_of(" \t", i + 1);
    if (i == std::string::npos || line.compare(i, 7, "include") != 0)
        return false;
    i = line.find_first_not_of(" \t", i + 7);
    if (i == std::string::npos || (line[i] != '<' && line[i] != '"'))
        return false;
    bracket = line[i];
    const size_t end = line.find(bracket == '<' ? '>' : '"', i + 1);
    if (end == std::string::npos)
        return false;
    name = line.substr(i + 1, end - i - 1);
    return true;
}

int CheckFile(const fs::path& file, const std::string& layer)
{
    std::ifstream in(file);
    std::string line;
    int faults = 0, lineNo = 0;
    const bool qtAllowed = layer.rfind("platform", 0) == 0 && file.extension() == ".cpp";
    while (std::getline(in, line)) {
        ++lineNo;
        char bracket = 0;
        std::string name;
        if (!ParseInclude(line, bracket, name))
            continue;
        auto fail = [&](const char* why) {
            std::printf("%s:%d: %s: %s\n", file.c_str(), lineNo, why, name.c_str());
            ++faults;
        };
        if (IsQtHeader(name)) {
            if (!qtAllowed)
                fail("Qt header outside src/platform/*/*.cpp");
            continue;
        }
        if (bracket != '"')
            continue;
        const std::string target = LayerOf(name);
        if (target.empty())
            continue;  // a header of the same folder, or not of src/
        if (!MayInclude(layer, target))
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
                const std::string relative = fs::relative(entry.path(), argv[1]).generic_string();
                const std::string layer = LayerOf(relative);
                if (layer == "platform") {
                    std::printf("%s: a file of the platform layer outside its folders\n", entry.path().c_str());
                    ++faults;
                }
                faults += CheckFile(entry.path(), layer);
                ++files;
            }
        }
    }
    std::printf("layering: %d files, %d faults\n", files, faults);
    return faults == 0 ? 0 : 1;
}

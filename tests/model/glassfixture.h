#pragma once
// Shared helpers of the glass tests: a fresh temporary folder, the built
// catalogs of the program directory, the data tables, and a small .dgc byte
// writer of their own (independent of the catalog builder) for special and
// malformed catalogs.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/folders.h"
#include "model/glassfile.h"

namespace glasstest {

namespace fs = std::filesystem;

// A folder of its own, removed with everything in it at the end.
class TempDir {
public:
    TempDir()
    {
        std::string pattern = (fs::temp_directory_path() / "kalmo-glass-XXXXXX").string();
        Path = mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
    }
    ~TempDir()
    {
        std::error_code ignored;
        fs::remove_all(Path, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string File(const std::string& name) const { return (Path / name).string(); }
    std::string Str() const { return Path.string(); }
    fs::path Path;
};

// cglass/ of the program directory: beside the test program in the build.
inline std::string BuiltCatalogFolder()
{
    if (ProgramDirectory.empty())
        InitProgramFolders();
    return ProgramDirectory + "/cglass";
}

// data/glass of the source tree.
inline fs::path DataFolder() { return fs::path(__FILE__).parent_path() / ".." / ".." / "data" / "glass"; }

inline void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream data;
    data << in.rdbuf();
    return data.str();
}

// Little-endian field writers at a given offset of a byte string.
inline void Put(std::string& b, size_t at, uint64_t v, int size)
{
    if (b.size() < at + size)
        b.resize(at + size, '\0');
    for (int i = 0; i < size; ++i)
        b[at + i] = static_cast<char>(i < 8 ? v >> (8 * i) & 0xFF : 0);
}
inline void PutI16(std::string& b, size_t at, int v) { Put(b, at, static_cast<uint16_t>(v), 2); }
inline void PutI32(std::string& b, size_t at, int64_t v) { Put(b, at, static_cast<uint32_t>(v), 4); }
inline void PutF64(std::string& b, size_t at, double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    Put(b, at, bits, 8);
}
inline void PutF32(std::string& b, size_t at, float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    Put(b, at, bits, 4);
}

struct FixtureGlass {
    std::string Name;  // written as given: capitals for a findable name
    TGlassRecord Record;
    int Link = -1;
};

// A record in range 0.3-2.5 of kind 2 with N-BK7's coefficients.
inline TGlassRecord Bk7Record()
{
    TGlassRecord r;
    r.FormulaKind = 2;
    r.LambdaMin = 0.3;
    r.LambdaMax = 2.5;
    const double a[6] = {1.03961212, 0.00600069867, 0.231792344, 0.0200179144, 1.01046945, 103.560653};
    std::memcpy(r.A, a, sizeof a);
    r.Density = 2.51f;
    r.Alpha20 = 71;
    r.Beta0 = 30.4431526141f;
    r.BetaLambda = -26.3224077238f;
    r.BetaT = 0.129328990216f;
    return r;
}

inline int FixtureHash(const std::string& name, int n)
{
    unsigned h = 0;
    for (unsigned char c : name)
        h = (3 * h + c) % static_cast<unsigned>(n);
    return static_cast<int>(h);
}

// Offsets of the layout.
inline size_t EntryOffset(int k) { return 6 + 24 * static_cast<size_t>(k); }
inline size_t RecordOffset(int n, int k, int r = 134) { return 6 + 24 * static_cast<size_t>(n) + r * static_cast<size_t>(k); }

// A catalog of the glasses in order, with buckets built from their names
// (modulus n, at least the number of glasses) and records of size r.
inline std::string DgcBytes(const std::vector<FixtureGlass>& glasses, int n = 0, int r = 134)
{
    if (n == 0)
        n = static_cast<int>(glasses.size());
    std::string b;
    PutI16(b, 0, n);
    PutI16(b, 2, static_cast<int>(glasses.size()));
    PutI16(b, 4, r);
    std::vector<int> head(n, -1), next(n, -1), last(n, -1);
    for (int k = 0; k < static_cast<int>(glasses.size()); ++k) {
        const int h = FixtureHash(glasses[k].Name, n);
        (last[h] < 0 ? head[h] : next[last[h]]) = k;
        last[h] = k;
    }
    for (int k = 0; k < n; ++k) {
        const size_t e = EntryOffset(k);
        PutI16(b, e, head[k]);
        PutI16(b, e + 2, next[k]);
        Put(b, e + 4, 0, 8);
        Put(b, e + 12, 0, 6);
        if (k < static_cast<int>(glasses.size())) {
            for (size_t i = 0; i < glasses[k].Name.size() && i < 14; ++i)
                b[e + 4 + i] = glasses[k].Name[i];
            PutI16(b, e + 18, glasses[k].Link);
            PutI32(b, e + 20, static_cast<int64_t>(RecordOffset(n, k, r)));
        } else {
            PutI16(b, e + 18, -1);
        }
    }
    for (int k = 0; k < static_cast<int>(glasses.size()); ++k) {
        const TGlassRecord& g = glasses[k].Record;
        const size_t o = RecordOffset(n, k, r);
        PutI32(b, o, g.FirstWord);
        PutI16(b, o + 4, g.FormulaKind);
        PutF64(b, o + 6, g.LambdaMin);
        PutF64(b, o + 14, g.LambdaMax);
        PutF64(b, o + 22, g.Pole);
        for (int i = 0; i < 10; ++i)
            PutF64(b, o + 30 + 8 * i, g.A[i]);
        const float thermal[6] = {g.Density, g.Alpha20, g.AlphaSlope, g.Beta0, g.BetaLambda, g.BetaT};
        for (int i = 0; i < 6; ++i)
            PutF32(b, o + 110 + 4 * i, thermal[i]);
        if (r > 134)
            Put(b, o + 134, 0xFF, r - 134);  // filler that must be skipped
    }
    return b;
}

// Rows of a data table: the columns by header name.
struct TableRow {
    std::string Name;
    double Nd = 0, Vd = 0, NdPublished = 0, VdPublished = 0;
};

inline std::vector<TableRow> ReadTable(const std::string& catalog)
{
    std::ifstream in(DataFolder() / (catalog + ".csv"));
    std::string line;
    std::vector<std::string> header;
    std::vector<TableRow> rows;
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::stringstream s(line);
        for (std::string x; std::getline(s, x, ',');)
            f.push_back(x);
        if (header.empty()) {
            header = f;
            continue;
        }
        auto col = [&](const char* name) {
            for (size_t i = 0; i < header.size(); ++i)
                if (header[i] == name)
                    return std::strtod(f[i].c_str(), nullptr);
            return 0.0;
        };
        rows.push_back({f[1], col("nd"), col("vd"), col("nd_published"), col("vd_published")});
    }
    return rows;
}

}  // namespace glasstest

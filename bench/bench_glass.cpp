// Glass catalogs: opening a binary catalog, glass lookups with an index
// against a plain hash map, and parsing a full private text catalog.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <unordered_map>
#include <vector>

#include "core/folders.h"
#include "model/glass.h"
#include "model/glasscatalog.h"
#include "model/glasstext.h"

namespace {

// Sets up the folders on first need, so that a benchmark picked alone by a filter still finds the
// catalogs.
std::string CatalogFolder()
{
    if (ProgramDirectory.empty())
        InitProgramFolders();
    return ProgramDirectory + "/cglass";
}

void BM_OpenOhara(benchmark::State& state)
{
    const std::string path = CatalogFolder() + "/ohara.dgc";
    // The file object is built and destroyed in each pass, so the time covers closing as well as
    // opening.
    for (auto _ : state) {
        TBaseDataFile file(path.c_str());
        benchmark::DoNotOptimize(file.IsOpen());
    }
}
BENCHMARK(BM_OpenOhara);

std::vector<STRING> OharaNames(const TGlassCatalog& set)
{
    std::vector<STRING> names;
    TGlassNameCursor cursor = set.GetNameCursor();
    // An empty name marks the end of the walk; the cursor carries the position from call to call.
    for (STRING n = NextGlassName(cursor); !n.empty(); n = NextGlassName(cursor))
        names.push_back(n);
    return names;
}

constexpr int Lookups = 100000;

// The names are gathered from the same set before the timing. The loop relies on that: it uses the
// result of GetGlass without a null test.
void BM_GetGlassAndIndex(benchmark::State& state)
{
    TGlassCatalog set(CatalogFolder(), "ohara");
    const std::vector<STRING> names = OharaNames(set);
    for (auto _ : state) {
        double sum = 0;
        // Walks the names in turn, over and over: with 150 names, i = 151 asks for name 1 again.
        // The list must not be empty, or the remainder would divide by zero.
        for (int i = 0; i < Lookups; ++i)
            sum += set.GetGlass(names[i % names.size()].c_str())->GetIndex(0.5875618);
        benchmark::DoNotOptimize(sum);
    }
    // Makes the library report lookups per second: 10 iterations count as 1000000 items.
    state.SetItemsProcessed(state.iterations() * Lookups);
}
BENCHMARK(BM_GetGlassAndIndex)->Unit(benchmark::kMillisecond);

// The same names and formula through a std::unordered_map of records.
void BM_UnorderedMapAndIndex(benchmark::State& state)
{
    TGlassCatalog set(CatalogFolder(), "ohara");
    const std::vector<STRING> names = OharaNames(set);
    TBaseDataFile file((CatalogFolder() + "/ohara.dgc").c_str());
    std::unordered_map<std::string, TGlassRecord> map;
    // Each record is copied into the map, so the timed lookups below no longer go through the
    // file.
    for (const STRING& n : names)
        map.emplace(n, *file.GetRecord(n.c_str()));
    for (auto _ : state) {
        double sum = 0;
        // A TBaseGlassInfo is built from the record for each lookup, and that cost is part of the
        // reference time.
        for (int i = 0; i < Lookups; ++i)
            sum += TBaseGlassInfo(map.find(names[i % names.size()])->second).GetIndex(0.5875618);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * Lookups);
}
BENCHMARK(BM_UnorderedMapAndIndex)->Unit(benchmark::kMillisecond);

void BM_ParsePrivate256(benchmark::State& state)
{
    // A writable array, because mkstemp puts the chosen name in place of the X's.
    char path[] = "/tmp/bench-private-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) {
        state.SkipWithError("no temporary file");
        return;
    }
    close(fd);
    std::string text;
    // Within a block the rows fit their headings: eight wavelengths and eight indices, three
    // temperatures and three Alfa values, and for Beta two temperatures with two rows of three
    // wavelengths.
    for (int g = 0; g < 256; ++g) {
        text += "\"P" + std::to_string(g) + "\" ;; generated\nindices hrz\n";
        text += "wl 0.4047 0.4358 0.4861 0.5461 0.5876 0.6563 0.7065 1.014\n";
        text += "1.53024 1.52668 1.52238 1.51872 1.51680 1.51432 1.51289 1.50731\n";
        text += "P 2.51\nAlfa\nt -30 20 70\n70 71 72\nBeta\nt 20 40\nwl 0.48 0.59 0.66\n1 2 3\n4 5 6\n";
        text += "transmittance\nth 10 25\nwl 0.4 0.5 0.6\n0.99 0.99 0.99\n0.98 0.98 0.98\nend\n\n";
    }
    std::FILE* f = std::fopen(path, "w");
    std::fwrite(text.data(), 1, text.size(), f);
    // Closing writes out the buffered text, which must be on disk before the first parse.
    std::fclose(f);
    for (auto _ : state) {
        TPrivateDataFile file(path);
        benchmark::DoNotOptimize(file.IsOpen());
    }
    std::remove(path);
}
BENCHMARK(BM_ParsePrivate256)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

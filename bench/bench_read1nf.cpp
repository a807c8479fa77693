// Named-parameter files: TRead1NF against plain stdio references on the
// same machine.
//   FindSection of the last header of a ~10 MB file   vs  an fgets loop over it
//   Read of a 10,000-line table section into 7 arrays  vs  strtod of its numbers
//   Rewrite of a middle section (BeginSection, Commit,
//   Close)                                             vs  copying the file twice
//   Rewrite of 200 sections in file order in one
//   session                                            vs  copying the file once
// Prints each run, then the time ratios and the peak heap of each operation
// against the longest section of its file.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/read1nf.h"

// Heap accounting: every malloc of the process (operator new and the stdio
// buffers included) goes through these. Not with AddressSanitizer, which
// brings its own allocator.
#if defined(__SANITIZE_ADDRESS__)
#define KALMO_COUNT_HEAP 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Asked in a nested #if because a preprocessor without __has_feature could not parse the call,
// even behind a defined() test in the same condition.
#define KALMO_COUNT_HEAP 0
#endif
#endif
#ifndef KALMO_COUNT_HEAP
#define KALMO_COUNT_HEAP 1
#endif

namespace {
// Set to constants at load time, so they are ready for allocations made before any constructor
// runs. They are plain integers without a lock, so the figures hold for allocations from one
// thread at a time.
size_t liveBytes = 0, peakBytes = 0;
}  // namespace

#if KALMO_COUNT_HEAP
// The C library's own entry points. The replacements below must call these, since calling malloc
// or free by name would lead back into themselves.
extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);
extern "C" void __libc_free(void*);

namespace {
// Adds the usable size, not the size asked for, because that is what Uncount can find out again
// from the pointer alone. A request for 1 byte may count as 24, and the same 24 come off when it
// is freed.
void Count(void* p)
{
    if (!p) return;
    liveBytes += malloc_usable_size(p);
    if (liveBytes > peakBytes) peakBytes = liveBytes;
}
void Uncount(void* p)
{
    if (p) liveBytes -= malloc_usable_size(p);
}
}  // namespace

extern "C" void* malloc(size_t n)
{
    void* p = __libc_malloc(n);
    Count(p);
    return p;
}
extern "C" void* calloc(size_t n, size_t size)
{
    void* p = __libc_calloc(n, size);
    Count(p);
    return p;
}
extern "C" void* realloc(void* old, size_t n)
{
    // Taken off before the call, while the old block can still be asked for its size: realloc may
    // move the data and free it.
    Uncount(old);
    void* p = __libc_realloc(old, n);
    Count(p ? p : old);
    return p;
}
extern "C" void free(void* p)
{
    // Must come before the release, as the size of a freed block can no longer be asked.
    Uncount(p);
    __libc_free(p);
}
#endif

namespace {

// 1000 sections of 100 lines make 100,000 lines, at about 100 bytes each the 10 MB of the big
// file.
constexpr int kSections = 1000;
constexpr int kSectionLines = 100;
constexpr int kTableLines = 10000;
constexpr int kSessionSections = 200;

// Filled in by MakeFiles, which main calls before the first benchmark; the lengths serve the heap
// table at the end.
std::string folder, bigFile, tableFile, copyFile, sessionFile;
size_t longestBigSection = 0, longestTableSection = 0;

// The text depends on the section number alone, so rewriting a section with it puts back the same
// bytes and the file does not grow from one iteration to the next. For section 3 the first line
// has R = 100 / 1 + 3 = 103.
void PrintSectionLines(FILE* f, int section)
{
    for (int k = 0; k < kSectionLines; ++k)
        std::fprintf(f, "{ R=%.17g; Glass=\"N-BK7HT_SCHOTT_%d\"; Tau=%.15f; Dx=%.17g; }\n", 100.0 / (k + 1) + section,
                     k % 7, 0.9 + k * 1e-4, 0.001 * k * section + 0.123456789);
}

// The two files and the size of their longest sections.
void MakeFiles()
{
    char pattern[] = "/tmp/bench_read1nf.XXXXXX";
    folder = mkdtemp(pattern);
    bigFile = folder + "/big.os";
    tableFile = folder + "/table.os";
    copyFile = folder + "/copy.os";
    sessionFile = folder + "/session.os";

    FILE* f = std::fopen(bigFile.c_str(), "wb");
    for (int s = 0; s < kSections; ++s) {
        std::fprintf(f, "[Section%d]\n", s);
        // Taken after the header is written, so the length is that of the section's lines without
        // it.
        const long start = std::ftell(f);
        PrintSectionLines(f, s);
        longestBigSection = std::max(longestBigSection, static_cast<size_t>(std::ftell(f) - start));
    }
    std::fclose(f);

    f = std::fopen(sessionFile.c_str(), "wb");
    for (int s = 0; s < kSessionSections; ++s) {
        std::fprintf(f, "[Section%d]\n", s);
        PrintSectionLines(f, s);
    }
    std::fclose(f);

    f = std::fopen(tableFile.c_str(), "wb");
    std::fprintf(f, "[Table]\n");
    for (int k = 0; k < kTableLines; ++k)
        std::fprintf(f, "{ R=%.15g; Tau=%.12f; Dx=%.15g; Dy=%.15g; Dz=%.15g; Nd=%.8f; Vd=%.6f; }\n", 1000.0 / (k + 1),
                     0.9 + k * 1e-6, k * 0.0123, -k * 0.0456, k * 1e-5, 1.5 + k * 1e-6, 64.0 - k * 1e-4);
    // Takes off the 8 bytes of "[Table]" and its line feed, so that this length too leaves out the
    // header.
    longestTableSection = static_cast<size_t>(std::ftell(f)) - 8;
    std::fclose(f);
}

void RemoveFiles()
{
    // The files go first, since rmdir takes only an empty folder. The copy may not exist when a
    // filter left out the copying benchmarks; remove then just fails.
    for (const std::string& path : {bigFile, tableFile, copyFile, sessionFile}) std::remove(path.c_str());
    rmdir(folder.c_str());
}

// --- FindSection of the last header -----------------------------------------

void FindLastHeader()
{
    TRead1NF reader;
    reader.Open(bigFile, 0);
    // The last header, [Section999], makes the search pass over nearly the whole file. A failed
    // search stops the program, so that it cannot be reported as a fast one.
    if (!reader.FindSection("[Section" + std::to_string(kSections - 1) + "]")) std::abort();
    reader.Close();
}

void BM_FindSection(benchmark::State& state)
{
    for (auto _ : state) FindLastHeader();
}

void BM_FindSection_Fgets(benchmark::State& state)
{
    // Longer than any line written by PrintSectionLines, so one fgets call takes one line.
    char line[512];
    for (auto _ : state) {
        FILE* f = std::fopen(bigFile.c_str(), "rb");
        int lines = 0;
        while (std::fgets(line, sizeof line, f)) ++lines;
        std::fclose(f);
        benchmark::DoNotOptimize(lines);
    }
}

// --- Read of a 10,000-line table --------------------------------------------

struct Table {
    std::vector<double> column[7];
    Table()
    {
        // Sized in full at once, because ReadTable hands out raw pointers to the columns; a later
        // resize could move them.
        for (auto& c : column) c.assign(kTableLines, 0.0);
    }
};

void ReadTable(Table& t)
{
    TRead1NF reader;
    reader.Open(tableFile, 0);
    reader.FindSection("[Table]");
    const char* names[7] = {"R", "Tau", "Dx", "Dy", "Dz", "Nd", "Vd"};
    // Binding comes between finding the section and reading it: each name is tied to its own
    // column, with the room for 10,000 values given alongside.
    for (int c = 0; c < 7; ++c) reader.BindDouble(names[c], t.column[c].data(), kTableLines);
    reader.Read(1);
}

void BM_ReadTable(benchmark::State& state)
{
    // Made outside the loop, so that allocating the columns is not timed; each pass overwrites the
    // same arrays.
    Table t;
    for (auto _ : state) {
        ReadTable(t);
        benchmark::DoNotOptimize(t.column[6][kTableLines - 1]);
    }
}

// The reference: every number after an '=' of the table lines by strtod.
void BM_ReadTable_Strtod(benchmark::State& state)
{
    Table t;
    char line[512];
    for (auto _ : state) {
        FILE* f = std::fopen(tableFile.c_str(), "rb");
        // Starts at -1 so that the first line with a brace becomes row 0; the header line is
        // passed over and takes no row.
        int row = -1;
        while (std::fgets(line, sizeof line, f)) {
            if (line[0] != '{') continue;
            ++row;
            int c = 0;
            // strtod moves p to the end of the number it read, and the next search for '=' goes on
            // from there. In "R=1000; Tau=0.9" the first step stores 1000 in column 0 and leaves p
            // at the semicolon, the second stores 0.9 in column 1. The limit of 7 keeps c inside
            // the columns.
            for (char* p = std::strchr(line, '='); p && c < 7; p = std::strchr(p, '='))
                t.column[c++][row] = std::strtod(p + 1, &p);
        }
        std::fclose(f);
        benchmark::DoNotOptimize(t.column[6][kTableLines - 1]);
    }
}

// --- Rewrite of a middle section --------------------------------------------

void RewriteMiddle()
{
    TRead1NF writer;
    FILE* out = writer.Open(bigFile, 1);
    // Section 500 of 1000, so about half of the file lies on either side of it.
    writer.BeginSection("[Section" + std::to_string(kSections / 2) + "]");
    // The new lines go straight into the stream that Open returned, between BeginSection and
    // Commit.
    PrintSectionLines(out, kSections / 2);
    writer.Commit();
    // A rewrite that reports failure ends the program, so its time never reaches the table.
    if (!writer.Close()) std::abort();
}

void BM_Rewrite(benchmark::State& state)
{
    for (auto _ : state) RewriteMiddle();
}

void Copy(const std::string& from, const std::string& to)
{
    // Static, so the buffer takes neither heap nor stack, and both copies of a pass share it.
    static char buffer[65536];
    FILE* in = std::fopen(from.c_str(), "rb");
    FILE* out = std::fopen(to.c_str(), "wb");
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) std::fwrite(buffer, 1, n, out);
    std::fclose(out);
    std::fclose(in);
}

void BM_Rewrite_CopyTwice(benchmark::State& state)
{
    for (auto _ : state) {
        // The second copy puts the same bytes back, so the big file is unchanged for whatever runs
        // next.
        Copy(bigFile, copyFile);
        Copy(copyFile, bigFile);
    }
}

// --- Rewrite of 200 sections in file order in one session --------------------

void RewriteSessionFile()
{
    TRead1NF writer;
    FILE* out = writer.Open(sessionFile, 1);
    // The sections are taken in the order in which they stand in the file, all through the one
    // stream from a single Open; Close comes once, after the last Commit.
    for (int s = 0; s < kSessionSections; ++s) {
        writer.BeginSection("[Section" + std::to_string(s) + "]");
        PrintSectionLines(out, s);
        writer.Commit();
    }
    if (!writer.Close()) std::abort();
}

void BM_Rewrite200(benchmark::State& state)
{
    for (auto _ : state) RewriteSessionFile();
}

void BM_Rewrite200_CopyOnce(benchmark::State& state)
{
    for (auto _ : state) Copy(sessionFile, copyFile);
}

BENCHMARK(BM_FindSection)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindSection_Fgets)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadTable_Strtod)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rewrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rewrite_CopyTwice)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rewrite200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rewrite200_CopyOnce)->Unit(benchmark::kMillisecond);

// Collects the time per iteration of each benchmark: of its run, or the
// median of its repetitions.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // A later entry replaces an earlier one of the same name, so with repetitions the median,
        // reported after the single runs, is what stays. The times are in the unit of each
        // benchmark, so a run and its reference must be registered with the same unit for their
        // ratio to mean anything.
        for (const Run& run : runs)
            if (!run.error_occurred &&
                (run.run_type == Run::RT_Iteration || run.aggregate_name == "median"))
                times[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

// Peak heap growth while op runs once.
template <class Op> size_t PeakHeap(Op op)
{
    // What is already held is taken as the base and the old peak is dropped, so earlier work does
    // not show. With 5 MB held before and a peak of 5.2 MB during op, the result is 0.2 MB.
    const size_t base = liveBytes;
    peakBytes = liveBytes;
    op();
    return peakBytes - base;
}

}  // namespace

int main(int argc, char** argv)
{
    // Takes the library's own options out of argv before anything runs; the files must then exist
    // before the benchmarks start.
    benchmark::Initialize(&argc, argv);
    MakeFiles();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const struct {
        const char *what, *run, *reference;
        // For the printout alone: a ratio above it does not change the exit code. 0 stands for no
        // target and prints as a dash.
        double target;
    } ratios[] = {
        {"FindSection of the last header / fgets loop", "BM_FindSection", "BM_FindSection_Fgets", 1.5},
        {"Read of the table / strtod", "BM_ReadTable", "BM_ReadTable_Strtod", 4.0},
        {"Rewrite of a middle section / copying twice", "BM_Rewrite", "BM_Rewrite_CopyTwice", 2.0},
        {"Rewrite of 200 sections / copying once", "BM_Rewrite200", "BM_Rewrite200_CopyOnce", 0.0},
    };
    std::printf("\n%-46s %8s %8s\n", "time ratio", "ratio", "target");
    for (const auto& r : ratios) {
        const auto run = reporter.times.find(r.run), reference = reporter.times.find(r.reference);
        // A pair is left out when a filter or an error kept either time from being recorded. The
        // target is cut to three characters: 1.5 becomes "1.500000" and prints as "1.5".
        if (run != reporter.times.end() && reference != reporter.times.end())
            std::printf("%-46s %8.2f %8s\n", r.what, run->second / reference->second,
                        r.target > 0 ? std::to_string(r.target).substr(0, 3).c_str() : "-");
    }

    // Without the counting functions both counters stay 0 and the table would mean nothing, so the
    // program ends here, still removing its files.
    if (!KALMO_COUNT_HEAP) {
        std::printf("\npeak heap: not measured with AddressSanitizer\n");
        RemoveFiles();
        return 0;
    }
    // Made before the measurements, so its 7 x 10,000 x 8 = 560,000 bytes belong to the base and
    // are not charged to the read.
    Table table;
    // The operations run here, one after another, as the array is initialized, each once and apart
    // from the timed runs.
    const struct {
        const char* what;
        size_t peak, section;
    } memory[] = {
        {"FindSection of the last header", PeakHeap(FindLastHeader), longestBigSection},
        {"Read of the table", PeakHeap([&] { ReadTable(table); }), longestTableSection},
        {"Rewrite of a middle section", PeakHeap(RewriteMiddle), longestBigSection},
    };
    std::printf("\n%-46s %10s %16s %8s\n", "peak heap (target: below 2x)", "bytes", "longest section", "ratio");
    for (const auto& m : memory)
        std::printf("%-46s %10zu %16zu %8.2f\n", m.what, m.peak, m.section,
                    static_cast<double>(m.peak) / static_cast<double>(m.section));
    RemoveFiles();
    return 0;
}

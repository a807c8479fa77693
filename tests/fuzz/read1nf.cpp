// Arbitrary bytes as a named-parameter file, read with bindings of small
// capacity. Every bound array is allocated to its exact size, so that
// AddressSanitizer reports any element written past it. Then the sections
// take a round trip through the writer: rewriting every section with its
// own lines, in file order or backwards, must give the file back byte for
// byte.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/codepage.h"
#include "core/mem.h"
#include "core/read1nf.h"
#include "core/str.h"
#include "fuzzfile.h"

namespace {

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

void Read(const char* path, std::string_view text)
{
    TRead1NF reader;
    if (!reader.Open(path, 0))
        return;
    ReadWithBindings(reader);
    // The input's first line as a header, then a fixed one.
    const std::string first(text.substr(0, text.find('\n')));
    for (const std::string& header : {first, std::string("[A]")})
        if (reader.FindSection(header))
            ReadWithBindings(reader);
}

// A section: its header line (without the line end) and its lines, which
// run up to the next line that begins with '['.
struct Section {
    std::string header;
    std::string_view lines;
};

// The first section of every header (compared without regard to case).
// False when a line is longer than the reader's pieces (510 characters):
// it is read in pieces, which this model does not follow.
bool FirstSections(std::string_view text, std::vector<Section>& sections)
{
    std::vector<std::string> folded;
    bool counted = false;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t next = std::min(text.find('\n', at), text.size() - 1) + 1;
        std::string_view line = text.substr(at, next - at);
        if (line.back() == '\n') {
            line.remove_suffix(1);
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
        }
        if (line.size() > 510)
            return false;
        if (!line.empty() && line[0] == '[') {
            std::string key = core::LowerCp1251(line);
            counted = std::find(folded.begin(), folded.end(), key) == folded.end();
            if (counted) {
                folded.push_back(std::move(key));
                sections.push_back({std::string(line), text.substr(next, 0)});
            }
        } else if (counted) {
            Section& last = sections.back();
            last.lines = std::string_view(last.lines.data(), last.lines.size() + (next - at));
        }
        at = next;
    }
    return true;
}

void Rewrite(const std::string& path, const std::vector<Section>& sections)
{
    TRead1NF writer;
    FILE* out = writer.Open(path, 1);
    if (!out)
        fuzzfile::Fail("the data file cannot be opened for writing");
    for (const Section& s : sections) {
        writer.BeginSection(s.header);
        std::fwrite(s.lines.data(), 1, s.lines.size(), out);
        writer.Commit();
    }
    if (!writer.Close())
        fuzzfile::Fail("rewriting the sections failed");
}

// The sections of the data file at path, which holds text, rewritten.
void RoundTrip(const std::string& path, std::string_view text)
{
    std::vector<Section> sections;
    if (!FirstSections(text, sections) || sections.empty())
        return;
    // One order per input (the inputs of odd length go backwards), which
    // halves the cost of a run.
    const bool backwards = text.size() % 2 == 1;
    if (backwards)
        std::reverse(sections.begin(), sections.end());
    Rewrite(path, sections);
    fuzzfile::ExpectSame(backwards ? "the sections rewritten backwards changed the file"
                                   : "the sections rewritten in file order changed the file",
                         std::string(text), fuzzfile::Text(path));
}

}  // namespace

// The input goes into a scratch file rather than the memory file: the
// rewrite replaces it by a rename.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = fuzzfile::Path("data.1nf");
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!fuzzfile::Put(path, std::string(text)))
        fuzzfile::Fail("the data file cannot be written");
    Read(path.c_str(), text);
    RoundTrip(path, text);
    return 0;
}

// glasscat: builds the binary glass catalogs of the program directory.
//
//   glasscat <output folder> <file>...
//
// Each <name>.csv table (one glass per row, columns named in its header line)
// becomes <output folder>/<name>.dgc; any other file is copied unchanged. A
// bad row stops the build with a message that names it.
//
// The catalog is written here field by field on purpose, independently of the
// program's reader, so that a layout mistake cannot hide in both.

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int RecordSize = 134;
constexpr int EntrySize = 24;
constexpr int NameField = 14;
constexpr size_t MaxName = 13;
constexpr int ComparedChars = 8;

struct Row {
    int Line = 0;
    std::string Name;    // folded
    int Kind = 0;
    double Values[13] = {};  // lambda_min, lambda_max, pole, A0..A9
    double Thermal[6] = {};  // density, alpha20, alpha_slope, beta0, beta_lambda, beta_t
};

const char* const ValueColumns[13] = {"lambda_min", "lambda_max", "pole", "A0", "A1", "A2", "A3",
                                      "A4", "A5", "A6", "A7", "A8", "A9"};
const char* const ThermalColumns[6] = {"density", "alpha20", "alpha_slope", "beta0", "beta_lambda", "beta_t"};

// Reports a bad input and stops the build.
[[noreturn]] void Fail(const std::string& text)
{
    std::cerr << "glasscat: " << text << "\n";
    std::exit(1);
}

std::vector<std::string> SplitCsv(const std::string& line)
{
    std::vector<std::string> fields;
    std::stringstream in(line);
    std::string field;
    while (std::getline(in, field, ','))
        fields.push_back(field);
    if (!line.empty() && line.back() == ',')
        fields.emplace_back();
    return fields;
}

double Number(const std::string& text, const std::string& where)
{
    double value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end)
        Fail(where + ": not a number: '" + text + "'");
    return value;
}

// Catalog names are ASCII; folding makes them capitals.
std::string Fold(const std::string& name)
{
    std::string folded = name;
    for (char& c : folded)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 0x20);
    return folded;
}

int Hash(const std::string& folded, int n)
{
    unsigned h = 0;
    for (unsigned char c : folded)
        h = (3 * h + c) % static_cast<unsigned>(n);
    return static_cast<int>(h);
}

std::vector<Row> ReadTable(const fs::path& csv)
{
    std::ifstream in(csv);
    if (!in)
        Fail(csv.string() + ": cannot be read");
    std::string line;
    std::map<std::string, size_t> column;
    std::vector<Row> rows;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        const std::vector<std::string> fields = SplitCsv(line);
        if (column.empty()) {
            for (size_t i = 0; i < fields.size(); ++i)
                column[fields[i]] = i;
            for (const char* name : {"name", "kind"})
                if (!column.count(name))
                    Fail(csv.string() + ": no column '" + name + "'");
            for (const char* const* names : {ValueColumns, ThermalColumns})
                for (int k = 0; k < (names == ValueColumns ? 13 : 6); ++k)
                    if (!column.count(names[k]))
                        Fail(csv.string() + ": no column '" + names[k] + "'");
            continue;
        }
        const std::string where = csv.string() + ":" + std::to_string(number);
        if (fields.size() != column.size())
            Fail(where + ": " + std::to_string(fields.size()) + " fields, the header has " +
                             std::to_string(column.size()));
        Row row;
        row.Line = number;
        const std::string& name = fields[column["name"]];
        if (name.empty() || name.size() > MaxName)
            Fail(where + ": name '" + name + "' is empty or longer than 13 bytes");
        for (unsigned char c : name)
            if (c < 0x20 || c > 0x7E)
                Fail(where + ": name '" + name + "' is not ASCII");
        row.Name = Fold(name);
        const double kind = Number(fields[column["kind"]], where);
        if (kind != 0 && kind != 1 && kind != 2)
            Fail(where + ": " + name + ": formula kind " + fields[column["kind"]] + " is not 0, 1 or 2");
        row.Kind = static_cast<int>(kind);
        for (int k = 0; k < 13; ++k)
            row.Values[k] = Number(fields[column[ValueColumns[k]]], where);
        for (int k = 0; k < 6; ++k)
            row.Thermal[k] = Number(fields[column[ThermalColumns[k]]], where);
        if (!(row.Values[0] < row.Values[1]))
            Fail(where + ": " + name + ": lambda_min is not below lambda_max");
        rows.push_back(row);
    }
    if (rows.empty())
        Fail(csv.string() + ": no glass");
    if (rows.size() > 32767)
        Fail(csv.string() + ": more than 32767 glasses");
    return rows;
}

struct Entry {
    int Head = -1;
    int Next = -1;
};

// Buckets as the text catalog builds them: each name appended to the end of
// the chain of its hash. A name is reachable only if no earlier name of its
// chain agrees with it in the compared characters.
std::vector<Entry> BuildBuckets(const std::vector<Row>& rows, const fs::path& csv)
{
    const int n = static_cast<int>(rows.size());
    std::vector<Entry> entries(n);
    for (int e = 0; e < n; ++e) {
        Entry& bucket = entries[Hash(rows[e].Name, n)];
        if (bucket.Head < 0) {
            bucket.Head = e;
            continue;
        }
        int last = bucket.Head;
        for (int i = last; i >= 0; i = entries[i].Next) {
            const std::string where = csv.string() + ":" + std::to_string(rows[e].Line) + ": " + rows[e].Name;
            if (rows[i].Name == rows[e].Name)
                Fail(where + ": folds like the name of line " + std::to_string(rows[i].Line));
            if (rows[i].Name.compare(0, ComparedChars, rows[e].Name, 0, ComparedChars) == 0)
                Fail(where + ": shares its bucket and first 8 characters with " + rows[i].Name +
                                 " of line " + std::to_string(rows[i].Line));
            last = i;
        }
        entries[last].Next = e;
    }
    // Names that fold alike in different buckets cannot happen (equal names
    // hash alike), so every duplicate was caught above.
    return entries;
}

class LittleEndian {
public:
    void U16(unsigned v) { Bytes(v, 2); }
    void I16(int v) { Bytes(static_cast<uint16_t>(static_cast<int16_t>(v)), 2); }
    void I32(int64_t v) { Bytes(static_cast<uint32_t>(static_cast<int32_t>(v)), 4); }
    void F32(double v)
    {
        const float f = static_cast<float>(v);
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        Bytes(bits, 4);
    }
    void F64(double v)
    {
        uint64_t bits;
        std::memcpy(&bits, &v, 8);
        Bytes(bits, 8);
    }
    void Text(const std::string& s, size_t width)
    {
        for (size_t i = 0; i < width; ++i)
            Out.push_back(i < s.size() ? s[i] : 0);
    }
    const std::string& Data() const { return Out; }

private:
    void Bytes(uint64_t v, int count)
    {
        for (int i = 0; i < count; ++i)
            Out.push_back(static_cast<char>(v >> (8 * i) & 0xFF));
    }
    std::string Out;
};

std::string Catalog(const std::vector<Row>& rows, const std::vector<Entry>& entries)
{
    const int n = static_cast<int>(rows.size());
    LittleEndian out;
    out.U16(n);          // index entries, the hash modulus
    out.U16(n);          // glass count
    out.U16(RecordSize);
    for (int k = 0; k < n; ++k) {
        out.I16(entries[k].Head);
        out.I16(entries[k].Next);
        out.Text(rows[k].Name, NameField);
        out.I16(-1);  // the tables give no equivalent glasses
        out.I32(6 + static_cast<int64_t>(EntrySize) * n + static_cast<int64_t>(RecordSize) * k);
    }
    for (const Row& row : rows) {
        out.I32(0);
        out.I16(row.Kind);
        for (double v : row.Values)
            out.F64(v);
        for (double v : row.Thermal)
            out.F32(v);
    }
    return out.Data();
}

// Written beside the target and renamed, so a failed run leaves no half file.
void WriteFile(const fs::path& target, const std::string& data)
{
    const fs::path temporary = target.string() + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(data.data(), static_cast<std::streamsize>(data.size()));
        if (!out)
            Fail(temporary.string() + ": cannot be written");
    }
    std::error_code error;
    fs::rename(temporary, target, error);
    if (error)
        Fail(target.string() + ": " + error.message());
}

std::string ReadWhole(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        Fail(file.string() + ": cannot be read");
    std::ostringstream data;
    data << in.rdbuf();
    return data.str();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::cerr << "usage: glasscat <output folder> <file>...\n";
        return 2;
    }
    const fs::path folder = argv[1];
    std::error_code error;
    fs::create_directories(folder, error);
    if (error)
        Fail(folder.string() + ": " + error.message());
    for (int i = 2; i < argc; ++i) {
        const fs::path input = argv[i];
        if (input.extension() == ".csv") {
            const std::vector<Row> rows = ReadTable(input);
            WriteFile(folder / (input.stem().string() + ".dgc"), Catalog(rows, BuildBuckets(rows, input)));
        } else {
            WriteFile(folder / input.filename(), ReadWhole(input));
        }
    }
    return 0;
}

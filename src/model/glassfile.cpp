#include "model/glassfile.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The Cyrillic capitals and small letters of code page 866 that look like
// Latin capitals, with the capital they stand for.
struct LookAlike {
    unsigned char Cyrillic;
    char Latin;
};
constexpr LookAlike LookAlikes[] = {
    {0x80, 'A'}, {0x82, 'B'}, {0x91, 'C'}, {0x85, 'E'}, {0x8D, 'H'}, {0x8A, 'K'},
    {0x8C, 'M'}, {0x8E, 'O'}, {0x90, 'P'}, {0x92, 'T'}, {0x95, 'X'}, {0x93, 'Y'},
    {0xA0, 'A'}, {0xA2, 'B'}, {0xE1, 'C'}, {0xA5, 'E'}, {0xAD, 'H'}, {0xAA, 'K'},
    {0xAC, 'M'}, {0xAE, 'O'}, {0xE0, 'P'}, {0xE2, 'T'}, {0xE5, 'X'}, {0xE3, 'Y'},
};

unsigned char AsciiLower(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 0x20 : c; }

// The first 8 characters of two names agree, ASCII letters without case.
bool SameLeadingName(const char* a, const char* b)
{
    for (int i = 0; i < GlassNameCompareLength; ++i) {
        unsigned char ca = AsciiLower(static_cast<unsigned char>(a[i]));
        unsigned char cb = AsciiLower(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return false;
        if (ca == 0)
            return true;
    }
    return true;
}

// Little-endian fields of the file.
uint16_t U16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
int16_t I16(const unsigned char* p) { return static_cast<int16_t>(U16(p)); }
uint32_t U32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
int32_t I32(const unsigned char* p) { return static_cast<int32_t>(U32(p)); }
float F32(const unsigned char* p) { return std::bit_cast<float>(U32(p)); }
double F64(const unsigned char* p)
{
    return std::bit_cast<double>(static_cast<uint64_t>(U32(p)) | static_cast<uint64_t>(U32(p + 4)) << 32);
}

TGlassIndexEntry DecodeEntry(const unsigned char* p)
{
    TGlassIndexEntry e;
    e.Head = I16(p);
    e.Next = I16(p + 2);
    std::memcpy(e.Name, p + 4, 14);
    e.Name[14] = 0;
    e.Link = I16(p + 18);
    e.RecordOffset = I32(p + 20);
    return e;
}

TGlassRecord DecodeRecord(const unsigned char* p)
{
    TGlassRecord r;
    r.FirstWord = I32(p);
    r.FormulaKind = I16(p + 4);
    r.LambdaMin = F64(p + 6);
    r.LambdaMax = F64(p + 14);
    r.Pole = F64(p + 22);
    for (int k = 0; k < 10; ++k)
        r.A[k] = F64(p + 30 + 8 * k);
    r.Density = F32(p + 110);
    r.Alpha20 = F32(p + 114);
    r.AlphaSlope = F32(p + 118);
    r.Beta0 = F32(p + 122);
    r.BetaLambda = F32(p + 126);
    r.BetaT = F32(p + 130);
    return r;
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// The whole content of the file at path.
bool ReadWholeFile(const char* path, std::vector<unsigned char>& bytes)
{
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path, "rb"));
    if (!file)
        return false;
    unsigned char buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0)
        bytes.insert(bytes.end(), buffer, buffer + got);
    return !std::ferror(file.get());
}

}  // namespace

unsigned char FoldGlassChar(unsigned char c)
{
    if ((c >= 0x80 && c <= 0xAF) || (c >= 0xE0 && c <= 0xEF)) {
        for (const LookAlike& l : LookAlikes)
            if (l.Cyrillic == c)
                return static_cast<unsigned char>(l.Latin);
    }
    if ((c >= 'a' && c <= 'z') || (c >= 0xA0 && c <= 0xAF))
        return c - 0x20;
    if (c >= 0xE0 && c <= 0xEF)
        return c - 0x50;
    return c;
}

void FoldGlassName(STRING& name)
{
    for (char& c : name)
        c = static_cast<char>(FoldGlassChar(static_cast<unsigned char>(c)));
}

int GlassNameHash(const char* foldedName, int n)
{
    // Taking the remainder once at the end gives the same value as at every
    // step; it is taken early only before the sum could overflow.
    const uint64_t modulus = static_cast<uint64_t>(n);
    uint64_t h = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(foldedName); *p; ++p) {
        h = 3 * h + *p;
        if (h >= (uint64_t{1} << 60))
            h %= modulus;
    }
    return static_cast<int>(h % modulus);
}

int TDataFile::FindIndex(const char* name) const
{
    if (!IsOpen() || !name)
        return -1;
    STRING folded(name, strnlen(name, MaxLookupNameLength));
    FoldGlassName(folded);
    const int n = EntryCount;
    int i = Index[GlassNameHash(folded.c_str(), n)].Head;
    // Positions come from the file: anything outside the index ends the
    // chain, and a walk of more than N steps is a cycle.
    for (int steps = 0; i >= 0 && i < n && steps < n; ++steps) {
        if (SameLeadingName(Index[i].Name, folded.c_str()))
            return i;
        i = Index[i].Next;
    }
    return -1;
}

void TDataFile::DropIndex()
{
    Index.clear();
    EntryCount = 0;
}

TBaseDataFile::TBaseDataFile(const char* path)
{
    Read(path);
    if (!IsOpen()) {
        DropIndex();
        Records.clear();
        RecordsRead = 0;
    }
}

void TBaseDataFile::Read(const char* path)
{
    // The file is read whole, so that a damaged count costs no more memory
    // than the file holds.
    std::vector<unsigned char> bytes;
    if (!ReadWholeFile(path, bytes) || bytes.size() < 6)
        return;
    const unsigned char* header = bytes.data();
    const int n = U16(header);
    RecordSize = U16(header + 4);
    // A smaller record would leave fields of every record undefined.
    if (n == 0 || RecordSize < GlassRecordSize)
        return;
    const size_t recordsStart = 6 + static_cast<size_t>(n) * GlassIndexEntrySize;
    if (recordsStart > bytes.size())
        return;
    std::vector<TGlassIndexEntry> index;
    index.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        index.push_back(DecodeEntry(header + 6 + static_cast<size_t>(i) * GlassIndexEntrySize));
    Index = std::move(index);
    GlassCount = U16(header + 2);
    RecordsStart = static_cast<int32_t>(recordsStart);

    // Records beyond the end of the file are never handed out; bytes of a
    // longer record beyond the 134 used are skipped.
    Records.clear();
    Records.reserve(std::min(static_cast<size_t>(n), (bytes.size() - recordsStart) / GlassRecordSize));
    size_t at = recordsStart;
    for (RecordsRead = 0; RecordsRead < n && at <= bytes.size() && bytes.size() - at >= GlassRecordSize; ++RecordsRead) {
        Records.push_back(DecodeRecord(header + at));
        at += RecordSize;
    }
    EntryCount = n;
}

const TGlassRecord* TBaseDataFile::FindRecord(const char* name) const
{
    const int i = FindIndex(name);
    if (i < 0)
        return nullptr;
    const int64_t distance = static_cast<int64_t>(Index[i].RecordOffset) - RecordsStart;
    if (distance < 0 || distance % RecordSize != 0 || distance / RecordSize >= RecordsRead)
        return nullptr;
    return &Records[static_cast<size_t>(distance / RecordSize)];
}

std::unique_ptr<TGlassRecord> TBaseDataFile::GetRecord(const char* name) const
{
    const TGlassRecord* record = FindRecord(name);
    return record ? std::make_unique<TGlassRecord>(*record) : nullptr;
}

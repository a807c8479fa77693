#pragma once
// Glass catalog files: the hashed name index shared by the binary ".dgc"
// catalogs and the text catalog, the name folding, and the binary reader.
//
// A ".dgc" file is little-endian: three 16-bit words (N entries, the glass
// count, the record size R), N index entries of 24 bytes, then N records of R
// bytes (134 bytes are used). Names are in code page 866; lookups fold them so
// that case and the Cyrillic letters that look like Latin capitals do not
// matter.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/str.h"

// One entry of the name index (24 bytes in the file).
struct TGlassIndexEntry {
    int16_t Head = -1;       // first entry of the bucket whose hash is this position
    int16_t Next = -1;       // next entry of the same bucket; -1 ends the chain
    char Name[15] = {};      // folded name: 14 bytes of the file, always terminated here
    int16_t Link = -1;       // -1 none, -2 second name of the preceding entry, k equivalent entry
    int32_t RecordOffset = 0;  // file offset of the record (binary), record position (text)
};

// The 134-byte record of a binary glass.
struct TGlassRecord {
    int32_t FirstWord = 0;
    int16_t FormulaKind = 0;  // dispersion formula 0, 1 or 2
    double LambdaMin = 0;     // valid range, micrometres
    double LambdaMax = 0;
    double Pole = 0;          // pole of formula 0, square micrometres
    double A[10] = {};        // formula coefficients A0..A9
    float Density = 0;
    float Alpha20 = 0;        // linear expansion at 20 degrees, 1e-7/K
    float AlphaSlope = 0;     // its change per kelvin
    float Beta0 = 0;          // temperature coefficient of the absolute index, 1e-7/K
    float BetaLambda = 0;     // its change per micrometre
    float BetaT = 0;          // its change per kelvin away from 20 degrees
};

inline constexpr int GlassRecordSize = 134;
inline constexpr int GlassIndexEntrySize = 24;
// Lookups cut longer names to this many bytes.
inline constexpr int MaxLookupNameLength = 15;
// Lookups compare this many leading characters of the folded names.
inline constexpr int GlassNameCompareLength = 8;

// Folds one code-page-866 byte: Cyrillic look-alikes become Latin capitals,
// then small letters become capitals.
unsigned char FoldGlassChar(unsigned char c);
// Folds every byte of the name in place.
void FoldGlassName(STRING& name);
// Bucket of a folded name: h = (3h + c) mod n over all its bytes.
int GlassNameHash(const char* foldedName, int n);

// The common catalog-file object: the glass count and the hashed index.
class TDataFile {
public:
    virtual ~TDataFile() = default;

    // Open when the index has entries.
    bool IsOpen() const { return EntryCount > 0 && !Index.empty(); }
    // Position of the entry of the glass, or -1.
    int FindIndex(const char* name) const;

    int GetGlassCount() const { return GlassCount; }
    int GetEntryCount() const { return EntryCount; }
    const std::vector<TGlassIndexEntry>& GetIndexEntries() const { return Index; }
    // Empty unless reading failed with a reason.
    const STRING& GetErrorText() const { return ErrorText; }

protected:
    // Leaves the object not open.
    void DropIndex();

    int GlassCount = 0;
    int EntryCount = 0;  // N: the number of entries and the hash modulus
    int RecordSize = 0;
    std::vector<TGlassIndexEntry> Index;
    STRING ErrorText;
};

// A binary ".dgc" catalog, read whole by the constructor.
class TBaseDataFile : public TDataFile {
public:
    explicit TBaseDataFile(const char* path);

    // A copy of the glass's record, or null when the file is not open, the
    // name is not in the index, or its record offset names no record read.
    std::unique_ptr<TGlassRecord> GetRecord(const char* name) const;
    // The glass's record in the table, or null.
    const TGlassRecord* FindRecord(const char* name) const;

private:
    void Read(const char* path);

    int32_t RecordsStart = 0;  // file offset where the records begin
    int RecordsRead = 0;       // whole records present in the file
    std::vector<TGlassRecord> Records;  // the records read, decoded
};

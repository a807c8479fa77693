/*
 * Loads a text glass catalog in two passes over one parser. The first numbers the quoted names
 * that begin lines, and hash chains are then built over them. After a rewind the second reads the
 * blocks in file order, so a glass's number is also the position of its record. When a step
 * reports a failure, the constructor drops the index so that the object is not open. Lookups go
 * through the inherited index and return copies.
 */
#include "model/glasstext.h"

#include <cstring>
#include <string>

#include "model/glassparser.h"

namespace {

const TKeyword CatalogKeywords[] = {
    {"indices", 1}, {"wl", 2}, {"transmittance", 3}, {"th", 4}, {"P", 5},
    {"Alfa", 6}, {"Beta", 7}, {"t", 8}, {"end", 9}, {"", 0},
};
// The order must follow the numbers in the table: "wl" has number 2, so its token is 202, the
// value of KwWl.
enum : int {
    KwIndices = TokenKeyword + 1,
    KwWl,
    KwTransmittance,
    KwTh,
    KwP,
    KwAlfa,
    KwBeta,
    KwT,
    KwEnd,
};

const char* const WrongValue = "Wrong value...";

bool IsNumber(int kind) { return kind == TokenInteger || kind == TokenDecimal; }

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 0x20) : c; }

bool SameText(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if (AsciiLower(*a) != AsciiLower(*b))
            return false;
    return *a == *b;
}

}  // namespace

STRING FormatParserError(const char* file, int line, const char* token, const char* message)
{
    STRING text(file);
    if (line != 0)
        text += " line:" + std::to_string(line);
    text += " '";
    text += token;
    text += "' - ";
    text += message;
    return text;
}

TPrivateDataFile::TPrivateDataFile(const char* path) : Path(path)
{
    TParser parser(path, CatalogKeywords);
    // A file that cannot be opened or names no glass also ends here, with no error text.
    if (!ReadNames(parser) || !BuildBuckets()) {
        DropIndex();
        return;
    }
    Records.assign(static_cast<size_t>(EntryCount), TPrivateGlassRecord{});
    parser.Rewind();
    ReadRecords(parser);
    if (Failed) {
        DropIndex();
        Records.clear();
    }
}

// Only records the failure; the caller must still stop by itself. The constructor reads the flag
// after the second pass.
void TPrivateDataFile::Fail(const TParser& parser, const char* message)
{
    ErrorText = FormatParserError(Path.c_str(), parser.GetLine(), parser.GetText(), message);
    Failed = true;
}

// First pass: every line that begins with quoted text names a glass.
bool TPrivateDataFile::ReadNames(TParser& parser)
{
    for (;;) {
        const int kind = parser.NextLineToken();
        if (kind == TokenNone || kind == TokenReadError)
            break;
        if (kind != TokenString)
            continue;
        if (std::strlen(parser.GetText()) > MaxPrivateNameLength) {
            Fail(parser, "Name too long...");
            return false;
        }
        // Positions are kept as int16_t in Head and Next, so this limit must stay within that
        // type's range.
        if (Index.size() == MaxPrivateGlasses) {
            Fail(parser, "Too many glasses...");
            return false;
        }
        TGlassIndexEntry entry;
        STRING name(parser.GetText());
        FoldGlassName(name);
        // Copies the terminator as well; Name holds 15 bytes, so the length limit checked above
        // must not exceed 14.
        std::memcpy(entry.Name, name.c_str(), name.size() + 1);
        entry.RecordOffset = static_cast<int32_t>(Index.size());
        Index.push_back(entry);
    }
    GlassCount = EntryCount = static_cast<int>(Index.size());
    return EntryCount > 0;
}

// Each entry is appended to the chain of its bucket; a name already in that
// chain is a duplicate.
bool TPrivateDataFile::BuildBuckets()
{
    for (int e = 0; e < EntryCount; ++e) {
        // An element plays two parts: Head belongs to the bucket with its position, the other
        // fields to the glass. If glasses 0, 2 and 3 all hash to 1, Index[1].Head is 0,
        // Index[0].Next is 2 and Index[2].Next is 3.
        TGlassIndexEntry& bucket = Index[GlassNameHash(Index[e].Name, EntryCount)];
        if (bucket.Head < 0) {
            bucket.Head = static_cast<int16_t>(e);
            continue;
        }
        int last = bucket.Head;
        for (int i = last; i >= 0; i = Index[i].Next) {
            if (SameText(Index[i].Name, Index[e].Name)) {
                ErrorText = FormatParserError(Path.c_str(), 0, Index[e].Name, "Glass is duplicated...");
                return false;
            }
            last = i;
        }
        Index[last].Next = static_cast<int16_t>(e);
    }
    return true;
}

// Second pass: the glass blocks in file order.
void TPrivateDataFile::ReadRecords(TParser& parser)
{
    size_t glass = 0;
    // The end-of-file flag is set only once a read has met the end, so after a final newline one
    // more NextToken is needed; it gives TokenNone.
    while (!parser.AtEndOfFile()) {
        const int kind = parser.NextToken();
        if (kind == TokenNone)
            return;
        if (kind != TokenString) {
            Fail(parser, WrongValue);
            return;
        }
        // A name that did not begin its line was not counted by the first pass.
        if (glass == Records.size()) {
            Fail(parser, "Too many glasses...");
            return;
        }
        if (!ReadGlass(parser, Records[glass++]))
            return;
    }
}

// The sections of one block up to "end"; false when the reading must stop.
bool TPrivateDataFile::ReadGlass(TParser& parser, TPrivateGlassRecord& record)
{
    // Starts on the next line, so the rest of the name's line is dropped; later tokens may share a
    // line.
    for (int kind = parser.NextLineToken();; kind = parser.NextToken()) {
        switch (kind) {
        case KwIndices: ReadIndices(parser, record); break;
        case KwTransmittance: ReadTransmittance(parser, record); break;
        case KwP: ReadDensity(parser, record); break;
        case KwAlfa: ReadAlfa(parser, record); break;
        case KwBeta: ReadBeta(parser, record); break;
        case KwEnd: return true;
        case TokenNone: Fail(parser, "Lack of the 'end' keyword..."); return false;
        case TokenReadError: Fail(parser, WrongValue); return false;
        default: break;  // anything else is passed over
        }
    }
}

bool TPrivateDataFile::NextLineIs(TParser& parser, int keyword)
{
    return parser.NextLineToken() == keyword;
}

// The list ends with its line, and its length becomes the count for the values that follow. An
// empty list is accepted with count 0. The capacity test comes before the store, so exactly
// capacity values fit.
bool TPrivateDataFile::ReadList(TParser& parser, double* values, int capacity, int32_t& count)
{
    count = 0;
    for (;;) {
        const int kind = parser.NextTokenOnLine();
        if (kind == TokenEndOfLine)
            return true;
        if (!IsNumber(kind)) {
            Fail(parser, WrongValue);
            return false;
        }
        if (count == capacity) {
            Fail(parser, "Too many values...");
            return false;
        }
        values[count++] = TokenValue(parser.GetText());
    }
}

// Unlike a list, the values may run over several lines, because the count says when to stop.
bool TPrivateDataFile::ReadValues(TParser& parser, double* values, int count)
{
    for (int i = 0; i < count; ++i) {
        if (!IsNumber(parser.NextToken())) {
            Fail(parser, WrongValue);
            return false;
        }
        values[i] = TokenValue(parser.GetText());
    }
    return true;
}

void TPrivateDataFile::ReadIndices(TParser& parser, TPrivateGlassRecord& record)
{
    // Nothing after "indices" means the same as "hrz", kind 0; "spl" gives kind 1.
    record.InterpolationKind = 0;
    if (parser.NextTokenOnLine() != TokenEndOfLine) {
        if (SameText(parser.GetText(), "spl"))
            record.InterpolationKind = 1;
        else if (!SameText(parser.GetText(), "hrz"))
            Fail(parser, "Incorrect keyword...");
    }
    // ReadList must set IndexCount before ReadValues uses it, which the left-to-right order of ||
    // guarantees: three wavelengths call for three indices.
    if (!NextLineIs(parser, KwWl) || !ReadList(parser, record.Wavelengths, MaxPrivateIndices, record.IndexCount) ||
        !ReadValues(parser, record.Indices, record.IndexCount))
        return;
    // A surplus value on the last line would otherwise be passed over by ReadGlass without an
    // error.
    if (!parser.AtLineEnd())
        Fail(parser, WrongValue);
}

void TPrivateDataFile::ReadTransmittance(TParser& parser, TPrivateGlassRecord& record)
{
    if (!NextLineIs(parser, KwTh) ||
        !ReadList(parser, record.Thicknesses, MaxPrivateThicknesses, record.ThicknessCount) ||
        !NextLineIs(parser, KwWl) ||
        !ReadList(parser, record.TransmittanceWavelengths, MaxPrivateTransmittanceWl, record.TransmittanceWlCount))
        return;
    // One row per thickness: 2 thicknesses and 3 wavelengths take 6 numbers, the first 3 for the
    // first thickness.
    for (int t = 0; t < record.ThicknessCount; ++t)
        if (!ReadValues(parser, record.Transmittance[t], record.TransmittanceWlCount))
            return;
}

void TPrivateDataFile::ReadDensity(TParser& parser, TPrivateGlassRecord& record)
{
    if (IsNumber(parser.NextTokenOnLine()))
        record.Density = TokenValue(parser.GetText());
    else
        Fail(parser, WrongValue);
}

void TPrivateDataFile::ReadAlfa(TParser& parser, TPrivateGlassRecord& record)
{
    // The temperatures come first, as their number tells how many values to read.
    if (NextLineIs(parser, KwT) && ReadList(parser, record.AlfaTemperatures, MaxPrivateThermal, record.AlfaCount))
        ReadValues(parser, record.AlfaValues, record.AlfaCount);
}

void TPrivateDataFile::ReadBeta(TParser& parser, TPrivateGlassRecord& record)
{
    if (!NextLineIs(parser, KwT) || !ReadList(parser, record.BetaTemperatures, MaxPrivateThermal, record.BetaTCount) ||
        !NextLineIs(parser, KwWl) || !ReadList(parser, record.BetaWavelengths, MaxPrivateThermal, record.BetaWlCount))
        return;
    for (int t = 0; t < record.BetaTCount; ++t)
        if (!ReadValues(parser, record.BetaValues[t], record.BetaWlCount))
            return;
}

std::unique_ptr<TPrivateGlassRecord> TPrivateDataFile::GetRecord(const char* name) const
{
    const int i = FindIndex(name);
    // A position beyond the records gives null, as does an unknown name; otherwise the caller owns
    // the copy.
    if (i < 0 || Index[i].RecordOffset < 0 || static_cast<size_t>(Index[i].RecordOffset) >= Records.size())
        return nullptr;
    return std::make_unique<TPrivateGlassRecord>(Records[static_cast<size_t>(Index[i].RecordOffset)]);
}

#include "core/read1nf.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <functional>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/codepage.h"
#include "core/decimal.h"
#include "core/sectiondelete.h"
#include "core/winutil.h"
#include "platform/system/safefile.h"

namespace {

// Lines are taken in pieces of at most this many characters, the line end
// (LF, or CR LF) counted as one.
constexpr std::size_t kMaxPiece = 511;

// The bytes that end a name or a number, as a table: a lookup per byte.
constexpr std::array<bool, 256> kDelimiters = [] {
    std::array<bool, 256> table{};
    for (const unsigned char c : std::string_view("(){}=;,!/\"\n")) table[c] = true;
    return table;
}();

bool IsDelimiter(char c) { return kDelimiters[static_cast<unsigned char>(c)]; }

// A name or number token: the text up to its delimiter without blanks. A
// piece holds at most kMaxPiece characters, so the token fits.
struct Token {
    char text[kMaxPiece + 1];
    std::size_t length;
};

// Moves at past the next delimiter and returns it; the line's end counts as
// the delimiter '\n'.
char SkipToDelimiter(std::string_view line, std::size_t& at)
{
    while (at < line.size() && !IsDelimiter(line[at])) ++at;
    return at < line.size() ? line[at++] : '\n';
}

// at stands after an opening quote. Returns where the quoted text ends and
// moves at past the closing quote (to the line's end when there is none).
std::size_t SkipQuoted(std::string_view line, std::size_t& at)
{
    const std::size_t close = line.find('"', at);
    if (close == std::string_view::npos) {
        at = line.size();
        return at;
    }
    at = close + 1;
    return close;
}

// Reads the name or number at `at` into token and returns its delimiter,
// leaving at after it. Quoted text is stepped over together with the
// delimiter after it, and the token that follows is taken in its place.
char ReadToken(std::string_view line, std::size_t& at, Token& token)
{
    for (;;) {
        token.length = 0;
        while (at < line.size() && !IsDelimiter(line[at])) {
            if (line[at] != ' ') token.text[token.length++] = line[at];
            ++at;
        }
        token.text[token.length] = '\0';
        const char delimiter = at < line.size() ? line[at++] : '\n';
        if (delimiter != '"') return delimiter;
        SkipQuoted(line, at);
        SkipToDelimiter(line, at);
    }
}

// A text value beginning at `at` (right after '=' or ','): quoted, or the rest
// of the line. Sets delimiter to the delimiter that ends the value and leaves
// at after it.
std::string_view ReadText(std::string_view line, std::size_t& at, char& delimiter)
{
    if (at < line.size() && line[at] == '"') {
        const std::size_t begin = ++at;
        const std::size_t end = SkipQuoted(line, at);
        delimiter = SkipToDelimiter(line, at);
        return line.substr(begin, end - begin);
    }
    const std::string_view text = line.substr(at < line.size() ? at : line.size());
    at = line.size();
    delimiter = '\n';
    return text;
}

// Appends a piece of the new content so that it begins at the start of a
// line: a piece that follows a line without its line end starts a line of
// its own, so that a header or a section is never glued to the line before.
void AppendLine(std::string& content, std::string_view piece)
{
    if (piece.empty()) return;
    if (!content.empty() && content.back() != '\n') content += '\n';
    content.append(piece);
}

// The whole content of the file open as fd: as long as its size tells, or
// up to its end when it tells none.
bool ReadWhole(int fd, std::string& text)
{
    struct stat st;
    if (fstat(fd, &st) != 0) return false;
    const std::size_t size = static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 0);
    text.resize(size + 1);
    std::size_t used = 0;
    while (size == 0 || used < size) {
        if (used == text.size()) text.resize(2 * used);
        const ssize_t got = ::read(fd, text.data() + used, text.size() - used);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) break;
        used += static_cast<std::size_t>(got);
    }
    text.resize(used);
    return true;
}

}  // namespace

struct TRead1NF::Binding {
    std::string name;  // folded to lower case
    void* address;     // element 0
    char type;         // 'f' float, 'd' double, 'i' int, 's' character buffer, 't' string
    int capacity;      // elements; bytes for 's'
    AssignText assign; // stores a text into element k of a string array ('t')
};

// A text taken in pieces (lines of at most kMaxPiece characters), with the
// byte offsets a rewrite needs. CR LF and LF both end a line.
class TRead1NF::LineSource {
public:
    struct Piece {
        std::string_view text;  // without the line end
        bool lineEnd;           // the piece ends its line
        long long start, end;   // byte offsets in the text
    };

    explicit LineSource(std::string_view text) : text_(text) {}

    // Reads another text from now on (Seek gives the place).
    void Use(std::string_view text) { text_ = text; }

    // Goes on at offset; no piece reaches past limit.
    void Seek(long long offset, long long limit = LLONG_MAX)
    {
        at_ = static_cast<std::size_t>(std::max(0LL, offset));
        limit_ = static_cast<std::size_t>(std::max(0LL, limit));
    }

    // The next piece; false at the end of the text.
    bool Next(Piece& piece)
    {
        const std::size_t end = std::min(limit_, text_.size());
        if (at_ >= end) return false;
        const std::size_t avail = end - at_;
        const char* s = text_.data() + at_;
        // One byte more than a piece: the LF of a CR LF that ends a full piece.
        const void* lf = std::memchr(s, '\n', std::min(avail, kMaxPiece + 1));
        std::size_t length = std::min(avail, kMaxPiece), taken = length;
        piece.lineEnd = false;
        if (lf) {
            const std::size_t before = static_cast<std::size_t>(static_cast<const char*>(lf) - s);
            const std::size_t text = before > 0 && s[before - 1] == '\r' ? before - 1 : before;
            if (text + 1 <= kMaxPiece) {
                length = text;
                taken = before + 1;
                piece.lineEnd = true;
            }
        }
        piece.text = std::string_view(s, length);
        piece.start = static_cast<long long>(at_);
        piece.end = piece.start + static_cast<long long>(taken);
        at_ += taken;
        return true;
    }

    // Offset of the next piece.
    long long Offset() const { return static_cast<long long>(at_); }

private:
    std::string_view text_;
    std::size_t at_ = 0;
    std::size_t limit_ = SIZE_MAX;
};

TRead1NF::TRead1NF() = default;

TRead1NF::~TRead1NF() { Close(); }

FILE* TRead1NF::Open(const std::string& fileName, int mode)
{
    Close();
    failed_ = false;
    bindings_.reserve(32);
    if (mode != 0 && mode != 2) mode = 1;
    if (mode == 0) {
        input_ = std::fopen(fileName.c_str(), "rb");
        if (input_ && !ReadWhole(fileno(input_), data_)) Close();
        if (input_) lines_ = std::make_unique<LineSource>(data_);
        return input_;
    }

    // Opening for update also tells that the file may be written.
    bool created = false;
    input_ = std::fopen(fileName.c_str(), "r+b");
    if (!input_) {
        if (errno != ENOENT) return nullptr;
        input_ = std::fopen(fileName.c_str(), "w+xb");
        if (!input_) return nullptr;
        created = true;
    }
    // A rewrite replaces the file a link points to, never the link.
    targetPath_ = plat::ResolveLinks(fileName);
    output_ = open_memstream(&outputBuffer_, &outputSize_);
    if (!output_ || (mode == 1 && !ReadWhole(fileno(input_), data_))) {
        Close();
        if (created) ::unlink(fileName.c_str());
        return nullptr;
    }
    // Mode 2 replaces the file with the session's lines alone.
    changed_ = mode == 2 && !created;
    created_ = created;
    lines_ = std::make_unique<LineSource>(data_);
    return output_;
}

int TRead1NF::FindSection(const std::string& header)
{
    bindings_.clear();
    header_ = core::LowerCp1251(header);
    if (!input_) return 0;
    if (!Writable()) return FindIndexedHeader() ? 1 : 0;
    EndSection();
    // The new content is the pending pieces, then the data file from the
    // cursor on; only the latter can be searched without writing first.
    if (HeaderMayBeRewritten()) Compose();
    if (FindHeader(cursor_, nullptr)) return 1;
    return AppendHeader(header) ? 1 : 0;
}

// Searches the data file from offset from for the current header and leaves
// the reader on the line after it. The hash of every header line passed on
// the way (folded) is added to seen when given.
bool TRead1NF::FindHeader(long long from, std::vector<std::size_t>* seen)
{
    readAtStart_ = false;
    lines_->Seek(from);
    LineSource::Piece piece;
    std::string folded;
    while (lines_->Next(piece)) {
        const std::string_view text = piece.text;
        if (text.empty() || text[0] != '[') continue;
        if (!seen && text.size() != header_.size()) continue;
        folded.assign(text);
        for (char& c : folded) c = core::LowerCp1251(c);
        if (seen) seen->push_back(std::hash<std::string>()(folded));
        if (folded == header_) {
            sectionStart_ = piece.end;
            return true;
        }
    }
    return false;
}

// FindHeader from the start of a file open for reading, from the index of
// its headers (made on the first call): the reader stands after the header,
// or at the end of the file when there is none.
bool TRead1NF::FindIndexedHeader()
{
    readAtStart_ = false;
    if (indexedEnd_ < 0) {
        lines_->Seek(0);
        LineSource::Piece piece;
        while (lines_->Next(piece))
            if (!piece.text.empty() && piece.text[0] == '[')
                headerStarts_.emplace(core::LowerCp1251(piece.text), piece.end);  // the first stays
        indexedEnd_ = lines_->Offset();
    }
    const auto found = headerStarts_.find(header_);
    const bool ok = found != headerStarts_.end();
    if (ok) sectionStart_ = found->second;
    lines_->Seek(ok ? sectionStart_ : indexedEnd_);
    return ok;
}

// Appends the header line to the data file now, as the caller wrote it,
// together with every pending rewrite.
bool TRead1NF::AppendHeader(const std::string& header)
{
    if (!Materialise(header + "\n")) return false;
    sectionStart_ = static_cast<long long>(data_.size());
    lines_->Seek(sectionStart_);
    return true;
}

void TRead1NF::Bind(const char* name, void* address, char type, int capacity, AssignText assign)
{
    bindings_.push_back(Binding{core::LowerCp1251(name ? name : ""), address, type, address ? capacity : 0, assign});
}

void TRead1NF::BindChars(const char* name, char* buffer, int capacity) { Bind(name, buffer, 's', capacity); }

void TRead1NF::Read(int closeAfter)
{
    // After a rewrite the reader reads the new content from its start.
    if (readAtStart_) Compose();
    if (input_) {
        IndexBindings();
        long long element = 0;
        LineSource::Piece piece;
        while (lines_->Next(piece)) {
            if (!piece.text.empty() && (piece.text[0] == '^' || piece.text[0] == '[')) break;
            if (piece.text.empty() && piece.lineEnd) continue;
            const bool table = !piece.text.empty() && piece.text[0] == '{';
            ReadLine(piece.text, table, element);
            if (table) ++element;
        }
    }
    if (closeAfter) Close();
}

void TRead1NF::IndexBindings()
{
    firstBinding_.fill(-1);
    nextBinding_.assign(bindings_.size(), -1);
    for (std::size_t i = bindings_.size(); i-- > 0;) {
        const std::string& name = bindings_[i].name;
        if (name.empty()) continue;
        int& first = firstBinding_[static_cast<unsigned char>(name[0])];
        nextBinding_[i] = first;
        first = static_cast<int>(i);
    }
}

// The first binding of the name key (not empty), or null.
const TRead1NF::Binding* TRead1NF::FindBinding(std::string_view key) const
{
    for (int i = firstBinding_[static_cast<unsigned char>(key[0])]; i >= 0; i = nextBinding_[i])
        if (bindings_[i].name == key) return &bindings_[i];
    return nullptr;
}

// The statements of one line. element is the running element counter.
void TRead1NF::ReadLine(std::string_view line, bool table, long long& element)
{
    std::size_t at = table ? 1 : 0;
    if (!table) element = 0;
    Token name;
    for (;;) {
        const char delimiter = ReadToken(line, at, name);
        if (name.length == 0) return;
        const core::ByteTable& lower = core::Cp1251Lower();
        for (std::size_t i = 0; i < name.length; ++i) name.text[i] = static_cast<char>(lower[static_cast<unsigned char>(name.text[i])]);
        if (delimiter == '(') {
            Token index;
            ReadToken(line, at, index);
            element = core::CutToInt(core::ReadDecimal(index.text));
            SkipToDelimiter(line, at);
        }
        const Binding* binding = FindBinding(std::string_view(name.text, name.length));
        if (!binding) continue;
        for (;;) {
            char end;
            Store(*binding, element, line, at, end);
            if (end == ',') {
                ++element;
                continue;
            }
            if (end == '!') return;
            if (end == ';' && !table) element = 0;
            break;
        }
    }
}

// Reads one value at `at` into element of the binding; a value for an
// element outside the bound variable is read and dropped.
void TRead1NF::Store(const Binding& b, long long element, std::string_view line, std::size_t& at, char& delimiter)
{
    const bool inside = element >= 0 && element < b.capacity;
    if (b.type == 's' || b.type == 't') {
        // A text ends at a NUL byte, where every writer of the format ends it.
        std::string_view text = ReadText(line, at, delimiter);
        text = text.substr(0, text.find('\0'));
        if (b.type == 't') {
            if (inside) b.assign(b.address, element, text);
        } else if (b.capacity > 0) {
            // A character buffer has no elements: every text overwrites it.
            const std::size_t n = std::min(text.size(), static_cast<std::size_t>(b.capacity) - 1);
            char* buffer = static_cast<char*>(b.address);
            std::memcpy(buffer, text.data(), n);
            buffer[n] = '\0';
        }
        return;
    }
    Token number;
    delimiter = ReadToken(line, at, number);
    if (!inside) return;
    const double value = core::ReadDecimal(number.text);
    // A number beyond the range of the variable is dropped like a value
    // outside it: an infinity would reach every result and be written as
    // a text that reads back as 0.
    if ((b.type == 'd' && !std::isfinite(value)) || (b.type == 'f' && !(std::fabs(value) <= FLT_MAX))) return;
    switch (b.type) {
    case 'f': static_cast<float*>(b.address)[element] = static_cast<float>(value); break;
    case 'd': static_cast<double*>(b.address)[element] = value; break;
    case 'i': static_cast<int*>(b.address)[element] = core::CutToInt(value); break;
    }
}

FILE* TRead1NF::BeginSection(const std::string& header)
{
    if (!Writable() || !input_) return nullptr;
    bindings_.clear();
    header_ = core::LowerCp1251(header);
    EndSection();
    // A header already passed in the new content is found there only once
    // the content so far is put together.
    if (HeaderMayBeRewritten()) Compose();

    std::vector<std::size_t> seen;
    const long long from = cursor_;
    long long resumeAt = static_cast<long long>(data_.size());
    if (FindHeader(from, &seen)) {
        Keep(Segment{Segment::kBase, from, sectionStart_, {}});
        resumeAt = SectionEnd();
    } else {
        // A missing section goes to the end, after its header line.
        Keep(Segment{Segment::kBase, from, resumeAt, {}});
        Keep(Segment{Segment::kText, 0, 0, header + "\n"});
        if (header.size() + 1 > kMaxPiece || header.find_first_of("\r\n") != std::string::npos)
            headersUncertain_ = true;
        seen.push_back(std::hash<std::string>()(header_));
    }
    headersBefore_.insert(headersBefore_.end(), seen.begin(), seen.end());
    cursor_ = resumeAt;
    lines_->Seek(resumeAt);
    sectionOutput_ = OutputOffset();
    changed_ = true;
    return output_;
}

bool TRead1NF::EnsureSection(const std::string& header)
{
    if (!Writable() || !input_) return false;
    bindings_.clear();
    header_ = core::LowerCp1251(header);
    EndSection();
    if (HeaderMayBeRewritten()) Compose();
    // A missing header is a section without lines, appended at the end.
    if (!FindHeader(cursor_, nullptr)) BeginSection(header);
    return Sync();
}

// Reads on over the old lines of the section found last: they run up to
// the next header or the end of the file. Returns where the kept rest of the
// file begins.
long long TRead1NF::SectionEnd()
{
    LineSource::Piece piece;
    while (lines_->Next(piece))
        if (!piece.text.empty() && piece.text[0] == '[') return piece.start;
    return lines_->Offset();
}

bool TRead1NF::Commit()
{
    bindings_.clear();
    return Sync();
}

bool TRead1NF::Sync()
{
    EndSection();
    return !failed_;
}

// Ends the lines of the open section: they join the new content. Like the
// completion of a rewrite, this puts the reader at the start of the new
// content.
void TRead1NF::EndSection()
{
    if (sectionOutput_ < 0) return;
    const long long end = OutputOffset();
    if (end > sectionOutput_) {
        Keep(Segment{Segment::kOutput, sectionOutput_, end, {}});
        // The caller's lines may hold headers too.
        lines_->Use(Output());
        lines_->Seek(sectionOutput_, end);
        LineSource::Piece piece;
        while (lines_->Next(piece))
            if (!piece.text.empty() && piece.text[0] == '[')
                headersBefore_.push_back(std::hash<std::string>()(core::LowerCp1251(std::string(piece.text))));
        lines_->Use(data_);
    }
    sectionOutput_ = -1;
    if (pending_.empty())
        lines_->Seek(0);
    else
        readAtStart_ = true;
}

// Where the caller's next line goes in the output.
long long TRead1NF::OutputOffset()
{
    if (std::fflush(output_) != 0 || std::ferror(output_)) failed_ = true;
    const off_t at = ftello(output_);
    if (at < 0) failed_ = true;
    return at < 0 ? 0 : static_cast<long long>(at);
}

// The caller's lines printed so far.
std::string_view TRead1NF::Output()
{
    if (std::fflush(output_) != 0) failed_ = true;
    return outputBuffer_ ? std::string_view(outputBuffer_, outputSize_) : std::string_view();
}

// Adds a piece to the new content. A piece that follows a line without its
// line end gets one first (when written); the header lines seen so far may
// then be cut differently, so they are no longer trusted.
void TRead1NF::Keep(Segment segment)
{
    const long long length = segment.kind == Segment::kText ? static_cast<long long>(segment.text.size())
                                                           : segment.end - segment.begin;
    if (length <= 0) return;
    if (!pending_.empty() && lastKept_ != '\n') headersUncertain_ = true;
    if (segment.kind == Segment::kText) {
        lastKept_ = segment.text.back();
    } else {
        const std::string_view from = segment.kind == Segment::kBase ? std::string_view(data_) : Output();
        if (segment.end > static_cast<long long>(from.size()))
            failed_ = true;
        else
            lastKept_ = from[static_cast<std::size_t>(segment.end - 1)];
    }
    pending_.push_back(std::move(segment));
}

// True when the current header may lie in the part of the new content that
// is not a plain copy of the data file.
bool TRead1NF::HeaderMayBeRewritten() const
{
    const std::size_t hash = std::hash<std::string>()(header_);
    return !pending_.empty() && (headersUncertain_ || lastKept_ != '\n' ||
                                 std::find(headersBefore_.begin(), headersBefore_.end(), hash) != headersBefore_.end());
}

// Puts the new content together in memory: the pending pieces, then the
// data file's content from the cursor on. It stays to be written (changed_).
void TRead1NF::Compose()
{
    if (!pending_.empty()) {
        const std::string_view output = Output();
        std::string content;
        content.reserve(data_.size() + output.size());
        for (const Segment& s : pending_) {
            if (s.kind == Segment::kText) {
                AppendLine(content, s.text);
                continue;
            }
            const std::string_view from = s.kind == Segment::kBase ? std::string_view(data_) : output;
            if (s.end > static_cast<long long>(from.size())) failed_ = true;
            else AppendLine(content, from.substr(static_cast<std::size_t>(s.begin), static_cast<std::size_t>(s.end - s.begin)));
        }
        AppendLine(content, std::string_view(data_).substr(static_cast<std::size_t>(cursor_)));
        data_ = std::move(content);
    }
    const bool changed = changed_;
    DropPending();
    changed_ = changed;
    ClearOutput();
    lines_->Use(data_);
    lines_->Seek(0);
}

// Puts the new content together with appended at its end and writes it
// into a new file beside the old one, which it replaces by a rename with the
// old permission bits. On any error the old file stays as it was; so does it
// after a failure earlier in the session, whose changes are then incomplete.
bool TRead1NF::Materialise(std::string_view appended)
{
    Compose();
    AppendLine(data_, appended);
    lines_->Use(data_);
    struct stat old;
    if (failed_ || fstat(fileno(input_), &old) != 0 || !plat::WriteReplacement(targetPath_, data_, old.st_mode)) {
        failed_ = true;
        return false;
    }
    changed_ = false;
    return true;
}

// Forgets the new content: the data file is again the whole content.
void TRead1NF::DropPending()
{
    pending_.clear();
    headersBefore_.clear();
    headersUncertain_ = false;
    lastKept_ = '\n';
    cursor_ = 0;
    sectionOutput_ = -1;
    changed_ = false;
    readAtStart_ = false;
}

// Empties the output; no piece refers to it any more.
void TRead1NF::ClearOutput()
{
    if (std::fflush(output_) != 0 || std::fseek(output_, 0, SEEK_SET) != 0) failed_ = true;
}

bool TRead1NF::DeleteSections(const std::vector<std::string>& headers)
{
    if (!Writable() || !input_) return false;
    bindings_.clear();
    EndSection();
    Compose();
    bool removed = false;
    std::string kept = WithoutSections(data_, headers, &removed);
    if (removed) {
        data_ = std::move(kept);
        lines_->Use(data_);
        changed_ = true;
    }
    return !failed_;
}

bool TRead1NF::Close()
{
    if (Writable()) {
        EndSection();
        if (changed_) Materialise({});
        // A file this session created goes again when its content failed.
        if (failed_ && created_) {
            const int error = errno;
            ::unlink(targetPath_.c_str());
            errno = error;
        }
        created_ = false;
    }
    bindings_.clear();
    if (output_) {
        std::fclose(output_);
        output_ = nullptr;
    }
    std::free(outputBuffer_);
    outputBuffer_ = nullptr;
    outputSize_ = 0;
    data_.clear();
    if (input_) {
        std::fclose(input_);
        input_ = nullptr;
    }
    lines_.reset();
    header_.clear();
    headerStarts_.clear();
    indexedEnd_ = -1;
    DropPending();
    return !failed_;
}

char* StrFind(const char* what, char* text)
{
    return what && text ? std::strstr(text, what) : nullptr;
}

char* StrRemove(const char* what, char* text)
{
    char* hit = StrFind(what, text);
    if (!hit) return nullptr;
    const std::size_t n = std::strlen(what);
    std::memmove(hit, hit + n, std::strlen(hit + n) + 1);
    return text;
}

char* StrRemoveAll(const char* what, char* text)
{
    // One pass: each search goes on in the text after the removed occurrence,
    // which is where the search would go on after moving the rest down.
    const std::size_t n = what ? std::strlen(what) : 0;
    char* hit = n ? StrFind(what, text) : nullptr;
    if (!hit) return nullptr;
    char* to = hit;
    char* from = hit + n;
    while ((hit = std::strstr(from, what))) {
        std::memmove(to, from, static_cast<std::size_t>(hit - from));
        to += hit - from;
        from = hit + n;
    }
    std::memmove(to, from, std::strlen(from) + 1);
    return text;
}

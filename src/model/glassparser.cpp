/*
 * Splits catalog text into numbers, words, quoted strings and single characters, one line at a
 * time. The tokenizer keeps a pointer into the current line and puts each token's text in one
 * shared buffer, so the text must be used before the next scan. The parser owns the file and the
 * line buffer: it feeds a new line to the tokenizer when the scan reaches a line end, and can
 * rewind for a second pass.
 */
#include "model/glassparser.h"

#include <cstring>

#include "core/decimal.h"

namespace {

// Plain ASCII classes: bytes 0x80-0xFF belong to none.
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 0x20) : c; }

bool SameWord(const char* a, const char* b, bool caseSensitive)
{
    for (; *a && *b; ++a, ++b)
        if (caseSensitive ? *a != *b : AsciiLower(*a) != AsciiLower(*b))
            return false;
    // Both words must end together, so "t" does not match "th".
    return *a == *b;
}

}  // namespace

void TTokenizer::SetSource(const char* line)
{
    LineStart = Pos = line;
    Column = 0;
    Kind = TokenNone;
    ++Line;
}

// Characters past the limit are dropped, but the scan still moves over them, so the next token
// starts after the whole long one.
void TTokenizer::Append(char c)
{
    if (Text.size() < MaxTokenLength)
        Text.push_back(c);
}

void TTokenizer::SkipBlanksAndComments()
{
    for (;;) {
        if (InBlockComment) {
            const char* end = std::strstr(Pos, "*/");
            if (!end) {
                Pos += std::strlen(Pos);
                return;
            }
            Pos = end + 2;
            InBlockComment = false;
        }
        // The newline left by fgets is a blank too, so it never becomes a token.
        while (IsBlank(*Pos))
            ++Pos;
        if (!(BlockComments && Pos[0] == '/' && Pos[1] == '*'))
            return;
        Pos += 2;
        InBlockComment = true;
    }
}

int TTokenizer::NextToken()
{
    Text.clear();
    SkipBlanksAndComments();
    Column = static_cast<int>(Pos - LineStart);
    const char c = *Pos;
    if (c == 0 || (LineComments && c == ';' && Pos[1] == ';'))
        return Kind = TokenEndOfLine;
    // Looks past blanks before taking the sign: "- 5" is one number, while a "-" before a letter
    // stays a single character.
    if (SignedNumbers && (c == '+' || c == '-')) {
        const char* q = Pos + 1;
        while (IsBlank(*q))
            ++q;
        if (IsDigit(*q) || (*q == '.' && IsDigit(q[1])))
            return Kind = ScanNumber();
    }
    if (IsDigit(c) || (c == '.' && IsDigit(Pos[1])))
        return Kind = ScanNumber();
    if (c == '"')
        return Kind = ScanQuoted();
    if (IsLetter(c))
        return Kind = ScanWord();
    Append(*Pos++);
    return Kind = TokenOther;
}

bool TTokenizer::AtLineEnd()
{
    const int kind = NextToken();
    return kind == TokenEndOfLine || kind == TokenNone;
}

int TTokenizer::ScanNumber()
{
    bool point = false;
    if (*Pos == '+' || *Pos == '-') {
        // The sign and what stands between it and the first digit (blanks,
        // a point) belong to the token.
        while (!IsDigit(*Pos)) {
            point = point || *Pos == '.';
            Append(*Pos++);
        }
    }
    while (IsDigit(*Pos))
        Append(*Pos++);
    // A point already taken after the sign is not taken twice: "-.5.2" gives "-.5" and then ".2".
    if (!point && *Pos == '.') {
        point = true;
        Append(*Pos++);
        while (IsDigit(*Pos))
            Append(*Pos++);
    }
    return point ? TokenDecimal : TokenInteger;
}

int TTokenizer::ScanQuoted()
{
    const char* q = Pos + 1;
    for (;;) {
        // A doubled quote is tested first and stands for one quote, so "a""b" yields a"b; the
        // other order would end the string at the first of the pair.
        if (*q == '"' && q[1] == '"') {
            if (Text.size() == MaxTokenLength)
                break;
            Text.push_back('"');
            q += 2;
            continue;
        }
        if (*q == '"') {
            Pos = q + 1;
            return TokenString;
        }
        if (*q == 0) {
            // No closing quote on the line: the quote alone is the token.
            Text.assign(1, '"');
            // Only the opening quote is passed, so the text after it is scanned again as ordinary
            // tokens.
            ++Pos;
            return TokenOther;
        }
        if (Text.size() == MaxTokenLength)
            break;
        Text.push_back(*q++);
    }
    std::fprintf(stderr, "\nTokenizer: String too long - truncated at %dth character\n\n", MaxTokenLength);
    Pos = q;
    return TokenOther;
}

bool TTokenizer::IsNameChar(char c) const
{
    return IsLetter(c) || IsDigit(c) || (c != 0 && NameChars.find(c) != std::string::npos);
}

int TTokenizer::ScanWord()
{
    while (IsNameChar(*Pos))
        Append(*Pos++);
    return KeywordKind();
}

int TTokenizer::KeywordKind() const
{
    for (const TKeyword* k = Keywords; k && k->Text && *k->Text; ++k)
        if (SameWord(k->Text, Text.c_str(), CaseSensitive))
            return TokenKeyword + k->Number;
    return TokenWord;
}

double TokenValue(const char* text)
{
    std::string digits;
    for (; *text; ++text)
        if (!IsBlank(*text))
            digits.push_back(*text);
    return core::ReadDecimal(digits.c_str());
}

TParser::TParser(const char* fileName, const TKeyword* keywords) : File(std::fopen(fileName, "r"))
{
    SetComments(2);
    SetSignedNumbers(true);
    SetCaseSensitive(false);
    SetNameChars("._");
    SetKeywords(keywords);
    SetLine(0);
}

bool TParser::ReadLine()
{
    if (!File)
        return false;
    if (!std::fgets(Buffer, sizeof Buffer, File.get())) {
        // Remembered until Rewind, since fgets returns null both at the end of the file and on an
        // error.
        ReadFailed = ReadFailed || std::ferror(File.get());
        return false;
    }
    SetSource(Buffer);
    return true;
}

int TParser::NextToken()
{
    for (;;) {
        const int kind = TTokenizer::NextToken();
        if (kind != TokenEndOfLine)
            return kind;
        if (!ReadLine())
            return ReadFailed ? TokenReadError : TokenNone;
    }
}

// A file tail of empty or comment lines gives TokenEndOfLine once; the following call, which reads
// no line, gives TokenNone.
int TParser::NextLineToken()
{
    bool readLine = false;
    while (ReadLine()) {
        readLine = true;
        const int kind = TTokenizer::NextToken();
        if (kind != TokenEndOfLine)
            return kind;
    }
    if (ReadFailed)
        return TokenReadError;
    return readLine ? TokenEndOfLine : TokenNone;
}

void TParser::Rewind()
{
    if (File)
        std::rewind(File.get());
    ReadFailed = false;
    Buffer[0] = 0;
    // The empty line drops what was left to scan. SetSource counts it as a line, so the number is
    // zeroed afterwards and the first line read becomes 1.
    SetSource(Buffer);
    SetLine(0);
}

bool TParser::AtEndOfFile() const
{
    return !File || std::feof(File.get());
}

#pragma once
// The tokenizer and the line parser of the text glass catalog. Tokens are
// scanned one line at a time; their kinds are character codes.

#include <cstdio>
#include <memory>
#include <string>

#include "core/str.h"

enum : int {
    TokenEndOfLine = 'L',   // also at ";;"
    TokenOther = 'O',       // any other single character
    TokenInteger = 'N',     // number without a decimal point
    TokenDecimal = 'D',     // number with a decimal point
    TokenString = 'S',      // quoted text
    TokenWord = 'I',        // word that is not a keyword
    TokenNone = 'F',        // no token yet on this line; end of the file for the parser
    TokenKeyword = 200,     // 200 + k: keyword number k
    TokenReadError = -1,
};

// One keyword; a table ends with an entry of empty text.
struct TKeyword {
    const char* Text;
    int Number;
};

inline constexpr int MaxTokenLength = 300;

class TTokenizer {
public:
    void SetKeywords(const TKeyword* table) { Keywords = table; }
    // Bit 0: block comments, bit 1: ";;" line comments.
    void SetComments(unsigned flags)
    {
        BlockComments = flags & 1;
        LineComments = flags & 2;
    }
    void SetSignedNumbers(bool on) { SignedNumbers = on; }
    void SetCaseSensitive(bool on) { CaseSensitive = on; }
    void SetNameChars(const char* chars) { NameChars = chars ? chars : ""; }
    void SetLine(int n) { Line = n; }

    // Starts scanning a new line; the line must outlive its tokens.
    void SetSource(const char* line);
    int NextToken();
    // Scans one more token: is it the end of the line?
    bool AtLineEnd();

    const char* GetText() const { return Text.c_str(); }
    int GetLine() const { return Line; }
    int GetKind() const { return Kind; }

private:
    void SkipBlanksAndComments();
    int ScanNumber();
    int ScanQuoted();
    int ScanWord();
    bool IsNameChar(char c) const;
    int KeywordKind() const;
    void Append(char c);

    const TKeyword* Keywords = nullptr;
    std::string NameChars;
    bool LineComments = true;
    bool BlockComments = false;
    bool SignedNumbers = false;
    bool CaseSensitive = true;
    int Line = 0;
    const char* LineStart = "";
    const char* Pos = LineStart;
    bool InBlockComment = false;
    int Column = 0;
    int Kind = TokenNone;
    std::string Text;
};

// The value of a number token; blanks after its sign are dropped.
double TokenValue(const char* text);

class TParser : public TTokenizer {
public:
    TParser(const char* fileName, const TKeyword* keywords);

    // The next token across lines; -1 on a read error, TokenNone at the end.
    int NextToken();
    // The next token of the current line only.
    int NextTokenOnLine() { return TTokenizer::NextToken(); }
    // The first token of the next line that holds one (the rest of the
    // current line is dropped).
    int NextLineToken();
    void Rewind();
    bool AtEndOfFile() const;

private:
    // Reads the next line into the buffer: false at the end or on an error.
    bool ReadLine();

    struct FileCloser {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, FileCloser> File;
    char Buffer[256] = {};
    bool ReadFailed = false;
};

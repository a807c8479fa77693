#pragma once
// TRead1NF: the reader and writer of the program's named-parameter text
// files. A file holds sections ("[Common]") of statements ("Nray=21;
// Lambda=0.5, 0.6; Name=My system"). A reader binds variables of its own by
// name and reads one section into them; a writer prints a section's new lines
// into the stream Open returns and the rest of the file is kept byte for byte.
//
// Reading:  Open(name, 0); FindSection; Bind...; Read(0); ... Close.
// Writing:  FILE* out = Open(name, 1); BeginSection(header); fprintf(out, ...);
//           Commit(); ... Close().
//
// The data file is read whole at Open. The rewrites of a session are put
// together in memory and written out once, at Close (earlier only when a
// header is appended by FindSection): the complete new content goes into a
// fresh file beside the data file, which then replaces the old one by a
// rename. A rewrite that fails leaves the old file as it was and makes Close
// return false.

#include <array>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "core/mem.h"

class TRead1NF {
public:
    TRead1NF();
    ~TRead1NF();
    TRead1NF(const TRead1NF&) = delete;
    TRead1NF& operator=(const TRead1NF&) = delete;

    // Mode 0 reads: returns the data file's stream, null when it cannot be
    // opened or read. Mode 1 updates (a missing file is created and mode 2
    // taken); mode 2 starts the new content empty. Modes 1 and 2 return the stream the
    // caller prints a section's new lines into; it stays valid until Close.
    FILE* Open(const std::string& fileName, int mode);

    // Clears the bindings and positions the reader on the line after the
    // header (compared whole, without regard to case). A missing header is
    // appended to the file at once in a writable reader. 1 when the reader
    // stands in the section, else 0.
    int FindSection(const std::string& header);

    // Bindings, made after FindSection and before Read. Each binds element 0
    // of a variable or an array of capacity elements; values whose element
    // index falls outside [0, capacity) are dropped. The C-array and Mem forms
    // take the capacity from the array. (The pointer forms are templates so
    // that a C array chooses its own form instead of decaying to a pointer
    // of capacity 1.)
    template <class P> requires std::is_same_v<P, float*>
    void BindFloat(const char* name, P p, int capacity = 1) { Bind(name, p, 'f', capacity); }
    template <class P> requires std::is_same_v<P, double*>
    void BindDouble(const char* name, P p, int capacity = 1) { Bind(name, p, 'd', capacity); }
    template <class P> requires std::is_same_v<P, int*>
    void BindInt(const char* name, P p, int capacity = 1) { Bind(name, p, 'i', capacity); }
    template <std::size_t N> void BindFloat(const char* name, float (&a)[N]) { BindFloat(name, &a[0], Capacity(N)); }
    template <std::size_t N> void BindDouble(const char* name, double (&a)[N]) { BindDouble(name, &a[0], Capacity(N)); }
    template <std::size_t N> void BindInt(const char* name, int (&a)[N]) { BindInt(name, &a[0], Capacity(N)); }
    void BindFloat(const char* name, Mem<float>& a) { BindFloat(name, a.data, Capacity(a)); }
    void BindDouble(const char* name, Mem<double>& a) { BindDouble(name, a.data, Capacity(a)); }
    void BindInt(const char* name, Mem<int>& a) { BindInt(name, a.data, Capacity(a)); }

    // A character buffer of capacity bytes: a text is cut to capacity - 1
    // characters and always terminated. Every value read overwrites it.
    void BindChars(const char* name, char* buffer, int capacity);
    template <std::size_t N> void BindChars(const char* name, char (&buffer)[N]) { BindChars(name, buffer, Capacity(N)); }

    // A string object (std::string, STRING) or an array of them.
    template <class P> requires std::is_pointer_v<P>
    void BindString(const char* name, P p, int capacity = 1) { BindText(name, p, capacity); }
    template <class S, std::size_t N> void BindString(const char* name, S (&a)[N]) { BindText<S>(name, &a[0], Capacity(N)); }
    template <class S> void BindString(const char* name, Mem<S>& a) { BindText<S>(name, a.data, Capacity(a)); }

    // Several names at once: the names, then the variables in the same
    // order, each bound as by the single form. The forms with a capacity
    // give it to every variable.
    template <class A, class B> void BindFloat2(const char* n1, const char* n2, A&& a, B&& b)
    { BindFloat(n1, a); BindFloat(n2, b); }
    void BindFloat2(const char* n1, const char* n2, float* a, float* b, int capacity)
    { BindFloat(n1, a, capacity); BindFloat(n2, b, capacity); }
    template <class A, class B> void BindDouble2(const char* n1, const char* n2, A&& a, B&& b)
    { BindDouble(n1, a); BindDouble(n2, b); }
    void BindDouble2(const char* n1, const char* n2, double* a, double* b, int capacity)
    { BindDouble(n1, a, capacity); BindDouble(n2, b, capacity); }
    template <class A, class B, class C>
    void BindDouble3(const char* n1, const char* n2, const char* n3, A&& a, B&& b, C&& c)
    { BindDouble(n1, a); BindDouble(n2, b); BindDouble(n3, c); }
    void BindDouble3(const char* n1, const char* n2, const char* n3, double* a, double* b, double* c, int capacity)
    { BindDouble2(n1, n2, a, b, capacity); BindDouble(n3, c, capacity); }
    template <class A, class B, class C, class D>
    void BindDouble4(const char* n1, const char* n2, const char* n3, const char* n4, A&& a, B&& b, C&& c, D&& d)
    { BindDouble(n1, a); BindDouble(n2, b); BindDouble(n3, c); BindDouble(n4, d); }
    void BindDouble4(const char* n1, const char* n2, const char* n3, const char* n4, double* a, double* b,
                     double* c, double* d, int capacity)
    { BindDouble2(n1, n2, a, b, capacity); BindDouble2(n3, n4, c, d, capacity); }
    template <class A, class B> void BindInt2(const char* n1, const char* n2, A&& a, B&& b)
    { BindInt(n1, a); BindInt(n2, b); }
    void BindInt2(const char* n1, const char* n2, int* a, int* b, int capacity)
    { BindInt(n1, a, capacity); BindInt(n2, b, capacity); }
    template <class A, class B, class C>
    void BindInt3(const char* n1, const char* n2, const char* n3, A&& a, B&& b, C&& c)
    { BindInt(n1, a); BindInt(n2, b); BindInt(n3, c); }
    void BindInt3(const char* n1, const char* n2, const char* n3, int* a, int* b, int* c, int capacity)
    { BindInt2(n1, n2, a, b, capacity); BindInt(n3, c, capacity); }

    // Reads the statements from the current position into the bound
    // variables, up to a line beginning with '^' or '[' or the end of the
    // file. Names that do not occur leave their variables unchanged.
    void Read(int closeAfter);

    // Starts replacing a section in a writable reader: ends the lines of the
    // previous one, finds (or appends) the header and drops the section's
    // old lines. The caller then prints the new lines into the returned
    // stream (the one Open returned); null in a reader that cannot write.
    FILE* BeginSection(const std::string& header);
    // Clears the bindings and ends the section's lines (Sync).
    bool Commit();
    // Ends the lines of the section being replaced; they join the new
    // content, which Close writes to the data file. False when a rewrite
    // failed already.
    bool Sync();
    // Makes sure the header exists, as FindSection does, but a missing one
    // joins the new content that Close writes instead of being written at
    // once, so the session stays one replacement of the file. False in a
    // reader that cannot write or when a rewrite failed already.
    bool EnsureSection(const std::string& header);
    // Removes the first section of each of headers from the new content (as
    // the free DeleteSections does to a file); Close writes the result. False
    // in a reader that cannot write or when a rewrite failed already.
    bool DeleteSections(const std::vector<std::string>& headers);
    // Writes the pending new content and closes the file. False when any
    // rewrite since Open failed; a file that Open created is then removed.
    // Calling it again does no harm.
    bool Close();

private:
    struct Binding;
    class LineSource;
    using AssignText = void (*)(void* base, long long element, std::string_view text);

    static int Capacity(std::size_t n) { return n > 0x7fffffff ? 0x7fffffff : static_cast<int>(n); }
    template <class T> static int Capacity(const Mem<T>& a)
    {
        return Capacity(static_cast<std::size_t>(a.rows > 0 ? a.rows : 0) * static_cast<std::size_t>(a.cols > 0 ? a.cols : 0));
    }

    template <class S> void BindText(const char* name, S* p, int capacity)
    {
        Bind(name, p, 't', capacity, [](void* base, long long element, std::string_view text) {
            static_cast<S*>(base)[element].assign(text.data(), text.size());
        });
    }
    void Bind(const char* name, void* address, char type, int capacity, AssignText assign = nullptr);

    // A piece of the new content: bytes [begin, end) of the data file's
    // content or of the output, or a text.
    struct Segment {
        enum Kind { kBase, kOutput, kText } kind;
        long long begin, end;
        std::string text;
    };

    bool Writable() const { return output_ != nullptr; }
    bool FindHeader(long long from, std::vector<std::size_t>* seen);
    bool FindIndexedHeader();
    bool AppendHeader(const std::string& header);
    long long SectionEnd();
    void EndSection();
    long long OutputOffset();
    std::string_view Output();
    void Keep(Segment segment);
    bool HeaderMayBeRewritten() const;
    void Compose();
    bool Materialise(std::string_view appended);
    void DropPending();
    void IndexBindings();
    const Binding* FindBinding(std::string_view key) const;
    void ReadLine(std::string_view line, bool table, long long& element);
    void Store(const Binding& binding, long long element, std::string_view line, std::size_t& at, char& delimiter);
    void ClearOutput();

    std::vector<Binding> bindings_;
    // The bindings by the first byte of their names, in binding order:
    // firstBinding_[b] is the first whose name begins with b, nextBinding_[i]
    // the next after binding i with the same first byte (-1: none).
    std::array<int, 256> firstBinding_{};
    std::vector<int> nextBinding_;
    std::string targetPath_;  // the file a rewrite replaces (links resolved)
    FILE* input_ = nullptr;
    // The data file's content: as read at Open, then as last put together.
    std::string data_;
    // The stream the caller prints into, kept in memory.
    FILE* output_ = nullptr;
    char* outputBuffer_ = nullptr;
    std::size_t outputSize_ = 0;
    std::unique_ptr<LineSource> lines_;
    std::string header_;          // the header last searched for, folded
    // A reader that cannot write: where the lines after the first header of
    // each folded text begin, noted on the first search (the file does not
    // change while it is open), and the file's end.
    std::unordered_map<std::string, long long> headerStarts_;
    long long indexedEnd_ = -1;  // -1: not indexed yet
    long long sectionStart_ = 0;  // offset of the line after that header

    // The pending new content: the pieces below, then the data file's content
    // from cursor_ on. Rewrites in file order only add pieces, which are put
    // together only when a call needs the new content whole.
    std::vector<Segment> pending_;
    long long cursor_ = 0;
    // Hashes of the folded header lines in the pieces. A hash that matches
    // by chance only costs putting the content together early, never a
    // wrong result.
    std::vector<std::size_t> headersBefore_;
    bool headersUncertain_ = false;  // a piece may cut those header lines anew
    char lastKept_ = '\n';           // the last byte of the pieces
    long long sectionOutput_ = -1;   // where the open section's lines begin in the output; -1: none
    bool changed_ = false;           // the new content differs from the file on disk
    bool readAtStart_ = false;       // Read starts at the beginning of the new content
    bool failed_ = false;            // a rewrite failed since Open
    bool created_ = false;           // Open made the data file, which was missing
};

// Text helpers of the reader, also used elsewhere.
// The first place in text where what begins, or null.
char* StrFind(const char* what, char* text);
// Removes the first occurrence of what from text; text, or null when what
// does not occur.
char* StrRemove(const char* what, char* text);
// Removes every occurrence, searching on from the place of the last removal;
// text, or null when nothing was removed. An empty what removes nothing.
char* StrRemoveAll(const char* what, char* text);

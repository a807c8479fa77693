/*
 * Checks TRead1NF, which reads and rewrites text files made of bracketed sections with name=value
 * statements. Reading tests open a file, find a section, bind names to variables and call Read;
 * they cover the statement forms, letter folding, long lines and values that do not fit. Writing
 * tests open in mode 1 or 2, print lines into the stream after BeginSection, and compare the
 * file's bytes before and after Close, because the collected changes reach the disk there. Child
 * processes with a file-size limit show what a failed write leaves behind. StrFind and its
 * removing relatives are tested in between.
 */
#include "core/read1nf.h"

#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/mem.h"
#include "core/str.h"

namespace {

// Gives each test a fresh folder, so tests can reuse file names and can check through Entries that
// a writer left no extra file behind.
class Read1NFTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/read1nf_test.XXXXXX";
        // mkdtemp replaces the X characters in place, hence the writable array. A failure here is
        // fatal, so the test body does not run without a folder.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override
    {
        // rmdir removes only an empty folder, so the entries go first. Removing a symbolic link
        // deletes the link and not its target, which matters for the test that links back to this
        // very folder.
        for (const std::string& name : Entries()) std::remove((dir_ + "/" + name).c_str());
        rmdir(dir_.c_str());
    }

    std::string Path(const std::string& name) const { return dir_ + "/" + name; }

    std::string Write(const std::string& name, const std::string& content) const
    {
        // The temporary stream is closed at the end of this statement, so the content is in the
        // file before the path is returned. An existing file of that name is replaced, and binary
        // mode keeps line ends as given.
        std::ofstream(Path(name), std::ios::binary) << content;
        return Path(name);
    }

    // Returns the exact bytes. A file that cannot be opened gives an empty string, the same as an
    // empty file.
    static std::string Slurp(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // One section rewritten by a writer of its own; Close's result.
    static bool RewriteSection(const std::string& path, int mode, const char* header, const char* lines)
    {
        TRead1NF writer;
        FILE* out = writer.Open(path, mode);
        // BeginSection must hand back the stream that Open returned; callers rely on this and keep
        // printing to the one pointer for the whole session.
        if (!out || writer.BeginSection(header) != out) return false;
        std::fputs(lines, out);
        return writer.Close();
    }

    // Names come in the order readdir gives, which is not sorted, so a test that expects several
    // entries has to sort them first.
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> names;
        if (DIR* d = opendir(dir_.c_str())) {
            while (dirent* e = readdir(d))
                if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, "..")) names.push_back(e->d_name);
            closedir(d);
        }
        return names;
    }

    std::string dir_;
};

// The variables of the table below. Every one starts at a sentinel; Dump
// lists those that changed.
struct Bag {
    // Marks a variable that no statement has set. A file value of -99 would be hidden by Dump, so
    // the cases avoid it.
    static constexpr int kNone = -99;
    int nsurf = kNone, nray = kNone, drawAllRays = kNone, x = kNone, y = kNone, a = kNone, b = kNone;
    double lambda[8], r[8], tau[8];
    char name[64] = "-";
    std::string glass[8];

    Bag()
    {
        // An initializer such as {kNone} would set just the first element and leave the others 0,
        // which Dump would then list as read.
        for (int k = 0; k < 8; ++k) lambda[k] = r[k] = tau[k] = kNone;
        for (std::string& g : glass) g = "-";
    }

    // The reader gets addresses inside this Bag, so the Bag has to stay alive and in place until
    // Read has finished.
    void BindAll(TRead1NF& reader)
    {
        reader.BindInt("Nsurf", &nsurf);
        reader.BindInt("NRAY", &nray);
        reader.BindInt2("DrawAllRays", "X", &drawAllRays, &x);
        reader.BindInt3("Y", "a", "b", &y, &a, &b);
        reader.BindDouble3("Lambda", "R", "Tau", lambda, r, tau);
        reader.BindChars("Name", name);
        reader.BindString("Glass", glass);
    }

    // The order is fixed: single numbers, then the three lists, then Name and Glass. Expected
    // texts follow it and not the file, so "R=50; Glass=...; Tau=0.9" is listed as R, Tau, Glass.
    std::string Dump() const
    {
        std::ostringstream out;
        const auto number = [&](const char* label, double value) {
            if (value != kNone) out << label << '=' << value << ' ';
        };
        const auto list = [&](const char* label, const double* values) {
            for (int k = 0; k < 8; ++k)
                if (values[k] != kNone) out << label << '[' << k << "]=" << values[k] << ' ';
        };
        number("Nsurf", nsurf), number("Nray", nray), number("DrawAllRays", drawAllRays);
        number("X", x), number("Y", y), number("a", a), number("b", b);
        list("Lambda", lambda), list("R", r), list("Tau", tau);
        if (std::strcmp(name, "-")) out << "Name=" << name << ' ';
        for (int k = 0; k < 8; ++k)
            if (glass[k] != "-") out << "Glass[" << k << "]=" << glass[k] << ' ';
        std::string text = out.str();
        // Drops the space after the last entry; the check is needed because pop_back on an empty
        // string is undefined.
        if (!text.empty()) text.pop_back();
        return text;
    }
};

// Reads file with a fresh Bag: FindSection(header) first when header is
// given. Returns the dump, or "not found".
std::string ReadBag(const std::string& path, const char* header)
{
    TRead1NF reader;
    EXPECT_NE(reader.Open(path, 0), nullptr);
    if (header && !reader.FindSection(header)) return "not found";
    Bag bag;
    bag.BindAll(reader);
    reader.Read(0);
    reader.Close();
    return bag.Dump();
}

// Some results are easy to misjudge. Header case is ignored, but a space after the bracket
// prevents the match. Without an index, each further { } group fills the next element; the plain
// statement X=5 restarts that count, so the third group's R=3 overwrites element 0. An empty
// statement ends the line, which is why X=2 after "; ;" is not read. A "^" line stops reading, yet
// sections behind it can still be found.
TEST_F(Read1NFTest, ReadsTheFormsOfTheFormat)
{
    struct Case {
        const char* lines;
        const char* header;
        const char* expected;
    } cases[] = {
        {"[COMMON]\nNsurf=3\n", "[Common]", "Nsurf=3"},
        {"[Common] \nNsurf=3\n", "[Common]", "not found"},
        {"Nray = 21 ; DrawAllRays=1\n", nullptr, "Nray=21 DrawAllRays=1"},
        {"Lambda=0.5, 0.6, 0.7;\n", nullptr, "Lambda[0]=0.5 Lambda[1]=0.6 Lambda[2]=0.7"},
        {"Lambda(3)=0.8, 0.9;\n", nullptr, "Lambda[3]=0.8 Lambda[4]=0.9"},
        {"{ R=1; }\n{ R=2; }\n{ R=3; }\n", nullptr, "R[0]=1 R[1]=2 R[2]=3"},
        {"{ R=1; }\n{ R=2; }\nX=5;\n{ R=3; }\n", nullptr, "X=5 R[0]=3 R[1]=2"},
        {"Nsurf=2.9\n", nullptr, "Nsurf=2"},
        {"Nsurf=abc\n", nullptr, "Nsurf=0"},
        {"Name=My system; comment\n", nullptr, "Name=My system; comment"},
        {"{ R=50; Glass=\"BK7\"; Tau=0.9; }\n", nullptr, "R[0]=50 Tau[0]=0.9 Glass[0]=BK7"},
        {"Other=\"a;b\"; X=1\n", nullptr, "X=1"},
        {"X=1 ! note\n", nullptr, "X=1"},
        {"X=1 // note\n", nullptr, "X=1"},
        {"! X=1\n", nullptr, ""},
        {"a=1;b=2", nullptr, "a=1 b=2"},
        {"X=1\n^\nY=2\n", nullptr, "X=1"},
        {"[A]\nX=1\n^\n[B]\nY=2\n", "[B]", "Y=2"},
        // A number in quotes reads 0 and uses up the next statement's name.
        {"R=\"5\"; Tau=2; a=3\n", nullptr, "a=3 R[0]=0"},
        {"Glass=\"F2\", \"SF5\"\n", nullptr, "Glass[0]=F2 Glass[1]= \"SF5\""},
        {"Lambda=1; ; X=2\n", nullptr, "Lambda[0]=1"},
    };
    for (const Case& c : cases) {
        const std::string path = Write("case.txt", c.lines);
        EXPECT_EQ(ReadBag(path, c.header), c.expected) << c.lines;
    }
}

TEST_F(Read1NFTest, OneReaderFindsSectionsInAnyOrder)
{
    const std::string path = Write("many.txt", "X=0\n[B]\nX=2\n[A]\nX=1\n[b]\nX=3\n[C]\n");
    TRead1NF reader;
    ASSERT_NE(reader.Open(path, 0), nullptr);
    struct Case {
        const char* header;
        // "[b]" leads to the first [B], whose X is 2, and not to the later [b] with 3. [C] exists
        // but is empty, so x keeps its -1. The final "[A]" shows that the failed search for [D]
        // does not spoil the reader.
        int found, x;
    } cases[] = {{"[A]", 1, 1}, {"[B]", 1, 2}, {"[b]", 1, 2}, {"[C]", 1, -1}, {"[D]", 0, -1}, {"[A]", 1, 1}};
    for (const Case& c : cases) {
        int x = -1;
        EXPECT_EQ(reader.FindSection(c.header), c.found) << c.header;
        // Bound anew on each pass, since the x of the pass before has gone out of scope.
        reader.BindInt("X", &x);
        reader.Read(0);  // a missing section reads nothing
        EXPECT_EQ(x, c.x) << c.header;
    }
}

TEST_F(Read1NFTest, TheFirstBindingOfANameTakesItsValues)
{
    // The literal is split after \xC0 because the following b is a hexadecimal digit and would
    // otherwise become part of the escape. AL=4 has no binding and must not be taken for a
    // shortened alpha.
    const std::string path = Write("names.txt", "alpha=1; A=2; Alfa=3; AL=4; \xC0" "b=5\n");
    TRead1NF reader;
    ASSERT_NE(reader.Open(path, 0), nullptr);
    int alpha = 0, again = 0, a = 0, alfa = 0, empty = 0, cyrillic = 0;
    reader.BindInt("Alpha", &alpha);
    // An empty name must not match any statement, so this variable stays 0.
    reader.BindInt("", &empty);
    reader.BindInt("A", &a);
    reader.BindInt("ALPHA", &again);  // a second binding of the name
    reader.BindInt("alfa", &alfa);
    reader.BindInt("\xE0\x42", &cyrillic);  // folded like the file's name
    reader.Read(0);
    EXPECT_EQ(alpha, 1);
    EXPECT_EQ(again, 0);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(alfa, 3);
    EXPECT_EQ(empty, 0);
    EXPECT_EQ(cyrillic, 5);
}

TEST_F(Read1NFTest, TextsEndAtANulByte)
{
    // The length is passed explicitly because the constructor would otherwise stop at the first
    // NUL. The 23 bytes are 12 for the Glass line and 11 for the Name line, with their line ends.
    const std::string path = Write("nul.txt", std::string("Glass=\"x\0y\"\nName=ab\0cd\n", 23));
    TRead1NF reader;
    ASSERT_NE(reader.Open(path, 0), nullptr);
    char name[8] = "";
    std::string glass;
    reader.BindChars("Name", name);
    reader.BindString("Glass", &glass);
    reader.Read(0);
    EXPECT_STREQ(name, "ab");
    EXPECT_EQ(glass, "x");
}

TEST_F(Read1NFTest, ReadsCrLfAndLfAlike)
{
    const std::string lf =
        "Nsurf=4\n\n[Main]\nNray=7; Name=Doublet 2\n{ R=1; Glass=\"BK7\" }\n{ R=2; Glass=F2 }\n^\nX=3\n[Other]\nY=1\n";
    std::string crlf;
    for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    // The cast gives the braced list one element type; a bare nullptr among string literals would
    // not let the compiler deduce it.
    for (const char* header : {static_cast<const char*>(nullptr), "[main]", "[OTHER]"}) {
        const std::string fromLf = ReadBag(Write("lf.txt", lf), header);
        EXPECT_EQ(fromLf, ReadBag(Write("crlf.txt", crlf), header));
        if (!header) {
            EXPECT_EQ(fromLf, "Nsurf=4");
        }
    }
    // Reading stops at "^", so X=3 is absent. The quoted BK7 ends at its quote, while the unquoted
    // F2 runs to the end of the line and takes the closing brace along, but no carriage return.
    EXPECT_EQ(ReadBag(Path("crlf.txt"), "[Main]"), "Nray=7 R[0]=1 R[1]=2 Name=Doublet 2 Glass[0]=BK7 Glass[1]=F2 }");
}

TEST_F(Read1NFTest, LongLinesAreReadInPiecesOf511)
{
    // 511 characters, then 89 more: two pieces, each read as a line.
    const std::string first = "Name=" + std::string(506, 'x');
    // Y starts exactly at character 512. It can be read as a statement only if the cut falls right
    // there; otherwise it would remain part of the Name text.
    const std::string second = "Y=2; " + std::string(84, 'z');
    ASSERT_EQ((first + second).size(), 600u);
    std::string text;
    TRead1NF reader;
    int y = 0;
    for (const char* end : {"\n", "\r\n"}) {
        ASSERT_NE(reader.Open(Write("long.txt", first + second + end + "X=1" + end), 0), nullptr);
        reader.BindString("Name", &text);
        reader.BindInt("Y", &y);
        reader.Read(1);
        EXPECT_EQ(text, std::string(506, 'x'));
        EXPECT_EQ(y, 2);

        // 510 characters and the line end are one piece.
        int x = 0;
        // Here the text is 5 + 505 = 510 characters. X being read shows that the next piece begins
        // with the next line, even when the line end is two bytes.
        ASSERT_NE(reader.Open(Write("long.txt", "Name=" + std::string(505, 'a') + end + "X=1" + end), 0), nullptr);
        reader.BindString("Name", &text);
        reader.BindInt("X", &x);
        reader.Read(1);
        EXPECT_EQ(text, std::string(505, 'a'));
        EXPECT_EQ(x, 1);
    }
}

TEST_F(Read1NFTest, FoldsCp1251Letters)
{
    // "[КОНФИГ]", then "Длина=5" in Windows-1251.
    const std::string path = Write("cyr.txt", "[X]\nN=1\n[\xCA\xCE\xCD\xD4\xC8\xC3]\n\xC4\xEB\xE8\xED\xE0=5\n");
    // Upper and lower case of these letters differ in bytes above 0x7F, for example CA and EA,
    // which folding of ASCII letters alone would leave unequal. Both the header and the name
    // depend on it.
    TRead1NF reader;
    ASSERT_NE(reader.Open(path, 0), nullptr);
    ASSERT_EQ(reader.FindSection("[\xEA\xEE\xED\xF4\xE8\xE3]"), 1);  // "[конфиг]"
    int length = 0;
    reader.BindInt("\xE4\xEB\xC8\xCD\xC0", &length);  // "длИНА"
    reader.Read(0);
    EXPECT_EQ(length, 5);
}

TEST_F(Read1NFTest, RewritesSectionsAndKeepsEveryOtherByte)
{
    // CR LF lines, comments, an end marker and a last line without its line
    // end: all of it outside [Q] must survive byte for byte.
    const std::string before = "; lead\r\n[P]\r\nx=1 ! note\r\n\r\n^\r\n[Q]\r\n";
    const std::string after = "[R]\r\nz=3 \xC0\xDF";
    const std::string path = Write("sys.os", before + "y=2\r\nold=1\r\n" + after);
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);

    TRead1NF writer;
    FILE* out = writer.Open(path, 1);
    ASSERT_NE(out, nullptr);
    // The header is matched without regard to case, but the file keeps its own spelling: the
    // expected text still has [Q] with its CR LF.
    ASSERT_EQ(writer.BeginSection("[q]"), out);
    std::fprintf(out, "y=%d\n", 5);
    EXPECT_TRUE(writer.Commit());
    // The session's rewrites reach the file together, at Close.
    EXPECT_EQ(Slurp(path), before + "y=2\r\nold=1\r\n" + after);

    // [S] is not in the file and is therefore appended. The old last line had no line end, so one
    // is added first; otherwise the header would be glued to "z=3".
    ASSERT_EQ(writer.BeginSection("[S]"), out);
    std::fprintf(out, "w=%g; v=%g\n", 7.5, 1e-3);
    EXPECT_TRUE(writer.Close());
    EXPECT_EQ(Slurp(path), before + "y=5\n" + after + "\n[S]\nw=7.5; v=0.001\n");

    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // The file is replaced by a new one, so its permission bits have to be carried over; 0640
    // would otherwise be lost to the defaults.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    // No temporary file may remain in the folder after Close.
    EXPECT_EQ(Entries(), std::vector<std::string>{"sys.os"});
}

TEST_F(Read1NFTest, RewriteOfTheMiddleSection)
{
    const std::string path = Write("pqr.txt", "[P]\nx=1\n[Q]\ny=2\n[R]\nz=3\n");
    EXPECT_TRUE(RewriteSection(path, 1, "[Q]", "y=5\n"));
    EXPECT_EQ(Slurp(path), "[P]\nx=1\n[Q]\ny=5\n[R]\nz=3\n");

    int y = 0;
    TRead1NF reader;
    reader.Open(path, 0);
    ASSERT_EQ(reader.FindSection("[Q]"), 1);
    reader.BindInt("y", &y);
    reader.Read(1);
    EXPECT_EQ(y, 5);
}

TEST_F(Read1NFTest, RewriteThroughALinkReplacesTheLinkedFile)
{
    const std::string real = Write("real.ini", "[A]\nx=1\n");
    ASSERT_EQ(symlink(real.c_str(), Path("link.ini").c_str()), 0);
    EXPECT_TRUE(RewriteSection(Path("link.ini"), 1, "[A]", "x=2\n"));
    struct stat st;
    // lstat looks at the link itself, where stat would follow it. Replacing the file by the path
    // as given would turn the link into a plain file and leave the real one old.
    ASSERT_EQ(lstat(Path("link.ini").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(Slurp(real), "[A]\nx=2\n");

    // Through a linked folder the file itself is replaced.
    ASSERT_EQ(symlink(dir_.c_str(), Path("folder").c_str()), 0);
    EXPECT_TRUE(RewriteSection(Path("folder/real.ini"), 1, "[A]", "x=3\n"));
    EXPECT_EQ(Slurp(real), "[A]\nx=3\n");
    ASSERT_EQ(lstat(Path("folder").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST_F(Read1NFTest, FindSectionInUpdateModeAppendsAMissingHeaderAtOnce)
{
    const std::string path = Write("notes.ini", "[Common]\nN=1\n");
    TRead1NF reader;
    ASSERT_NE(reader.Open(path, 1), nullptr);
    EXPECT_EQ(reader.FindSection("[Common]"), 1);
    EXPECT_EQ(Slurp(path), "[Common]\nN=1\n");
    // In update mode a missing section counts as found, because its header is written to the disk
    // right away. EnsureSection differs: it waits for Close.
    EXPECT_EQ(reader.FindSection("[Remark]"), 1);
    EXPECT_EQ(Slurp(path), "[Common]\nN=1\n[Remark]\n");
    EXPECT_TRUE(reader.Close());
    EXPECT_EQ(Slurp(path), "[Common]\nN=1\n[Remark]\n");

    TRead1NF plain;
    ASSERT_NE(plain.Open(path, 0), nullptr);
    EXPECT_EQ(plain.FindSection("[Missing]"), 0);
}

TEST_F(Read1NFTest, OpenModes)
{
    TRead1NF reader;
    EXPECT_EQ(reader.Open(Path("absent.ini"), 0), nullptr);
    // After a failed Open the reader has no file, and a search must answer 0.
    EXPECT_EQ(reader.FindSection("[A]"), 0);

    // Update mode creates a missing file; mode 2 starts the file empty.
    EXPECT_TRUE(RewriteSection(Path("absent.ini"), 1, "[A]", "k=1\n"));
    EXPECT_EQ(Slurp(Path("absent.ini")), "[A]\nk=1\n");
    EXPECT_TRUE(RewriteSection(Path("absent.ini"), 2, "[B]", "m=2\n"));
    EXPECT_EQ(Slurp(Path("absent.ini")), "[B]\nm=2\n");
    // The old content stays on disk until Close replaces it.
    TRead1NF empty;
    // Mode 2 without any section written still counts as a session: Close replaces the old content
    // with nothing.
    ASSERT_NE(empty.Open(Path("absent.ini"), 2), nullptr);
    EXPECT_EQ(Slurp(Path("absent.ini")), "[B]\nm=2\n");
    EXPECT_TRUE(empty.Close());
    EXPECT_EQ(Slurp(Path("absent.ini")), "");
    // A folder opens but cannot be read.
    EXPECT_EQ(reader.Open(dir_, 0), nullptr);
}

TEST_F(Read1NFTest, DeletedSectionsGoInTheSessionsReplacement)
{
    const std::string path = Write("abc.ini", "[A]\nx=1\n[B]\ny=2\n[C]\nz=3\n[B]\ny=4\n");
    TRead1NF writer;
    FILE* out = writer.Open(path, 1);
    ASSERT_NE(out, nullptr);
    writer.BeginSection("[A]");
    std::fputs("x=5\n", out);
    // One matching section goes per name: the first [B] is removed and the second, with y=4,
    // stays. A name that is not in the file is no error.
    EXPECT_TRUE(writer.DeleteSections({"[b]", "[Missing]"}));
    EXPECT_EQ(Slurp(path), "[A]\nx=1\n[B]\ny=2\n[C]\nz=3\n[B]\ny=4\n");
    EXPECT_TRUE(writer.Close());
    EXPECT_EQ(Slurp(path), "[A]\nx=5\n[C]\nz=3\n[B]\ny=4\n");

    TRead1NF reader;
    ASSERT_NE(reader.Open(path, 0), nullptr);
    // A file opened for reading cannot be changed, so the call reports false.
    EXPECT_FALSE(reader.DeleteSections({"[A]"}));
}

TEST(StrFind, FindsAndRemoves)
{
    struct Case {
        const char* what;
        const char* text;
        const char* removeFirst;  // null: nothing removed
        const char* removeAll;
    } cases[] = {
        {"aa", "aaa", "a", "a"},
        {"aa", "aaaa", "aa", ""},
        {" ", " B K 7 ", "B K 7 ", "BK7"},
        {"\n", "SF5\n\n", "SF5\n", "SF5"},
        {"ab", "xaby abz", "xy abz", "xy z"},
        {"q", "abc", nullptr, nullptr},
        {"abc", "ab", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        char text[32];
        std::strcpy(text, c.text);
        char* found = StrFind(c.what, text);
        const char* expectedHit = std::strstr(c.text, c.what);
        // The two hits lie in different arrays, so their offsets are compared, with -1 for no hit.
        EXPECT_EQ(found ? found - text : -1, expectedHit ? expectedHit - c.text : -1) << c.text;

        char* result = StrRemove(c.what, text);
        EXPECT_EQ(result != nullptr, c.removeFirst != nullptr) << c.text;
        EXPECT_STREQ(text, c.removeFirst ? c.removeFirst : c.text);

        // StrRemove has changed the text in place, so StrRemoveAll needs a fresh copy.
        std::strcpy(text, c.text);
        result = StrRemoveAll(c.what, text);
        EXPECT_EQ(result, c.removeAll ? text : nullptr) << c.text;
        EXPECT_STREQ(text, c.removeAll ? c.removeAll : c.text);
    }
    char text[] = "abc";
    // strstr finds an empty pattern in any text, but removal must treat it as nothing to remove:
    // null is returned and the text stays.
    EXPECT_EQ(StrRemoveAll("", text), nullptr);
    EXPECT_STREQ(text, "abc");
}

// Values for elements outside the bound variable are dropped; the arrays
// are allocated to their exact size so that AddressSanitizer sees any
// write past them.
TEST_F(Read1NFTest, DropsElementsOutsideTheBoundVariable)
{
    std::string file =
        "I(19)=19; I(20)=20; I(-1)=-1; I(100000)=7; I(-100000)=8\n"
        "D(18)=18, 19, 20, 21; D(-2)=-2, -1, 5\n";
    // Twenty-five groups for variables of 20 elements: group k goes to element k, and groups 20 to
    // 24 have no place.
    for (int k = 0; k < 25; ++k) file += "{ F=" + std::to_string(k) + "; S=\"s" + std::to_string(k) + "\"; }\n";
    // T(-1)= loses "a" and puts "b" in element 0 and "c" in element 1. There is no space after
    // these commas, so the later texts are read without quotes, unlike "F2", "SF5" in the table of
    // forms.
    file += "{ F(-1)=99; S(-1)=\"neg\" }\nT(-1)=\"a\",\"b\",\"c\"\nT(19)=t19\nT(20)=t20\n";
    const std::string path = Write("bounds.txt", file);

    struct Ints {
        int value[20];
        // Lies directly behind value, so a write to I(20) would change guard[0].
        int guard[4];
    } ints{};
    Mem<double> doubles(20, 1);
    std::unique_ptr<float[]> floats(new float[20]());
    std::vector<std::string> strings(20);
    Mem<STRING> texts(20, 1);

    TRead1NF reader;
    ASSERT_NE(reader.Open(path, 0), nullptr);
    reader.BindInt("I", ints.value);
    reader.BindDouble("D", doubles);
    // A plain pointer carries no size, so the element count is passed along; the binding needs it
    // to drop F(20) and beyond.
    reader.BindFloat("F", floats.get(), 20);
    reader.BindString("S", strings.data(), 20);
    reader.BindString("T", texts);
    reader.Read(1);

    EXPECT_EQ(ints.value[19], 19);
    EXPECT_EQ(ints.value[0], 0);
    for (int g : ints.guard) EXPECT_EQ(g, 0);
    EXPECT_EQ(doubles.data[18], 18);
    EXPECT_EQ(doubles.data[19], 19);
    EXPECT_EQ(doubles.data[0], 5);  // the third value of D(-2)= is element 0
    EXPECT_EQ(doubles.data[1], 0);
    for (int k = 0; k < 20; ++k) {
        EXPECT_EQ(floats[k], k);
        EXPECT_EQ(strings[k], "s" + std::to_string(k));
    }
    EXPECT_EQ(texts.data[0], "b");
    EXPECT_EQ(texts.data[1], "c");
    EXPECT_EQ(texts.data[19], "t19");
}

TEST_F(Read1NFTest, NumbersBeyondTheVariablesRangeAreDropped)
{
    // A dropped number still uses up its element: 1e999 leaves d[0] at 7 and the 2 goes to d[1].
    // 1e39 would fit a double but is beyond the largest float, about 3.4e38, so the limit depends
    // on the variable's type.
    const std::string path = Write("huge.txt", "D=1e999, 2, -1e400, 1e-400\nF=1e39, 3, -1e300\n");
    double d[4] = {7, 7, 7, 7};
    float f[3] = {7, 7, 7};
    TRead1NF reader;
    ASSERT_NE(reader.Open(path, 0), nullptr);
    reader.BindDouble("D", d);
    reader.BindFloat("F", f);
    reader.Read(1);
    EXPECT_EQ(d[0], 7);
    EXPECT_EQ(d[1], 2);
    EXPECT_EQ(d[2], 7);
    EXPECT_EQ(d[3], 0);  // too small to tell from 0
    EXPECT_EQ(f[0], 7);
    EXPECT_EQ(f[1], 3);
    EXPECT_EQ(f[2], 7);
}

TEST_F(Read1NFTest, CharacterBufferKeepsCapacityMinusOne)
{
    const std::string name(400, 'n');
    const std::string path = Write("name.txt", "Name=" + name + "\nOther=\"" + name + "\"\n");
    // Allocated to exactly the capacity passed below, so that a terminator written behind the 255
    // kept characters would fall outside the block.
    std::unique_ptr<char[]> buffer(new char[256]);
    char fixed[256];
    TRead1NF reader;
    ASSERT_NE(reader.Open(path, 0), nullptr);
    reader.BindChars("Name", buffer.get(), 256);
    reader.BindChars("Other", fixed);
    reader.Read(1);
    EXPECT_EQ(std::string(buffer.get()), name.substr(0, 255));
    EXPECT_EQ(std::string(fixed), name.substr(0, 255));
}

TEST_F(Read1NFTest, IntegersAreCutTowardZeroAndSaturate)
{
    // Converting a double outside the range of int is undefined in C++, so 1e30 has to be limited
    // before the conversion. "0x10" stops after its leading 0 and nan gives 0.
    const std::string path = Write("ints.txt", "N=1e30, -1e30, 2.7, -2.7, 1e3, 0x10, nan\nL(1e30)=5\n");
    int n[7] = {1, 1, 1, 1, 1, 1, 1};
    float l[2] = {-1, -1};
    TRead1NF reader;
    ASSERT_NE(reader.Open(path, 0), nullptr);
    reader.BindInt("N", n);
    reader.BindFloat("L", l);
    reader.Read(1);
    const int expected[7] = {INT_MAX, INT_MIN, 2, -2, 1000, 0, 0};
    for (int k = 0; k < 7; ++k) EXPECT_EQ(n[k], expected[k]) << k;
    // The index 1e30 lies beyond both elements, so the 5 is dropped and must not end up in element
    // 0.
    EXPECT_EQ(l[0], -1);
}

TEST_F(Read1NFTest, FailedRewriteLeavesTheFileUnchanged)
{
    // A file-size limit makes writing the new file fail: 2000 new bytes
    // after 3000 kept ones, and 12000 new bytes.
    std::string content = "[A]\nx=1\n[B]\n";
    while (content.size() < 3000) content += "Value" + std::to_string(content.size()) + "=1;\n";
    constexpr rlim_t kLimit = 4096;
    // Each printed line takes 9 bytes. 200 lines add 1800 bytes, which pass the 4096 limit only
    // together with the kept ones; 1200 lines make 10800 and pass it alone. The failure thus comes
    // at different points of the writing.
    for (const int newLines : {2000 / 10, 12000 / 10}) {
        const std::string path = Write("big.ini", content);
        // The limit is set in a child process, because a lowered hard limit cannot be raised again
        // without privilege and would hit the tests that follow.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The default action of SIGXFSZ ends the process. Ignored, the write fails with an
            // error instead, which Close can report.
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{kLimit, kLimit};
            setrlimit(RLIMIT_FSIZE, &limit);
            TRead1NF writer;
            FILE* out = writer.Open(path, 1);
            if (!out) _exit(2);
            writer.BeginSection("[A]");
            for (int k = 0; k < newLines; ++k) std::fprintf(out, "L%05d=%d\n", k, k % 10);
            // The codes are turned round: 0 means that Close returned false as wanted, 1 that it
            // claimed success, 2 that Open failed. _exit skips the exit handlers and stream
            // buffers copied from the test program.
            _exit(writer.Close() ? 1 : 0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "Close must report the failed rewrite of " << newLines << " lines";
        EXPECT_EQ(Slurp(path), content);
        EXPECT_EQ(Entries(), std::vector<std::string>{"big.ini"});
    }
}

TEST_F(Read1NFTest, AFileTheSessionCreatedGoesWhenItsContentFails)
{
    const std::string path = Path("new.ini");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        // Four bytes are just enough for "[A]\n", while the whole content needs eight, so it
        // cannot be written completely.
        const rlimit limit{4, 4};
        setrlimit(RLIMIT_FSIZE, &limit);
        TRead1NF writer;
        FILE* out = writer.Open(path, 1);
        if (!out) _exit(2);
        writer.BeginSection("[A]");
        std::fputs("x=1\n", out);
        _exit(writer.Close() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // There was no file before the session, so neither an empty nor a partly written one may stay.
    EXPECT_TRUE(Entries().empty());
}

TEST_F(Read1NFTest, EnsureSectionJoinsTheOneWriteAtClose)
{
    const std::string path = Write("notes.ini", "[Common]\nN=1\n[Remark]\nmine\n");
    TRead1NF writer;
    FILE* out = writer.Open(path, 1);
    ASSERT_NE(out, nullptr);
    writer.BeginSection("[Common]");
    std::fputs("N=2\n", out);
    // [Common] is still open without a Commit here, yet its new line must survive the call and
    // appear in the file at Close.
    EXPECT_TRUE(writer.EnsureSection("[Remark]"));  // kept as it is
    EXPECT_TRUE(writer.EnsureSection("[Notes]"));   // appended, but not yet
    EXPECT_EQ(Slurp(path), "[Common]\nN=1\n[Remark]\nmine\n");
    EXPECT_TRUE(writer.Close());
    EXPECT_EQ(Slurp(path), "[Common]\nN=2\n[Remark]\nmine\n[Notes]\n");

    TRead1NF reader;
    ASSERT_NE(reader.Open(path, 0), nullptr);
    EXPECT_FALSE(reader.EnsureSection("[Other]"));
}

TEST_F(Read1NFTest, TemporaryFileIsUniqueAndOnlyItIsDeleted)
{
    const std::string sentinel = Write("sentinel", "keep me");
    // A writer using this fixed name for its temporary file would write through the link into the
    // sentinel, or delete the link afterwards. Both are checked below.
    ASSERT_EQ(symlink(sentinel.c_str(), Path("readnf.tmp").c_str()), 0);
    const std::string path = Write("data.ini", "[A]\nx=1\n");

    EXPECT_TRUE(RewriteSection(path, 1, "[A]", "x=2\n"));

    EXPECT_EQ(Slurp(path), "[A]\nx=2\n");
    EXPECT_EQ(Slurp(sentinel), "keep me");
    char target[256] = {};
    // readlink adds no terminator; the zeroed array with one byte held back supplies it.
    ASSERT_GT(readlink(Path("readnf.tmp").c_str(), target, sizeof target - 1), 0);
    EXPECT_EQ(std::string(target), sentinel);
    auto names = Entries();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"data.ini", "readnf.tmp", "sentinel"}));
}

}  // namespace

namespace {

// A writer session as a list of calls; the file's bytes at Close and the
// values read on the way.
struct Call {
    char op;             // 'B' BeginSection + lines + Commit, 'b' the same without Commit,
                         // 'F' FindSection, 'R' Read of the int k
    const char* header;  // for B, b and F
    const char* lines;   // printed after B and b
};

// Runs each list of calls on one writer and compares the final bytes and the values read on the
// way. Later calls must see earlier rewrites although the disk still has the old file: after [P]
// is rewritten to k=10, finding and reading it gives 10. An uncommitted section, op 'b', has to be
// completed by the next call or by Close.
TEST_F(Read1NFTest, SessionsOfSeveralRewritesGiveTheFileOfTheirCalls)
{
    const char* pqr = "[P]\nk=1\n[Q]\nk=2\n[R]\nk=3\n";
    struct Case {
        const char* name;
        const char* file;
        std::vector<Call> calls;
        const char* expected;
        const char* read;  // the values of k the Read calls found
    } cases[] = {
        {"in file order", pqr, {{'B', "[P]", "k=10\n"}, {'B', "[q]", "k=20\n"}, {'B', "[R]", "k=30\n"}},
         "[P]\nk=10\n[Q]\nk=20\n[R]\nk=30\n", ""},
        {"out of order", pqr, {{'B', "[R]", "k=30\n"}, {'B', "[P]", "k=10\n"}, {'b', "[Q]", "k=20\n"}},
         "[P]\nk=10\n[Q]\nk=20\n[R]\nk=30\n", ""},
        {"twice the same", pqr, {{'B', "[Q]", "k=20\n"}, {'B', "[Q]", "k=21\nm=1\n"}},
         "[P]\nk=1\n[Q]\nk=21\nm=1\n[R]\nk=3\n", ""},
        {"missing ones appended", pqr, {{'B', "[S]", "s=1\n"}, {'B', "[Q]", "k=20\n"}, {'b', "[T]", "t=1\n"}},
         "[P]\nk=1\n[Q]\nk=20\n[R]\nk=3\n[S]\ns=1\n[T]\nt=1\n", ""},
        {"FindSection between rewrites", pqr,
         {{'B', "[P]", "k=10\n"}, {'F', "[R]", ""}, {'R', "", ""}, {'F', "[P]", ""}, {'R', "", ""},
          {'B', "[Q]", "k=20\n"}},
         "[P]\nk=10\n[Q]\nk=20\n[R]\nk=3\n", "3 10"},
        {"Read after a rewrite starts at the new content's beginning", "k=1\n[A]\nk=2\n[B]\nk=3\n",
         {{'B', "[A]", "k=5\n"}, {'R', "", ""}, {'R', "", ""}, {'R', "", ""}},
         "k=1\n[A]\nk=5\n[B]\nk=3\n", "1 5 3"},
        {"Read of the next section while one is open", pqr, {{'b', "[P]", "k=10\n"}, {'R', "", ""}, {'R', "", ""}},
         "[P]\nk=10\n[Q]\nk=2\n[R]\nk=3\n", "-1 2"},
        {"lines without their line end are joined", "[P]\nk=1", {{'B', "[S]", "s=1"}, {'B', "[T]", "t=1\n"}},
         "[P]\nk=1\n[S]\ns=1\n[T]\nt=1\n", ""},
        {"a header printed by the caller is found next", "[A]\nk=0\n[X]\nk=1\n",
         {{'B', "[A]", "k=2\n[X]\nk=3\n"}, {'B', "[X]", "k=4\n"}}, "[A]\nk=2\n[X]\nk=4\n[X]\nk=1\n", ""},
        {"CR LF lines kept, header at the end without its line end", "[P]\r\nk=1\r\n[Q]",
         {{'B', "[Q]", "k=2\n"}, {'B', "[P]", "k=3\n"}}, "[P]\r\nk=3\n[Q]\nk=2\n", ""},
    };
    for (const Case& c : cases) {
        const std::string path = Write("session.ini", c.file);
        TRead1NF writer;
        FILE* out = writer.Open(path, 1);
        ASSERT_NE(out, nullptr);
        std::string read;
        for (const Call& call : c.calls) {
            if (call.op == 'B' || call.op == 'b') {
                ASSERT_EQ(writer.BeginSection(call.header), out) << c.name;
                std::fputs(call.lines, out);
                if (call.op == 'B') {
                    EXPECT_TRUE(writer.Commit());
                }
            } else if (call.op == 'F') {
                EXPECT_EQ(writer.FindSection(call.header), 1) << c.name;
            } else {
                // Stays -1 when the Read meets no k, as in the first Read while [P] is still open;
                // the following one then gives 2 from [Q].
                int k = -1;
                writer.BindInt("k", &k);
                writer.Read(0);
                read += (read.empty() ? "" : " ") + std::to_string(k);
            }
        }
        EXPECT_TRUE(writer.Close()) << c.name;
        EXPECT_EQ(Slurp(path), c.expected) << c.name;
        EXPECT_EQ(read, c.read) << c.name;
    }
}

TEST_F(Read1NFTest, RewritesInFileOrderReplaceTheFileOnceAtClose)
{
    std::string file, expected;
    for (int i = 1; i <= 200; ++i) {
        // Names such as [Surface_1] and [Surface_10] share a beginning, so a search has to compare
        // up to the closing bracket.
        file += "[Surface_" + std::to_string(i) + "]\nR=" + std::to_string(i) + "\n";
        expected += "[Surface_" + std::to_string(i) + "]\nR=" + std::to_string(-i) + "\nK=0\n";
    }
    expected += "[Remark]\n";
    const std::string path = Write("system.os", file + "[Remark]\n");
    struct stat before, during, after;
    ASSERT_EQ(stat(path.c_str(), &before), 0);

    TRead1NF writer;
    FILE* out = writer.Open(path, 1);
    ASSERT_NE(out, nullptr);
    for (int i = 1; i <= 200; ++i) {
        ASSERT_EQ(writer.BeginSection("[Surface_" + std::to_string(i) + "]"), out);
        // The new lines are longer than the old ones, so every later section ends up at a
        // different position than in the old file.
        std::fprintf(out, "R=%d\nK=0\n", -i);
        writer.Commit();
    }
    // The header is already there, so this search must not write anything, as the unchanged bytes
    // below confirm.
    EXPECT_EQ(writer.FindSection("[Remark]"), 1);
    writer.Commit();
    // Until Close the data file is the old one, untouched; Close replaces it.
    ASSERT_EQ(stat(path.c_str(), &during), 0);
    EXPECT_EQ(during.st_ino, before.st_ino);
    EXPECT_EQ(Slurp(path), file + "[Remark]\n");
    EXPECT_EQ(Entries(), std::vector<std::string>{"system.os"});  // the session's lines are in memory
    EXPECT_TRUE(writer.Close());
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    // A different inode number shows that Close put a new file in place instead of writing into
    // the old one.
    EXPECT_NE(after.st_ino, before.st_ino);
    EXPECT_EQ(Slurp(path), expected);
    EXPECT_EQ(Entries(), std::vector<std::string>{"system.os"});
}

}  // namespace

/*
 * Tests the reading of glass text from single tokens up to whole private catalogs. The tokenizer
 * tests feed one line at a time and compare the kind and text of its tokens; the parser test walks
 * a file across its lines. The catalog tests write a text to a temporary file, let
 * TPrivateDataFile read it on construction, and then check either the error text or the stored
 * records.
 */
#include <gtest/gtest.h>

#include <utility>

#include "model/glass.h"
#include "model/glassfixture.h"
#include "model/glassparser.h"
#include "model/glasstext.h"

using namespace glasstest;

namespace {

// Gathers tokens up to the end of the line, which is left out of the result. The tokenizer belongs
// to the caller, so its settings, its line count and an open comment carry over to the next call.
std::vector<std::pair<int, std::string>> Tokens(TTokenizer& t, const char* line)
{
    t.SetSource(line);
    std::vector<std::pair<int, std::string>> out;
    for (int kind = t.NextToken(); kind != TokenEndOfLine; kind = t.NextToken())
        out.emplace_back(kind, t.GetText());
    return out;
}

using Toks = std::vector<std::pair<int, std::string>>;

TEST(GlassTokenizer, NumbersWordsAndCharacters)
{
    TTokenizer t;
    // A number takes one point at most, so 1.5.3 gives 1.5 and .3, and by default a minus is a
    // token of its own.
    EXPECT_EQ(Tokens(t, "12 1.5 .5 1. 1.5.3 x1 -2"),
              (Toks{{'N', "12"}, {'D', "1.5"}, {'D', ".5"}, {'D', "1."}, {'D', "1.5"}, {'D', ".3"},
                    {'I', "x1"}, {'O', "-"}, {'N', "2"}}));
    EXPECT_EQ(Tokens(t, "a.b_c ;; comment"), (Toks{{'I', "a"}, {'O', "."}, {'I', "b"}, {'O', "_"}, {'I', "c"}}));
    t.SetNameChars("._");
    EXPECT_EQ(Tokens(t, "a.b_c n-bk7 \xC0z"),
              (Toks{{'I', "a.b_c"}, {'I', "n"}, {'O', "-"}, {'I', "bk7"}, {'O', "\xC0"}, {'I', "z"}}));
    // Each SetSource counts as a line, and Tokens was called three times.
    EXPECT_EQ(t.GetLine(), 3);
}

TEST(GlassTokenizer, SignedNumbersKeepTheirBlanks)
{
    TTokenizer t;
    t.SetSignedNumbers(true);
    // A sign joins a number that follows, even after a blank, and the blank stays in the text;
    // before x or a lone point it stands alone.
    const Toks tokens = Tokens(t, "- .5 +3 -2.25 - x +.");
    EXPECT_EQ(tokens, (Toks{{'D', "- .5"}, {'N', "+3"}, {'D', "-2.25"}, {'O', "-"}, {'I', "x"}, {'O', "+"}, {'O', "."}}));
    EXPECT_EQ(TokenValue("- .5"), -0.5);
    EXPECT_EQ(TokenValue("+3"), 3);
    EXPECT_EQ(TokenValue("-2.25"), -2.25);
}

TEST(GlassTokenizer, QuotedText)
{
    TTokenizer t;
    EXPECT_EQ(Tokens(t, "\"a\"\"b\" \"\" \"c d\""), (Toks{{'S', "a\"b"}, {'S', ""}, {'S', "c d"}}));
    // Without a closing quote, the opening one becomes a plain character and reading goes on right
    // behind it.
    EXPECT_EQ(Tokens(t, "\"open"), (Toks{{'O', "\""}, {'I', "open"}}));

    const std::string line = "\"" + std::string(310, 'x') + "\"";
    t.SetSource(line.c_str());
    testing::internal::CaptureStderr();
    // Overlong text comes back as 'O' and not 'S', so the kind alone tells it from a complete
    // quoted text.
    EXPECT_EQ(t.NextToken(), 'O');
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "\nTokenizer: String too long - truncated at 300th character\n\n");
    EXPECT_EQ(std::string(t.GetText()), std::string(300, 'x'));
}

TEST(GlassTokenizer, KeywordsAndComments)
{
    const TKeyword keywords[] = {{"indices", 1}, {"end", 9}, {"", 0}};
    TTokenizer t;
    t.SetKeywords(keywords);
    // A keyword's kind is 200 plus its number: 1 gives 201 and 9 gives 209.
    EXPECT_EQ(Tokens(t, "indices END end"), (Toks{{201, "indices"}, {'I', "END"}, {209, "end"}}));
    t.SetCaseSensitive(false);
    EXPECT_EQ(Tokens(t, "INDICES End endx"), (Toks{{201, "INDICES"}, {209, "End"}, {'I', "endx"}}));
    t.SetComments(3);
    // The comment opened before d has no end here, so it swallows the start of the next line up to
    // its closing mark and only f is left there.
    EXPECT_EQ(Tokens(t, "a /* b */ c /* d"), (Toks{{'I', "a"}, {'I', "c"}}));
    EXPECT_EQ(Tokens(t, "e */ f ;; g"), (Toks{{'I', "f"}}));
    t.SetComments(0);
    EXPECT_EQ(Tokens(t, "x ;;"), (Toks{{'I', "x"}, {'O', ";"}, {'O', ";"}}));
    t.SetSource("   ");
    EXPECT_TRUE(t.AtLineEnd());
}

TEST(GlassParser, TokensAcrossLinesAndFirstTokensOfLines)
{
    TempDir dir;
    WriteBytes(dir.File("p.txt"), "a b\r\n\n;; c\n  d\n;; tail\n");
    TParser p(dir.File("p.txt").c_str(), nullptr);
    EXPECT_EQ(p.NextLineToken(), 'I');
    EXPECT_STREQ(p.GetText(), "a");
    EXPECT_EQ(p.NextLineToken(), 'I');  // b is dropped with the rest of line 1
    EXPECT_STREQ(p.GetText(), "d");
    EXPECT_EQ(p.GetLine(), 4);
    EXPECT_EQ(p.NextLineToken(), TokenEndOfLine);  // the last line held no token
    EXPECT_EQ(p.NextLineToken(), TokenNone);
    EXPECT_TRUE(p.AtEndOfFile());
    p.Rewind();
    std::string all;
    for (int kind = p.NextToken(); kind != TokenNone; kind = p.NextToken())
        all += p.GetText();
    EXPECT_EQ(all, "abd");
    EXPECT_EQ(p.GetLine(), 5);

    TParser none(dir.File("absent").c_str(), nullptr);
    EXPECT_TRUE(none.AtEndOfFile());
    EXPECT_EQ(none.NextToken(), TokenNone);
}

class PrivateCatalog : public ::testing::Test {
protected:
    // Reads text as the catalog; returns its error text.
    std::string Read(const std::string& text)
    {
        WriteBytes(path, text);
        file = std::make_unique<TPrivateDataFile>(path.c_str());
        return file->GetErrorText();
    }
    TempDir dir;
    std::string path = dir.File("private.tgc");
    std::unique_ptr<TPrivateDataFile> file;
};

TEST_F(PrivateCatalog, ErrorTexts)
{
    // Several limits are tried one step past their edge: five thicknesses, ten Alfa temperatures,
    // ten Beta wavelengths and 13 characters of a name pass, the next one fails. Duplicates are
    // found without regard to case, and code page 866 Ve and Ka match B and K. The value 0.5e-3
    // stops at e because numbers have no exponent.
    const struct {
        const char* text;
        std::string error;  // after the path
    } cases[] = {
        {"\"abc\"\nend\n\"ABC\"\nend\n", " 'ABC' - Glass is duplicated..."},
        {"\"BK7\"\nend\n\"\x82\x8A" "7\"\nend\n", " 'BK7' - Glass is duplicated..."},
        {"\"A\"\nend\nxyz\n\"B\"\nend\n", " line:3 'xyz' - Wrong value..."},
        {"\"A\"\nindices abc\nwl 0.5\n1.5\nend\n", " line:2 'abc' - Incorrect keyword..."},
        {"\"A\"\nindices\nwl 0.5 x\n1.5\nend\n", " line:3 'x' - Wrong value..."},
        {"\"A\"\nindices\nwl 0.5 0.6\n1.5 x\nend\n", " line:4 'x' - Wrong value..."},
        {"\"A\"\nindices\nwl 0.4 0.5 0.6\n1.5 1.6 1.7 1.8 1.9\nend\n", " line:4 '1.8' - Wrong value..."},
        {"\"A\"\nindices\nwl 0.4 0.5e-3\n1.5 1.6\nend\n", " line:3 'e' - Wrong value..."},
        {"\"A\"\nP\n2.5\nend\n", " line:2 '' - Wrong value..."},
        {"\"A\"\nP 2.5\n", " line:2 '' - Lack of the 'end' keyword..."},
        {"\"A\"\nP 2.5\nend\n\"B\"\n;; the end\n", " line:5 '' - Lack of the 'end' keyword..."},
        {"\"A\"\ntransmittance\nth 1 2 3 4 5 6\nwl 0.5\nend\n", " line:3 '6' - Too many values..."},
        {"\"A\"\nAlfa\nt 1 2 3 4 5 6 7 8 9 10 11\nend\n", " line:3 '11' - Too many values..."},
        {"\"A\"\nBeta\nt 20\nwl 1 2 3 4 5 6 7 8 9 10 11\nend\n", " line:4 '11' - Too many values..."},
        {"\"ABCDEFGHIJKLM\"\nend\n\"ABCDEFGHIJKLMN\"\nend\n", " line:3 'ABCDEFGHIJKLMN' - Name too long..."},
        {"\"A\"\nend \"B\"\nend\n", " line:2 'B' - Too many glasses..."},
        {"\"A\"\nBeta\nt 20\nwl 0.5 0.6\n1 x\nend\n", " line:5 'x' - Wrong value..."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Read(c.text), path + c.error) << c.text;
        EXPECT_FALSE(file->IsOpen()) << c.text;
        // One error discards the whole catalog: glass A cannot be fetched even where its block
        // ended before the faulty line.
        EXPECT_FALSE(file->GetRecord("A")) << c.text;
    }
    std::string many;
    for (int i = 0; i <= 256; ++i)
        many += "\"G" + std::to_string(i) + "\"\nend\n";
    EXPECT_EQ(Read(many), path + " line:513 'G256' - Too many glasses...");
}

TEST_F(PrivateCatalog, NothingToReadGivesNoText)
{
    // The last text has a block but no quoted name before it; like an empty file, it is not an
    // error, yet the catalog does not count as open.
    for (const char* text : {"", ";; only a comment\n\n;; and another\n", "indices\nend\n"}) {
        EXPECT_EQ(Read(text), "") << text;
        EXPECT_FALSE(file->IsOpen());
    }
    fs::create_directory(dir.File("folder.tgc"));
    TPrivateDataFile folder(dir.File("folder.tgc").c_str());
    EXPECT_FALSE(folder.IsOpen());
    EXPECT_EQ(folder.GetErrorText(), "");
}

TEST_F(PrivateCatalog, RecordsOfAWellFormedCatalog)
{
    ASSERT_EQ(Read("\"X1\" ;; name\n"
                   "Indices SPL ;; keywords without case\n"
                   "wl 0.4 0.5 0.6\n"
                   "1.5\n1.6\n1.7\n1.8\n1.9\n"  // the extra values are passed over
                   "transmittance\nth 10 25\nwl 0.4 0.5\n0.9 0.8\n0.7\n0.6\n"
                   "P 2.5\nAlfa\nt 20 40\n71 72\n"
                   "Beta\nt 20\nwl 0.5 0.6\n- .5 +3\n"
                   "END\n"
                   "\"X2\"\nindices\nline without wl\nP 3\nend\n"),
              "");
    ASSERT_TRUE(file->IsOpen());
    EXPECT_EQ(file->GetGlassCount(), 2);
    const auto r = file->GetRecord("x1");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->InterpolationKind, 1);
    EXPECT_EQ(r->IndexCount, 3);
    EXPECT_EQ(r->Wavelengths[2], 0.6);
    EXPECT_EQ(r->Indices[2], 1.7);
    EXPECT_EQ(r->ThicknessCount, 2);
    EXPECT_EQ(r->TransmittanceWlCount, 2);
    // The four values fill the two by two table in reading order, whatever the line breaks: 0.9
    // and 0.8, then 0.7 and 0.6.
    EXPECT_EQ(r->Transmittance[1][0], 0.7);
    EXPECT_EQ(r->Transmittance[1][1], 0.6);
    EXPECT_EQ(r->Density, 2.5);
    EXPECT_EQ(r->AlfaCount, 2);
    EXPECT_EQ(r->AlfaValues[1], 72);
    EXPECT_EQ(r->BetaTCount, 1);
    EXPECT_EQ(r->BetaWlCount, 2);
    EXPECT_EQ(r->BetaValues[0][0], -0.5);
    EXPECT_EQ(r->BetaValues[0][1], 3);
    // An indices line not followed by wl stores no indices; the rest of the
    // block is still read.
    const auto x2 = file->GetRecord("X2");
    EXPECT_EQ(x2->IndexCount, 0);
    EXPECT_EQ(x2->Density, 3);
}

}  // namespace

// The resource script compiler: what each statement produces, and the
// errors it reports with their line.
#include "rescomp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/fuzz_corpus.h"

namespace fs = std::filesystem;

namespace {

struct Parsed {
  rescomp::Script script;
  rescomp::Diagnostics diagnostics;
  bool ok = false;
};

// Finish runs even after a failed parse, so the tests look at the script in the same state either
// way. The file name serves the diagnostics; the text itself comes from the argument.
Parsed Parse(const std::string& text, const std::string& file = "test.krc") {
  Parsed p;
  p.ok = rescomp::ParseScript(text, file, p.script, p.diagnostics);
  rescomp::Finish(p.script);
  return p;
}

// A fresh folder for scripts that name .bmp files.
class TempDir {
 public:
  TempDir() {
    // mkdtemp writes the folder's name over the six X's, so it needs a buffer it may change, not a
    // constant.
    std::string pattern = (fs::temp_directory_path() / "rescomp-test-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~TempDir() { fs::remove_all(path_); }
  std::string Write(const std::string& name, const std::string& bytes) const {
    // The stream is a temporary that closes at the end of this statement, so the bytes are on file
    // before the path is handed out. Binary mode keeps them unchanged.
    std::ofstream(path_ / name, std::ios::binary) << bytes;
    return (path_ / name).string();
  }

 private:
  fs::path path_;
};

// A 2 x 2 one-bit .bmp: colour 0 black, colour 1 yellow; bottom row 1 0,
// top row 0 1 (stored bottom-up).
std::string OneBitBmp() {
  std::string b = "BM";
  // Appends the low n bytes of v, least significant first, as the .bmp format stores its numbers.
  auto le = [&](std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b += char((v >> (8 * i)) & 0xFF);
  };
  // The file's size is 14 + 40 + 8 + 8 = 70 bytes: file header, info header, two colours and two
  // rows. The pixels start at 62.
  le(14 + 40 + 8 + 8, 4), le(0, 4), le(14 + 40 + 8, 4);
  // The info header: its own size, width, height, planes, bits per pixel, no compression, 8 bytes
  // of pixels, two resolutions, then 2 colours used. The positive height is what makes the rows
  // bottom-up.
  le(40, 4), le(2, 4), le(2, 4), le(1, 2), le(1, 2), le(0, 4), le(8, 4), le(0, 4), le(0, 4), le(2, 4),
      le(0, 4);
  le(0x00000000, 4), le(0x00FFFF00, 4);  // B G R 0
  // The leftmost pixel is the top bit, so 0x80 reads 1 0. A row is padded to four bytes, hence the
  // full width for two bits.
  le(0x80, 4), le(0x40, 4);              // rows: "10", then "01"
  return b;
}

TEST(Rescomp, EveryStatementCompiles) {
  TempDir dir;
  // The script names the image without a folder, so it must lie beside the script to be found.
  dir.Write("glyph.bmp", OneBitBmp());
  // In a raw string the backslashes reach the script compiler untouched; the \b in the menu text
  // is its escape, not C++'s.
  const std::string script = R"(
STRINGTABLE
BEGIN
  7, "seven"
  3 "три"
END
10800 MENU
BEGIN
  POPUP "&Edit", HELP
  BEGIN
    MENUITEM "&Cut\bShift+Del", 24322, GRAYED, CHECKED
    MENUITEM SEPARATOR
  END
  MENUITEM "&Zoom", 5, MENUBARBREAK
END
Dlg DIALOG 1, -2, 100, 50
STYLE WS_CHILD | WS_CAPTION
CAPTION "Caption"
FONT 8, "MS Sans Serif"
MENU 10800
{
  EDITTEXT 10, 1, 2, 30, 12, ES_AUTOHSCROLL | NOT WS_BORDER
  CONTROL "Shade", 11, "borshade", 2, 0, 0, 100, 2, WS_EX_CLIENTEDGE
  LTEXT "Label", -1, 0, 20, 40, 8
}
10820 ACCELERATORS
BEGIN
  VK_DELETE, 24322, VIRTKEY, SHIFT
  "^C", 2
  "q", 3, VIRTKEY, CONTROL
END
1 BITMAP "glyph.bmp"
Arrow CURSOR 1, 0
BEGIN
  KEY "." = TRANSPARENT
  KEY "~" = INVERT
  KEY "#" = RGB(1, 2, 3)
  ".#~"
END
)";
  rescomp::Script s;
  rescomp::Diagnostics d;
  // The message is built on failure alone, so at(0) is not reached while the diagnostics are
  // empty.
  ASSERT_TRUE(rescomp::ParseFile(dir.Write("all.krc", script), s, d)) << d.at(0).Text();
  rescomp::Finish(s);
  EXPECT_TRUE(d.empty());

  ASSERT_EQ(s.strings.size(), 2u);
  // The script gives 7 before 3; the finished table is in order of id.
  EXPECT_EQ(s.strings[0].id, 3u);
  EXPECT_EQ(s.strings[0].text, "\xF2\xF0\xE8");  // cp1251
  EXPECT_EQ(s.strings[1].text, "seven");

  ASSERT_EQ(s.menus.size(), 1u);
  const auto& bar = s.menus[0].items;
  ASSERT_EQ(bar.size(), 2u);
  // The Win32 menu flags: popup 0x10 and help 0x4000. Below, grayed is 1, checked 8, a separator
  // 0x800 and a menu bar break 0x20.
  EXPECT_EQ(bar[0].flags, 0x0010u | 0x4000u);
  ASSERT_EQ(bar[0].items.size(), 2u);
  EXPECT_EQ(bar[0].items[0].text, "&Cut\bShift+Del");
  EXPECT_EQ(bar[0].items[0].id, 24322);
  EXPECT_EQ(bar[0].items[0].flags, 0x0001u | 0x0008u);
  EXPECT_EQ(bar[0].items[1].flags, 0x0800u);
  EXPECT_EQ(bar[1].flags, 0x0020u);

  ASSERT_EQ(s.dialogs.size(), 1u);
  const rescomp::Dialog& dlg = s.dialogs[0];
  EXPECT_EQ(dlg.name.text, "Dlg");
  EXPECT_EQ(dlg.style, 0x40000000u | 0x00C00000u);
  EXPECT_EQ(std::vector<int>({dlg.x, dlg.y, dlg.cx, dlg.cy}), std::vector<int>({1, -2, 100, 50}));
  EXPECT_EQ(dlg.caption, "Caption");
  EXPECT_EQ(dlg.fontFace, "MS Sans Serif");
  EXPECT_EQ(dlg.fontSize, 8);
  EXPECT_EQ(dlg.menu.id, 10800);
  ASSERT_EQ(dlg.controls.size(), 3u);
  // EDITTEXT: child, visible, tab stop, the border taken away.
  EXPECT_EQ(dlg.controls[0].className, "EDIT");
  // 0x40000000 child, 0x10000000 visible, 0x10000 tab stop and 0x80 for ES_AUTOHSCROLL. A border
  // would add 0x800000.
  EXPECT_EQ(dlg.controls[0].style, 0x50010080u);
  // The script writes "borshade": class names match without regard to case and are stored in one
  // spelling.
  EXPECT_EQ(dlg.controls[1].className, "BorShade");
  // CONTROL adds child and visible to the given 2, but no tab stop, unlike EDITTEXT.
  EXPECT_EQ(dlg.controls[1].style, 0x50000002u);
  EXPECT_EQ(dlg.controls[1].exStyle, 0x200u);
  EXPECT_EQ(dlg.controls[2].className, "STATIC");
  EXPECT_EQ(dlg.controls[2].id, -1);
  EXPECT_EQ(dlg.controls[2].style, 0x50020000u);

  ASSERT_EQ(s.accelerators.size(), 1u);
  const auto& keys = s.accelerators[0].entries;
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys[0].flags, 0x01 | 0x04);
  EXPECT_EQ(keys[0].key, 0x2E);
  EXPECT_EQ(keys[1].flags, 0);
  // ^C is the control character itself: 'C' is 67, less 64 gives 3. It needs no flag.
  EXPECT_EQ(keys[1].key, 3);
  // Virtual key codes of letters are those of the capitals, so "q" with VIRTKEY becomes 'Q'.
  EXPECT_EQ(keys[2].key, 'Q');

  ASSERT_EQ(s.bitmaps.size(), 1u);
  // Pixels are alpha, red, green, blue from the top row down, so the file's bottom-up rows come
  // out reversed: 0 1, then 1 0.
  EXPECT_EQ(s.bitmaps[0].pixels,
            (std::vector<std::uint32_t>{0xFF000000u, 0xFFFFFF00u, 0xFFFFFF00u, 0xFF000000u}));
  ASSERT_EQ(s.cursors.size(), 1u);
  EXPECT_EQ(s.cursors[0].hotX, 1);
  // Transparent and inverted pixels both have alpha 0; the colour, black or white, tells them
  // apart.
  EXPECT_EQ(s.cursors[0].pixels, (std::vector<std::uint32_t>{0x00000000u, 0xFF010203u, 0x00FFFFFFu}));
  EXPECT_EQ(s.inputs.size(), 2u);  // the script and the bitmap
}

TEST(Rescomp, TextEscapesAndCodePage) {
  // After C++ has taken its own escapes the script still holds \n, \x41 and the rest. \xC0 gives
  // that very byte, while the letter typed as UTF-8 is converted and becomes 0xA8.
  Parsed p = Parse("STRINGTABLE BEGIN 1, \"a\\n\\t\\\"\\\\\\x41\\xC0\\bЁ\" END");
  ASSERT_TRUE(p.ok) << p.diagnostics.at(0).Text();
  EXPECT_EQ(p.script.strings[0].text, "a\n\t\"\\A\xC0\b\xA8");
}

TEST(Rescomp, ErrorsNameTheirLine) {
  struct Case {
    const char* script;
    int line;
    const char* message;
  };
  const Case cases[] = {
      {"D DIALOG 0,0,1,1\nBEGIN\n CONTROL \"\", 1, \"Widget\", 0, 0,0,1,1\nEND", 3,
       "unknown control class 'Widget'"},
      {"STRINGTABLE\nBEGIN\n 1, \"ok\"\n 2, \"日本\"\nEND", 4, "the character '日' is not in Windows-1251"},
      {"STRINGTABLE\nBEGIN\n 12a, \"x\"\nEND", 3, "bad number '12a'"},
      {"D DIALOG 0,0,0x,1\nBEGIN\nEND", 1, "bad number '0x'"},
      {"D DIALOG 0,0,1,1\nSTYLE WS_CHILD | WS_FOO\nBEGIN\nEND", 2, "unknown symbol 'WS_FOO'"},
      {"M MENU\nBEGIN\n MENUITEM \"a\", 1\n", 4, "expected END"},
      {"STRINGTABLE BEGIN\n 1, \"open\nEND", 2, "a text is not closed on its line"},
      {"STRINGTABLE BEGIN 1, \"\\q\" END", 1, "unknown escape \\q"},
      {"STRINGTABLE BEGIN 1, \"\\x00\" END", 1, "a text cannot hold the character 0"},
      {"EditorMenu MENU BEGIN END\n\nEDITORMENU MENU BEGIN END", 3, "menu EDITORMENU is defined twice"},
      {"STRINGTABLE BEGIN 1 \"a\"\n 1 \"b\" END", 2, "string 1 is defined twice"},
      {"A ACCELERATORS BEGIN\n \"a\", 1, SHIFT\nEND", 2, "SHIFT and CONTROL need VIRTKEY"},
      {"A ACCELERATORS BEGIN \"ab\", 1 END", 1, "an accelerator key is one character or ^ and a letter"},
      {"A ACCELERATORS BEGIN \"^C\", 1, VIRTKEY END", 1, "a virtual key given as a text is a letter or a digit"},
      {"A ACCELERATORS BEGIN 1, 2, ASCII, VIRTKEY END", 1, "an accelerator is ASCII or VIRTKEY, not both"},
      {"D DIALOG 0,0,1,1\nSTYLE 0\nSTYLE 0\nBEGIN END", 3, "STYLE is given twice"},
      {"\"\" MENU BEGIN END", 1, "a resource name cannot be empty"},
      {"C CURSOR 3, 0 BEGIN KEY \"#\" = RGB(0,0,0) \"##\" END", 1, "the hot spot lies outside the cursor"},
      {"B BITMAP BEGIN\n KEY \"#\" = RGB(0,0,0)\n \"#?\"\nEND", 3, "the pixel '?' has no colour in the key"},
      {"B BITMAP BEGIN KEY \"#\" = RGB(0,0,0)\n \"##\"\n \"#\"\nEND", 3,
       "every pixel row has the width of the first"},
      {"B BITMAP BEGIN\n KEY \".\" = TRANSPARENT END", 2, "TRANSPARENT is for cursors and icons"},
      {"B BITMAP BEGIN KEY \"#\" = RGB(0,0,256) END", 1, "a colour part must be 0 to 255"},
      {"B BITMAP \"missing.bmp\"", 1, "cannot read"},
      {"I ICON \"/\"", 1, "cannot read"},
      {"\n\n0 MENU BEGIN END", 3, "a resource number must be 1 to 65535"},
      {"X THING", 1, "unknown resource kind 'THING'"},
      {"/* open\n\n", 1, "a comment is not closed"},
  };
  for (const Case& c : cases) {
    Parsed p = Parse(c.script, "dir/s.krc");
    ASSERT_FALSE(p.ok) << c.script;
    // Parsing stops at the first error, so a script with one fault gives one diagnostic and no
    // follow-ups.
    ASSERT_EQ(p.diagnostics.size(), 1u) << c.script;
    const rescomp::Diagnostic& d = p.diagnostics[0];
    EXPECT_TRUE(d.error);
    EXPECT_EQ(d.file, "dir/s.krc");
    EXPECT_EQ(d.line, c.line) << c.script;
    EXPECT_NE(d.message.find(c.message), std::string::npos) << d.Text();
  }
  EXPECT_EQ(Parse("X THING").diagnostics[0].Text(), "test.krc:1: error: unknown resource kind 'THING'");
}

TEST(Rescomp, BadBmpIsRefusedWithItsLine) {
  TempDir dir;
  std::string bmp = OneBitBmp();
  // Cutting 3 of the 70 bytes leaves the headers and colours whole, so the pixels are the part
  // found short.
  dir.Write("short.bmp", bmp.substr(0, bmp.size() - 3));
  rescomp::Script s;
  rescomp::Diagnostics d;
  EXPECT_FALSE(rescomp::ParseFile(dir.Write("s.krc", "\nB BITMAP \"short.bmp\""), s, d));
  ASSERT_EQ(d.size(), 1u);
  // The line is that of the BITMAP statement in the script, which starts with an empty line.
  EXPECT_EQ(d[0].line, 2);
  EXPECT_NE(d[0].message.find("the pixels are cut short"), std::string::npos) << d[0].Text();
}

TEST(Rescomp, RepeatedControlIdWarnsAndCompiles) {
  Parsed p = Parse(
      "13995 DIALOG 0, 0, 100, 50\nBEGIN\n COMBOBOX 115, 0, 0, 50, 50\n EDITTEXT -1, 0, 0, 9, 9\n"
      " LTEXT \"\", -1, 0, 0, 9, 9\n PUSHBUTTON \"Help\", 115, 0, 0, 9, 9\nEND");
  ASSERT_TRUE(p.ok);
  ASSERT_EQ(p.diagnostics.size(), 1u);  // -1 repeats without a warning
  EXPECT_FALSE(p.diagnostics[0].error);
  EXPECT_EQ(p.diagnostics[0].line, 6);
  EXPECT_EQ(p.diagnostics[0].Text(), "test.krc:6: warning: control id 115 is repeated in dialog 13995");
  // The control with the repeated id is kept, and a warning leaves ok true.
  ASSERT_EQ(p.script.dialogs[0].controls.size(), 4u);
  EXPECT_EQ(p.script.dialogs[0].controls[0].className, "COMBOBOX");
  EXPECT_EQ(p.script.dialogs[0].controls[3].className, "BUTTON");
}

TEST(Rescomp, EmittedTextKeepsEveryByte) {
  // The text has six bytes: q, a quote, a backslash, 0xFF, 0x01 and the digit 7. \x takes two hex
  // digits, so the 7 stays a character of its own.
  Parsed p = Parse("STRINGTABLE BEGIN 1, \"q\\\"\\\\\\xFF\\x017\" END");
  ASSERT_TRUE(p.ok);
  const std::string cpp = rescomp::EmitTable(p.script, "ns::table", {"s.krc"});
  // Octal escapes of three digits cannot swallow the digit that follows.
  EXPECT_NE(cpp.find(R"({1, "q\"\\\377\0017", 6})"), std::string::npos) << cpp;
  EXPECT_NE(cpp.find("namespace ns {"), std::string::npos);
  EXPECT_NE(cpp.find("const plat::res::Table table = {"), std::string::npos);
}

// Every script the fuzz target found (its corpus' regress-* files) has its
// row: compiled and emitted, or refused with its message.
TEST(Rescomp, EveryFuzzFindingOfTheCorpus) {
  struct Row {
    const char* name;
    const char* error;  // null: the script compiles
  };
  const Row rows[] = {
      {"regress-folder-as-image.krc", "cannot read"},
  };
  // Comparing the names first means a corpus file without a row fails the test, as does a row
  // without its file.
  EXPECT_EQ(fuzzcorpus::NamesOf(rows), fuzzcorpus::RegressionNames("rescomp"));
  for (const Row& row : rows) {
    Parsed p = Parse(fuzzcorpus::Bytes("rescomp", row.name));
    if (!row.error) {
      EXPECT_TRUE(p.ok) << row.name;
      // Emitting is part of the check for a script that compiles.
      EXPECT_FALSE(rescomp::EmitTable(p.script, "table", {row.name}).empty()) << row.name;
      continue;
    }
    ASSERT_FALSE(p.ok) << row.name;
    ASSERT_FALSE(p.diagnostics.empty()) << row.name;
    EXPECT_NE(p.diagnostics[0].message.find(row.error), std::string::npos) << row.name << ": " << p.diagnostics[0].Text();
  }
}

}  // namespace

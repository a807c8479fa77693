// The script reader: tokens, then one statement at a time into the Script.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "rescomp.h"

namespace fs = std::filesystem;

namespace rescomp {

std::string Diagnostic::Text() const {
  return file + ":" + std::to_string(line) + ": " + (error ? "error: " : "warning: ") + message;
}

// Warnings alone give false, so a script with repeated control ids still compiles.
bool HasErrors(const Diagnostics& diagnostics) {
  return std::any_of(diagnostics.begin(), diagnostics.end(), [](const Diagnostic& d) { return d.error; });
}

namespace {

enum class Tok { End, Word, Number, Text, Punct };

// The text is a view into the script, not a copy. The script's buffer must therefore outlive the
// tokens and the Parser that holds them.
struct Token {
  Tok kind = Tok::End;
  std::string_view text;  // a Text token: what stands between the quotes
  int line = 0;
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsWordChar(char c) { return IsDigit(c) || c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// Only a to z are folded. Other letters, such as Cyrillic ones, compare byte by byte, so names
// that differ in their case count as different.
char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }
bool SameNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Upper(x) == Upper(y); });
}

// Splits the text into tokens; false with the error's line and message.
bool Tokenize(std::string_view s, std::vector<Token>* out, int* errorLine, std::string* error) {
  int line = 1;
  // Skips a UTF-8 byte order mark, which would otherwise be refused as an unexpected character.
  std::size_t i = s.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  while (i < s.size()) {
    const char c = s[i];
    if (c == '\n') {
      ++line;
      ++i;
    } else if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (s.substr(i, 2) == "//") {
      while (i < s.size() && s[i] != '\n') ++i;
    } else if (s.substr(i, 2) == "/*") {
      // The opening line is kept because an unclosed comment is reported where it starts, not at
      // the end of the file.
      const int start = line;
      const std::size_t end = s.find("*/", i + 2);
      if (end == std::string_view::npos) {
        *errorLine = start;
        *error = "a comment is not closed";
        return false;
      }
      // Line breaks inside the comment are counted here, since the jump to its end bypasses the
      // branch that counts them. Later messages would otherwise name lines too small.
      line += int(std::count(s.begin() + std::ptrdiff_t(i), s.begin() + std::ptrdiff_t(end), '\n'));
      i = end + 2;
    } else if (c == '"') {
      std::size_t j = i + 1;
      // A backslash takes the next character with it, so \" does not end the text. The escapes
      // stay as written and are decoded when the parser uses the token. A backslash before a line
      // break is not paired, so the text still counts as unclosed.
      while (j < s.size() && s[j] != '"' && s[j] != '\n')
        j += s[j] == '\\' && j + 1 < s.size() && s[j + 1] != '\n' ? 2 : 1;
      if (j >= s.size() || s[j] != '"') {
        *errorLine = line;
        *error = "a text is not closed on its line";
        return false;
      }
      out->push_back({Tok::Text, s.substr(i + 1, j - i - 1), line});
      i = j + 1;
    } else if (IsWordChar(c)) {
      std::size_t j = i;
      while (j < s.size() && IsWordChar(s[j])) ++j;
      // The first character alone decides the kind, so 12ab becomes one Number token and is
      // refused later by ParseNumber. A minus sign is a separate token, which Value handles.
      out->push_back({IsDigit(c) ? Tok::Number : Tok::Word, s.substr(i, j - i), line});
      i = j;
    } else if (std::string_view(",|{}()=-").find(c) != std::string_view::npos) {
      out->push_back({Tok::Punct, s.substr(i, 1), line});
      ++i;
    } else {
      *errorLine = line;
      *error = std::string("unexpected character '") + c + "'";
      return false;
    }
  }
  // The closing End token lets the parser look at the current token without a bounds check, and
  // gives errors at the end of the file a line.
  out->push_back({Tok::End, {}, line});
  return true;
}

// Decimal or 0x hexadecimal, at most 32 bits.
bool ParseNumber(std::string_view s, std::uint32_t* value) {
  int base = 10;
  // A bare "0x" fails this length test, is read as decimal and is refused at the x.
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
  }
  std::uint64_t v = 0;
  for (char c : s) {
    int d = IsDigit(c)                                         ? c - '0'
            : base == 16 && Upper(c) >= 'A' && Upper(c) <= 'F' ? Upper(c) - 'A' + 10
                                                               : -1;
    if (d < 0) return false;
    v = v * std::uint64_t(base) + std::uint64_t(d);
    // Tested after each digit, so v stays below 2^32 before the next multiplication and the 64-bit
    // sum cannot wrap, however long the number is.
    if (v > 0xFFFFFFFFu) return false;
  }
  *value = std::uint32_t(v);
  return true;
}

std::string Describe(const Name& n) { return n.text.empty() ? std::to_string(n.id) : n.text; }

// A number and a text never match, so 5 and "5" are two different names. Texts are compared
// without case.
bool SameName(const Name& a, const Name& b) {
  return a.text.empty() == b.text.empty() && (a.text.empty() ? a.id == b.id : SameNoCase(a.text, b.text));
}

// Statements of a dialog's controls other than CONTROL: class and the
// styles they add to WS_CHILD | WS_VISIBLE.
struct ControlKind {
  const char* keyword;
  const char* className;
  std::uint32_t style;
  // When false, the statement goes straight from the keyword to the id, as in EDITTEXT 101, 10,
  // 10, 60, 12.
  bool hasText;
};
constexpr std::uint32_t kTabStop = 0x00010000, kGroup = 0x00020000, kBorder = 0x00800000;
constexpr std::uint32_t kChildVisible = 0x50000000;
// Keywords are matched exactly, in capitals. Each style is added to kChildVisible, so a PUSHBUTTON
// starts as 0x50000000 | 0x00010000 = 0x50010000 before the script's own style terms apply.
const ControlKind kControlKinds[] = {
    {"PUSHBUTTON", "BUTTON", 0x0 | kTabStop, true},
    {"DEFPUSHBUTTON", "BUTTON", 0x1 | kTabStop, true},
    {"CHECKBOX", "BUTTON", 0x2 | kTabStop, true},
    {"AUTOCHECKBOX", "BUTTON", 0x3 | kTabStop, true},
    {"RADIOBUTTON", "BUTTON", 0x4, true},
    {"AUTORADIOBUTTON", "BUTTON", 0x9, true},
    {"GROUPBOX", "BUTTON", 0x7, true},
    {"LTEXT", "STATIC", 0x0 | kGroup, true},
    {"CTEXT", "STATIC", 0x1 | kGroup, true},
    {"RTEXT", "STATIC", 0x2 | kGroup, true},
    {"EDITTEXT", "EDIT", 0x0 | kBorder | kTabStop, false},
    {"LISTBOX", "LISTBOX", 0x1 | kBorder, false},
    {"COMBOBOX", "COMBOBOX", 0x1 | kTabStop, false},
    {"SCROLLBAR", "SCROLLBAR", 0x0, false},
};
// Scripts may write these in any case; the spelling here is the one stored in the Control.
const char* const kClasses[] = {"BUTTON",    "EDIT",   "STATIC",   "LISTBOX", "COMBOBOX",
                                "SCROLLBAR", "BorBtn", "BorShade", "BorCheck"};

struct Option {
  const char* word;
  unsigned flag;
};
const Option kMenuOptions[] = {{"GRAYED", 0x0001},       {"INACTIVE", 0x0002},  {"CHECKED", 0x0008},
                               {"MENUBARBREAK", 0x0020}, {"MENUBREAK", 0x0040}, {"HELP", 0x4000}};
// ASCII lies above the low byte on purpose of the checks in AcceleratorStatement: it can be tested
// against VIRTKEY there and then falls away when the flags are cut to eight bits.
const Option kAccelOptions[] = {{"VIRTKEY", 0x01}, {"NOINVERT", 0x02}, {"SHIFT", 0x04},
                                {"CONTROL", 0x08}, {"ALT", 0x10},      {"ASCII", 0x100}};
constexpr unsigned kPopup = 0x0010, kSeparator = 0x0800;
constexpr unsigned kVirtKey = 0x01, kShiftControl = 0x0C, kAscii = 0x100;

// A recursive descent reader that looks one token ahead. Methods that read something return true
// once they have consumed it; on a mismatch they record a diagnostic and return false, which
// callers pass straight up, so Run stops at the first error. A menu, dialog, accelerator table or
// image joins the Script only after its whole statement has been read, while strings are added one
// by one. After a failure the Script may hold the earlier resources, so callers must look at the
// result or the diagnostics before using it.
class Parser {
 public:
  Parser(std::vector<Token> tokens, std::string file, Script& script, Diagnostics& diagnostics)
      : t_(std::move(tokens)), file_(std::move(file)), script_(script), diagnostics_(diagnostics) {}

  bool Run() {
    while (Peek().kind != Tok::End)
      if (!Statement()) return false;
    return true;
  }

 private:
  const Token& Peek() const { return t_[pos_]; }
  // Stays on the last token instead of moving past it, so Peek remains valid however often this is
  // called. It relies on the list ending with End and thus not being empty.
  const Token& Next() { return t_[pos_ < t_.size() - 1 ? pos_++ : pos_]; }
  bool IsWord(const char* w) const { return Peek().kind == Tok::Word && Peek().text == w; }
  bool IsPunct(char c) const { return Peek().kind == Tok::Punct && Peek().text[0] == c; }
  bool AcceptWord(const char* w) { return IsWord(w) && (Next(), true); }
  bool AcceptPunct(char c) { return IsPunct(c) && (Next(), true); }

  // Returns false in every case, so that a caller can report and give up in one return statement.
  bool Fail(int line, const std::string& message) {
    diagnostics_.push_back({file_, line, true, message});
    return false;
  }
  bool Fail(const std::string& message) { return Fail(Peek().line, message); }
  std::string Shown() const {
    return Peek().kind == Tok::End ? "the end of the file" : "'" + std::string(Peek().text) + "'";
  }
  bool Expected(const std::string& what) { return Fail("expected " + what + ", found " + Shown()); }

  bool Punct(char c) { return AcceptPunct(c) || Expected(std::string("'") + c + "'"); }
  bool Begin() { return AcceptWord("BEGIN") || AcceptPunct('{') || Expected("BEGIN"); }
  // True (and consumed) at END; fails at the end of the file.
  bool AtEnd(bool* failed) {
    if (AcceptWord("END") || AcceptPunct('}')) return true;
    if (Peek().kind == Tok::End) *failed = !Expected("END");
    return *failed;
  }

  bool Text(std::string* out) {
    if (Peek().kind != Tok::Text) return Expected("a text in quotes");
    std::string error;
    // The token is consumed only after decoding succeeds, so that Fail still reports the line of
    // the bad text.
    if (!DecodeText(Peek().text, out, &error)) return Fail(error);
    Next();
    return true;
  }

  // A number, a named constant or either after '-'.
  bool Value(std::int64_t* out) {
    const bool negative = AcceptPunct('-');
    const Token& t = Peek();
    std::uint32_t v = 0;
    if (t.kind == Tok::Number) {
      if (!ParseNumber(t.text, &v)) return Fail("bad number '" + std::string(t.text) + "'");
      *out = v;
    } else if (t.kind == Tok::Word) {
      if (!LookUpSymbol(t.text, &v)) return Fail("unknown symbol '" + std::string(t.text) + "'");
      *out = std::int32_t(v);
    } else {
      return Expected("a number");
    }
    Next();
    if (negative) *out = -*out;
    return true;
  }
  bool Int(int* out, std::int64_t low, std::int64_t high, const char* what) {
    // Taken before the value is read, because by the time the range is checked the current token
    // may already be on the next line.
    const int line = Peek().line;
    std::int64_t v = 0;
    if (!Value(&v)) return false;
    if (v < low || v > high)
      return Fail(line,
                  std::string(what) + " must be " + std::to_string(low) + " to " + std::to_string(high));
    *out = int(v);
    return true;
  }
  bool Coordinate(int* out) { return Int(out, -32768, 32767, "a coordinate"); }
  bool Extent(int* out) { return Int(out, 0, 32767, "a size"); }
  bool Rect(int* x, int* y, int* cx, int* cy) {
    return Coordinate(x) && Punct(',') && Coordinate(y) && Punct(',') && Extent(cx) && Punct(',') &&
           Extent(cy);
  }

  // Terms joined by '|': a term sets its bits, NOT term clears them.
  bool Style(std::uint32_t* value) {
    do {
      const bool clear = AcceptWord("NOT");
      const Token& t = Peek();
      std::uint32_t v = 0;
      if (t.kind == Tok::Number ? !ParseNumber(t.text, &v) : t.kind != Tok::Word)
        return t.kind == Tok::Number ? Fail("bad number '" + std::string(t.text) + "'") : Expected("a style");
      if (t.kind == Tok::Word && !LookUpSymbol(t.text, &v))
        return Fail("unknown symbol '" + std::string(t.text) + "'");
      Next();
      *value = clear ? *value & ~v : *value | v;
    } while (AcceptPunct('|'));
    return true;
  }

  // Options such as GRAYED or SHIFT, each optionally after a comma.
  template <std::size_t N>
  bool Options(const Option (&table)[N], unsigned* flags) {
    for (;;) {
      const bool comma = AcceptPunct(',');
      auto it = Peek().kind != Tok::Word
                    ? std::end(table)
                    : std::find_if(std::begin(table), std::end(table),
                                   [&](const Option& o) { return Peek().text == o.word; });
      // Without a comma, an unknown word simply ends the list and is left for the caller. After a
      // comma an option must follow. For example, ", GRAYED CHECKED" gives 0x0001 | 0x0008 =
      // 0x0009.
      if (it == std::end(table)) return !comma || Expected("an option");
      *flags |= it->flag;
      Next();
    }
  }

  bool ResourceName(Name* out) {
    const Token& t = Peek();
    // The minus sign is let through so that -5 gets the message about the range, not one about a
    // missing name.
    if (t.kind == Tok::Number || IsPunct('-')) return Int(&out->id, 1, 65535, "a resource number");
    if (t.kind == Tok::Text) {
      if (!Text(&out->text)) return false;
      return !out->text.empty() || Fail(t.line, "a resource name cannot be empty");
    }
    if (t.kind != Tok::Word) return Expected("a resource name");
    // A bare word is itself the name and is not looked up as a constant, so a symbol that stands
    // for a number still names the resource by its text.
    out->text = std::string(t.text);
    Next();
    return true;
  }

  template <class T>
  bool Unique(const std::vector<T>& list, const Name& name, int line, const char* kind) {
    for (const T& r : list)
      if (SameName(r.name, name))
        return Fail(line, std::string(kind) + " " + Describe(name) + " is defined twice");
    return true;
  }

  bool Statement() {
    // Tested before the name is read, since a string table has none. A resource can therefore take
    // this word as its name only in quotes.
    if (AcceptWord("STRINGTABLE")) return StringTable();
    const int line = Peek().line;
    Name name;
    if (!ResourceName(&name)) return false;
    const Token kind = Peek();
    if (kind.kind != Tok::Word) return Expected("a resource kind");
    Next();
    if (kind.text == "MENU") return MenuStatement(name, line);
    if (kind.text == "DIALOG") return DialogStatement(name, line);
    if (kind.text == "ACCELERATORS") return AcceleratorStatement(name, line);
    if (kind.text == "BITMAP") return ImageStatement(name, line, script_.bitmaps, "bitmap", false);
    if (kind.text == "CURSOR") return ImageStatement(name, line, script_.cursors, "cursor", true);
    if (kind.text == "ICON") return ImageStatement(name, line, script_.icons, "icon", false);
    return Fail(kind.line, "unknown resource kind '" + std::string(kind.text) + "'");
  }

  bool StringTable() {
    if (!Begin()) return false;
    bool failed = false;
    while (!AtEnd(&failed)) {
      const int line = Peek().line;
      String s;
      int id = 0;
      if (!Int(&id, 0, 65535, "a string id")) return false;
      s.id = unsigned(id);
      // The comma between id and text is optional, so its result is ignored.
      AcceptPunct(',');
      if (!Text(&s.text)) return false;
      // Looks through the strings of all tables read so far, also those of earlier scripts. Finish
      // and the emitted table rely on ids being unique.
      if (std::any_of(script_.strings.begin(), script_.strings.end(),
                      [&](const String& o) { return o.id == s.id; }))
        return Fail(line, "string " + std::to_string(id) + " is defined twice");
      script_.strings.push_back(std::move(s));
    }
    return !failed;
  }

  bool MenuItems(std::vector<MenuItem>* items) {
    if (!Begin()) return false;
    bool failed = false;
    while (!AtEnd(&failed)) {
      MenuItem item;
      if (AcceptWord("POPUP")) {
        item.flags = kPopup;
        // A pop-up has no id; its options follow the text directly and its items are read by the
        // same method, one level deeper. POPUP "File", GRAYED gets the flags 0x0010 | 0x0001 =
        // 0x0011.
        if (!Text(&item.text) || !Options(kMenuOptions, &item.flags) || !MenuItems(&item.items)) return false;
      } else if (AcceptWord("MENUITEM")) {
        if (AcceptWord("SEPARATOR")) {
          // A separator keeps id 0 and an empty text; EmitTable recognises this flag and writes a
          // null pointer for the text.
          item.flags = kSeparator;
        } else if (!Text(&item.text) || !Punct(',') || !Int(&item.id, -32768, 65535, "a menu item id") ||
                   !Options(kMenuOptions, &item.flags)) {
          return false;
        }
      } else {
        return Expected("POPUP, MENUITEM or END");
      }
      items->push_back(std::move(item));
    }
    return !failed;
  }

  bool MenuStatement(const Name& name, int line) {
    Menu menu{name, {}};
    // The name is checked before the body is read, so a duplicate is reported at the statement's
    // own line.
    if (!Unique(script_.menus, name, line, "menu") || !MenuItems(&menu.items)) return false;
    script_.menus.push_back(std::move(menu));
    return true;
  }

  bool ClassName(std::string* out) {
    const Token& t = Peek();
    std::string asked, error;
    if (t.kind == Tok::Word)
      asked = std::string(t.text);
    else if (t.kind != Tok::Text)
      return Expected("a control class");
    else if (!DecodeEscapes(t.text, &asked, &error))
      return Fail(error);
    // The search ignores case but hands out the table's spelling, so borbtn is stored as BorBtn.
    auto it = std::find_if(std::begin(kClasses), std::end(kClasses),
                           [&](const char* c) { return SameNoCase(asked, c); });
    if (it == std::end(kClasses)) return Fail("unknown control class '" + asked + "'");
    *out = *it;
    Next();
    return true;
  }

  // One control; *line is where it starts.
  bool ControlStatement(Control* c, int* line) {
    *line = Peek().line;
    c->style = kChildVisible;
    if (AcceptWord("CONTROL")) {
      // CONTROL gives its style before the rectangle and requires it. The keyword forms below put
      // an optional style after the rectangle, followed by an optional extended style.
      return Text(&c->text) && Punct(',') && Int(&c->id, -32768, 65535, "a control id") && Punct(',') &&
             ClassName(&c->className) && Punct(',') && Style(&c->style) && Punct(',') &&
             Rect(&c->x, &c->y, &c->cx, &c->cy) && (!AcceptPunct(',') || Style(&c->exStyle));
    }
    auto kind = Peek().kind != Tok::Word
                    ? std::end(kControlKinds)
                    : std::find_if(std::begin(kControlKinds), std::end(kControlKinds),
                                   [&](const ControlKind& k) { return Peek().text == k.keyword; });
    if (kind == std::end(kControlKinds)) return Expected("a control statement or END");
    Next();
    c->className = kind->className;
    c->style |= kind->style;
    if (kind->hasText && !(Text(&c->text) && Punct(','))) return false;
    return Int(&c->id, -32768, 65535, "a control id") && Punct(',') && Rect(&c->x, &c->y, &c->cx, &c->cy) &&
           (!AcceptPunct(',') || (Style(&c->style) && (!AcceptPunct(',') || Style(&c->exStyle))));
  }

  bool DialogHead(Dialog* d) {
    bool style = false, exStyle = false, caption = false, font = false, menu = false;
    // Refuses a second use of the same clause, and otherwise marks it as seen and consumes its
    // keyword. The clauses may come in any order.
    auto once = [&](bool* seen, const char* what) {
      if (*seen) return Fail(std::string(what) + " is given twice");
      *seen = true;
      Next();
      return true;
    };
    d->style = 0x80880000;  // WS_POPUP | WS_BORDER | WS_SYSMENU unless STYLE says otherwise
    for (;;) {
      if (IsWord("STYLE")) {
        if (!once(&style, "STYLE")) return false;
        // Style only adds and clears bits, so the default has to be removed first or it would show
        // through the script's own style.
        d->style = 0;
        if (!Style(&d->style)) return false;
      } else if (IsWord("EXSTYLE")) {
        if (!once(&exStyle, "EXSTYLE") || !Style(&d->exStyle)) return false;
      } else if (IsWord("CAPTION")) {
        if (!once(&caption, "CAPTION") || !Text(&d->caption)) return false;
      } else if (IsWord("FONT")) {
        if (!once(&font, "FONT") || !Int(&d->fontSize, 1, 127, "a font size") || !Punct(',') ||
            !Text(&d->fontFace))
          return false;
      } else if (IsWord("MENU")) {
        if (!once(&menu, "MENU") || !ResourceName(&d->menu)) return false;
      } else {
        // Any other token ends the head and stays unread; DialogStatement then expects BEGIN
        // there.
        return true;
      }
    }
  }

  bool DialogStatement(const Name& name, int line) {
    Dialog d;
    d.name = name;
    if (!Unique(script_.dialogs, name, line, "dialog") || !Rect(&d.x, &d.y, &d.cx, &d.cy) ||
        !DialogHead(&d) || !Begin())
      return false;
    bool failed = false;
    while (!AtEnd(&failed)) {
      Control c;
      int at = 0;
      if (!ControlStatement(&c, &at)) return false;
      // The id -1 may be shared by any number of controls. Other repeats give a warning, and the
      // control is kept.
      const bool repeated = c.id != -1 && std::any_of(d.controls.begin(), d.controls.end(),
                                                      [&](const Control& o) { return o.id == c.id; });
      if (repeated)
        diagnostics_.push_back(
            {file_, at, false,
             "control id " + std::to_string(c.id) + " is repeated in dialog " + Describe(name)});
      d.controls.push_back(std::move(c));
    }
    if (failed) return false;
    script_.dialogs.push_back(std::move(d));
    return true;
  }

  // The key of an accelerator given as a text: one character, or ^ and a
  // letter for that control character.
  bool TextKey(const Token& t, const std::string& key, unsigned flags, unsigned short* out) {
    // A lone ^ has size 1 and so counts as the character itself, not as the start of a control
    // character.
    const bool control = key.size() == 2 && key[0] == '^' && Upper(key[1]) >= 'A' && Upper(key[1]) <= 'Z';
    if (key.size() != 1 && !control)
      return Fail(t.line, "an accelerator key is one character or ^ and a letter");
    if (flags & kVirtKey) {
      const char k = Upper(key[0]);
      // With VIRTKEY the text stands for a key, so "c" and "C" both give 0x43. Control characters
      // and punctuation are refused here; such keys can be given as a number or a named constant.
      if (control || !((k >= 'A' && k <= 'Z') || IsDigit(k)))
        return Fail(t.line, "a virtual key given as a text is a letter or a digit");
      *out = static_cast<unsigned char>(k);
    } else {
      *out = control ? (Upper(key[1]) & 0x1F) : static_cast<unsigned char>(key[0]);
    }
    return true;
  }

  bool AcceleratorStatement(const Name& name, int line) {
    AccelTable table{name, {}};
    if (!Unique(script_.accelerators, name, line, "accelerator table") || !Begin()) return false;
    bool failed = false;
    while (!AtEnd(&failed)) {
      // A copy of the token, kept because the checks further down need its kind and line after the
      // parser has moved on.
      const Token event = Peek();
      std::string key;
      int code = 0, command = 0;
      if (event.kind == Tok::Text ? !Text(&key) : !Int(&code, 0, 65535, "a key code")) return false;
      unsigned flags = 0;
      if (!Punct(',') || !Int(&command, 0, 65535, "a command id") || !Options(kAccelOptions, &flags))
        return false;
      if ((flags & kAscii) && (flags & kVirtKey))
        return Fail(event.line, "an accelerator is ASCII or VIRTKEY, not both");
      if ((flags & kShiftControl) && !(flags & kVirtKey))
        return Fail(event.line, "SHIFT and CONTROL need VIRTKEY");
      Accel a;
      a.flags = static_cast<unsigned char>(flags & 0xFF);
      a.command = static_cast<unsigned short>(command);
      a.key = static_cast<unsigned short>(code);
      // A text can be turned into a key code only now, because the options that decide how it is
      // read come after the command id. With no options "^C" gives 0x43 & 0x1F = 3; a numeric key
      // keeps the code set above.
      if (event.kind == Tok::Text && !TextKey(event, key, flags, &a.key)) return false;
      table.entries.push_back(a);
    }
    if (failed) return false;
    script_.accelerators.push_back(std::move(table));
    return true;
  }

  // RGB(r, g, b), or TRANSPARENT / INVERT where the image shows the screen.
  bool Colour(bool masked, std::uint32_t* out) {
    for (const auto& [word, value] :
         {std::pair{"TRANSPARENT", 0x00000000u}, std::pair{"INVERT", 0x00FFFFFFu}})
      if (IsWord(word)) {
        // These two values have a zero alpha byte, unlike the colours from RGB, and a plain bitmap
        // accepts opaque pixels only.
        if (!masked) return Fail(std::string(word) + " is for cursors and icons");
        Next();
        *out = value;
        return true;
      }
    int r = 0, g = 0, b = 0;
    if (!AcceptWord("RGB")) return Expected("RGB(r, g, b)");
    // Each part is limited to 0 to 255, so the shifted values cannot overlap: RGB(255, 128, 0)
    // gives 0xFFFF8000.
    if (!Punct('(') || !Int(&r, 0, 255, "a colour part") || !Punct(',') ||
        !Int(&g, 0, 255, "a colour part") || !Punct(',') || !Int(&b, 0, 255, "a colour part") || !Punct(')'))
      return false;
    *out = 0xFF000000u | std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | std::uint32_t(b);
    return true;
  }

  // KEY "c" = colour lines, then one text per pixel row.
  bool PixelRows(Image* image, bool masked) {
    std::uint32_t key[256];
    // Tells which entries of key have been set; the array itself starts uninitialised and must not
    // be read without this test.
    bool keyed[256] = {};
    if (!Begin()) return false;
    bool failed = false;
    while (!AtEnd(&failed)) {
      const int line = Peek().line;
      std::string text;
      if (AcceptWord("KEY")) {
        std::uint32_t colour = 0;
        if (!Text(&text) || !Punct('=') || !Colour(masked, &colour)) return false;
        // Counted after conversion to Windows-1251, where a character is one byte, so a Cyrillic
        // letter can serve as a key too.
        if (text.size() != 1) return Fail(line, "a colour key is one character");
        key[static_cast<unsigned char>(text[0])] = colour;
        keyed[static_cast<unsigned char>(text[0])] = true;
        // KEY lines may also stand between rows. A key given again changes the rows that follow,
        // since pixels already stored hold colours and not characters.
        continue;
      }
      if (!Text(&text)) return false;
      // The first row may have any width except zero and sets the width for the others.
      if (text.empty() || (image->height > 0 && int(text.size()) != image->width))
        return Fail(line, "every pixel row has the width of the first");
      for (char c : text) {
        if (!keyed[static_cast<unsigned char>(c)])
          return Fail(line, std::string("the pixel '") + c + "' has no colour in the key");
        image->pixels.push_back(key[static_cast<unsigned char>(c)]);
      }
      image->width = int(text.size());
      ++image->height;
    }
    return !failed && (image->height > 0 || Fail("an image needs at least one pixel row"));
  }

  bool BmpFile(Image* image) {
    const int line = Peek().line;
    std::string path, error;
    if (!DecodeEscapes(Peek().text, &path, &error)) return Fail(error);
    Next();
    // The path is taken relative to the script's folder, not the working directory, so the result
    // does not depend on where the tool is started.
    fs::path file = fs::path(file_).parent_path() / path;
    // Only a plain file: reading a folder would throw.
    std::error_code ignored;
    std::ifstream in;
    if (fs::is_regular_file(file, ignored)) in.open(file, std::ios::binary);
    if (!in.is_open()) return Fail(line, "cannot read '" + file.string() + "'");
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Recorded so that the depfile names the image and a change to it leads to a new run.
    script_.inputs.push_back(file.string());
    if (!DecodeBmp(data, image, &error)) return Fail(line, "bad .bmp file '" + file.string() + "': " + error);
    return true;
  }

  bool ImageStatement(const Name& name, int line, std::vector<Image>& list, const char* kind, bool hotSpot) {
    Image image;
    image.name = name;
    if (!Unique(list, name, line, kind)) return false;
    const int hotLine = Peek().line;
    // For a cursor the two numbers come before the picture. Bitmaps and icons keep the hot spot at
    // 0, 0.
    if (hotSpot &&
        !(Int(&image.hotX, 0, 4095, "a hot spot") && Punct(',') && Int(&image.hotY, 0, 4095, "a hot spot")))
      return false;
    const bool masked = std::string_view(kind) != "bitmap";
    // A text at this point is the name of a .bmp file; anything else has to be a block of pixel
    // rows.
    if (!(Peek().kind == Tok::Text ? BmpFile(&image) : PixelRows(&image, masked))) return false;
    // Can be tested only now that the size is known. Both readers give at least one pixel, so the
    // 0, 0 of bitmaps and icons passes.
    if (image.hotX >= image.width || image.hotY >= image.height)
      return Fail(hotLine, "the hot spot lies outside the cursor");
    list.push_back(std::move(image));
    return true;
  }

  std::vector<Token> t_;
  std::size_t pos_ = 0;
  std::string file_;
  Script& script_;
  Diagnostics& diagnostics_;
};

}  // namespace

bool ParseScript(std::string_view text, const std::string& fileName, Script& script,
                 Diagnostics& diagnostics) {
  std::vector<Token> tokens;
  int line = 0;
  std::string error;
  // Splitting comes before any parsing, so an error in the tokens anywhere in the text means that
  // none of its resources are added.
  if (!Tokenize(text, &tokens, &line, &error)) {
    diagnostics.push_back({fileName, line, true, error});
    return false;
  }
  return Parser(std::move(tokens), fileName, script, diagnostics).Run();
}

bool ParseFile(const std::string& fileName, Script& script, Diagnostics& diagnostics) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in) {
    diagnostics.push_back({fileName, 0, true, "cannot read the script"});
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  script.inputs.push_back(fileName);
  // The temporary string lives until this call has returned, which is long enough for the token
  // views into it. Nothing put into the Script may keep such a view; the parser stores strings of
  // its own.
  return ParseScript(text.str(), fileName, script, diagnostics);
}

// To be called once after the last script, as strings from several files are mixed in one list.
// With unique ids the order is fully determined, although std::sort does not keep equal elements
// in place.
void Finish(Script& script) {
  std::sort(script.strings.begin(), script.strings.end(),
            [](const String& a, const String& b) { return a.id < b.id; });
}

}  // namespace rescomp

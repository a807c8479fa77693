// rescomp: the resource script compiler. A script (.krc) is read into a
// Script, checked, and written out as a C++ source of constant tables of the
// shapes in platform/user/restable.h. Only the standard library (and iconv for the
// code page) is used, so the compiler builds and is tested without Qt.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rescomp {

struct Name {
  int id = 0;        // when text is empty
  std::string text;  // as written; compared without case
};

struct MenuItem {
  unsigned flags = 0;
  int id = 0;
  std::string text;
  std::vector<MenuItem> items;  // of a pop-up
};

struct Menu {
  Name name;
  std::vector<MenuItem> items;
};

struct Control {
  std::string className;  // the canonical spelling
  std::string text;
  int id = 0;
  std::uint32_t style = 0;
  std::uint32_t exStyle = 0;
  int x = 0, y = 0, cx = 0, cy = 0;
};

struct Dialog {
  Name name;
  std::uint32_t style = 0;
  std::uint32_t exStyle = 0;
  int x = 0, y = 0, cx = 0, cy = 0;
  std::string caption;
  std::string fontFace;
  int fontSize = 0;
  Name menu;
  std::vector<Control> controls;
};

struct Accel {
  unsigned char flags = 0;
  unsigned short key = 0;
  unsigned short command = 0;
};

struct AccelTable {
  Name name;
  std::vector<Accel> entries;
};

struct String {
  unsigned id = 0;
  std::string text;
};

// Pixels top row first as 0xAARRGGBB (see platform/user/restable.h).
struct Image {
  Name name;
  int width = 0, height = 0;
  int hotX = 0, hotY = 0;
  std::vector<std::uint32_t> pixels;
};

struct Script {
  std::vector<String> strings;  // sorted by id once compiled
  std::vector<Menu> menus;
  std::vector<Dialog> dialogs;
  std::vector<AccelTable> accelerators;
  std::vector<Image> bitmaps, cursors, icons;
  std::vector<std::string> inputs;  // every file read: scripts and images
};

struct Diagnostic {
  std::string file;
  int line = 0;
  bool error = true;
  std::string message;
  // "file:line: error: message"
  std::string Text() const;
};
using Diagnostics = std::vector<Diagnostic>;

bool HasErrors(const Diagnostics& diagnostics);

// Adds the resources of one script's text to script. File names in the text
// are relative to the folder of fileName. Stops at the first error in the
// text; returns false when it reported one.
bool ParseScript(std::string_view text, const std::string& fileName, Script& script,
                 Diagnostics& diagnostics);
// The same for a file on disk.
bool ParseFile(const std::string& fileName, Script& script, Diagnostics& diagnostics);
// Sorts the strings; duplicate string ids were already refused.
void Finish(Script& script);

// The C++ source defining `const plat::res::Table <symbol>`; symbol may
// carry namespaces ("res::table").
std::string EmitTable(const Script& script, const std::string& symbol,
                      const std::vector<std::string>& sources);

// --- pieces shared by the parser's parts ---

// The text between the quotes of a script text, escapes applied, as
// Windows-1251 bytes. false with *error set when it holds a character outside
// the code page, a bad escape or a zero character.
bool DecodeText(std::string_view quoted, std::string* out, std::string* error);
// The same escapes applied without conversion (file names stay UTF-8).
bool DecodeEscapes(std::string_view quoted, std::string* out, std::string* error);

// The value of a named constant of the scripts (styles, virtual keys, ids).
bool LookUpSymbol(std::string_view name, std::uint32_t* value);

// The pixels of a .bmp file image; false with *error set when it is not an
// uncompressed 1, 4, 8, 24 or 32-bit bitmap that lies within the data.
bool DecodeBmp(const std::vector<unsigned char>& file, Image* image, std::string* error);

}  // namespace rescomp

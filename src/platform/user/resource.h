// The resources of the program's modules: the tables the resource compiler
// writes, registered at start, and found by number or by name. Strings,
// accelerator tables, images and dialog templates are read here as data;
// dialog units convert to pixels without a window.
#pragma once

#include <string>

#include "platform/system/win32types.h"
#include "platform/user/restable.h"

// A resource name as the framework passes it: a number or a text. As an
// LPCSTR a number is a pointer value below 0x10000 (MAKEINTRESOURCE).
class TResId {
 public:
  TResId(int id) : name_(reinterpret_cast<LPCSTR>(static_cast<UINT_PTR>(static_cast<WORD>(id)))) {}
  TResId(LPCSTR name) : name_(name) {}
  bool IsString() const { return reinterpret_cast<UINT_PTR>(name_) > 0xFFFF; }
  int Id() const { return IsString() ? 0 : int(reinterpret_cast<UINT_PTR>(name_)); }
  operator LPCSTR() const { return name_; }

 private:
  LPCSTR name_;
};

// Copies string id of the module (null: the application's) into buffer:
// at most size - 1 characters and a terminator. Returns the number of
// characters copied; a missing string gives 0 and an empty text.
int LoadString(HINSTANCE module, UINT id, LPSTR buffer, int size);

// The dialog base units of the system font: 6 in the low word, 13 in the high.
LONG GetDialogBaseUnits();

namespace plat {

// Makes table the resources of module (null: the application's module),
// replacing what it had. The table must outlive every use.
void RegisterResources(const res::Table& table, HINSTANCE module = nullptr);

// The string as a std::string; empty when missing.
std::string LoadStringText(HINSTANCE module, UINT id);

}  // namespace plat

namespace plat::res {

// Lookups in the module's table (null module: the application's); a name is a
// number or a text (see TResId), texts compare without case. Null when absent.
const Menu* FindMenu(HINSTANCE module, TResId name);
const Dialog* FindDialog(HINSTANCE module, TResId name);
const AccelTable* FindAccelerators(HINSTANCE module, TResId name);
const Image* FindBitmap(HINSTANCE module, TResId name);
const Image* FindCursor(HINSTANCE module, TResId name);
const Image* FindIcon(HINSTANCE module, TResId name);
const String* FindString(HINSTANCE module, UINT id);

// Whether a resource called stored answers to the name asked.
bool NameMatches(const Name& stored, TResId asked);

// The command of the first entry that a key stroke matches, or -1. A
// character (WM_CHAR, or WM_SYSCHAR with Alt) matches the entries without
// kAccelVirtKey by its code and Alt;
// a key press (WM_KEYDOWN) matches the virtual-key entries whose Shift,
// Ctrl and Alt are exactly those held.
int MatchAccelerator(const AccelTable& table, bool character, unsigned key, bool shift, bool control,
                     bool alt);

// Horizontal and vertical dialog base units in pixels.
struct BaseUnits {
  int x;
  int y;
};

// The base units of a template font (face and point size): the average
// width of the 52 letters, rounded, and the cell height. "MS Sans Serif" 8,
// and a template without font, give 6 x 13.
BaseUnits TemplateBaseUnits(const char* face, int pointSize);

// Dialog units to pixels: x scaled by base x / 4, y by base y / 8, each with
// MulDiv rounding.
void MapDialogRect(RECT* rect, BaseUnits units);

}  // namespace plat::res

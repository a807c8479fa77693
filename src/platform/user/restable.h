// The constant tables that the resource compiler writes from a resource
// script. Plain aggregates of pointers and numbers, so a generated table is
// constant-initialised and needs no code at start-up. Texts are Windows-1251
// bytes ending in a zero byte.
#pragma once

#include <cstdint>

namespace plat::res {

// A resource's name: a number (1..65535) when text is null, otherwise a text
// that compares without regard to case.
struct Name {
  int id;
  const char* text;
};

// Menu item flags; the values are those of the Win32 MF_ flags, so the menu
// layer passes them on unchanged.
enum : unsigned {
  kMenuGrayed = 0x0001,
  kMenuDisabled = 0x0002,
  kMenuChecked = 0x0008,
  kMenuPopup = 0x0010,
  kMenuBarBreak = 0x0020,
  kMenuBreak = 0x0040,
  kMenuSeparator = 0x0800,
  kMenuHelp = 0x4000,
};

// One item of a menu; a pop-up (kMenuPopup) holds its items, a separator has
// no text.
struct MenuItem {
  unsigned flags;
  int id;
  const char* text;
  const MenuItem* items;
  int count;
};

struct Menu {
  Name name;
  const MenuItem* items;
  int count;
};

// Accelerator flags; the values are those of the Win32 ACCEL flags.
enum : unsigned char {
  kAccelVirtKey = 0x01,
  kAccelNoInvert = 0x02,
  kAccelShift = 0x04,
  kAccelControl = 0x08,
  kAccelAlt = 0x10,
};

// key is a virtual-key code with kAccelVirtKey, otherwise a character code.
struct Accel {
  unsigned char flags;
  unsigned short key;
  unsigned short command;
};

struct AccelTable {
  Name name;
  const Accel* entries;
  int count;
};

struct String {
  unsigned id;
  const char* text;
  unsigned length;
};

// Pixels, top row first, as 0xAARRGGBB. Alpha is 0xFF for a painted pixel
// and 0 for one that shows the screen through: the screen pixel is then
// XORed with the RGB part, so RGB 0 is transparent and RGB 0xFFFFFF inverts
// (the AND and XOR masks of a cursor in one value).
struct Image {
  Name name;
  int width;
  int height;
  int hotX;  // cursors only
  int hotY;
  const std::uint32_t* pixels;
};

constexpr std::uint32_t kTransparentPixel = 0x00000000u;
constexpr std::uint32_t kInvertPixel = 0x00FFFFFFu;

// A control of a dialog template: position and size in dialog units.
// className is one of "BUTTON", "EDIT", "STATIC", "LISTBOX", "COMBOBOX",
// "SCROLLBAR", "BorBtn", "BorShade", "BorCheck".
struct Control {
  const char* className;
  const char* text;
  int id;
  std::uint32_t style;
  std::uint32_t exStyle;
  int x, y, cx, cy;
};

// A dialog template. fontFace is empty and fontSize 0 when the template names
// no font; menu.id 0 with a null text means no menu.
struct Dialog {
  Name name;
  std::uint32_t style;
  std::uint32_t exStyle;
  int x, y, cx, cy;
  const char* caption;
  const char* fontFace;
  int fontSize;
  Name menu;
  const Control* controls;
  int count;
};

// Everything one script (or several compiled together) defines. Strings are
// sorted by id; every other kind is in script order.
struct Table {
  const String* strings;
  int stringCount;
  const Menu* menus;
  int menuCount;
  const Dialog* dialogs;
  int dialogCount;
  const AccelTable* accelerators;
  int acceleratorCount;
  const Image* bitmaps;
  int bitmapCount;
  const Image* cursors;
  int cursorCount;
  const Image* icons;
  int iconCount;
};

}  // namespace plat::res

// The resource runtime on the tables of tests/platform/test.krc: lookups by
// number and by name, strings into bounded buffers, accelerators, images,
// dialog templates and dialog units.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/user/layerres.h"
#include "platform/user/resource.h"

// Compiled from test.krc by the build.
extern const plat::res::Table testResources;

namespace {

using namespace plat::res;

// A made-up handle that differs from null, used only as a second key to register and look up
// tables under.
HINSTANCE OtherModule() { return reinterpret_cast<HINSTANCE>(0x1000); }

// Registers the test tables for the null module before each test. Tests may also register
// something for OtherModule(), and the tear-down undoes that.
class Resources : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::RegisterResources(testResources);
  }
  // An empty table takes the place of whatever a test registered for the second module. Otherwise
  // a later test expecting nothing there would depend on the order of the tests.
  void TearDown() override { plat::RegisterResources(kNothing, OtherModule()); }
  static constexpr Table kNothing{};
};

TEST_F(Resources, NamesCompareWithoutCaseAndNumbersOnlyAsNumbers) {
  for (const char* name : {"EditorMenu", "EDITORMENU", "editormenu"})
    EXPECT_NE(FindMenu(nullptr, name), nullptr) << name;
  // The whole name has to match; a name that merely begins like a known one finds nothing.
  EXPECT_EQ(FindMenu(nullptr, "EditorMenu2"), nullptr);
  EXPECT_NE(FindAccelerators(nullptr, 10820), nullptr);
  // The digits as text are a name, not the number 10820.
  EXPECT_EQ(FindAccelerators(nullptr, "10820"), nullptr);
  EXPECT_EQ(FindDialog(nullptr, 13995)->count, 4);
  EXPECT_NE(FindDialog(nullptr, "optedit_position_table"), nullptr);
  EXPECT_NE(FindCursor(nullptr, "CROSS_CUR"), nullptr);
  EXPECT_EQ(FindBitmap(nullptr, "Cross_Cur"), nullptr);  // each kind has its own names
  EXPECT_EQ(FindMenu(OtherModule(), "EditorMenu"), nullptr);

  plat::RegisterResources(testResources, OtherModule());
  // Equal pointers: a lookup returns the entry in the registered table itself, not a copy made for
  // each module.
  EXPECT_EQ(FindMenu(OtherModule(), "EditorMenu"), FindMenu(nullptr, "EditorMenu"));
}

TEST_F(Resources, LoadStringStaysInsideTheBuffer) {
  char buffer[256];
  // Filled with a visible byte, so the zero found at the end must have been written by LoadString.
  std::memset(buffer, 'x', sizeof buffer);
  // String 300 has 300 characters; a buffer of 256 takes 255 of them and the terminator, and the
  // result leaves the terminator out.
  EXPECT_EQ(LoadString(nullptr, 300, buffer, 256), 255);
  EXPECT_EQ(buffer[255], '\0');
  EXPECT_EQ(std::string(buffer, 10), "0123456789");

  char small[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(LoadString(nullptr, 1, small, 4), 3);
  EXPECT_STREQ(small, "Hin");
  // Room for the terminator alone: the buffer becomes an empty string and the count is 0.
  EXPECT_EQ(LoadString(nullptr, 1, small, 1), 0);
  EXPECT_STREQ(small, "");
  small[0] = 'x';
  EXPECT_EQ(LoadString(nullptr, 1, small, 0), 0);
  EXPECT_EQ(small[0], 'x');  // no room: nothing written

  // Old text shows that an unknown id empties the buffer and doesn't leave the previous string to
  // be taken for the result.
  std::strcpy(buffer, "old");
  EXPECT_EQ(LoadString(nullptr, 999, buffer, 256), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(LoadString(OtherModule(), 1, buffer, 256), 0);

  // This variant has no buffer to fit, so the same string comes back whole.
  EXPECT_EQ(plat::LoadStringText(nullptr, 300).size(), 300u);
  EXPECT_EQ(plat::LoadStringText(nullptr, 999), "");
}

TEST_F(Resources, StringsHoldTheirEscapesAndCp1251Bytes) {
  EXPECT_EQ(plat::LoadStringText(nullptr, 2), "Tab\tand\nnew line, \"quoted\", back\\slash, byte \xC0");
  // One byte for each letter, so the text is 11 bytes long; as UTF-8 it would be 20. Comparing
  // with escapes keeps the source file's encoding out of the test.
  EXPECT_EQ(plat::LoadStringText(nullptr, 100), "\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0");  // "Привет, мир"
}

TEST_F(Resources, MenuTree) {
  const Menu* menu = FindMenu(nullptr, "EditorMenu");
  // Fatal on a mismatch, since the lines below index into the items without further checks.
  ASSERT_EQ(menu->count, 3);
  const MenuItem& file = menu->items[0];
  EXPECT_EQ(file.flags, kMenuPopup);
  EXPECT_STREQ(file.text, "&File");
  ASSERT_EQ(file.count, 5);
  EXPECT_EQ(file.items[1].flags, kMenuGrayed);
  EXPECT_EQ(file.items[2].flags, kMenuSeparator);
  EXPECT_EQ(file.items[2].text, nullptr);
  // The fourth item of File is itself a pop-up, so its children are reached by the same items
  // pointer one level down.
  EXPECT_EQ(file.items[3].items[0].flags, kMenuChecked);
  EXPECT_EQ(file.items[3].items[1].id, 1002);
  const MenuItem& edit = menu->items[1];
  // The table keeps the \b before the key text; the tab seen in an open menu is put there later.
  EXPECT_STREQ(edit.items[0].text, "&Undo\bAlt+BkSp");
  EXPECT_EQ(edit.items[2].flags, kMenuChecked | kMenuGrayed);
  EXPECT_EQ(edit.items[3].flags, kMenuBarBreak);
  // Help is a plain command with an id and no pop-up of its own; its flag is what sets it apart
  // from the other two.
  EXPECT_EQ(menu->items[2].flags, kMenuHelp);
  EXPECT_EQ(menu->items[2].id, 24400);
}

TEST_F(Resources, AcceleratorsMatchExactModifiers) {
  const AccelTable& keys = *FindAccelerators(nullptr, 10820);
  struct Case {
    // Tells a typed character from a virtual key code. The same number means different things:
    // 0x2E is Delete as a key and a full stop as a character, so only the first finds an entry.
    bool character;
    unsigned key;
    bool shift, control, alt;
    // The command to expect, or -1 where no entry fits.
    int command;
  };
  const Case cases[] = {
      {false, 0x2E, true, false, false, 24322},   // Shift+Delete
      {false, 0x2D, false, true, false, 24323},   // Ctrl+Insert
      {false, 0x2D, true, false, false, 24324},   // Shift+Insert
      {false, 0x2E, false, true, false, 24326},   // Ctrl+Delete
      {false, 0x08, false, false, true, 24321},   // Alt+Backspace
      {false, 0x72, false, false, false, 24353},  // F3
      {false, 0x2E, false, false, false, -1},     // Delete alone
      {false, 0x2E, true, true, false, -1},       // Ctrl+Shift+Delete
      {false, 0x72, true, false, false, -1},      // Shift+F3
      {false, 'Q', true, true, false, 502},      {true, 'a', false, false, false, 500},
      {true, 'a', false, false, true, -1},  // Alt+a is another key
      {true, 3, false, true, false, 501},  // Ctrl+C as a character
      {false, 'A', false, false, false, -1},     {true, 0x2E, false, false, false, -1},
  };
  // A modifier too many fails a match just as one too few does: Delete is bound with Shift and
  // with Ctrl, but neither alone nor with both.
  for (const Case& c : cases)
    EXPECT_EQ(MatchAccelerator(keys, c.character, c.key, c.shift, c.control, c.alt), c.command)
        << c.key << " " << c.shift << c.control << c.alt;
}

TEST_F(Resources, DialogTemplatesAsData) {
  const Dialog* d = FindDialog(nullptr, "ALLCONTROLS");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->style, 0x80C80080u);  // WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME
  EXPECT_EQ(d->exStyle, 0x1u);
  EXPECT_EQ(d->x, 10);
  EXPECT_EQ(d->cy, 150);
  EXPECT_STREQ(d->caption, "\xC2\xF1\xE5 \xFD\xEB\xE5\xEC\xE5\xED\xF2\xFB");  // "Все элементы"
  EXPECT_STREQ(d->fontFace, "MS Sans Serif");
  EXPECT_EQ(d->fontSize, 8);
  // A template can refer to its menu by name or by number, so the reference goes through
  // NameMatches and not a string comparison.
  EXPECT_TRUE(NameMatches(d->menu, "EditorMenu"));
  const char* classes[] = {"BUTTON",   "BUTTON",    "STATIC", "STATIC",   "STATIC",   "EDIT",
                           "BUTTON",   "BUTTON",    "BUTTON", "BUTTON",   "BUTTON",   "LISTBOX",
                           "COMBOBOX", "SCROLLBAR", "BorBtn", "BorShade", "BorCheck", "STATIC"};
  // Must be fatal: the loop below uses the template's count to index the array of 18 class names.
  ASSERT_EQ(d->count, 18);
  for (int i = 0; i < d->count; ++i) EXPECT_STREQ(d->controls[i].className, classes[i]) << i;
  EXPECT_EQ(d->controls[1].id, 1);                     // IDOK
  EXPECT_EQ(d->controls[1].style, 0x50010001u);        // default push button with tab stop
  EXPECT_EQ(d->controls[5].exStyle, 0x200u);           // WS_EX_CLIENTEDGE
  EXPECT_EQ(d->controls[15].style & 0xF, 2u);          // the shade's line style
  EXPECT_EQ(d->controls[17].style & 0x10000000u, 0u);  // NOT WS_VISIBLE

  // A template without STYLE is a pop-up with border and system menu.
  EXPECT_EQ(FindDialog(nullptr, "TESTFOLDER")->style, 0x80880000u);
  EXPECT_EQ(FindDialog(nullptr, "TESTPAGE")->style, 0x40C00000u);
  const Dialog* repeated = FindDialog(nullptr, 13995);
  EXPECT_STREQ(repeated->controls[0].className, "COMBOBOX");  // the first 115 in template order
  EXPECT_STREQ(repeated->controls[2].className, "BUTTON");
  EXPECT_EQ(repeated->controls[2].id, 115);
}

// Horizontal values are multiplied by the x unit and divided by 4, vertical ones by the y unit and
// divided by 8. With units 6 and 13, a left of 7 gives 10.5, rounded to 11, and a top of 14 gives
// 22.75, rounded to 23.
TEST(DialogUnits, MapDialogRectScalesWithMulDivRounding) {
  struct Case {
    RECT dlu;
    BaseUnits units;
    RECT px;
  };
  const Case cases[] = {
      {{7, 14, 50, 14}, {6, 13}, {11, 23, 75, 23}},
      {{0, 0, 0, 0}, {6, 13}, {0, 0, 0, 0}},
      {{1, -3, 132, 32}, {6, 13}, {2, -5, 198, 52}},  // halves away from zero
      {{4, 8, 4, 8}, {7, 15}, {7, 15, 7, 15}},
  };
  for (const Case& c : cases) {
    // MapDialogRect scales in place, so it works on a copy of the constant case.
    RECT r = c.dlu;
    MapDialogRect(&r, c.units);
    EXPECT_EQ(std::vector<LONG>({r.left, r.top, r.right, r.bottom}),
              std::vector<LONG>({c.px.left, c.px.top, c.px.right, c.px.bottom}));
  }
  // The x unit sits in the low word and the y unit in the high word, as in the Windows call.
  EXPECT_EQ(GetDialogBaseUnits(), LONG(6 | 13 << 16));
}

TEST(DialogUnits, TemplateFontBaseUnits) {
  // The face name is compared without case, so both spellings must give the same fixed units.
  for (const char* face : {"MS Sans Serif", "ms sans serif"}) {
    BaseUnits u = TemplateBaseUnits(face, 8);
    EXPECT_EQ(u.x, 6);
    EXPECT_EQ(u.y, 13);
  }
  // A template without a font falls back to the same width.
  EXPECT_EQ(TemplateBaseUnits("", 0).x, 6);
  // Other fonts are measured: a larger size gives larger units.
  const BaseUnits small = TemplateBaseUnits("Arial", 8), large = TemplateBaseUnits("Arial", 16);
  EXPECT_GT(small.x, 0);
  EXPECT_GT(large.x, small.x);
  EXPECT_GT(large.y, small.y);
}

TEST_F(Resources, PositionTableControlsInPixels) {
  const Dialog* d = FindDialog(nullptr, "OPTEDIT_POSITION_TABLE");
  ASSERT_NE(d, nullptr);
  // The units come from the template's own font, so the pixel sizes below hold for that font only.
  const BaseUnits units = TemplateBaseUnits(d->fontFace, d->fontSize);
  struct Expected {
    int id;
    // The fields hold a position and a size, not two corners. Width and height are thus scaled and
    // rounded on their own, not as the difference of two rounded edges.
    RECT px;  // x, y, width, height
  };
  const Expected expected[] = {
      {10260, {8, 21, 60, 20}},  {10265, {71, 21, 60, 20}},  {10270, {132, 21, 60, 20}},
      {10245, {207, 5, 38, 20}}, {10250, {207, 26, 38, 20}}, {10205, {252, 8, 48, 31}},
  };
  for (const Expected& e : expected) {
    const Control* c =
        std::find_if(d->controls, d->controls + d->count, [&](const Control& c) { return c.id == e.id; });
    // find_if returns the end pointer for a missing id; stopping here keeps the next line from
    // reading past the last control.
    ASSERT_NE(c, d->controls + d->count) << e.id;
    RECT r{c->x, c->y, c->cx, c->cy};
    MapDialogRect(&r, units);
    EXPECT_EQ(std::vector<LONG>({r.left, r.top, r.right, r.bottom}),
              std::vector<LONG>({e.px.left, e.px.top, e.px.right, e.px.bottom}))
        << e.id;
  }
}

TEST_F(Resources, ImagesFromRowsAndFromBmp) {
  const Image* rows = FindBitmap(nullptr, 24331);
  ASSERT_NE(rows, nullptr);
  EXPECT_EQ(rows->width, 4);
  EXPECT_EQ(rows->height, 3);
  // Pixels are 0xAARRGGBB, so this is an opaque dark blue.
  EXPECT_EQ(rows->pixels[0], 0xFF000080u);  // "#"
  EXPECT_EQ(rows->pixels[1], 0xFFFFFFFFu);  // "."
  // Rows follow one another from the top without padding: row 2 of a bitmap 4 wide starts at index
  // 8.
  EXPECT_EQ(rows->pixels[4 * 2 + 0], 0xFF000080u);

  const Image* bmp = FindBitmap(nullptr, "glyph");
  ASSERT_NE(bmp, nullptr);
  EXPECT_EQ(std::vector<std::uint32_t>(bmp->pixels, bmp->pixels + 6),
            (std::vector<std::uint32_t>{0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu, 0xFF000000u,
                                        0xFF808080u}));

  const Image* cursor = FindCursor(nullptr, "Cross_Cur");
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(cursor->hotX, 2);
  EXPECT_EQ(cursor->hotY, 1);
  // Transparent and inverting pixels are stored as reserved marker values, which code that draws a
  // cursor or icon has to test for before using them as colours.
  EXPECT_EQ(cursor->pixels[0], kTransparentPixel);
  EXPECT_EQ(cursor->pixels[1], 0xFFFFFFFFu);
  EXPECT_EQ(cursor->pixels[7], kInvertPixel);
  EXPECT_EQ(FindIcon(nullptr, 10850)->pixels[1], kTransparentPixel);
}

TEST_F(Resources, LoadBitmapGivesTheResourcePixels) {
  // The numeric id travels in the pointer argument through MAKEINTRESOURCE, unlike the table
  // lookups above, which take the number directly.
  HBITMAP bitmap = LoadBitmap(nullptr, MAKEINTRESOURCE(24331));
  ASSERT_NE(bitmap, nullptr);
  BITMAP info{};
  GetObject(bitmap, sizeof info, &info);
  EXPECT_EQ(info.bmWidth, 4);
  EXPECT_EQ(info.bmHeight, 3);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  // The same dark blue that the table stores as 0xFF000080. A COLORREF keeps red in the low byte,
  // so a missed channel swap would show up here as dark red.
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 128));
  EXPECT_EQ(GetPixel(dc, 1, 0), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, 0, 2), RGB(0, 0, 128));
  EXPECT_EQ(GetPixel(dc, 3, 2), RGB(255, 255, 255));
  // The bitmap has to leave the device context first, as a bitmap still selected into one can't be
  // deleted.
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(bitmap);
  EXPECT_EQ(LoadBitmap(nullptr, MAKEINTRESOURCE(9999)), nullptr);
}

}  // namespace

// Uses no fixture, since the layer's strings must be there without the test tables being
// registered. The %s marks come back unfilled, because loading a string does no formatting.
TEST(LayerResources, TheFrameworkStringsLiveInTheLayerModule) {
  EXPECT_EQ(plat::LoadStringText(plat::LayerModule(), 32552), "Unable to write file %s to disk.");
  EXPECT_EQ(plat::LoadStringText(plat::LayerModule(), 32553),
            "The text in the %s file has changed.\n\nDo you want to save the changes?");
  // A lookup in the null module doesn't fall back to the layer's table, so callers have to name
  // LayerModule() to get these texts.
  EXPECT_EQ(plat::LoadStringText(nullptr, 32552), "");  // not the application's
}

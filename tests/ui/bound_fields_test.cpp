// Bound edit fields: conversions both ways (bounded texts, scans into the
// right width, saturated integers), moving between fields by keys, and the
// group's transfers.
#include "ui/bound_fields.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/str.h"
#include "platform/controls/dialog.h"
#include "platform/user/msgbox.h"
#include "ui_fixture.h"

namespace {

// Binds variables to the edit fields of a GRID dialog through a TMultiEdit and checks what arrives
// on each side. The table-driven cases build their own dialog and group for each row, while the
// others share the fixture's dialog and get its group from the first call of Group(). AddField
// comes first, as it ties control id, address, type letter and format together; the transfers then
// go through those bindings in either direction. Variables bound to the shared group are locals of
// a test and are gone when TearDown deletes the group, so its destructor must not use their
// addresses.
class BoundFields : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    dialog = new TDialog(owner, "GRID");
    ASSERT_TRUE(dialog->Create());
    dialog->ShowWindow(SW_SHOW);
  }
  void TearDown() override {
    // The group was built on the dialog and goes first. Tests that never call Group() leave it
    // null, which delete accepts.
    delete group;
    delete dialog;
    UiTest::TearDown();
  }
  TMultiEdit& Group() {
    if (!group) group = new TMultiEdit(dialog);
    return *group;
  }
  HWND Field(int id) const { return dialog->GetDlgItem(id); }
  std::string Text(int id) const { return plat::GetWindowString(Field(id)); }

  TDialog* dialog = nullptr;
  TMultiEdit* group = nullptr;
};

// A variable with guard bytes on both sides.
struct Slot {
  unsigned char before[8];
  // At offset 8 and aligned to 8, value has no padding on either side: a write one byte too far
  // lands in after[0].
  alignas(8) unsigned char value[8];
  unsigned char after[8];
  Slot() { std::memset(this, 0xAA, sizeof *this); }
  // The unused tail of value counts as guard too. For 's' used is 2, so value[2] to value[7] must
  // still be 0xAA, and a four-byte store into a 16-bit variable is caught.
  bool GuardsIntact(std::size_t used) const {
    for (std::size_t i = 0; i < 8; ++i)
      if (before[i] != 0xAA || after[i] != 0xAA || (i >= used && value[i] != 0xAA)) return false;
    return true;
  }
  // Widening to double lets one column of expected values serve all types. It is exact for each of
  // them, so INT_MAX compares without rounding, and 'f' must be compared with double(0.1f), not
  // with 0.1.
  double Read(char type) const {
    switch (type) {
      case 'b': return value[0];
      case 's': return *reinterpret_cast<const std::int16_t*>(value);
      case 'i': return *reinterpret_cast<const std::int32_t*>(value);
      case 'f': return *reinterpret_cast<const float*>(value);
      default: return *reinterpret_cast<const double*>(value);
    }
  }
};

std::size_t SizeOf(char type) {
  switch (type) {
    case 'b': return 1;
    case 's': return 2;
    case 'i':
    case 'f': return 4;
    default: return 8;
  }
}

// Fractions are cut towards zero (12.9 gives 12, -3.7 gives -3) and values outside the type stop
// at its limit: hex 1FF is 511 and is stored as 255 in a byte. "1e20" giving INT_MAX shows that %d
// takes the whole number with its exponent before limiting it; a plain integer scan would stop at
// the e and store 1. Text without a usable number stores 0 instead of leaving the variable as it
// was.
TEST_F(BoundFields, TextsAreReadIntoTheirTypesSaturatedAndBounded) {
  struct Case {
    char type;
    const char* format;
    const char* text;
    double stored;
  } cases[] = {
      {'d', "%g", "1e-3", 0.001},       {'i', "%d", "12.9", 12},
      {'i', "%d", "-3.7", -3},          {'i', "%d", "abc", 0},
      {'i', "%d", "", 0},               {'i', "%X", "1F", 31},
      {'i', "%X", "", 0},               {'f', "%g", "0.1", double(0.1f)},
      {'b', "%X", "1F", 31},            {'b', "%X", "1FF", 255},
      {'d', "%x", "1F", 31.0},          {'b', "%d", "300", 255},
      {'b', "%d", "-5", 0},             {'s', "%d", "40000", 32767},
      {'s', "%d", "-40000", -32768},    {'i', "%d", "1e20", INT_MAX},
      {'i', "%d", "-1e20", INT_MIN},    {'i', "%d", "0x10", 0},
      {'d', "%g", "inf", 0},            {'d', "%g", "  2.5e1xyz", 25},
  };
  for (const Case& c : cases) {
    // The group takes its controls with it: a dialog for each case.
    TDialog d(owner, "GRID");
    ASSERT_TRUE(d.Create());
    TMultiEdit m(&d);
    Slot slot;
    m.AddField(201, slot.value, c.type, c.format);
    SetWindowText(d.GetDlgItem(201), c.text);
    EXPECT_EQ(m.TransferFromControls(), 1);
    EXPECT_EQ(slot.Read(c.type), c.stored) << c.type << " " << c.format << " \"" << c.text << "\"";
    EXPECT_TRUE(slot.GuardsIntact(SizeOf(c.type))) << c.type << " \"" << c.text << "\"";
  }
}

TEST_F(BoundFields, ValuesAreShownWithTheirFormats) {
  struct Case {
    char type;
    const char* format;
    double value;
    const char* shown;
  } cases[] = {{'d', "%g", 0.5, "0.5"},    {'b', "%d", 200, "200"}, {'s', "%d", -2, "-2"},
               {'i', "%05d", 42, "00042"}, {'f', "%.2f", 1.25, "1.25"}};
  for (const Case& c : cases) {
    TDialog d(owner, "GRID");
    ASSERT_TRUE(d.Create());
    TMultiEdit m(&d);
    Slot slot;
    // The value has to lie in memory in the width its type letter names, because the group gets
    // only an address and that letter.
    switch (c.type) {
      case 'b': slot.value[0] = std::uint8_t(c.value); break;
      case 's': *reinterpret_cast<std::int16_t*>(slot.value) = std::int16_t(c.value); break;
      case 'i': *reinterpret_cast<std::int32_t*>(slot.value) = std::int32_t(c.value); break;
      case 'f': *reinterpret_cast<float*>(slot.value) = float(c.value); break;
      default: *reinterpret_cast<double*>(slot.value) = c.value; break;
    }
    m.AddField(201, slot.value, c.type, c.format);
    EXPECT_EQ(m.TransferToControls(), 1);
    EXPECT_EQ(plat::GetWindowString(d.GetDlgItem(201)), c.shown) << c.type << " " << c.format;
  }
}

TEST_F(BoundFields, TextFieldsNeverWritePastTheirRoom) {
  struct Named {
    char name[8];
    char guard[8];
  } v;
  // This leaves v.name without a terminating zero when TransferToControls reads it, so the end of
  // the text can only come from the array's size.
  std::memset(&v, '#', sizeof v);
  std::string longText(300, 'y');
  STRING label;
  char buffer[4];
  Group().AddField(201, v.name, 'S', "%s");
  Group().AddField(202, &longText, "%s");
  Group().AddField(203, &label, "<%s>");
  Group().AddField(204, buffer, sizeof buffer, "%s");
  double refused = 0;
  // A pointer to double carries no length and none is given, so the entry is refused and Count()
  // stays at 4.
  Group().AddField(205, &refused, 'S', "%s");  // no room known: not bound
  EXPECT_EQ(Group().Count(), 4);
  label = "ab";
  // Three characters and the zero fill the buffer exactly, the longest text it can hold.
  std::strcpy(buffer, "xyz");
  EXPECT_EQ(Group().TransferToControls(), 4);
  EXPECT_EQ(Text(202), std::string(255, 'y'));
  EXPECT_EQ(Text(203), "<ab>");
  EXPECT_EQ(Text(204), "xyz");
  SetFocus(Field(201));
  Type("abcdefghijklmnopqrst");
  SetWindowText(Field(203), "label");
  SetWindowText(Field(204), "longer");
  Group().TransferFromControls();
  // Eight bytes of room keep seven of the twenty typed characters, plus the zero.
  EXPECT_STREQ(v.name, "abcdefg");
  EXPECT_EQ(std::string(v.guard, 8), std::string(8, '#'));
  // The brackets of "<%s>" are added only for showing: a text without them is read back whole, so
  // reading does not match it against the format.
  EXPECT_EQ(label, "label");
  EXPECT_STREQ(buffer, "lon");
}

TEST_F(BoundFields, ArrowsMoveToTheNearestFieldInTheirDirection) {
  // No transfer runs in this test, so these zeros never reach the controls and field 205 is still
  // empty when Left is pressed at the end.
  double v[12] = {};
  for (int id = 201; id <= 212; ++id) Group().AddField(id, &v[id - 201], 'd', "%g");
  auto focusId = [] { return GetDlgCtrlID(GetFocus()); };
  auto focus = [&](int id) {
    SetFocus(Field(id));
    Drain();
  };
  std::size_t beeps = plat::BeepLog().size();
  focus(202);
  // Nothing lies above 202: the focus stays and the refusal is heard as exactly one beep.
  Key(VK_UP);
  EXPECT_EQ(focusId(), 202);
  EXPECT_EQ(plat::BeepLog().size(), beeps + 1);
  Key(VK_DOWN);
  EXPECT_EQ(focusId(), 205);
  Key(VK_NEXT);
  EXPECT_EQ(focusId(), 212);
  Key(VK_PRIOR);
  EXPECT_EQ(focusId(), 201);
  // Equally far below: the later binding.
  focus(207);
  Key(VK_DOWN);
  EXPECT_EQ(focusId(), 212);
  // Only the far field lies below: beyond reach.
  beeps = plat::BeepLog().size();
  Key(VK_DOWN);
  EXPECT_EQ(focusId(), 212);
  EXPECT_EQ(plat::BeepLog().size(), beeps + 1);

  // Right: at the end of the text on to the next field; inside it only the
  // caret moves, unless Ctrl is held.
  SetWindowText(Field(204), "ab");
  focus(204);
  Key(VK_HOME);
  Key(VK_RIGHT);
  EXPECT_EQ(focusId(), 204);
  // Ctrl is pressed and released by hand around the arrow; the release is drained so that later
  // keys arrive without it.
  plat::test::PostInput(WM_KEYDOWN, VK_CONTROL);
  Key(VK_RIGHT);
  plat::test::PostInput(WM_KEYUP, VK_CONTROL);
  Drain();
  EXPECT_EQ(focusId(), 205);
  focus(204);
  Key(VK_END);
  Key(VK_RIGHT);
  EXPECT_EQ(focusId(), 205);
  Key(VK_LEFT);  // an empty field: the caret cannot move
  EXPECT_EQ(focusId(), 204);
}

TEST_F(BoundFields, TheSelectionOfAFieldIsLeftAlone) {
  double a = 0, b = 0;
  Group().AddField(202, &a, 'd', "%g");
  Group().AddField(203, &b, 'd', "%g");
  SetWindowText(Field(202), "hello");
  SetFocus(Field(202));
  Key(VK_END);
  // The caret now stands at 4 in "hello", a place that neither selecting all nor jumping to an end
  // would give by chance.
  Key(VK_LEFT);
  DWORD s0 = 0, e0 = 0, s1 = 0, e1 = 0;
  SendMessage(Field(202), EM_GETSEL, WPARAM(&s0), LPARAM(&e0));
  // The range 0 to -1 asks for the whole text. The field answers 1 but keeps its caret, and the
  // trip by Tab and Shift+Tab must not move it either.
  EXPECT_EQ(SendMessage(Field(202), EM_SETSEL, 0, -1), 1);
  Key(VK_TAB);
  EXPECT_EQ(GetFocus(), Field(203));
  plat::test::PostInput(WM_KEYDOWN, VK_SHIFT);
  Key(VK_TAB);
  plat::test::PostInput(WM_KEYUP, VK_SHIFT);
  Drain();
  EXPECT_EQ(GetFocus(), Field(202));
  SendMessage(Field(202), EM_GETSEL, WPARAM(&s1), LPARAM(&e1));
  EXPECT_EQ(s1, s0);
  EXPECT_EQ(e1, e0);
  // Start and end were equal from the outset, so the comparisons above are about a bare caret.
  EXPECT_EQ(s0, e0);
}

TEST_F(BoundFields, TransfersCountEntriesAndSkipUnknownTypes) {
  int i = 7, j = 0;
  double d = 1.5, e = 0;
  int strange = 0;
  Group().AddField(201, &i, 'i', "%d");
  Group().AddField(202, &strange, 'q', "%d");
  Group().AddField(203, &d, 'd', "%g");
  // The entry of unknown type 'q' is counted although its control stays empty; only the calls for
  // a single entry report 0 for it.
  EXPECT_EQ(Group().TransferToControls(), 3);
  EXPECT_EQ(Text(201), "7");
  EXPECT_EQ(Text(202), "");
  EXPECT_EQ(Text(203), "1.5");
  EXPECT_EQ(Group().EntryToControl(*Group().FindById(202)), 0);
  EXPECT_EQ(Group().ControlToEntry(*Group().FindById(202)), 0);
  EXPECT_EQ(Group().IsModified(-1), 0);
  SetFocus(Field(203));
  Key(VK_END);
  Type("5");
  EXPECT_EQ(Group().IsModified(-1), 1);
  // IsModified takes the position of the binding, not the control id: 2 is field 203, bound third,
  // and -1 asks about all of them.
  EXPECT_EQ(Group().IsModified(2), 1);
  EXPECT_EQ(Group().IsModified(0), 0);
  EXPECT_EQ(Group().TransferFromControls(), 3);
  EXPECT_EQ(d, 1.55);
  // One field by id or by variable, into the entry's own or another variable.
  SetWindowText(Field(201), "12");
  EXPECT_EQ(Group().GetValue(201), 1);
  EXPECT_EQ(i, 12);
  // Field 201 is read into j here; the entry stays bound to i.
  EXPECT_EQ(Group().GetValue(&j, 201), 1);
  EXPECT_EQ(j, 12);
  e = 2.25;
  EXPECT_EQ(Group().SetValue(&e, 203), 1);
  EXPECT_EQ(Text(203), "2.25");
  d = 4;
  // Without an id the entry is found by the variable's address. That works for d, while e was only
  // lent to field 203 above and is bound to nothing, so the same call with it gives 0.
  EXPECT_EQ(Group().SetValue(&d), 1);
  EXPECT_EQ(Text(203), "4");
  EXPECT_EQ(Group().SetValue(&e), 0);
  EXPECT_EQ(Group().GetValue(299), 0);
}

}  // namespace

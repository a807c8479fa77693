/*
 * Binds the edit controls of a dialog to variables and carries values both ways as text.
 * TMultiEdit keeps a list with one entry per field: the variable's address, a type letter, a
 * format and the TBaseEdit made for it. EntryToControl prints a variable into its edit and
 * ControlToEntry reads it back; the transfer methods run these over the active entries. Each edit
 * points to the same list and searches it by window position when a key moves the focus. Variables
 * are reached through untyped pointers, so the type letter must match the real type and the
 * variable must outlive its binding.
 */
#include "ui/bound_fields.h"

#include <cassert>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "core/decimal.h"
#include "platform/user/msgbox.h"

namespace {

// The value goes through a variadic call, so a caller's format must fit T as it is passed. Text
// beyond 255 characters is cut.
template <class T>
void Show(HWND control, T value, const char* format, const char* fallback) {
  char text[256];
  std::snprintf(text, sizeof text, format ? format : fallback, value);
  ::SetWindowText(control, text);
  ::UpdateWindow(control);
}

// strchr also finds the terminating zero of the string, so a type of 0 has to be ruled out
// separately.
bool IsNumberType(char type) { return std::strchr("bsilfd", type) && type; }

bool HoldsHexLetter(const char* format) {
  return format && (std::strchr(format, 'X') || std::strchr(format, 'x'));
}

// Cuts toward zero and saturates to [lo, hi]; NaN gives 0.
double Saturated(double v, double lo, double hi) {
  // Tested first because every comparison with NaN is false: it would pass the limits below and
  // reach an integer cast that is undefined for it.
  if (std::isnan(v)) return 0;
  v = std::trunc(v);
  return v < lo ? lo : v > hi ? hi : v;
}

void StoreNumber(const ValueParameters& e, double v) {
  switch (e.Type) {
    // Limited before the cast, since converting a double outside the target's range is undefined:
    // 300.7 is stored as 255 and -3 as 0.
    case 'b': *static_cast<std::uint8_t*>(e.Variable) = std::uint8_t(Saturated(v, 0, 255)); break;
    case 's':
      *static_cast<std::int16_t*>(e.Variable) = std::int16_t(Saturated(v, -32768, 32767));
      break;
    case 'i':
    case 'l': *static_cast<std::int32_t*>(e.Variable) = core::CutToInt(v); break;
    case 'f':
      // Beyond the float range the value becomes an infinity of its sign.
      *static_cast<float*>(e.Variable) =
          std::fabs(v) > FLT_MAX && std::isfinite(v)
              ? std::copysign(std::numeric_limits<float>::infinity(), float(v > 0 ? 1 : -1))
              : float(v);
      break;
    case 'd': *static_cast<double*>(e.Variable) = v; break;
    default: break;
  }
}

// The first conversion of a scanf format: its length modifier and letter;
// conversions counts every one that assigns or not ("%%" excluded).
struct Conversion {
  std::string length;
  char letter = 0;
  bool suppressed = false;
  int conversions = 0;
};

// For "%04lX" this gives length "l", letter X and one conversion. For "%*d %x" it counts two and
// marks the first as suppressed, so ScanInteger refuses that format.
Conversion FirstConversion(const char* format) {
  Conversion c;
  for (const char* p = format; *p; ++p) {
    if (*p != '%') continue;
    if (p[1] == '%') {
      ++p;
      continue;
    }
    ++p;
    bool suppressed = *p == '*';
    if (suppressed) ++p;
    while (*p >= '0' && *p <= '9') ++p;
    std::string length;
    while (*p && std::strchr("hljztLq", *p)) length += *p++;
    if (++c.conversions == 1) {
      c.length = length;
      c.letter = *p;
      c.suppressed = suppressed;
    }
    // A format ending inside a conversion leaves p on the terminator; without this stop the loop
    // would step past it.
    if (!*p) break;
  }
  return c;
}

template <class T>
bool ScanAs(const char* text, const char* format, double* out) {
  T v{};
  // sscanf writes through the pointer by what the format says, so T must be exactly the type the
  // conversion names. On failure out is untouched.
  if (std::sscanf(text, format, &v) != 1) return false;
  *out = double(v);
  return true;
}

// Scans text with the format into a local of the type its one integer
// conversion writes. False when the format is of another kind or nothing
// was read.
bool ScanInteger(const char* text, const char* format, double* out) {
  // The text "FF" with "%X" is read as an unsigned int and handed back as 255.
  Conversion c = FirstConversion(format);
  if (c.conversions != 1 || c.suppressed || !c.letter || !std::strchr("diuoxX", c.letter))
    return false;
  bool isSigned = c.letter == 'd' || c.letter == 'i';
  if (c.length.empty())
    return isSigned ? ScanAs<int>(text, format, out) : ScanAs<unsigned>(text, format, out);
  if (c.length == "hh")
    return isSigned ? ScanAs<signed char>(text, format, out)
                    : ScanAs<unsigned char>(text, format, out);
  if (c.length == "h")
    return isSigned ? ScanAs<short>(text, format, out) : ScanAs<unsigned short>(text, format, out);
  if (c.length == "l")
    return isSigned ? ScanAs<long>(text, format, out) : ScanAs<unsigned long>(text, format, out);
  if (c.length == "ll")
    return isSigned ? ScanAs<long long>(text, format, out)
                    : ScanAs<unsigned long long>(text, format, out);
  // Other length modifiers, such as j, z or t, are refused rather than scanned into a local of the
  // wrong size.
  return false;
}

void StoreText(const ValueParameters& e, const char* text) {
  if (e.IsString) {
    *static_cast<std::string*>(e.Variable) = text;
    return;
  }
  // Without this test Capacity - 1 would wrap to a huge size. With capacity 8, a text of ten
  // characters is cut to seven and the terminator.
  if (e.Capacity == 0) return;
  std::size_t n = std::min(std::strlen(text), e.Capacity - 1);
  char* out = static_cast<char*>(e.Variable);
  std::memcpy(out, text, n);
  out[n] = '\0';
}

std::string TextOf(const ValueParameters& e) {
  if (e.IsString) return *static_cast<const std::string*>(e.Variable);
  const char* buf = static_cast<const char*>(e.Variable);
  // The search for the end stops at the capacity, so a full buffer without a terminator is not
  // read past its end.
  return std::string(buf, strnlen(buf, e.Capacity));
}

// The client x of a character position of an edit.
int XOfPosition(HWND edit, DWORD at) {
  LRESULT p = ::SendMessage(edit, EM_POSFROMCHAR, at, 0);
  // The low word is taken as signed because text scrolled out to the left has a negative x. An
  // answer of -1 counts as x 0.
  return p == -1 ? 0 : short(LOWORD(UINT_PTR(p)));
}

// Where the ends of the selection (the caret, without one) stand.
struct SelectionX {
  int start, end;
  bool operator==(const SelectionX&) const = default;
};
SelectionX SelectionXOf(HWND edit) {
  DWORD start = 0, end = 0;
  ::SendMessage(edit, EM_GETSEL, WPARAM(&start), LPARAM(&end));
  return SelectionX{XOfPosition(edit, start), XOfPosition(edit, end)};
}

// Writing an edit's own text back drops its selection and puts the caret at the start. The window
// is checked because the change of focus before it may have destroyed the edit.
void ResetText(HWND edit) {
  if (::IsWindow(edit)) ::SetWindowText(edit, plat::GetWindowString(edit).c_str());
}

}  // namespace

// ---------------------------------------------------------------- TBaseEdit

DEFINE_RESPONSE_TABLE1(TBaseEdit, TEdit)
  EV_WM_KILLFOCUS,
  EV_WM_SETFOCUS,
  EV_WM_KEYDOWN,
END_RESPONSE_TABLE;

// The list is kept by address and used without a null test in MoveFocus and EvKillFocus, so it
// must be given and must outlive the edit.
TBaseEdit::TBaseEdit(TWindow* parent, int resourceId, UINT textLimit, TEditCollection* list)
    : TEdit(parent, resourceId, textLimit), List(list) {}

void TBaseEdit::SetByte(HWND c, unsigned char v, const char* f) { Show(c, int(v), f, "%d"); }
void TBaseEdit::SetShort(HWND c, short v, const char* f) { Show(c, int(v), f, "%d"); }
void TBaseEdit::SetInt(HWND c, int v, const char* f) { Show(c, v, f, "%d"); }
void TBaseEdit::SetLong(HWND c, long v, const char* f) { Show(c, v, f, "%ld"); }
void TBaseEdit::SetFloat(HWND c, float v, const char* f) { Show(c, double(v), f, "%g"); }
void TBaseEdit::SetDouble(HWND c, double v, const char* f) { Show(c, v, f, "%g"); }

LRESULT TBaseEdit::DefWindowProc(UINT msg, WPARAM wp, LPARAM lp) {
  // Requests to select text are answered here and not passed on, so the dialog does not select the
  // whole field when the focus enters it.
  if (msg == EM_SETSEL) return 1;
  return TEdit::DefWindowProc(msg, wp, lp);
}

void TBaseEdit::EvKeyDown(UINT key, UINT, UINT) {
  switch (key) {
    case VK_UP: MoveFocus(Up); return;
    case VK_DOWN: MoveFocus(Down); return;
    case VK_PRIOR: MoveFocus(First); return;
    case VK_NEXT: MoveFocus(Last); return;
    case VK_LEFT:
    case VK_RIGHT: {
      // The edit moves the caret first; at the edge of the text (or with
      // Ctrl) the focus moves on.
      HWND self = Handle;
      SelectionX before = SelectionXOf(self);
      DefaultProcessing();
      // The key may have led to the window's destruction; the members must not be used after that,
      // which is why the handle was kept in a local.
      if (!::IsWindow(self)) return;
      // With the caret at the end of the text, Right leaves both ends where they were, so the
      // focus goes to the field on the right.
      if (SelectionXOf(self) == before || GetKeyState(VK_CONTROL) < 0) MoveFocus(key == VK_LEFT ? Left : Right);
      return;
    }
    default: DefaultProcessing(); return;
  }
}

// Moves the focus to the first or last entry, or to the nearest field lying in the given
// direction, and returns its index in the list. If there is none, or it has no window, it beeps
// and returns -1.
int TBaseEdit::MoveFocus(int direction) {
  TRect f = GetWindowRect();
  POINT caret{SelectionXOf(Handle).end, 0};
  int result = -1;
  if (direction == First || direction == Last) {
    if (List->Count > 0) result = direction == First ? 0 : List->Count - 1;
  } else {
    // This is a squared distance, so fields more than about 178 pixels away are not reached: 170
    // across and 50 down give 31400 and qualify, 180 across alone gives 32400 and does not.
    long long best = 32000;
    for (int i = 0; i < List->Count; ++i) {
      TBaseEdit* c = List->Items.data[i].Control;
      if (!c || !c->GetHandle()) continue;
      TRect n = c->GetWindowRect();
      long long dx, dy;
      bool vertical = direction == Up || direction == Down;
      if (vertical) {
        dy = direction == Up ? f.top - n.bottom : n.top - f.bottom;
        // Measured from the caret, not the field's left edge, so that Up and Down prefer the field
        // above or below the caret.
        dx = std::llabs((long long)n.left - f.left - caret.x);
      } else {
        dx = direction == Left ? f.left - n.right : n.left - f.right;
        dy = std::llabs((long long)n.top - f.top);
      }
      // The gap must be positive, which leaves out overlapping and touching fields and also this
      // edit itself, whose gap to itself is minus its own size.
      if ((vertical ? dy : dx) <= 0) continue;
      long long d = dx * dx + dy * dy;
      // Of two fields equally far away, the later one in the list wins.
      if (d <= best) {
        best = d;
        result = i;
      }
    }
  }
  TBaseEdit* chosen = result < 0 ? nullptr : List->Items.data[result].Control;
  if (!chosen || !chosen->GetHandle()) {
    MessageBeep(MB_SIMPLEBEEP);
    return -1;
  }
  // Both handles are taken before SetFocus, whose message handlers may destroy either edit.
  HWND self = Handle, next = chosen->GetHandle();
  ::SetFocus(next);
  ResetText(self);
  ResetText(next);
  return result;
}

void TBaseEdit::EvKillFocus(HWND) {
  List->LastFocusId = GetId();
  Invalidate(true);
  DefaultProcessing();
}

void TBaseEdit::EvSetFocus(HWND) {
  Invalidate(true);
  DefaultProcessing();
}

// ---------------------------------------------------------------- TMultiEdit

TMultiEdit::TMultiEdit(TWindow* dialog, int capacity, int textLimit)
    : Dialog(dialog), TextLimit(textLimit > 0 ? textLimit : 256) {
  // The capacity is also the step by which Append enlarges the list, so it must be above 0.
  if (capacity <= 0) capacity = 5;
  List.Delta = capacity;
  try {
    List.Items.Resize(unsigned(capacity), 1);
  } catch (const std::bad_alloc&) {
    MessageBox(dialog ? dialog->GetHandle() : nullptr, "Not enough memory", " Memory ",
               MB_ICONINFORMATION);
  }
}

TMultiEdit::~TMultiEdit() {
  // The list owns the edits that Append created.
  for (int i = 0; i < List.Count; ++i) delete List.Items.data[i].Control;
  if (FocusBrush) DeleteObject(FocusBrush);
}

void TMultiEdit::AddField(int id, void* variable, char type, const char* format) {
  assert(type != 'S' && "a text field is bound with its buffer's capacity");
  if (type != 'S') Bind(id, variable, type, format);
}

void TMultiEdit::Bind(int id, void* variable, char type, const char* format, std::size_t capacity,
                      bool isString) {
  ValueParameters e;
  e.Id = id;
  e.Variable = variable;
  e.Type = type;
  e.Format = format;
  e.Capacity = capacity;
  e.IsString = isString;
  Append(e);
}

void TMultiEdit::Append(const ValueParameters& entry) {
  // With a capacity of 5 the sixth field enlarges the list to 10. The edits hold the address of
  // List and not of an entry, so enlarging does not disturb them.
  if (List.Count >= List.Items.rows) {
    try {
      List.Items.Resize(unsigned(List.Items.rows + List.Delta), 1);
    } catch (const std::bad_alloc&) {
      return;
    }
  }
  ValueParameters& e = List.Items.data[List.Count++];
  e = entry;
  // Set after the copy, which would otherwise overwrite them with the caller's values.
  e.Active = 1;
  e.Control = new TBaseEdit(Dialog, entry.Id, UINT(TextLimit), &List);
  // Bound after the dialog's set-up: take the control over now.
  if (Dialog && Dialog->GetHandle()) e.Control->Create();
}

// Returns 0 without touching the edit when it has no window, the variable is null or the type is
// unknown.
int TMultiEdit::EntryToControl(const ValueParameters& e) {
  HWND h = e.Control ? e.Control->GetHandle() : nullptr;
  if (!h || !e.Variable) return 0;
  switch (e.Type) {
    case 'b': TBaseEdit::SetByte(h, *static_cast<const std::uint8_t*>(e.Variable), e.Format); break;
    case 's': TBaseEdit::SetShort(h, *static_cast<const std::int16_t*>(e.Variable), e.Format); break;
    case 'i': TBaseEdit::SetInt(h, *static_cast<const std::int32_t*>(e.Variable), e.Format); break;
    // The variable behind l is read as 32 bits, just as StoreNumber writes it.
    case 'l': TBaseEdit::SetLong(h, *static_cast<const std::int32_t*>(e.Variable), e.Format); break;
    case 'f': TBaseEdit::SetFloat(h, *static_cast<const float*>(e.Variable), e.Format); break;
    case 'd': TBaseEdit::SetDouble(h, *static_cast<const double*>(e.Variable), e.Format); break;
    case 'S': {
      // The buffer includes the terminator, so at most TextLimit - 1 characters are shown.
      std::vector<char> shown(std::size_t(TextLimit), '\0');
      std::snprintf(shown.data(), shown.size(), e.Format ? e.Format : "%s", TextOf(e).c_str());
      ::SetWindowText(h, shown.data());
      break;
    }
    default: return 0;
  }
  return 1;
}

int TMultiEdit::ControlToEntry(const ValueParameters& e) {
  HWND h = e.Control ? e.Control->GetHandle() : nullptr;
  if (!h || !e.Variable || !(IsNumberType(e.Type) || e.Type == 'S')) return 0;
  char text[256];
  ::GetWindowText(h, text, 255);
  if (text[0] && HoldsHexLetter(e.Format)) {
    double v;
    // A failed scan returns before v is used, and the variable keeps its value.
    if (e.Type == 'S' || !ScanInteger(text, e.Format, &v)) return 0;
    StoreNumber(e, v);
    return 1;
  }
  if (e.Type == 'S')
    StoreText(e, text);
  else
    StoreNumber(e, core::ReadDecimal(text));
  return 1;
}

int TMultiEdit::TransferToControls() {
  for (int i = 0; i < List.Count; ++i)
    if (List.Items.data[i].Active) EntryToControl(List.Items.data[i]);
  // This counts all the entries, including inactive ones that were passed over.
  return List.Count;
}

int TMultiEdit::TransferFromControls() {
  for (int i = 0; i < List.Count; ++i)
    if (List.Items.data[i].Active) ControlToEntry(List.Items.data[i]);
  return List.Count;
}

ValueParameters* TMultiEdit::FindByVariable(const void* variable) {
  for (int i = 0; i < List.Count; ++i)
    if (List.Items.data[i].Variable == variable) return &List.Items.data[i];
  return nullptr;
}

ValueParameters* TMultiEdit::FindById(int id) {
  for (int i = 0; i < List.Count; ++i)
    if (List.Items.data[i].Id == id) return &List.Items.data[i];
  return nullptr;
}

// An id other than 0 decides over the variable. If both are given, the copy gets the other
// address, so SetValue(&x, 101) shows x with field 101's type and format while the binding itself
// stays unchanged; x must be of that type.
bool TMultiEdit::EntryFor(void* variable, int id, ValueParameters& out) {
  ValueParameters* e = id ? FindById(id) : FindByVariable(variable);
  if (!e) return false;
  out = *e;
  if (variable) out.Variable = variable;
  return true;
}

int TMultiEdit::SetValue(void* variable, int id) {
  ValueParameters e;
  // The 1 says that an entry was found, not that a value was carried over.
  return EntryFor(variable, id, e) ? (EntryToControl(e), 1) : 0;
}

int TMultiEdit::GetValue(void* variable, int id) {
  ValueParameters e;
  return EntryFor(variable, id, e) ? (ControlToEntry(e), 1) : 0;
}

int TMultiEdit::SetValue(int id) { return SetValue(nullptr, id); }
int TMultiEdit::GetValue(int id) { return GetValue(nullptr, id); }

// Does nothing while the list is empty, so bind the fields first. The first and last ids are taken
// at this moment, and fields added later do not change them until the next call.
void TMultiEdit::SetColors(COLORREF background, COLORREF text) {
  if (List.Count == 0) return;
  const ValueParameters& first = List.Items.data[0];
  const ValueParameters& last = List.Items.data[List.Count - 1];
  FirstId = first.Control->GetHandle() ? GetDlgCtrlID(first.Control->GetHandle()) : first.Id;
  LastId = last.Control->GetHandle() ? GetDlgCtrlID(last.Control->GetHandle()) : last.Id;
  FocusBackground = background;
  FocusText = text;
  if (FocusBrush) DeleteObject(FocusBrush);
  FocusBrush = CreateSolidBrush(background);
}

// The brush stays owned by this object: the caller must not delete it, and the next SetColors
// replaces it.
void TMultiEdit::GetFocusColors(COLORREF& background, COLORREF& text, HBRUSH& brush) const {
  background = FocusBackground;
  text = FocusText;
  brush = FocusBrush;
}

// The test of focus is needed because an edit without a window has a null handle, which would
// match when nothing has the focus.
int TMultiEdit::FocusedId() const {
  HWND focus = ::GetFocus();
  for (int i = 0; i < List.Count; ++i)
    if (focus && List.Items.data[i].Control->GetHandle() == focus) return List.Items.data[i].Id;
  return 0;
}

// A negative index asks whether any field was changed; an index past the end gives 0.
int TMultiEdit::IsModified(int index) const {
  auto modified = [](const ValueParameters& e) {
    HWND h = e.Control ? e.Control->GetHandle() : nullptr;
    return h && ::SendMessage(h, EM_GETMODIFY, 0, 0) != 0;
  };
  if (index >= 0) return index < List.Count && modified(List.Items.data[index]) ? 1 : 0;
  for (int i = 0; i < List.Count; ++i)
    if (modified(List.Items.data[i])) return 1;
  return 0;
}

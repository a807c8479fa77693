// Bound edit fields: TMultiEdit binds a dialog's edit controls to program
// variables with a type code and a printf-style format, and copies them both
// ways; each bound control becomes a TBaseEdit, which moves between the
// dialog's fields by the arrow keys.
#pragma once

#include <cstddef>
#include <string>

#include "core/mem.h"
#include "platform/controls/edit.h"

class TBaseEdit;

// One binding. Type codes: 'b' 8-bit unsigned, 's' 16-bit signed, 'i' and
// 'l' 32-bit signed, 'f' float, 'd' double, 'S' text.
struct ValueParameters {
  TBaseEdit* Control = nullptr;  // owned by the group
  int Id = 0;
  void* Variable = nullptr;  // not owned
  char Type = 0;
  const char* Format = nullptr;  // not owned; must outlive the group
  int Active = 0;
  // Texts: a character buffer of Capacity bytes, or a std::string.
  std::size_t Capacity = 0;
  bool IsString = false;
};

struct TEditCollection {
  int Delta = 5;
  int Count = 0;
  Mem<ValueParameters> Items;  // Count used rows
  int LastFocusId = 0;         // the field that last lost the focus
};

class TBaseEdit : public TEdit {
 public:
  TBaseEdit(TWindow* parent, int resourceId, UINT textLimit, TEditCollection* list);

  // Directions of MoveFocus.
  enum { Up = 0, Down = 1, Left = 2, Right = 3, First = 6, Last = 7 };
  // Focuses the nearest bound field in that direction; its index, or -1
  // (with a beep) when there is none.
  int MoveFocus(int direction);

  // Show a value with a format in any control (statics too).
  static void SetByte(HWND control, unsigned char value, const char* format);
  static void SetShort(HWND control, short value, const char* format);
  static void SetInt(HWND control, int value, const char* format);
  static void SetLong(HWND control, long value, const char* format);
  static void SetFloat(HWND control, float value, const char* format);
  static void SetDouble(HWND control, double value, const char* format);

  // EM_SETSEL is answered and dropped: no one changes a field's selection.
  LRESULT DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 protected:
  void EvKeyDown(UINT key, UINT repeat, UINT flags);
  void EvSetFocus(HWND lost);
  void EvKillFocus(HWND gained);

  TEditCollection* List;

  DECLARE_RESPONSE_TABLE(TBaseEdit);
};

class TMultiEdit {
 public:
  // capacity 0 means 5, textLimit 0 means 256.
  explicit TMultiEdit(TWindow* dialog, int capacity = 5, int textLimit = 0);
  ~TMultiEdit();
  TMultiEdit(const TMultiEdit&) = delete;
  TMultiEdit& operator=(const TMultiEdit&) = delete;

  // Numbers ('b', 's', 'i', 'l', 'f', 'd'). A text ('S') needs one of the
  // forms below, which know the room there is; 'S' here is refused.
  void AddField(int id, void* variable, char type, const char* format);
  // Texts: a character array, a buffer of capacity bytes, a std::string.
  template <std::size_t N>
  void AddField(int id, char (&buffer)[N], char type, const char* format) {
    Bind(id, buffer, type, format, N);
  }
  void AddField(int id, char* buffer, std::size_t capacity, const char* format) {
    Bind(id, buffer, 'S', format, capacity);
  }
  void AddField(int id, std::string* text, const char* format) {
    Bind(id, text, 'S', format, 0, true);
  }

  // Every active entry, in binding order; the number of entries.
  int TransferToControls();
  int TransferFromControls();

  // The entry of that id, or of that variable when the id is 0, shown from
  // or read into variable; 1, or 0 when no entry matches.
  int SetValue(void* variable, int id);
  int GetValue(void* variable, int id);
  // The entry's own variable.
  int SetValue(int id);
  int GetValue(int id);
  int SetValue(void* variable) { return SetValue(variable, 0); }
  int GetValue(void* variable) { return GetValue(variable, 0); }

  ValueParameters* FindByVariable(const void* variable);
  ValueParameters* FindById(int id);

  // The colours of the focused field, for a colour hook that wants them.
  void SetColors(COLORREF background, COLORREF text);
  void GetFocusColors(COLORREF& background, COLORREF& text, HBRUSH& brush) const;
  // The id of the bound field that has the focus, or 0.
  int FocusedId() const;

  // index >= 0: that entry's modification flag; negative: any entry's.
  int IsModified(int index) const;

  int Count() const { return List.Count; }

  // One entry both ways; 0 for an unknown type code.
  int EntryToControl(const ValueParameters& entry);
  int ControlToEntry(const ValueParameters& entry);

 private:
  void Bind(int id, void* variable, char type, const char* format, std::size_t capacity = 0,
            bool isString = false);
  // The entry of id, or of variable when id is 0, holding variable when
  // one is given.
  bool EntryFor(void* variable, int id, ValueParameters& out);
  void Append(const ValueParameters& entry);

  TWindow* Dialog;
  int TextLimit;
  TEditCollection List;
  COLORREF FocusText = 0;
  COLORREF FocusBackground = 0;
  HBRUSH FocusBrush = nullptr;
  int FirstId = 0;
  int LastId = 0;
};

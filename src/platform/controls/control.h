// Controls: the standard control classes ("BUTTON", "STATIC", "EDIT",
// "LISTBOX", "COMBOBOX", "SCROLLBAR" and the class names "BorBtn",
// "BorShade", "BorCheck") as windows of the layer drawn by its renderer,
// and TControl, the framework object over one control.
#pragma once

#include <unordered_map>
#include <vector>

#include "platform/user/window.h"

// WM_GETDLGCODE answers.
enum : UINT {
  DLGC_WANTARROWS = 0x0001, DLGC_WANTTAB = 0x0002, DLGC_WANTALLKEYS = 0x0004,
  DLGC_WANTMESSAGE = 0x0004, DLGC_HASSETSEL = 0x0008, DLGC_DEFPUSHBUTTON = 0x0010,
  DLGC_UNDEFPUSHBUTTON = 0x0020, DLGC_RADIOBUTTON = 0x0040, DLGC_WANTCHARS = 0x0080,
  DLGC_STATIC = 0x0100, DLGC_BUTTON = 0x2000
};

class TControl : public TWindow {
 public:
  // A control the object makes itself, at a rectangle of its parent.
  TControl(TWindow* parent, int id, const char* title, int x, int y, int w, int h,
           TModule* module = nullptr);
  // The object of a control that a dialog template makes (id in the
  // template); it takes over the control when the parent is set up.
  TControl(TWindow* parent, int resourceId, TModule* module = nullptr);

  bool Create() override;
  // The class procedure handles what the object's table does not.
  LRESULT DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  const char* GetClassName() override { return "STATIC"; }
  bool IsAlias() const { return Alias; }
  // Takes over an existing control window (the template's).
  bool Attach(HWND control);

 protected:
  // The class procedure paints a standard control; a framework control
  // class paints through the object's Paint.
  void EvPaint();

  bool Alias;
  WNDPROC ClassProc = nullptr;

  DECLARE_RESPONSE_TABLE(TControl);
};

namespace plat::ctl {

// Registers the control classes (once).
void RegisterClasses();

// Sends WM_COMMAND (id, code, control) to the control's parent, or to the
// window set by SetNotifyTarget (a combo box's dropped list tells its combo).
void Notify(HWND control, UINT code);
void SetNotifyTarget(HWND control, HWND target);

// Prepares dc for painting the control: the colours of its kind, then the
// parent's colour hook (message WM_CTLCOLORxxx) may set others and return
// the brush for the background. Returns the brush to fill with.
HBRUSH PrepareColours(HWND control, HDC dc, UINT message);

// Messages every control class handles alike: WM_SETFONT, WM_GETFONT,
// WM_GETDLGCODE's default, and the dialog keys a control does not keep.
// True when handled; result then holds the answer.
bool CommonMessage(HWND h, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);

// The controls of h's group in creation order: from the nearest sibling at
// or before h with WS_GROUP up to the next one with WS_GROUP.
std::vector<HWND> GroupOf(HWND h);

// The font selected into a control's DCs: its WM_SETFONT, else the stock
// ANSI_VAR_FONT.
HFONT FontOf(HWND control);

// State of each control window of one class, dropped at WM_NCDESTROY.
template <class S>
class PerWindow {
 public:
  S& operator[](HWND h) { return map_[h]; }
  S* Find(HWND h) {
    auto it = map_.find(h);
    return it == map_.end() ? nullptr : &it->second;
  }
  void Drop(HWND h) { map_.erase(h); }

 private:
  std::unordered_map<HWND, S> map_;
};

}  // namespace plat::ctl

// Gadgets and the windows that hold them: control bars, tool boxes (a grid
// of buttons) and, built on them, the status bar. Button gadgets send their
// command to the frame; their enablers run whenever the queue runs empty.
#pragma once

#include <string>
#include <vector>

#include "platform/user/window.h"

class TGadgetWindow;

class TGadget {
 public:
  enum TBorderStyle { None, Plain, Raised, Recessed, Embossed };
  explicit TGadget(int id = 0, TBorderStyle border = None);
  virtual ~TGadget() = default;

  int GetId() const { return Id; }
  const TRect& GetBounds() const { return Bounds; }
  TGadgetWindow* GetGadgetWindow() const { return Window; }
  bool GetEnabled() const { return Enabled; }
  virtual void SetEnabled(bool enabled);
  virtual void GetDesiredSize(TSize& size);
  virtual void Paint(TDC& dc);
  virtual void MouseEnter(UINT modKeys, const TPoint& p);
  virtual void MouseLeave(UINT modKeys, const TPoint& p);
  virtual void LButtonDown(UINT modKeys, const TPoint& p);
  virtual void LButtonUp(UINT modKeys, const TPoint& p);
  // Runs the command enabler of the gadget's id (buttons only).
  virtual void CommandEnable() {}
  void Invalidate();

  TRect Bounds;
  TBorderStyle BorderStyle;

 protected:
  friend class TGadgetWindow;
  void PaintBorder(TDC& dc);
  int Id;
  bool Enabled = true;
  TGadgetWindow* Window = nullptr;
};

class TSeparatorGadget : public TGadget {
 public:
  explicit TSeparatorGadget(int size = 6);
  void GetDesiredSize(TSize& size) override;

 private:
  int size_;
};

class TButtonGadget : public TGadget {
 public:
  enum TType { Command, Exclusive, NonExclusive };
  enum TState { Up, Down, Indeterminate };
  // glyph: a bitmap handle, owned by the gadget unless shared.
  TButtonGadget(HBITMAP glyph, int id, TType type = Command, bool enabled = false,
                TState state = Up, bool sharedGlyph = false);
  ~TButtonGadget() override;

  TState GetButtonState() const { return State; }
  void SetButtonState(TState state);
  TType GetButtonType() const { return Type; }
  void GetDesiredSize(TSize& size) override;
  void Paint(TDC& dc) override;
  void LButtonDown(UINT modKeys, const TPoint& p) override;
  void LButtonUp(UINT modKeys, const TPoint& p) override;
  void MouseEnter(UINT modKeys, const TPoint& p) override;
  void MouseLeave(UINT modKeys, const TPoint& p) override;
  void CommandEnable() override;

 protected:
  HBITMAP Glyph;
  TType Type;
  TState State;
  bool Shared;
  bool Pressed = false;
};

class TGadgetWindow : public TWindow {
 public:
  enum TTileDirection { Horizontal, Vertical, Rectangular };
  enum TPlacement { Before, After };
  TGadgetWindow(TWindow* parent = nullptr, TTileDirection direction = Horizontal,
                TFont* font = nullptr, TModule* module = nullptr);
  ~TGadgetWindow() override;

  void Insert(TGadget& gadget, TPlacement placement = After, TGadget* sibling = nullptr);
  TGadget* Remove(TGadget& gadget);
  TGadget* FirstGadget() const { return Gadgets.empty() ? nullptr : Gadgets.front(); }
  TGadget* NextGadget(TGadget& g) const;
  TGadget* GadgetFromPoint(const TPoint& p) const;
  TGadget* GadgetWithId(int id) const;
  int GadgetCount() const { return int(Gadgets.size()); }
  TTileDirection GetDirection() const { return Direction; }
  void SetDirection(TTileDirection direction);
  // Places the gadgets and sizes the window to hold them.
  virtual void LayoutSession();
  virtual void GetDesiredSize(TSize& size);
  void SetupWindow() override;
  // Drawn before the gadgets.
  void Paint(TDC& dc, bool erase, TRect& rect) override;
  // The command enablers of every gadget.
  void IdleAction();
  // The window commands go to (the frame holding the bar).
  TWindow* CommandWindow() const;
  // Hint text of the gadget under the pointer (given to the frame); -1
  // when the pointer left it.
  virtual void SetHintCommand(int id);
  HFONT GetFont() const { return Font; }

  // Every gadget window alive, for the idle step.
  static const std::vector<TGadgetWindow*>& All();

 protected:
  // Layout of the tiles: positions in client coordinates.
  virtual void PositionGadgets(TSize& extent);
  void EvPaint();
  void EvLButtonDown(UINT modKeys, const TPoint& p);
  void EvLButtonUp(UINT modKeys, const TPoint& p);
  void EvMouseMove(UINT modKeys, const TPoint& p);

  std::vector<TGadget*> Gadgets;
  TTileDirection Direction;
  HFONT Font = nullptr;
  bool OwnFont = false;
  TGadget* Capture = nullptr;
  TGadget* AtMouse = nullptr;
  TSize Margins{2, 2};

  DECLARE_RESPONSE_TABLE(TGadgetWindow);
};

class TControlBar : public TGadgetWindow {
 public:
  explicit TControlBar(TWindow* parent = nullptr, TTileDirection direction = Horizontal,
                       TFont* font = nullptr, TModule* module = nullptr);
};

// A grid of gadgets: columns and rows, -1 meaning as many as needed.
class TToolBox : public TGadgetWindow {
 public:
  enum { AsManyAsNeeded = -1 };
  TToolBox(TWindow* parent, int numColumns = 2, int numRows = AsManyAsNeeded,
           TTileDirection direction = Horizontal, TModule* module = nullptr);
  void SetGrid(int numColumns, int numRows);

 protected:
  void PositionGadgets(TSize& extent) override;

 private:
  int columns_, rows_;
};

namespace plat {
// Runs the command enablers of all gadget windows (the queue's idle step).
void GadgetIdle();
}  // namespace plat

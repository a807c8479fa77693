// TYellowWindow: a small pop-up note beside the pointer or at a screen
// point, sized to its (possibly multi-line) text, that closes and deletes
// itself when it loses the focus, is clicked, or (in capture mode) when the
// pointer leaves it.
#pragma once

#include "graphics/graph.h"

class TYellowWindow : public TGraph {
 public:
  // A negative x or y means the pointer's coordinate. The text is not
  // copied: the owner keeps it alive while the note lives.
  TYellowWindow(TWindow* parent, const char* text, TColor background, int x, int y, bool capture,
                bool frame);
  TYellowWindow(TWindow* parent, TColor background, bool capture, bool frame);
  // The documents' form: the first int is ignored, mode is the frame flag.
  TYellowWindow(int unused, TWindow* parent, const char* text, TColor background, int x, int y,
                int capture, int mode);
  ~TYellowWindow() override = default;

  void SetupWindow() override;
  // Marks the note as closing first: hiding it while it has the focus sends
  // it WM_KILLFOCUS, which must not close and delete it a second time.
  void Destroy(int retVal = 0) override;
  // Shows text at (x, y), sized to it and kept on the screen.
  void ShowNote(int x, int y, const char* text);

  // DrawText flags of the text (DT_CENTER ...), set by the owner.
  UINT TextFormat = 0;
  // Bits 0-1: 0 left edge at the point, 1 centred on it, 2 right edge at
  // it; bits 2-3: 0 top at the point, 4 centred, 8 bottom at it.
  int Placement = 0;

 protected:
  void EvKillFocus(HWND gained);
  void EvMouseMove(UINT modKeys, const TPoint& point);
  void EvLButtonUp(UINT modKeys, const TPoint& point);

  const char* Text;
  int X, Y;
  int Capture;
  int Frame;
  TOFont Font;

 private:
  // Closes and deletes the note; the caller touches nothing after it.
  void CloseNote();
  bool Closing = false;

  DECLARE_RESPONSE_TABLE(TYellowWindow);
};

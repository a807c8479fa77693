// A frame with decorations (control bars, tool boxes, the status bar) along
// its edges and the client in the room that is left.
#pragma once

#include <string>
#include <vector>

#include "platform/user/frame.h"

class TDecoratedFrame : public TFrameWindow {
 public:
  enum TLocation { None = 0, Top = 1, Left = 2, Bottom = 3, Right = 4 };
  TDecoratedFrame(TWindow* parent, const char* title, TWindow* client,
                  bool trackMenuSelection = false, TModule* module = nullptr);

  // Adds a decoration; bars nearer the edge first.
  void Insert(TWindow& decoration, TLocation location = Top);
  // Shows a text in the status bar, when the frame has one.
  void SetHintText(const char* text);
  // The hint of a command id: the string of that number in the frame's
  // module, empty when there is none.
  virtual std::string GetHintText(UINT id);
  bool TrackMenuSelection() const { return trackMenu_; }

 protected:
  void Layout() override;
  // With menu tracking: the highlighted item's hint, the earlier text back
  // when the menu closes.
  LRESULT EvMenuSelect(WPARAM wp, LPARAM lp);
  // A gadget's hint (id -1: the pointer left the gadget).
  LRESULT EvShowHint(WPARAM id, LPARAM);

 private:
  struct Decoration {
    TWindow* window;
    TLocation location;
  };
  std::vector<Decoration> decorations_;
  // The decorations still alive (one deleted before the frame is dropped).
  std::vector<Decoration>& Decorations();
  bool trackMenu_;
  // The status text a hint covers, kept while hints show.
  bool hinting_ = false;
  std::string saved_;
  void ShowHint(UINT id);
  void EndHint();

  DECLARE_RESPONSE_TABLE(TDecoratedFrame);
};

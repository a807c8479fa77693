// Frame windows: a top-level window with a client window that fills its
// client area and receives the commands the frame does not handle.
#pragma once

#include "platform/user/accel.h"
#include "platform/user/menu.h"
#include "platform/user/window.h"

class TFrameWindow : public TWindow {
 public:
  TFrameWindow(TWindow* parent, const char* title = nullptr, TWindow* client = nullptr,
               bool shrinkToClient = false, TModule* module = nullptr);

  // The client, or null when it was deleted or given another parent.
  TWindow* GetClientWindow() const;
  // Makes the window the frame's client (its child); returns the old one.
  virtual TWindow* SetClientWindow(TWindow* client);
  TWindow* GetCommandTarget() override { return GetClientWindow(); }
  ~TFrameWindow() override;
  // The menu bar from the module's menu resource (names compare without
  // case). The menu goes with the window, and a new one destroys the one
  // it replaces; false when the resource is missing.
  virtual bool AssignMenu(TResId name);
  bool SetMenuDescr(const TMenuDescr& descr);
  // Accepted for the callers' sake: frames show no icon in their caption.
  bool SetIcon(TModule*, int) { return true; }
  // The frame's accelerator table from its module; false when missing.
  bool LoadAcceleratorTable(TResId name);
  // Translates the table's key strokes into commands to the frame.
  bool PreProcessMsg(MSG& msg) override;
  void SetupWindow() override;

 protected:
  // Places the client (and, in derived frames, the decorations).
  virtual void Layout();
  void EvSize(UINT sizeType, const TSize& size);
  void EvSetFocus(HWND lost);
  // Whether w is still a child of the frame: a client or a bar deleted
  // before the frame leaves its parent's list, and the frame forgets it.
  bool IsChildObject(const TWindow* w) const;

  TWindow* ClientWnd = nullptr;
  TAccelerators Accelerators;
  HMENU OwnMenu = nullptr;

  DECLARE_RESPONSE_TABLE(TFrameWindow);
};

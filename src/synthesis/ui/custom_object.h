// The "Custom bitmap" page: the background and object ".bmp" files chosen
// and named, their views opened beside the folder (custom_views.h), and the
// composition inside the background view's frame captured as the object.
#pragma once

#include "platform/system/win32types.h"
#include "synthesis/custom.h"
#include "ui/color_dialog.h"

class TGumGraph;
class TObjectGraph;

// The window's text from a printf format and one text, however long, shown
// at once.
void SetWindowTextFormat(HWND window, const char* value, const char* format);

class TCustomObject : public TColorDlg, public TCustomBitmap {
 public:
  explicit TCustomObject(TWindow* parent);
  ~TCustomObject() override;

  void SetupWindow() override;
  void CmBackground();
  void CmObject();
  // The picture loaded and its name shown ("---" for none); the object
  // page's and the folder's view buttons enabled.
  bool LoadBackground();
  bool LoadObject();
  // The background view (and the object view over it) opened anew.
  void ShowViews();
  // The frame placed anew in the background view.
  void ResetSelection();
  // Both views and pictures gone, both names empty.
  void CloseViews();

  // The frame and the object's place taken from the views, then captured.
  int Compute() override;
  void ShowColorMap() override;

  TGumGraph* BackgroundView = nullptr;  // owned
  TObjectGraph* ObjectView = nullptr;   // owned, a child of BackgroundView

 private:
  // The chooser's answer, empty when cancelled.
  STRING Choose();
  void ShowName(int id, const STRING& name);
  void DeleteObjectView();
  void DeleteBackgroundView();
  void EnableViewButtons();

  DECLARE_RESPONSE_TABLE(TCustomObject);
};

// The custom object's views: the background view (TGumGraph) with the
// selection frame that becomes the test object, and the object view
// (TObjectGraph) that floats over it and that the user drags to where the
// object shall stand. The object view paints the composition the capture
// takes (ComposeCustomView), so what is seen is what is captured.
#pragma once

#include "graphics/rubber_band.h"

class TCustomBitmap;

class TGumGraph : public TGGraph {
 public:
  TGumGraph(TWindow* parent, int x, int y, int w, int h, unsigned style);

  void SetupWindow() override;
  // The object view that moves with this one; may be null.
  void SetCompanion(TWindow* companion) { companion_ = companion; }
  TWindow* Companion() const { return companion_; }

 protected:
  void EvLButtonDown(UINT modKeys, TPoint& point);
  void EvLButtonUp(UINT modKeys, TPoint& point);
  void EvMouseMove(UINT modKeys, TPoint& point);
  void EvMove(const TPoint& clientOrigin);
  // The close box only hides the view; its custom object deletes it.
  void EvClose();

 private:
  bool Focused() const;

  TWindow* companion_ = nullptr;
  RECT last_{0, 0, 0, 0};  // the window rectangle at set-up and after each move

  DECLARE_RESPONSE_TABLE(TGumGraph);
};

class TObjectGraph : public TGGraph {
 public:
  // background: the view it floats over (its owner); source: the pictures.
  TObjectGraph(TGumGraph* background, const TCustomBitmap* source, int x, int y, int w, int h, unsigned style);

  void Paint(TDC& dc, bool erase, TRect& rect) override;
  // Its client's top-left corner in the background view's client.
  POINT PlaceInBackground() const;
  int HasBorder() const { return border_; }
  void CmBorder();

 protected:
  void EvLButtonDown(UINT modKeys, TPoint& point);
  void EvMouseMove(UINT modKeys, TPoint& point);
  void EvLButtonUp(UINT modKeys, TPoint& point);
  void EvRButtonDown(UINT modKeys, TPoint& point);

 private:
  TGumGraph* background_;
  const TCustomBitmap* source_;
  int dragging_ = 0;
  int border_ = 0;
  TPoint press_;

  DECLARE_RESPONSE_TABLE(TObjectGraph);
};

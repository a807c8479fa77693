#pragma once
// TColorPicture: the window that shows a colour image. The image's display
// colours fill the client area, interpolated between image pixels, with
// scale axes in image-plane units and a spectrum colour bar over them. A
// right click opens the menu of colour scales, brightness, zoom, flips and
// window size. TColorImage::OpenPicture makes it; the opener then gives it
// its title with UpdateCaption.

#include <string>

#include "graphics/rubber_band.h"
#include "synthesis/color.h"

class TColorPicture : public TGGraph, public TColorImageViewer {
 public:
  // A client of width x height showing image (not owned).
  TColorPicture(TWindow* parent, int x, int y, int width, int height, unsigned style, TColor background,
                TColorImage* image);
  ~TColorPicture() override;

  void SetupWindow() override;
  // Draws the picture; resetView centres the view on ViewCenterX, ViewCenterY
  // at Zoom first. Nothing once the image has gone.
  void Build(bool resetView);
  // The caption: title followed by the drawing-scale label.
  void UpdateCaption(const std::string& title);
  void ColorImageGone() override { Image = nullptr; }

  // The right-button menu; nothing while the menu is off or the image gone.
  void EvRButtonDown(UINT modKeys, TPoint& point);
  void CmColorScale(WPARAM id);
  void CmZScale(WPARAM id);
  void CmXYZoom(WPARAM id);
  void CmOptions(WPARAM id);
  void CmFlipHorizontal();
  void CmFlipVertical();
  void CeCommand(TCommandEnabler& enabler);
  // Whether menu command id is offered now, and its check mark.
  bool CommandEnabled(UINT id) const;
  bool CommandChecked(UINT id) const;

  std::string Title;
  float Zoom = 1.0f;
  int Contrast = 0;
  int SavedPowerScale = 1;
  int Mode = 0;
  int ClientWidth, ClientHeight;
  int ViewCenterX = 0, ViewCenterY = 0;  // image column and row
  int ViewLeft = 0, ViewTop = 0, ViewRight = 0, ViewBottom = 0;  // inclusive
  int ShowAxes = 1;
  int DrawScale = 0;
  int FlipH = 0, FlipV = 0;
  TPoint MousePoint;
  TColorImage* Image;

 private:
  void FitImageToClient();
  // The world window: the view in image-plane units, x divided by xDivisor.
  void SetViewWorld(double xDivisor);
  void DrawColors();
  void DrawScaleAxes();
  void DrawColorScale();
  // The image's colours again in Mode, mirrored as the window shows them.
  void Recolor();
  void MirrorColors(bool horizontal);
  bool TvMode() const { return (Mode & TVColor) != 0; }
  bool HasWavelengthRange() const;
  // The scale and the spectrum flag of the image's last colours.
  int ImageScale() const;
  int ImageSpectrum() const { return Image->Mode & LineSpectrum; }

  DECLARE_RESPONSE_TABLE(TColorPicture);
};

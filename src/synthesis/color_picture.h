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
#include "ui/note_window.h"

class TColorPicture;

// A read-out window of a picture. It tells its picture when it goes, so the
// picture never keeps a pointer to a closed read-out.
class TPictureReadout {
 public:
  explicit TPictureReadout(TColorPicture* picture) : Picture(picture) {}
  virtual ~TPictureReadout();
  TColorPicture* Picture;  // null once the picture has gone
};

// "Color": where the colour under the mouse lies on the chromaticity chart.
class TRGBGraph : public TGraph, public TPictureReadout {
 public:
  TRGBGraph(TColorPicture* picture, int x, int y, int w, int h);
  void SetupWindow() override;
  // The chart (unless trail) and the colour's marker with its values.
  void ShowColor(COLORREF colour, bool trail);
};

// An energy section along the row or the column through the last point.
class TSectionGraph : public TGraph, public TPictureReadout {
 public:
  TSectionGraph(TColorPicture* picture, int x, int y, int w, int h);
};

// The note beside the cursor: the point and its intensity.
class TPictureNote : public TYellowWindow, public TPictureReadout {
 public:
  TPictureNote(TColorPicture* picture, const char* text);
};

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

  // Read-outs: the note while the left button drags, the colour window,
  // the energy sections that follow the drag, and RGB sections taken once.
  void EvLButtonDown(UINT modKeys, TPoint& point);
  void EvMouseMove(UINT modKeys, TPoint& point);
  void EvLButtonUp(UINT modKeys, TPoint& point);
  void EvTimer(UINT id);
  void EvDestroy();
  void CmEnergySections();
  void CmRGBSections();
  void CmColorOfPoint(WPARAM id);
  LRESULT EvColorWindowClosed(WPARAM, LPARAM);
  // A read-out went: its pointer is forgotten.
  void ReadoutGone(TPictureReadout* readout);
  // The image pixel under a client point and its intensity, 0 outside.
  float IntensityAt(const TPoint& client);
  // The displayed colour at a client point.
  COLORREF ColorAt(const TPoint& client) const;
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
  int Tracking = 0;
  int Trail = 0;
  TRGBGraph* ColorWindow = nullptr;
  TPictureNote* NoteWindow = nullptr;
  TSectionGraph* SectionX = nullptr;  // along a column
  TSectionGraph* SectionY = nullptr;  // along a row
  std::string NoteText;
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
  // The image's intensity, integrated over wavelength when still empty.
  bool EnsureIntensity();
  void DrawSection(TSectionGraph& graph, bool row, float top);
  void CloseReadouts();
  void OpenTunePalette();
  // The palette's buttons show the scale, spectrum, log scale and axes.
  void UpdateTuneButtons();
  bool TuneButtonUp(int id) const;
  void CloseNote();

  DECLARE_RESPONSE_TABLE(TColorPicture);
};

// Title strips of a table: the column titles above the grid or the row
// titles beside it, drawn as raised buttons that scroll with the grid.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/user/window.h"
#include "ui/table/cell_store.h"

// The colours of a raised title button.
struct TTitleColors {
  COLORREF text, face, shadow, highlight, frame;
  static TTitleColors FromSystem();
};

// Draws one title button over cell: the outline in the frame colour, a
// highlight line along the top and left and a shadow line along the bottom
// and right inside it, and the title centred in the cell shrunk by 2 pixels,
// engraved (the shadow colour one pixel right and down, then the text).
void PaintTitleCell(TDC& dc, const TRect& cell, const std::string& title, int alignment,
                    const TTitleColors& colours);

// A new 8-point font of the strips: normal weight, variable pitch, Swiss.
TFont* MakeStripFont(const char* face);

class TTableHeader : public TWindow {
 public:
  enum { Top = 0, Side = 1 };
  // Takes the font (owned from then on); one title per entry of sizes.
  TTableHeader(TWindow* parent, int orientation, int thickness, const std::vector<unsigned>* sizes,
               TFont* font);
  ~TTableHeader() override;

  void Paint(TDC& dc, bool erase, TRect& rect) override;

  TTable2<std::string>& Titles() { return *titles_; }
  // Replaces the font (owned from then on).
  void SetFont(TFont* font) { font_.reset(font); }
  TFont* GetFont() const { return font_.get(); }

  int Orientation;
  int Thickness;    // nothing is drawn while below 1
  int ScrollOffset; // minus the grid's scroll position along the strip
  int Alignment = 1;
  TTitleColors Colors;

 private:
  void EvLButtonDown(UINT, const TPoint&) { DefaultProcessing(); }
  void EvRButtonDown(UINT, const TPoint&) { DefaultProcessing(); }

  const std::vector<unsigned>* sizes_;
  std::unique_ptr<TTable2<std::string>> titles_;
  std::unique_ptr<TFont> font_;

  DECLARE_RESPONSE_TABLE(TTableHeader);
};

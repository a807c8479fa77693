#pragma once
// What the table editor's property tables share: Enter applies the editor;
// while the optimization panel shows, the cell under the cursor is offered
// as a parameter, Insert switches it on or off, and switched-on cells are
// red on light green. Read-only cells are grey.

#include <functional>
#include <string>

#include "platform/gdi/gdi.h"

class TFont;
class TSystemPropertiesFolder;
class TTableWindow;
class TWinDirectTable;
class TWindow;
struct TCellPos;

namespace dialogs {

constexpr COLORREF kReadOnlyBack = RGB(240, 240, 240);
constexpr COLORREF kParameterText = RGB(255, 0, 0);
constexpr COLORREF kParameterBack = RGB(216, 255, 216);

// The cell font of the property tables: "MS Sans Serif" of 6 points on
// this screen; the table takes it over.
TFont* PropertyTableFont();

// The look the page tables share, set once their lines are bound: black on
// white, marked lines black on yellow, zeros as empty cells, column
// headers in "MS Sans Serif" of 8 points.
void FinishPageTable(TWinDirectTable& table);

// The table editor `levels` parents above a table window, or null.
TSystemPropertiesFolder* TableEditorAbove(TWindow* table, int levels);

// A key in a property table. Enter posts Apply (10205) to the editor. Any
// other key updates the panel for the cell; Insert, while the panel shows
// and on an editable cell, also flips "Enable/Disable", runs it, moves the
// cursor to `next` and updates the panel there.
void PropertyTableKey(TSystemPropertiesFolder& folder, TTableWindow& table, unsigned key, const TCellPos& cell,
                      bool readOnly, const TCellPos& next, const std::function<void(const TCellPos&)>& updatePanel);

// The background of a cell: grey when read-only, else white.
void PropertyCellBackground(bool readOnly, COLORREF* back);

// Whether the parameter of the current configuration, the surface and the
// designation exists and is switched on.
bool IsParameterOn(TSystemPropertiesFolder& folder, int surface, const std::string& type);

// Red on light green for a switched-on parameter while the panel shows.
void MarkParameterCell(TSystemPropertiesFolder& folder, int surface, const std::string& type, COLORREF* text,
                       COLORREF* back);

// The cell's parameter made current: found, or made with both bounds equal
// to the value (switched off); "Enable/Disable" shows which; the panel
// shows it.
void OfferParameter(TSystemPropertiesFolder& folder, int surface, const std::string& type, double value);

// Headers and grid repainted at once.
void RedrawTable(TTableWindow* table);

}  // namespace dialogs

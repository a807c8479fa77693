/*
 * Keeps the property tables, the optimization parameters and the panel's "Enable/Disable" box in
 * step. OfferParameter makes a cell's parameter current and sets the box from its bounds; Insert
 * in PropertyTableKey flips that box and runs its command; MarkParameterCell colours the cells
 * whose parameter is on.
 */
#include "dialogs/property_tables.h"

#include "dialogs/table_editor.h"
#include "model/document.h"
#include "platform/controls/button.h"
#include "ui/table/direct_table.h"
#include "ui/table/header.h"

namespace dialogs {

namespace {

constexpr int kEnableDisable = 10209;

}  // namespace

TFont* PropertyTableFont()
{
    HDC screen = GetDC(nullptr);
    // A negative height asks for the character height without internal leading. At 96 dots per
    // inch, 6 points give -8.
    const int height = MulDiv(-6, GetDeviceCaps(screen, LOGPIXELSY), 72);
    ReleaseDC(nullptr, screen);
    return new TTableFont("MS Sans Serif", height, 0, 0, 0, FW_NORMAL);
}

void FinishPageTable(TWinDirectTable& table)
{
    TWinTableEdit* grid = table.GetGrid();
    grid->SetCellColors(RGB(0, 0, 0), RGB(255, 255, 255));
    table.SetMarkedRowColors(RGB(0, 0, 0), RGB(255, 255, 0));
    table.BuildTable(0, 0);
    table.GetTopStrip()->SetFont(MakeStripFont("MS Sans Serif"));
    table.SetShowZeros(0);
}

TSystemPropertiesFolder* TableEditorAbove(TWindow* table, int levels)
{
    TWindow* w = table;
    // The walk stops at a missing parent. The cast then gives null, as it does for a window of
    // another class.
    for (int i = 0; i < levels && w; ++i)
        w = w->GetParentO();
    return dynamic_cast<TSystemPropertiesFolder*>(w);
}

void PropertyTableKey(TSystemPropertiesFolder& folder, TTableWindow& table, unsigned key, const TCellPos& cell,
                      bool readOnly, const TCellPos& next, const std::function<void(const TCellPos&)>& updatePanel)
{
    if (key == VK_RETURN) {
        // Posted rather than sent, so the editor applies only after this key has been handled.
        folder.PostMessage(WM_COMMAND, 10205, 0);
        return;
    }
    updatePanel(cell);
    if (key != VK_INSERT || !folder.PanelShown() || readOnly)
        return;
    const bool on = IsDlgButtonChecked(folder.GetHandle(), kEnableDisable) == BST_CHECKED;
    CheckDlgButton(folder.GetHandle(), kEnableDisable, on ? BST_UNCHECKED : BST_CHECKED);
    // Setting the box from code sends no click notice, so the command has to be called directly.
    folder.CmEnableDisable();
    if (TWinTableEdit* grid = table.GetGrid())
        grid->SetCurrentCell(next.column, next.row);
    updatePanel(next);
}

void PropertyCellBackground(bool readOnly, COLORREF* back) { *back = readOnly ? kReadOnlyBack : RGB(255, 255, 255); }

bool IsParameterOn(TSystemPropertiesFolder& folder, int surface, const std::string& type)
{
    OptimizationLink* link = folder.Link();
    const int index = link ? link->FindParameter(folder.Document().CurrentConfiguration, surface, type) : -1;
    // An index of 0 or more is possible only with a link, so the pointer is not null here.
    return index >= 0 && link->IsValidParameter(index);
}

void MarkParameterCell(TSystemPropertiesFolder& folder, int surface, const std::string& type, COLORREF* text,
                       COLORREF* back)
{
    // Otherwise both colours stay as the caller set them, such as the grey of a read-only cell.
    if (!folder.PanelShown() || !IsParameterOn(folder, surface, type))
        return;
    *text = kParameterText;
    *back = kParameterBack;
}

void OfferParameter(TSystemPropertiesFolder& folder, int surface, const std::string& type, double value)
{
    OptimizationLink* link = folder.Link();
    if (!link)
        return;
    const int config = folder.Document().CurrentConfiguration;
    const int index = link->FindParameter(config, surface, type);
    // A reference, so the assignments below change the editor's own current parameter.
    OptimizationParameter& current = folder.CurrentParameter();
    if (index >= 0) {
        current = link->GetParameter(index);
    } else {
        current = OptimizationParameter{type, value, value, value, surface, config};
        link->SetParameter(current);
    }
    // Equal bounds mean switched off: 50 to 50 clears the box, 45 to 55 ticks it.
    CheckDlgButton(folder.GetHandle(), kEnableDisable, current.Left != current.Right ? BST_CHECKED : BST_UNCHECKED);
    folder.ShowCurrentParameter();
}

void RedrawTable(TTableWindow* table)
{
    // A table whose window does not exist yet is skipped.
    if (table && table->GetHandle())
        table->Redraw();
}

}  // namespace dialogs

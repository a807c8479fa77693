/*
 * Lets the user edit the section angles of the viewer's bodies in place. The dialog works directly
 * on the caller's entries and holds a copy taken at construction, from which Cancel restores them.
 * SetupWindow builds the table and FillTable copies the entries into it; CmApply goes the other
 * way and has the viewer redraw. The lower angle of a pair is stored first whichever way it was
 * typed.
 */
#include "viewer3d/sections.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/controls/edit.h"
#include "ui/table/table_window.h"
#include "viewer3d/frame.h"

namespace {

constexpr int kVisibleRows = 10;

// The leading decimal digits of a text (with a sign), 0 when there are none.
int LeadingInt(const std::string& text) { return int(std::strtol(text.c_str(), nullptr, 10)); }

int ItemInt(HWND dialog, int id)
{
    // The zeroed buffer makes an empty or missing field read as 0.
    char text[32] = {};
    GetDlgItemText(dialog, id, text, sizeof text);
    return LeadingInt(text);
}

void SetItemInt(HWND dialog, int id, int value) { SetDlgItemText(dialog, id, std::to_string(value).c_str()); }

}  // namespace

DEFINE_RESPONSE_TABLE1(TSectionDlg, TColorDlg)
    EV_COMMAND(810, CmApply),
    EV_COMMAND(830, CmSetForAll),
    EV_COMMAND(IDOK, CmOk),
    EV_COMMAND(IDCANCEL, CmCancel),
END_RESPONSE_TABLE;

// The entries are held by reference, so they must outlive the dialog; Saved is a true copy.
TSectionDlg::TSectionDlg(TWindow* parent, TResId resId, std::vector<TSectionEntry>& sections, int count,
                         TOpticalViewer3D* viewer)
    : TColorDlg(parent, resId), Viewer(viewer), Sections(sections), Saved(sections), Count(count)
{
}

TSectionDlg::~TSectionDlg() = default;

// Taking the smaller number keeps row indices valid when the body count and the section table
// differ in length.
int TSectionDlg::Rows() const { return std::min(Count, int(Sections.size())); }

void TSectionDlg::SetupWindow()
{
    TColorDlg::SetupWindow();
    // The table gets at least one row even when there are no bodies; FillTable then leaves it
    // blank.
    const int rows = std::max(Rows(), 1);
    Table = new TTableWindow(this, 820, 3, rows, new TFont("MS Sans Serif", 8, 0));
    Table->Create();
    Table->SetSideWidth(0);
    // Ten rows and the header fill the table's area.
    const int height = Table->GetClientRect().Height();
    // The header takes what whole rows leave over. A height of 200 gives rows of 18 and a header
    // of 20.
    const int rowHeight = std::max((height - 16) / kVisibleRows, 1);
    Table->SetHeaderHeight(height - kVisibleRows * rowHeight);
    const char* titles[3] = {"Element", "Fi 1", "Fi 2"};
    const int widths[3] = {90, 35, 35};
    TWinTableEdit* cells = Table->GetGrid();
    TTitleColors colours = Table->GetTopStrip()->Colors;
    colours.text = RGB(0, 0, 128);
    Table->GetTopStrip()->Colors = colours;
    for (int column = 0; column < 3; ++column) {
        Table->SetTopTitle(column, titles[column]);
        cells->SetColumnWidth(column, unsigned(widths[column]));
    }
    cells->SetAllRowHeights(unsigned(rowHeight));
    cells->SetCellColors(RGB(0, 0, 0), RGB(255, 255, 255));
    // The element names cannot be edited; only the two angle columns are read back.
    cells->SetColumnReadOnly(0, 1);
    FillTable();
    // These two fields are the pair that CmSetForAll reads, starting as 0 to 90 degrees.
    SetItemInt(GetHandle(), 840, 0);
    SetItemInt(GetHandle(), 850, 90);
}

void TSectionDlg::FillTable()
{
    TWinTableEdit* cells = Table->GetGrid();
    for (int row = 0; row < Rows(); ++row) {
        const TSectionEntry& e = Sections[row];
        cells->Cells().GetCell(0, row).Text = e.Name;
        cells->Cells().GetCell(1, row).Text = std::to_string(e.Fi1);
        cells->Cells().GetCell(2, row).Text = std::to_string(e.Fi2);
    }
    cells->Refresh();
    Table->Redraw();
}

// Writes the entries and the table but does not redraw the scene; that waits for CmApply. Entering
// 90 and 0 puts 0 and 90 back into the fields.
void TSectionDlg::CmSetForAll()
{
    const int a = ItemInt(GetHandle(), 840), b = ItemInt(GetHandle(), 850);
    const int low = std::min(a, b), high = std::max(a, b);
    SetItemInt(GetHandle(), 840, low);
    SetItemInt(GetHandle(), 850, high);
    for (int row = 0; row < Rows(); ++row)
        Sections[row].Fi1 = low, Sections[row].Fi2 = high;
    FillTable();
}

void TSectionDlg::CmApply()
{
    TWinTableEdit* cells = Table->GetGrid();
    cells->StoreCellText();
    for (int row = 0; row < Rows(); ++row) {
        const int a = LeadingInt(cells->GetCellText(1, row)), b = LeadingInt(cells->GetCellText(2, row));
        Sections[row].Fi1 = std::min(a, b), Sections[row].Fi2 = std::max(a, b);
    }
    Viewer->RedrawScene();
    // Tells CmCancel that the picture has changed and needs another redraw after the angles are
    // restored.
    Applied = 1;
}

void TSectionDlg::CmOk()
{
    // Applying first takes in cells edited since the last Apply, before the base class handles the
    // closing.
    CmApply();
    TColorDlg::CmOk();
}

void TSectionDlg::CmCancel()
{
    // Restored even when nothing was applied, because CmSetForAll may have changed the entries
    // without a redraw.
    for (int row = 0; row < Rows(); ++row)
        Sections[row].Fi1 = Saved[row].Fi1, Sections[row].Fi2 = Saved[row].Fi2;
    if (Applied)
        Viewer->RedrawScene();
    TColorDlg::CmCancel();
}

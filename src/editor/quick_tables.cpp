/*
 * Shows the decenter or tilt of one followed surface and writes typed values back to the document.
 * Refresh picks the surface, gets its three values from the derived table's Current and fills the
 * fields. CmApply goes the other way: fields, ApplyValues, pipes, undo step, redraw by the main
 * window. The coordinate mode is kept in step with the document's Info.Coord, so a switch in a
 * table also changes the document.
 */
#include "editor/quick_tables.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "core/decimal.h"
#include "editor/dialog_utilities.h"
#include "editor/optical_editor.h"
#include "model/document.h"
#include "platform/controls/button.h"
#include "platform/user/msgbox.h"
#include "ui/bound_fields.h"

namespace {

constexpr int FieldIds[3] = {10260, 10265, 10270};
constexpr int AbsId = 10245, SbsId = 10250, ApplyId = 10205;
constexpr double Degree = M_PI / 180;

// A surface without EditData counts as not selected. The index must already be in range.
bool Marked(const TSystemImage& doc, int s)
{
    const TSurface* surface = doc.Surfaces.data[s];
    return surface->EditData && surface->EditData->Selected;
}

// A value as the fields show it and read it back (they read through the
// locale-free number reader).
double AsShown(double value)
{
    // The format has to match the "%g" given to AddField, or CmApply's comparison fails. Six
    // significant digits remain: 12.3456789 becomes 12.3457.
    char text[64];
    std::snprintf(text, sizeof text, "%g", value);
    return core::ReadDecimal(text);
}

}  // namespace

DEFINE_RESPONSE_TABLE1(TQuickTableDlg, TColorDlg)
    EV_COMMAND(AbsId, CmAbs), EV_COMMAND(SbsId, CmSbs), EV_COMMAND(ApplyId, CmApply), EV_WM_CLOSE,
    // The dialog turns its close box and Escape into Cancel.
    EV_COMMAND(IDCANCEL, EvClose),
END_RESPONSE_TABLE;

TQuickTableDlg::TQuickTableDlg(TWindow* parent, TSystemImage* document, const char* templateName,
                               const char* subject, UINT toggle)
    : TColorDlg(parent, templateName, nullptr, 80), Document(document),
      Fields(std::make_unique<TMultiEdit>(this, 5)), AbsButton(new TRadioButton(this, AbsId)),
      SbsButton(new TRadioButton(this, SbsId)), Subject(subject), Toggle(toggle)
{
    CoordMode = document->Info.Coord;
    for (int k = 0; k < 3; ++k)
        Fields->AddField(FieldIds[k], &Values[k], 'd', "%g");
}

// The radio buttons are children of the table and go with it.
TQuickTableDlg::~TQuickTableDlg() = default;

void TQuickTableDlg::SetupWindow()
{
    TColorDlg::SetupWindow();
    Fields->SetColors(RGB(0, 0, 192), 0);
    // Besides setting the mode, this fills the fields and the caption for the first time, so it
    // has to follow the base setup.
    SetMode(CoordMode ? 1 : 0);
    SetChildrenFont(GetHandle());
}

// The displacements are only added to what is shown; the document is not changed here.
void TQuickTableDlg::Refresh(double d1, double d2, double d3)
{
    const int n = Document->SurfaceCount();
    if (Document->SelectionActive)
        for (int s = 0; s < n; ++s)
            if (Marked(*Document, s)) {
                SurfaceIndex = s;
                break;
            }
    // The kept index may be stale once surfaces have been removed. With an empty list it becomes
    // 0, and the next line then shows zeros instead of calling Current.
    if (SurfaceIndex < 0 || SurfaceIndex >= n)
        SurfaceIndex = 0;
    const DPOINT3 p = n > 0 ? Current() : DPOINT3{};
    Values[0] = p.x + d1;
    Values[1] = p.y + d2;
    Values[2] = p.z + d3;
    if (GetHandle())
        Fields->TransferToControls();
    char caption[96];
    // The caption counts surfaces from 1, so index 2 reads "surface N3".
    if (!Document->SelectionActive || n == 0)
        std::snprintf(caption, sizeof caption, "%s - none selected surfaces", Subject);
    else if (Document->CurrentSurface < 0)
        std::snprintf(caption, sizeof caption, "%s - selected surfaces", Subject);
    else
        std::snprintf(caption, sizeof caption, "%s - surface N%d", Subject, SurfaceIndex + 1);
    SetCaption(caption);
    ShowModeButtons();
}

void TQuickTableDlg::ShowModeButtons()
{
    if (!GetHandle())
        return;
    AbsButton->SetCheck(CoordMode ? BST_CHECKED : BST_UNCHECKED);
    SbsButton->SetCheck(CoordMode ? BST_UNCHECKED : BST_CHECKED);
}

void TQuickTableDlg::SetMode(int mode)
{
    // The fields are refilled from the document in the new mode, which discards typed values that
    // were not applied.
    Document->Info.Coord = CoordMode = mode;
    Refresh(0, 0, 0);
}

void TQuickTableDlg::CmAbs() { SetMode(1); }
void TQuickTableDlg::CmSbs() { SetMode(0); }

void TQuickTableDlg::CmApply()
{
    // This also catches the empty list, where index 0 is not below the count 0.
    if (SurfaceIndex < 0 || SurfaceIndex >= Document->SurfaceCount()) {
        MessageBeep(MB_SIMPLEBEEP);
        return;
    }
    Fields->TransferFromControls();
    // A value left as shown stands for the exact value behind it, so that
    // the field's rounding moves nothing.
    const DPOINT3 current = Current();
    // For an exact 12.3456789 the untouched field reads back as 12.3457, equals AsShown and is
    // replaced by 12.3456789, so the difference ApplyValues finds is 0.
    const double exact[3] = {current.x, current.y, current.z};
    for (int k = 0; k < 3; ++k)
        if (Values[k] == AsShown(exact[k]))
            Values[k] = exact[k];
    const char* label = ApplyValues(DPOINT3{Values[0], Values[1], Values[2]});
    // Pipes are set up from their neighbouring surfaces, so this follows the move and precedes the
    // undo step.
    SetupPipes();
    Document->SaveUndoStep(label);
    if (MainEditor)
        MainEditor->CmRefresh();
}

void TQuickTableDlg::SetupPipes()
{
    // Starts at 1 because each pipe is set up between the surface before it and its own.
    for (int s = 1; s < Document->SurfaceCount(); ++s)
        if (TPipeSurface* pipe = Document->Surfaces.data[s]->Pipe.get())
            pipe->Setup(Document->Surfaces.data[s - 1], Document->Surfaces.data[s], Document->Info.N1);
}

// Closing goes through the main window's toggle, which deletes the table
// inside this handler; nothing of the table is touched afterwards.
void TQuickTableDlg::EvClose()
{
    if (MainEditor)
        MainEditor->EvCommand(Toggle, nullptr, 0);
}

TQuickPositionTableDlg::TQuickPositionTableDlg(TWindow* parent, TSystemImage* document)
    : TQuickTableDlg(parent, document, "OptEdit_Position_Table", "Decenter", 10015)
{
}

// The first surface has none before it and is passed as its own reference.
DPOINT3 TQuickPositionTableDlg::Current() const
{
    const int r = SurfaceIndex > 0 ? SurfaceIndex - 1 : 0;
    return Document->GetSurfacePosition(SurfaceIndex, r, CoordMode);
}

// Turns the typed values into a displacement against Current and adds it to absolute positions. In
// mode 0 the followed surface and all after it shift alike: 5 typed over a shown 3 moves each by
// 2. In mode 1 only the selected ones move.
const char* TQuickPositionTableDlg::ApplyValues(const DPOINT3& typed)
{
    const DPOINT3 d = typed - Current();
    if (d.x != 0 || d.y != 0 || d.z != 0)
        Document->Moved = 1;
    for (int s = SurfaceIndex; s < Document->SurfaceCount(); ++s)
        if (CoordMode == 0 || Marked(*Document, s))
            Document->SetSurfacePosition(s, s, Document->GetSurfacePosition(s, s, 1) + d, 1);
    return "Change position";
}

TQuickInclinationTableDlg::TQuickInclinationTableDlg(TWindow* parent, TSystemImage* document)
    : TQuickTableDlg(parent, document, "OptEdit_Inclination_Table", "Tilt", 10010)
{
}

// The document's angles are in radians, the fields in degrees.
DPOINT3 TQuickInclinationTableDlg::Current() const
{
    const int r = SurfaceIndex > 0 ? SurfaceIndex - 1 : 0;
    const DPOINT3 a = Document->GetSurfaceAngles(SurfaceIndex, r, CoordMode);
    return DPOINT3{a.x / Degree, a.y / Degree, a.z / Degree};
}

// Adds the typed change of angle to each surface that turns, about one common pivot, then puts the
// followers back at their former place relative to the surface before them. In mode 0 everything
// from the followed surface on turns, in mode 1 only the selected surfaces.
const char* TQuickInclinationTableDlg::ApplyValues(const DPOINT3& typed)
{
    TSystemImage& doc = *Document;
    doc.Info.Coord = CoordMode;
    const int i = SurfaceIndex, n = doc.SurfaceCount();
    const DPOINT3 wanted{typed.x * Degree, typed.y * Degree, typed.z * Degree};
    const DPOINT3 dA = wanted - doc.GetSurfaceAngles(i, i > 0 ? i - 1 : 0, i == 0 ? 1 : CoordMode);
    if (dA.x != 0 || dA.y != 0 || dA.z != 0)
        doc.Moved = 1;
    // Copied before the loop, so that every turn uses the followed surface's original vertex.
    const DPOINT3 pivot = doc.Surfaces.data[i]->General.Vertex;
    const auto turns = [&](int s) { return CoordMode == 0 || Marked(doc, s); };
    std::vector<DPOINT3> following(n);
    for (int s = i; s < n; ++s) {
        if (!turns(s))
            continue;
        const int r = s > 0 ? s - 1 : 0;
        const DPOINT3 a = doc.GetSurfaceAngles(s, r, CoordMode) + dA;
        // Recorded before surface s turns; afterwards the old relative position could no longer be
        // read.
        if (s + 1 < n)
            following[s] = doc.GetSurfacePosition(s + 1, s, 0);
        // Goes to zero angles first and from there to the new ones, both about the pivot.
        doc.SetSurfaceAngles(s, r, pivot, DPOINT3{}, CoordMode);
        doc.SetSurfaceAngles(s, r, pivot, a, CoordMode);
    }
    // Runs upwards so that each surface is placed against a neighbour already in its final place.
    // The condition admits only entries the first loop filled. With 2, 3 and 5 selected in mode 1,
    // surface 3 is put back against 2, while 5 stays where its turn left it.
    for (int s = i; s + 1 < n; ++s)
        if (CoordMode == 0 || (Marked(doc, s) && Marked(doc, s + 1)))
            doc.SetSurfacePosition(s + 1, s, following[s], 0);
    return "Change rotation";
}

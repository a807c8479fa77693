/*
 * Lets a test drive the table editor through real windows and messages. SetUp installs the dialogs
 * and a factory for the recording link, Build opens the editor on first use and fills its
 * document, and Open shows the folder. SetCell, KeyIn and Press then act as the user would, and
 * the remaining helpers read back cells, colours, undo steps and message boxes. Page, Table and
 * Grid go through the global TableEditorFolder, so they need an open folder.
 */
#pragma once
// The table editor beside a main window: the editor's fixture with the
// dialogs' slots installed, systems built in the document, a recording
// optimization link whose panel can be shown, and helpers that reach the
// surfaces table's cells.

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "dialogs/dialog_seams.h"
#include "dialogs/len_export.h"
#include "dialogs/property_tables.h"
#include "dialogs/install.h"
#include "dialogs/optimization_link.h"
#include "dialogs/surfaces_page.h"
#include "dialogs/table_editor.h"
#include "editor/editor_fixture.h"
#include "platform/controls/button.h"
#include "platform/system/process.h"
#include "platform/user/input.h"
#include "platform/user/screen.h"
#include "support/golden.h"
#include "ui/table/cell_edit.h"

namespace dlgtest {

using namespace edtest;

// One surface for Build: vertex on the x axis, radius with 0 for a plane, glass text with "refl"
// for a mirror, and full outer diameter.
struct SurfaceSpec {
    double x, r;
    const char* glass;
    double dext;
};

// A parameter store in memory with a panel the test shows, recording the
// panel commands and the diameter computation.
class RecordingLink : public dialogs::OptimizationLink {
public:
    // Configuration, surface and type together form the key. The search is linear and gives -1
    // when nothing matches.
    int FindParameter(int c, int s, const std::string& t) const override
    {
        for (std::size_t i = 0; i < store.size(); ++i)
            if (store[i].Config == c && store[i].Surf == s && store[i].Type == t)
                return int(i);
        return -1;
    }
    dialogs::OptimizationParameter GetParameter(int i) const override
    {
        // An index out of range, including the -1 of FindParameter, yields a default parameter
        // instead of touching the store.
        return i >= 0 && i < int(store.size()) ? store[std::size_t(i)] : dialogs::OptimizationParameter();
    }
    void SetParameter(const dialogs::OptimizationParameter& p) override
    {
        // A parameter with a known key replaces the old one in place, so indices stay stable and
        // no key occurs twice.
        const int i = FindParameter(p.Config, p.Surf, p.Type);
        if (i >= 0)
            store[std::size_t(i)] = p;
        else
            store.push_back(p);
    }
    bool IsValidParameter(int i) const override
    {
        const dialogs::OptimizationParameter p = GetParameter(i);
        // Equal bounds mean that the parameter is switched off, which is how HandleCommand
        // disables one.
        return dialogs::IsParameterType(p.Type) && p.Surf >= 0 && p.Left != p.Right;
    }
    void AdjustToSystem() override { ++adjusted; }
    void Write(const std::string& file) override { written.push_back(file); }
    void SetRedrawEachStep(int on) override { redraw = on; }
    int RedrawEachStep() const override { return redraw; }
    bool PanelShown() const override { return shown; }
    bool Running() const override { return false; }
    bool HandleCommand(dialogs::PanelHost& host, unsigned id, unsigned) override
    {
        if (id != 10207 && id != 10208)  // the bounds' edit notifications
            commands.push_back(id);
        // Enable/Disable: the check box decides whether the current cell's
        // parameter gets bounds that differ.
        if (id == 10209) {
            // Works on a copy that goes both into the store and back to the host, so the two
            // agree. Checked makes Right = Left + 1, unchecked makes the bounds equal.
            dialogs::OptimizationParameter p = host.CurrentParameter();
            const bool on = IsDlgButtonChecked(host.Window().GetHandle(), 10209) == BST_CHECKED;
            p.Right = on ? p.Left + 1 : p.Left;
            SetParameter(p);
            host.CurrentParameter() = p;
        }
        return true;
    }
    void SetControlColors(dialogs::PanelHost&, int, WORD, COLORREF&, COLORREF&, HBRUSH&) override {}
    void ComputeLightDiameters(dialogs::PanelHost& host) override
    {
        ++diameters;
        // Puts 20 into each surface's Dext cell. The cells reach the document only through the
        // Apply that follows, which stores half of it, 10.
        for (int i = 0; i < host.Document().SurfaceCount(); ++i)
            host.SetDextColumn(i, 20);
        host.ApplySurfacesTable();
    }
    void DisableAll(dialogs::PanelHost&) override {}

    std::vector<dialogs::OptimizationParameter> store;
    bool shown = false;
    int redraw = 0, adjusted = 0, diameters = 0;
    std::vector<unsigned> commands;
    std::vector<std::string> written;
};

class TableEditorTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        dialogs::InstallDialogWindows();
        // The link belongs to whoever calls the factory; the fixture keeps a plain pointer, usable
        // only while that owner lives. The lambda captures this fixture, which is why TearDown
        // removes the factory.
        dialogs::SetOptimizationLinkFactory([this](TSystemImage&) {
            auto recording = std::make_unique<RecordingLink>();
            link = recording.get();
            return recording;
        });
    }
    void TearDown() override
    {
        // The command toggles the folder, so it is sent only when one is open. This has to happen
        // before the base class takes the editor down.
        if (TableEditorFolder && editor)
            editor->CmTableEditor();
        Drain();
        EditorTest::TearDown();
        dialogs::SetOptimizationLinkFactory(nullptr);
        dialogs::ResetSeams();
        // Releases the keys in this thread's key state, so a Ctrl or Shift from one test cannot
        // reach the next.
        BYTE none[256] = {};
        SetKeyboardState(none);
    }

    // The document made of these surfaces on the x axis, named in the
    // scratch folder, prepared.
    TSystemImage& Build(std::initializer_list<SurfaceSpec> specs, const char* name = "system.os")
    {
        // Only the first call opens the editor; later calls in the same test refill its document.
        if (!editor) {
            // A new system at start opens the table editor: it closes here.
            OpenEditor();
            if (TableEditorFolder)
                editor->CmTableEditor();
            Drain();
        }
        TSystemImage& doc = editor->Document;
        // Old settings and surfaces go first, so a repeated Build does not append to the previous
        // system.
        doc.Reset();
        doc.DeleteSurfaces();
        for (const SurfaceSpec& spec : specs) {
            TSurface* s = dialogs::NewTableSurface(spec.x, 0, spec.glass, spec.dext);
            s->General.Type = spec.r == 0 ? 0 : 1;
            s->SetRadius(spec.r);
            s->General.Reflect = std::string(spec.glass) == "refl";
            doc.AddSurface(s);
        }
        // The document's name also decides where files beside it are written, such as system.par
        // for system.os.
        doc.Name = scratch.File(name);
        doc.Prepare();
        doc.BuildElements(1);
        return doc;
    }
    // Each surface has a diameter, so an Apply does not ask for missing ones unless the test
    // clears a cell.
    TSystemImage& Singlet() { return Build({{0, 50, "n-bk7_schott", 20}, {5, -50, "1.", 20}, {100, 0, "1.", 30}}); }

    TSystemPropertiesFolder& Open()
    {
        // SendMessage returns once the command is handled; Drain then deals with what was posted
        // meanwhile.
        editor->SendMessage(WM_COMMAND, 10090, 0);
        Drain();
        EXPECT_NE(TableEditorFolder, nullptr);
        return *TableEditorFolder;
    }
    TPropertiesSurfacesDlg& Page() { return *TableEditorFolder->SurfacesPage(); }
    TSurfacesTable& Table() { return *Page().Table(); }
    TWinTableEdit& Grid() { return *Table().GetGrid(); }
    std::string Cell(int column, int row) { return Grid().GetCellText(column, row); }
    // Writes the text straight into the grid without the cell editor. The document changes only
    // when the page is applied or left.
    void SetCell(int column, int row, const std::string& text) { Grid().Cells().GetCell(column, row).Text = text; }
    // A click on the folder's button, which takes the focus first.
    void Press(int id)
    {
        TSystemPropertiesFolder* f = TableEditorFolder;
        // Moving the focus first lets a cell editor lose it before the command runs, as with a
        // real click.
        SetFocus(f->GetDlgItem(id));
        f->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(f->GetDlgItem(id)));
    }
    // A key in the cell editor of (column, row), with Ctrl and Shift as given.
    void KeyIn(int column, int row, UINT key, bool ctrl = false, bool shift = false)
    {
        Grid().SetCurrentCell(column, row);
        // The high bit 0x80 marks a key as held. The state has to be set before the message,
        // because the handler runs inside SendMessage, and it is cleared right after.
        BYTE state[256] = {};
        if (ctrl)
            state[VK_CONTROL] = 0x80;
        if (shift)
            state[VK_SHIFT] = 0x80;
        SetKeyboardState(state);
        SendMessage(Grid().GetEditor()->GetHandle(), WM_KEYDOWN, key, 0);
        BYTE none[256] = {};
        SetKeyboardState(none);
    }
    // The colours the table gives a cell.
    std::pair<COLORREF, COLORREF> Colors(int column, int row)
    {
        // Starts from black on white, so these values come back when the table leaves a colour
        // alone.
        COLORREF text = RGB(0, 0, 0), back = RGB(255, 255, 255);
        Table().GetCellColors(column, row, Cell(column, row).c_str(), &text, &back);
        return {text, back};
    }
    int UndoCount() const { return editor->Document.Options.UndoCounter; }
    std::string LastUndoLabel() const
    {
        const TSystemImage& doc = editor->Document;
        // The labels form a ring: with a depth of 10, a counter of 12 would read slot 2. A slot
        // not yet allocated gives an empty string.
        const int slot = doc.Options.UndoCounter % doc.UndoDepth();
        return slot < doc.Options.UndoLabels.rows ? doc.Options.UndoLabels.data[slot] : std::string();
    }
    int CountBoxes(const std::string& part) const
    {
        int n = 0;
        // A box counts once if its text contains the part, however often the part occurs in it.
        for (const auto& box : boxes)
            n += box.text.find(part) != std::string::npos;
        return n;
    }
    std::string Backup() const { return working.File("~~system.tmp"); }

    // The link made last by the factory, null until the first one is made.
    RecordingLink* link = nullptr;
};

}  // namespace dlgtest

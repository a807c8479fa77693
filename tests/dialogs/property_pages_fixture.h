/*
 * Drives the pages through window messages, as a user's input would reach them. A test shows a
 * tab, fills or clicks controls by tab and id, and then reads the document, the controls or the
 * screen. The calls that change a page drain the message queue before they return, except Type.
 */
#pragma once
// The table editor's property pages on screen: showing a tab, reading and
// typing its controls, choosing in its combo boxes, clicking its buttons and
// taking its picture.

#include "dialogs/aspheric_page.h"
#include "model/raster.h"
#include "table_editor_fixture.h"

namespace dlgtest {

using Tab = TSystemPropertiesFolder::Tab;

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlack = RGB(0, 0, 0);

class PropertyPages : public TableEditorTest {
protected:
    // The cast is unchecked, so Page has to be the class that belongs to the tab.
    template <class Page>
    Page& Show(Tab tab)
    {
        EXPECT_EQ(TableEditorFolder->SelectPage(tab), 1) << tab;
        Drain();
        return *static_cast<Page*>(TableEditorFolder->Page(tab));
    }
    HWND Item(Tab tab, int id) { return GetDlgItem(TableEditorFolder->Page(tab)->GetHandle(), id); }
    std::string Text(Tab tab, int id)
    {
        char text[256] = {};
        GetWindowText(Item(tab, id), text, sizeof text);
        return text;
    }
    void Type(Tab tab, int id, const char* text) { SetWindowText(Item(tab, id), text); }
    void Choose(Tab tab, int id, int index)
    {
        HWND box = Item(tab, id);
        SendMessage(box, CB_SETCURSEL, WPARAM(index), 0);
        // CB_SETCURSEL sends no notification of its own; without this message the page wouldn't
        // learn of the choice.
        SendMessage(TableEditorFolder->Page(tab)->GetHandle(), WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
                    LPARAM(box));
        Drain();
    }
    void Click(Tab tab, int id)
    {
        HWND page = TableEditorFolder->Page(tab)->GetHandle();
        SendMessage(page, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(page, id)));
        Drain();
    }
    COLORREF TabColor(Tab tab) { return TableEditorFolder->GetTab(tab).NormalColor; }
    TSurface& Surface(int i) { return *editor->Document.Surfaces.data[i]; }
    // The folder's window as the screen shows it.
    golden::Image Picture()
    {
        // Lets pending paint messages through before the screen is copied.
        Drain();
        RECT r;
        GetWindowRect(TableEditorFolder->GetHandle(), &r);
        return golden::FromScreen(r);
    }
    TAsphericalTable& AsphericTable()
    {
        return *static_cast<TPropertiesAsphericalDlg*>(TableEditorFolder->Page(Tab::AsphericTab))->Table();
    }
    void GiveZones(int i)
    {
        Surface(i).RasterZones = Mem<TRasterZone>(1, 1);
    }
};

}  // namespace dlgtest

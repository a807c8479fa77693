// "Catalog Lens Database" on the test catalog, run modeless beside the
// editor: the lists by kind and sorting, the selected lens's fields, and
// Copy to Clipboard.
#include "table_editor_fixture.h"

#include "dialogs/lens_catalog_dialog.h"
#include "glass_fixture.h"
#include "core/folders.h"
#include "model/document.h"
#include "platform/controls/combobox.h"
#include "platform/controls/listbox.h"

namespace {

using namespace dlgtest;

class LensCatalogDialog : public TableEditorTest {
protected:
    void SetUp() override
    {
        TableEditorTest::SetUp();
        // The test catalogs go in before the editor opens; the glass names and wavelength ranges
        // expected below depend on them.
        glassfix::ReplaceCatalogs(program.Path);
        OpenEditor();
    }
    void Open(const std::string& catalog)
    {
        dialog = std::make_unique<TLensCatalogDlg>(editor, catalog);
        // A failed ASSERT leaves only this helper, not the calling test, so TearDown must cope
        // with a dialog that has no window.
        ASSERT_TRUE(dialog->Create());
        Drain();
    }
    void TearDown() override
    {
        // The window is destroyed while its object still exists; the handle check covers a dialog
        // that was never created or is already closed.
        if (dialog && dialog->GetHandle())
            dialog->Destroy(IDCANCEL);
        dialog.reset();
        // The clipboard is a global that outlives the dialog. Without the reset, the next test
        // could find this lens there and take it for its own copy.
        delete ElementClipboard;
        ElementClipboard = nullptr;
        TableEditorTest::TearDown();
    }
    std::vector<std::string> Entries()
    {
        std::vector<std::string> entries;
        HWND list = dialog->GetDlgItem(103);
        const int n = int(::SendMessage(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            // LB_GETTEXT is given no buffer size, so an entry has to fit into 64 bytes with its
            // terminating zero.
            char text[64] = {};
            ::SendMessage(list, LB_GETTEXT, WPARAM(i), LPARAM(text));
            entries.push_back(text);
        }
        return entries;
    }
    std::string Text(int id)
    {
        char text[96] = {};
        GetDlgItemText(dialog->GetHandle(), id, text, sizeof text);
        return text;
    }
    void Choose(int combo, int index)
    {
        ::SendMessage(dialog->GetDlgItem(combo), CB_SETCURSEL, WPARAM(index), 0);
        // CB_SETCURSEL does not notify the parent window, so the selection change is sent by hand;
        // without it the dialog would keep its old list.
        dialog->SendMessage(WM_COMMAND, MAKEWPARAM(combo, CBN_SELCHANGE), LPARAM(dialog->GetDlgItem(combo)));
        Drain();
    }
    std::unique_ptr<TLensCatalogDlg> dialog;
};

TEST_F(LensCatalogDialog, ListsByKindAndSortAndCopiesTheLens)
{
    Open(std::string(KALMO_SOURCE_DIR) + "/tests/dialogs/data/edge.csv");
    // Singlets by EFL: the N = 5 line and the doublet are not listed.
    EXPECT_EQ(Entries(), (std::vector<std::string>{"    30.000", "    40.000", "    50.000", "    60.000", "    70.000",
                                                   "    80.000", "   100.000"}));
    ::SendMessage(dialog->GetDlgItem(103), LB_SETCURSEL, 2, 0);
    // The list box is equally silent about LB_SETCURSEL. Index 2 is the entry "    50.000", hence
    // the 50 in field 202.
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(103, LBN_SELCHANGE), LPARAM(dialog->GetDlgItem(103)));
    Drain();
    EXPECT_EQ(Text(200), "NT32880");
    EXPECT_EQ(Text(202), "50");
    EXPECT_EQ(Text(201), "25");
    EXPECT_EQ(Text(205), "5.2");
    EXPECT_EQ(Text(203), "n-bk7_schott ");
    EXPECT_EQ(Text(204), " 0.300 -  2.500");

    Choose(102, 2);
    // 812 is padded to "H0 812", which puts it in front of "H32880" when the entries are compared
    // as text.
    EXPECT_EQ(Entries().front(), "H0 812");
    EXPECT_EQ(Entries().back(), "H32880");

    // The test catalog has no lens of this kind, so the list empties and OK must go grey; the next
    // choice, with its single lens, has to enable it again.
    Choose(101, 2);
    EXPECT_TRUE(Entries().empty());
    EXPECT_FALSE(IsWindowEnabled(dialog->GetDlgItem(IDOK))) << "no lens of the kind to copy";
    Choose(101, 1);
    ASSERT_EQ(Entries().size(), 1u);
    EXPECT_TRUE(IsWindowEnabled(dialog->GetDlgItem(IDOK)));
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(dialog->GetDlgItem(IDOK)));
    Drain();
    ASSERT_NE(ElementClipboard, nullptr);
    ASSERT_EQ(ElementClipboard->SurfaceCount(), 3);
    EXPECT_EQ(ElementClipboard->Surfaces.data[0]->General.Glass, "n-bk7_schott");
    // rfind with start position 0 can match only at the beginning, so this tests that the glass
    // text starts with "1.".
    EXPECT_EQ(ElementClipboard->Surfaces.data[1]->General.Glass.rfind("1.", 0), 0u) << "air, not a glass";
}

// The shipped catalog opens on its singlet of the shortest focal length.
TEST_F(LensCatalogDialog, ShippedCatalogPicture)
{
    Open(std::string(KALMO_PROGRAM_DIR) + "/clens/edmund.csv");
    dialog->ShowWindow(SW_SHOW);
    dialog->MoveWindow(20, 20, dialog->GetWindowRect().Width(), dialog->GetWindowRect().Height());
    // RDW_UPDATENOW paints the dialog and its controls before the call returns, so the screen is
    // complete when the picture is taken.
    RedrawWindow(dialog->GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Drain();
    EXPECT_EQ(Text(200), "KL812");
    EXPECT_GOLDEN(golden::FromScreen(dialog->GetWindowRect()), "lens-catalog");
}

}  // namespace

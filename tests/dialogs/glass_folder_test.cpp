// The glass selection folder: what it lists and shows, without a window,
// and the folder opened from the table editor's "Glass" button.
#include <cmath>

#include "dialogs/glass_choice.h"
#include "dialogs/glass_folder.h"
#include "glass_fixture.h"
#include "model/glasscatalog.h"
#include "platform/controls/listbox.h"
#include "table_editor_fixture.h"

namespace {

using namespace glasschoice;

// Checks which glasses are offered for a spectrum and what choosing one does, on the small
// catalogs of the glass fixture. The first fixture works without a window: it writes the catalogs
// to a temporary folder, turns spectral lines into a range, and lets that range decide which
// catalogs and glasses are listed. The second puts the same catalogs into the program folder and
// opens the real folder from the table editor. There TableEditorFolder->GlassFolder is the shared
// state: it points to the open folder and has to be null after each way of closing it.
class GlassChoice : public ::testing::Test {
protected:
    void SetUp() override
    {
        glassfix::WriteCatalogs(folder.Str());
        catalogs = std::make_unique<TGlassCatalog>(folder.Str());
    }
    static SpectralRange Lines(std::initializer_list<double> lambdas)
    {
        TOpticalSystem system;
        // The lines are stored in the order given, unsorted, so RangeOf has to find the shortest
        // and the longest itself.
        system.Info.Spectrum = Mem<TSpectralInfo>(int(lambdas.size()), 1);
        int i = 0;
        for (double l : lambdas)
            system.Info.Spectrum.data[i++] = TSpectralInfo{l, 1.0};
        return RangeOf(system);
    }

    // Members are destroyed in reverse order, so the catalog object goes before the folder that
    // holds its files.
    glasstest::TempDir folder;
    std::unique_ptr<TGlassCatalog> catalogs;
};

TEST_F(GlassChoice, CatalogsWithoutATransparentGlassAreNotOffered)
{
    // N-BK7 (from 0.3) and N-SF11 (from 0.37) reach 2.5 um and cover 0.4 to 1.0. N-RED starts at
    // 0.6 and IRG-2 at 2.0, so "misc-infrared" has nothing to offer.
    const SpectralRange visible = Lines({0.4, 1.0});
    EXPECT_EQ(CountTransparentGlasses(*catalogs, "misc-infrared", visible), 0);
    EXPECT_EQ(CountTransparentGlasses(*catalogs, "schott", visible), 2);  // the alias once, N-RED out
    std::vector<STRING> listed = ListCatalogs(*catalogs, folder.Str(), visible);
    // Sorted first, so that the test does not depend on the order in which the catalogs are found.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<STRING>{"ohara", "schott"}));
    // The long catalog name opens as it is.
    EXPECT_EQ(ListCatalogs(*catalogs, folder.Str(), Lines({3.0, 5.0})), std::vector<STRING>{"misc-infrared"});
    // At 3 to 5 um only IRG-2, good from 2 to 14 um, is left. Names are listed in lower case
    // although the file has capitals.
    EXPECT_EQ(ListMaterials(*catalogs, "misc-infrared", Lines({3.0, 5.0}), false), std::vector<STRING>{"irg-2"});
}

TEST_F(GlassChoice, EveryListedGlassCoversTheSpectrumInAnyLineOrder)
{
    // Stored 0.656, 0.486, 0.587: the range is 0.486 to 0.656 for the list,
    // the count and Copy alike; N-RED (from 0.6 um) is none of them.
    const SpectralRange range = Lines({0.656, 0.486, 0.587});
    EXPECT_DOUBLE_EQ(range.shortest, 0.486);
    EXPECT_DOUBLE_EQ(range.longest, 0.656);
    const std::vector<STRING> listed = ListMaterials(*catalogs, "schott", range, false);
    EXPECT_EQ(listed, (std::vector<STRING>{"n-bk7", "n-sf11"}));
    EXPECT_EQ(CountTransparentGlasses(*catalogs, "schott", range), 2);
    for (const STRING& glass : listed) {
        auto data = GlassDataAt(*catalogs, "schott", glass, 0.587, 20, 760);
        ASSERT_TRUE(data) << glass;
        // The list and the glass data come from separate calls, so the limits delivered with the
        // data are checked against the range once more.
        EXPECT_TRUE(Covers(data->lambdaMin, data->lambdaMax, range)) << glass;
    }
    // The last argument lists glasses whatever their range, so N-RED appears; the alias SF11 still
    // does not.
    EXPECT_EQ(ListMaterials(*catalogs, "schott", range, true), (std::vector<STRING>{"n-bk7", "n-red", "n-sf11"}));
}

TEST_F(GlassChoice, AMissingGlassSelectsItsEquivalent)
{
    const std::vector<STRING> listed = {"n-bk7", "n-sf11"};
    EXPECT_EQ(ListedGlassOrEquivalent(*catalogs, "schott", listed, "n-sf11"), 1);
    // N-RED is not in the list, so its recorded equivalent N-BK7 is looked up there. The result is
    // a position in the given list, which is why the reversed list gives 1.
    EXPECT_EQ(ListedGlassOrEquivalent(*catalogs, "schott", listed, "n-red"), 0);
    EXPECT_EQ(ListedGlassOrEquivalent(*catalogs, "schott", {"n-sf11", "n-bk7"}, "n-red"), 1);
    // A name without any match falls back to the first entry; only an empty list gives -1.
    EXPECT_EQ(ListedGlassOrEquivalent(*catalogs, "schott", listed, "unknown"), 0);
    EXPECT_EQ(ListedGlassOrEquivalent(*catalogs, "schott", {}, "n-bk7"), -1);
}

TEST_F(GlassChoice, DataAtAWavelength)
{
    auto data = GlassDataAt(*catalogs, "schott", "n-bk7", 0.5876, 20, 760);
    ASSERT_TRUE(data);
    // N-BK7 by its Sellmeier formula.
    auto sellmeier = [](double l) {
        const double l2 = l * l;
        return std::sqrt(1 + 1.03961212 * l2 / (l2 - 0.00600069867) + 0.231792344 * l2 / (l2 - 0.0200179144) +
                         1.01046945 * l2 / (l2 - 103.560653));
    };
    // The F and C lines give the dispersion: Nu = (nd - 1) / (nF - nC) is about 64 for this glass,
    // and P is the share of nF - nC that lies between F and d, about 0.69.
    const double nd = sellmeier(0.5876), nF = sellmeier(0.486), nC = sellmeier(0.656);
    EXPECT_NEAR(data->N, nd, 2e-5);  // relative to air
    EXPECT_NEAR(data->Nu, (nd - 1) / (nF - nC), 0.05);
    EXPECT_NEAR(data->P, std::fabs(nF - nd) / (nF - nC), 1e-3);
    // The catalog record takes the density as a float, so the comparison is made in float
    // precision.
    EXPECT_FLOAT_EQ(float(data->density), 2.51f);
    EXPECT_NEAR(data->lambdaMax, 2.5, 1e-12);
    // Outside the formula's range the magnitude of the model's value.
    auto outside = GlassDataAt(*catalogs, "schott", "n-bk7", 3.0, 20, 760);
    // 3.0 um is past the 2.5 um limit and still gives data, so a caller has to check the limits
    // itself. Only an unknown glass gives none.
    ASSERT_TRUE(outside);
    EXPECT_GT(outside->N, 1);
    EXPECT_FALSE(GlassDataAt(*catalogs, "schott", "none", 0.5876, 20, 760));

    // Three lines start at the middle one, two or one at the first.
    EXPECT_EQ(StartWavelengthIndex(3), 1);
    EXPECT_EQ(StartWavelengthIndex(2), 0);
    EXPECT_EQ(StartWavelengthIndex(1), 0);
}

// ---- the folder from the table editor ----

using namespace dlgtest;

class GlassFolderTest : public TableEditorTest {
protected:
    void SetUp() override
    {
        TableEditorTest::SetUp();
        // The catalogs are exchanged before a test opens the table editor and its glass folder.
        glassfix::ReplaceCatalogs(program.Path);
    }
    TGlassFolder& OpenFolder()
    {
        Singlet();
        Open();
        // Row 0 of the glass column is made current before the button is pressed; the tests then
        // look for the copied glass on surface 0.
        Grid().SetCurrentCell(dialogs::kGlassColumn, 0);
        SendMessage(Page().GetHandle(), WM_COMMAND, MAKEWPARAM(10351, BN_CLICKED), 0);
        Drain();
        // An ASSERT would not compile here, since it returns without a value.
        EXPECT_NE(TableEditorFolder->GlassFolder, nullptr);
        // The reference holds only while the folder is open; after a close the tests go by the
        // table editor's pointer.
        return *static_cast<TGlassFolder*>(TableEditorFolder->GlassFolder);
    }
    HWND PageItem(TGlassFolder& f, int id) { return GetDlgItem(f.GlassPage().GetHandle(), id); }
    void Choose(TGlassFolder& f, const char* glass)
    {
        HWND list = PageItem(f, 10350);
        SendMessage(list, LB_SETCURSEL, SendMessage(list, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(glass)), 0);
        // LB_SETCURSEL sends no notification to the parent, so the selection change is reported by
        // hand, as a click in the list would do.
        SendMessage(f.GlassPage().GetHandle(), WM_COMMAND, MAKEWPARAM(10350, LBN_SELCHANGE), LPARAM(list));
    }
    void Click(TWindow& w, int id)
    {
        SendMessage(w.GetHandle(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(w.GetHandle(), id)));
        Drain();
    }
    std::string Glass(int s) { return editor->Document.Surfaces.data[s]->General.Glass; }
};

TEST_F(GlassFolderTest, CopyWritesTheReferenceOrRefusesAnOpaqueGlass)
{
    TGlassFolder& f = OpenFolder();
    EXPECT_EQ(f.GlassPage().CatalogBuffer, "schott");
    Choose(f, "n-sf11");
    Click(f.GlassPage(), 10255);
    // The reference is the glass name, an underscore and the catalog name; the document and the
    // table cell both receive it.
    EXPECT_EQ(Glass(0), "n-sf11_schott");
    EXPECT_EQ(Cell(dialogs::kGlassColumn, 0), "n-sf11_schott");

    Click(f.GlassPage(), 10195);  // All: N-RED shows, and is refused
    Choose(f, "n-red");
    Click(f.GlassPage(), 10255);
    EXPECT_EQ(CountBoxes("This glass is not transparent\n in your spectral range!"), 1);
    // The refusal leaves the earlier glass in place and the folder open.
    EXPECT_EQ(Glass(0), "n-sf11_schott");
    EXPECT_EQ(TableEditorFolder->GlassFolder, &f);
}

TEST_F(GlassFolderTest, EnterCopiesAndCloses)
{
    TGlassFolder& f = OpenFolder();
    Choose(f, "n-bk7");
    f.SendMessage(WM_COMMAND, IDOK, 0);
    Drain();
    EXPECT_EQ(TableEditorFolder->GlassFolder, nullptr);
    EXPECT_EQ(Glass(0), "n-bk7_schott");
    // The result 1 shows that the written reference leads to a glass the model can use. The
    // qualified call runs the base class's own Prepare.
    EXPECT_EQ(editor->Document.TOpticalSystem::Prepare(0, 0, 0), 1);
}

TEST_F(GlassFolderTest, EveryCloseClearsTheTableEditorsPointer)
{
    TGlassFolder& f = OpenFolder();
    f.SelectPage(2);
    Click(f, IDCANCEL);
    EXPECT_EQ(TableEditorFolder->GlassFolder, nullptr);
    // The page outlives the folder and keeps the tab number for the next opening.
    EXPECT_EQ(Page().LastGlassTab, 2);

    // Opened again on the last tab; the table editor's end takes it along.
    SendMessage(Page().GetHandle(), WM_COMMAND, MAKEWPARAM(10351, BN_CLICKED), 0);
    Drain();
    ASSERT_NE(TableEditorFolder->GlassFolder, nullptr);
    EXPECT_EQ(TableEditorFolder->GlassFolder->GetCurrentIndex(), 2);
    // The handle is kept, because the pointer to the folder is gone once the table editor has
    // closed.
    HWND second = TableEditorFolder->GlassFolder->GetHandle();
    editor->CmTableEditor();
    Drain();
    EXPECT_EQ(TableEditorFolder, nullptr);
    EXPECT_FALSE(IsWindow(second));
}

TEST_F(GlassFolderTest, PropertyPageAndHelp)
{
    TGlassFolder& f = OpenFolder();
    Choose(f, "n-bk7");
    f.SelectPage(1);
    Drain();
    char text[64] = {};
    TBookMarkDlg* property = f.GetCurrentPage();
    GetDlgItemText(property->GetHandle(), 10425, text, sizeof text);
    // The property tab shows the glass chosen on the first tab.
    EXPECT_STREQ(text, "n-bk7");
    GetDlgItemText(property->GetHandle(), 10385, text, sizeof text);
    EXPECT_EQ(std::string(text).substr(0, 5), "0.540");
    // The spectral page's refresh brings the " Glass " page back.
    dialogs::Seams().RefreshCatalogs(&f);
    Drain();
    EXPECT_EQ(f.GetCurrentIndex(), 0);
    Click(f, 10360);
    ASSERT_FALSE(helpPages.empty());
    EXPECT_NE(helpPages.back().find("500"), std::string::npos);
}

}  // namespace

namespace {

TEST_F(GlassFolderTest, GlassPagePicture)
{
    TGlassFolder& f = OpenFolder();
    // Moved to a fixed place with its size unchanged, because the picture is taken from the
    // screen.
    f.MoveWindow(20, 20, f.GetWindowRect().Width(), f.GetWindowRect().Height());
    // RDW_UPDATENOW paints the folder and its child windows before the call returns.
    RedrawWindow(f.GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Drain();
    EXPECT_GOLDEN(golden::FromScreen(f.GetWindowRect()), "glass-folder");
}

}  // namespace

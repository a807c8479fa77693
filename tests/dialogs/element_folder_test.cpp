// The "Insert element" folder on the singlet, run modeless over a placement
// made by the editor's window-free half: its items and pages, Apply, Ok and
// Cancel against the document, the lens and prism pages' fields, the
// slider, the paste page and the preview.
#include <cmath>

#include "dialogs/element_folder.h"
#include "dialogs/element_pages.h"
#include "dialogs/component_library.h"
#include "dialogs/glass_folder.h"
#include "dialogs/library_page.h"
#include "dialogs/paste_page.h"
#include "editor/canvas.h"
#include "editor/insert_element.h"
#include "glass_fixture.h"
#include "platform/commdlg/filedialog.h"
#include "platform/controls/combobox.h"
#include "platform/controls/slider.h"
#include "platform/system/clock.h"
#include "table_editor_fixture.h"

namespace {

using namespace dlgtest;

// The thick lens's focal length, written out here.
double FocalLength(const TSystemImage& doc, int first, double n)
{
    // A radius of 0 stands for a plane and gives curvature 0. For n = 1.5, radii 100 and -100 and
    // d = 5, the power is 0.5 * 0.02 - 0.25 / 1.5 * 5 * 0.0001 = 0.0099167, so the focal length is
    // about 100.84. The index n is taken relative to air on both sides.
    const TSurface &a = *doc.Surfaces.data[first], &b = *doc.Surfaces.data[first + 1];
    const double c1 = a.General.R == 0 ? 0 : 1 / a.General.R, c2 = b.General.R == 0 ? 0 : 1 / b.General.R;
    const double d = std::hypot(b.General.Vertex.x - a.General.Vertex.x, b.General.Vertex.y - a.General.Vertex.y);
    return 1 / ((n - 1) * (c1 - c2) + (n - 1) * (n - 1) / n * d * c1 * c2);
}

struct SurfaceState {
    double R, x, y, halfY;
    std::string glass;
    // The numbers are compared exactly, without a tolerance, so Cancel has to bring back the very
    // same values and not recomputed ones.
    bool operator==(const SurfaceState&) const = default;
};

std::vector<SurfaceState> StateOf(const TSystemImage& doc)
{
    // The values are copied out, so a state taken earlier doesn't change when the document is
    // edited.
    std::vector<SurfaceState> state;
    for (int i = 0; i < doc.SurfaceCount(); ++i) {
        const TGeneralParameters& g = doc.Surfaces.data[i]->General;
        state.push_back({g.R, g.Vertex.x, g.Vertex.y, g.HalfDextY, g.Glass});
    }
    return state;
}

// SetUp loads the singlet with its four surfaces and remembers their state. OpenFolder then places
// the placeholder and opens the folder over it. Tests type into a page, send commands to the
// folder, and compare the document with the remembered state or with the expected number of
// surfaces.
class ElementFolderTest : public TableEditorTest {
protected:
    void SetUp() override
    {
        TableEditorTest::SetUp();
        // The catalogs are exchanged before the editor opens, so that it starts with the test's
        // glasses.
        glassfix::ReplaceCatalogs(program.Path);
        OpenEditor();
        if (TableEditorFolder)
            editor->CmTableEditor();
        Drain();
        TSystemImage& doc = editor->Document;
        doc.ReadFile(SamplePath("singlet.os").c_str(), 0);
        doc.Prepare();
        doc.BuildElements(1);
        // The state is taken after Prepare and BuildElements, so whatever they set belongs to the
        // reference.
        before = StateOf(doc);
    }
    void TearDown() override
    {
        // The folder was built on the editor, so it goes before the base class takes its own
        // things down. The clipboard is a global pointer and is set to null, or a later test would
        // find a deleted component.
        folder.reset();
        delete ElementClipboard;
        ElementClipboard = nullptr;
        plat::test::SetClock(nullptr);
        TableEditorTest::TearDown();
    }
    TSystemImage& Doc() { return editor->Document; }
    // The placement after the lens at x 60 and the folder on its page.
    TElementFolder& OpenFolder(int startPage = TElementFolder::LensPage)
    {
        TInsertedElementInfo info;
        // This call fills info, which the folder needs to know the place of the element, so it
        // comes first. It also changes the document, which has to be put back by Cancel or reread
        // before another folder is opened. An old folder should be reset beforehand, since the
        // assignment below builds the new one before it destroys the old.
        InsertPlaceholderSurfaces(Doc(), -1, 2, 60, 0, info);
        folder = std::make_unique<TElementFolder>(*editor, info, startPage);
        EXPECT_TRUE(folder->Create());
        folder->ShowWindow(SW_SHOW);
        Drain();
        return *folder;
    }
    template <class Page>
    Page& PageOf(int number)
    {
        // The cast is unchecked: the caller must name the class that belongs to the page number.
        return *static_cast<Page*>(folder->Page(number));
    }
    TLensGivenFocus& Lens() { return PageOf<TLensGivenFocus>(TElementFolder::LensPage); }
    // Setting the text is enough to make a page recompute its other fields. The tests read the new
    // values straight afterwards, with no click between.
    static void Type(TWindow& page, int id, const char* text) { SetDlgItemText(page.GetHandle(), id, text); }
    static std::string Text(TWindow& page, int id)
    {
        char text[64] = {};
        GetDlgItemText(page.GetHandle(), id, text, sizeof text);
        return text;
    }
    void Command(int id, UINT code = BN_CLICKED)
    {
        // The command goes to the folder, not to one of its pages. Tests send to the page directly
        // when the control belongs to it.
        folder->SendMessage(WM_COMMAND, MAKEWPARAM(id, code), LPARAM(folder->GetDlgItem(id)));
        Drain();
    }
    // Glass 1.5, thickness 5 and the focal length.
    void MakeLens(const char* focus)
    {
        // The thickness is typed last, and the focal length has to survive that edit: a later test
        // reads 100 back from the field.
        Type(Lens(), 105, "1.5");
        Type(Lens(), 101, focus);
        Type(Lens(), 102, "5");
    }
    std::vector<std::string> Items()
    {
        std::vector<std::string> items;
        HWND combo = folder->GetDlgItem(115);
        for (int i = 0; i < int(SendMessage(combo, CB_GETCOUNT, 0, 0)); ++i) {
            char text[64] = {};
            SendMessage(combo, CB_GETLBTEXT, WPARAM(i), LPARAM(text));
            items.push_back(text);
        }
        return items;
    }
    void CopyLens()
    {
        // The result is a biconvex lens of radii 100 and -100, 5 thick and 20 in diameter. It has
        // to be on the clipboard before the folder opens for the paste page to be offered.
        TSystemImage& clip = RenewElementClipboard();
        clip.AddSurface(new TEditSurface(0, 0, 100, 0, "1.5", 20));
        clip.AddSurface(new TEditSurface(5, 0, -100, 0, "1.", 20));
        clip.Prepare();
        clip.BuildElements(0);
    }

    // Ok closes the window but leaves this object alive until it is reset, so a test can still ask
    // it for its handle.
    std::unique_ptr<TElementFolder> folder;
    std::vector<SurfaceState> before;
};

TEST_F(ElementFolderTest, ItemsAreTheBuiltPages)
{
    EXPECT_TRUE(bool(Services().ElementFolder));
    // The clipboard is empty here, so the list ends after five items. With a copied component the
    // paste page is added as a sixth.
    OpenFolder();
    EXPECT_EQ(Items(),
              (std::vector<std::string>{"Lens", "Single surface", "Mirror", "Dispersion prism", "Element library"}));
    EXPECT_EQ(folder->CurrentPage(), folder->Page(TElementFolder::LensPage));
    EXPECT_TRUE(IsWindowVisible(Lens().GetHandle()));
    // The notification code is what tells the two controls apart: BN_CLICKED asks for help, while
    // CBN_SELCHANGE under the same id changes the page.
    Command(115);  // the Help button shares the combo's id
    ASSERT_FALSE(helpPages.empty());
    EXPECT_NE(helpPages.back().find("2000"), std::string::npos);
    Command(IDCANCEL);
}

// A library of the document's lens, opened on the library page: Custom
// Dext 10 makes the lens's first outer diameter 10.
TEST_F(ElementFolderTest, LibraryPageBuildsTheComponentAtCustomDext)
{
    TSystemImage& doc = Doc();
    // Both the flag on the surfaces and the document's own selection flag are set before the
    // component is extracted.
    for (int i = 0; i < doc.SurfaceCount(); ++i)
        doc.Surfaces.data[i]->EditData->Selected = 1;
    doc.SelectionActive = 1;
    TSystemImage component;
    ASSERT_EQ(library::ExtractSelected(doc, "lens", component), 1);
    const std::string transfer = library::TransferFile(), lct = (program.Path / "page.lct").string();
    // The component is written to the transfer file first, because the library record below takes
    // its content from that path.
    ASSERT_EQ(component.WriteFile(transfer.c_str()), 1);
    {
        // The inner block ends the lifetime of the library and the record before the page opens
        // the same file.
        TTumoBase base;
        ASSERT_TRUE(base.Create(lct));
        TItemHandler record;
        record.SetName("lens");
        ASSERT_EQ(record.AddItem("File", transfer.c_str(), ItemFile, 1), 1);
        ASSERT_TRUE(base.AddRecord(record));
    }
    // The answer is prepared in advance: button 1020 asks for a library file and gets this path
    // without a dialog on screen. The answerer is taken out again once the page has used it.
    plat::test::SetFileDialogAnswerer([lct](const plat::FileDialogRequest&, std::vector<std::string>& chosen) {
        chosen = {lct};
        return int(IDOK);
    });
    OpenFolder(TElementFolder::LibraryPage);
    auto& page = PageOf<TElementLibrary>(TElementFolder::LibraryPage);
    EXPECT_EQ(Items()[4], "Element library");
    page.SendMessage(WM_COMMAND, MAKEWPARAM(1020, BN_CLICKED), LPARAM(page.GetDlgItem(1020)));
    Drain();
    plat::test::SetFileDialogAnswerer({});
    Type(page, 104, "10");
    Drain();
    EXPECT_DOUBLE_EQ(page.CustomDext, 10);
    // On this page Scale is Custom Dext divided by the aperture of the placement. The paste page
    // divides the other way round.
    EXPECT_DOUBLE_EQ(page.Scale, 10 / folder->Info().Aperture);
    // The element is built directly on the page, which makes it available for checking without
    // Apply or Ok.
    page.CreateElement();
    ASSERT_NE(page.Element(), nullptr);
    ASSERT_EQ(page.Element()->SurfaceCount(), component.SurfaceCount());
    EXPECT_DOUBLE_EQ(2 * page.Element()->Surfaces.data[0]->General.HalfDextY, 10);
    Command(IDCANCEL);
}

TEST_F(ElementFolderTest, PasteOpensOnTheClipboardAndOkInsertsIt)
{
    CopyLens();
    OpenFolder(TElementFolder::PastePage);
    EXPECT_EQ(Items().back(), "Paste from clipboard");
    EXPECT_EQ(Items().size(), 6u);
    auto& paste = PageOf<TPasteComponent>(TElementFolder::PastePage);
    EXPECT_EQ(folder->CurrentPage(), &paste);
    // Custom Dext starts as the full outer diameter of the first copied surface, 20.
    EXPECT_DOUBLE_EQ(paste.CustomDext, 20);
    EXPECT_DOUBLE_EQ(paste.Scale, folder->Info().Aperture / 20);
    Command(IDOK);
    // Two lens surfaces join the singlet's four. They take the indices 3 and 4, and the component
    // goes in at its own size, with radii 100 and -100.
    EXPECT_EQ(Doc().SurfaceCount(), 6);
    EXPECT_DOUBLE_EQ(Doc().Surfaces.data[3]->General.R, 100);
    EXPECT_DOUBLE_EQ(Doc().Surfaces.data[4]->General.R, -100);
    EXPECT_EQ(LastUndoLabel(), "New element");
}

TEST_F(ElementFolderTest, PasteScaleAndCustomDext)
{
    CopyLens();
    OpenFolder(TElementFolder::PastePage);
    auto& paste = PageOf<TPasteComponent>(TElementFolder::PastePage);
    Type(paste, 102, "0");  // Scale 0 leaves Custom Dext
    EXPECT_DOUBLE_EQ(paste.CustomDext, 20);
    // A diameter of 40 in place of 20 doubles the whole component: the radius goes from 100 to
    // 200, the half diameter from 10 to 20 and the thickness from 5 to 10. Scale is not this
    // factor, but the placement's aperture divided by Custom Dext.
    Type(paste, 104, "40");
    EXPECT_DOUBLE_EQ(paste.Scale, folder->Info().Aperture / 40);
    paste.CreateElement();
    EXPECT_DOUBLE_EQ(paste.Element()->Surfaces.data[0]->General.R, 200);
    EXPECT_DOUBLE_EQ(paste.Element()->Surfaces.data[1]->General.HalfDextY, 20);
    EXPECT_NEAR(paste.Element()->GetSurfacePosition(1, 1, 1).x, 10, 1e-12);

    // A first surface without an aperture: its own size, Scale 1.
    ElementClipboard->Surfaces.data[0]->General.HalfDextY = 0;
    // The folder is closed and built anew so that the page starts from the changed clipboard.
    Command(IDCANCEL);
    folder.reset();
    OpenFolder(TElementFolder::PastePage);
    auto& zero = PageOf<TPasteComponent>(TElementFolder::PastePage);
    // With a diameter of 0 the usual quotient would divide by zero, so the page falls back to 1.
    EXPECT_DOUBLE_EQ(zero.Scale, 1);
    EXPECT_DOUBLE_EQ(zero.Element()->Surfaces.data[0]->General.R, 100);
}

TEST_F(ElementFolderTest, ApplyReplacesTheTrialAndCancelRestores)
{
    // The count is taken before the folder opens, so the placeholder and the trials are both shown
    // to add no undo step once cancelled.
    const int steps = UndoCount();
    OpenFolder();
    Type(Lens(), 105, "1.5");
    // Each Apply takes the place of the trial before it. If the trials piled up, the count would
    // grow past 6 to 8 and 10.
    for (const char* f : {"50", "80", "120"}) {
        Type(Lens(), 101, f);
        Command(120);
        EXPECT_EQ(Doc().SurfaceCount(), 6) << f;
    }
    EXPECT_NEAR(FocalLength(Doc(), 3, 1.5), 120, 1e-9);
    Command(IDCANCEL);
    EXPECT_EQ(StateOf(Doc()), before);
    EXPECT_EQ(UndoCount(), steps);
}

TEST_F(ElementFolderTest, OkKeepsTheLensAsOneUndoStep)
{
    OpenFolder();
    MakeLens("100");
    EXPECT_EQ(Text(Lens(), 101), "100");
    // The count is read with the placeholder already in the document, so the single step measured
    // here is the one made by Ok.
    const int steps = UndoCount();
    Command(IDOK);
    EXPECT_EQ(Doc().SurfaceCount(), 6);
    EXPECT_NEAR(FocalLength(Doc(), 3, 1.5), 100, 1e-4);  // the fields keep 6 digits
    EXPECT_EQ(UndoCount(), steps + 1);
    EXPECT_EQ(LastUndoLabel(), "New element");
    EXPECT_FALSE(IsWindow(folder->GetHandle()));
}

TEST_F(ElementFolderTest, BadGlassAnsweredNoInsertsNothing)
{
    // This answerer replaces the one in use, so it has to record the boxes itself or the count
    // below would find none. It says No to the glass warning and Ok to other boxes.
    plat::test::SetMessageBoxAnswerer([this](const plat::MessageBoxCall& box) {
        boxes.push_back(box);
        return box.caption == "Warning: bad glass" ? IDNO : IDOK;
    });
    OpenFolder();
    MakeLens("100");
    // The glass is changed after a valid lens was made, so the warning can come from nothing but
    // the glass.
    Type(Lens(), 105, "n-red_schott");  // opaque below 0.6 um
    Command(120);
    EXPECT_EQ(CountBoxes("Continue?"), 1);
    EXPECT_EQ(Doc().SurfaceCount(), 4);  // neither the plane nor the lens
    // Cancel has to restore the document even from this state, where the refused Apply has already
    // taken the placeholder out.
    Command(IDCANCEL);
    EXPECT_EQ(StateOf(Doc()), before);
}

// With n = 1.5 and f = 100 the symmetric lens has 1/100 = 0.5 * 2/R, so R is 100, and the slider
// stands in its middle at 100. For f = 200 the radii double.
TEST_F(ElementFolderTest, LensFieldsFollowTheEdits)
{
    OpenFolder();
    TLensGivenFocus& lens = Lens();
    Type(lens, 105, "1.5");
    Type(lens, 101, "100");
    EXPECT_DOUBLE_EQ(lens.R1, 100);
    EXPECT_EQ(lens.Slider()->GetPosition(), 100);
    Type(lens, 101, "200");
    EXPECT_DOUBLE_EQ(lens.R2, -200);
    Type(lens, 103, "0");  // plane first surface
    // With a plane first surface the second one carries all the power: R2 = -0.5 * 200 = -100.
    EXPECT_DOUBLE_EQ(lens.R2, -(1.5 - 1) * 200);
    // The bending q changes by 0.5 for each slider step, with q = 0 at position 100, so q = 1 is
    // two steps away at 102.
    EXPECT_EQ(lens.Slider()->GetPosition(), 102);  // q = 1
    // At index 1 the factor n - 1 is zero, so no pair of radii gives a focal length. The page then
    // shows 0 instead of dividing by it.
    Type(lens, 105, "1.");  // index 1: R1 = R2, no power
    EXPECT_DOUBLE_EQ(lens.R1, lens.R2);
    EXPECT_EQ(Text(lens, 101), "0");
}

TEST_F(ElementFolderTest, SliderIgnoresFastNotificationsAndBeepsAtTheEnds)
{
    std::int64_t micros = 1000000;
    // The clock reads micros by reference, so raising the variable moves time on for the page. It
    // is installed before the folder opens, so the folder starts on this clock.
    plat::test::SetClock([&] { return plat::ClockReading{micros, micros}; });
    OpenFolder();
    TLensGivenFocus& lens = Lens();
    MakeLens("100");
    auto slide = [&](int position, UINT code) {
        // The position is set first and the message sent after it, as a dragged slider would do.
        // Setting the position alone sends no scroll notification to the page.
        lens.Slider()->SetPosition(position);
        lens.SendMessage(WM_HSCROLL, MAKEWPARAM(code, position), LPARAM(lens.Slider()->GetHandle()));
    };
    micros += 200000;
    slide(101, SB_THUMBTRACK);
    // One step from the middle gives a bending of 0.5. An advance of 200000 on the clock was
    // enough for the notification to be handled, while the 50000 that follows is not.
    EXPECT_DOUBLE_EQ(lens.BendingValue, 0.5);
    EXPECT_NEAR(1 / lens.R1, -(1 / lens.R2) / 3, 1e-3);  // thick: near the thin lens's c1 = -c2/3
    micros += 50000;  // too soon
    slide(104, SB_THUMBTRACK);
    EXPECT_DOUBLE_EQ(lens.BendingValue, 0.5);
    micros += 200000;
    // Enough time has passed by now, so it is the SB_ENDSCROLL code that must leave the bending as
    // it was.
    slide(104, SB_ENDSCROLL);
    EXPECT_DOUBLE_EQ(lens.BendingValue, 0.5);
    const std::size_t beeps = BeepsSinceStart();
    // Position 200 lies past the end of the range: the page beeps once and the focal length stays
    // at 100. The clock isn't advanced before this call, and the beep is still due.
    slide(200, SB_THUMBTRACK);
    EXPECT_EQ(BeepsSinceStart(), beeps + 1);
    EXPECT_EQ(Text(lens, 101), "100");
    Command(IDCANCEL);
}

TEST_F(ElementFolderTest, PrismPage)
{
    OpenFolder(TElementFolder::PrismPage);
    // CB_SETCURSEL selects an item without notifying the parent, so CBN_SELCHANGE is sent by hand
    // to make the folder change its page.
    SendMessage(folder->GetDlgItem(115), CB_SETCURSEL, 3, 0);
    Command(115, CBN_SELCHANGE);
    auto& prism = PageOf<TPrismTopCorner>(TElementFolder::PrismPage);
    ASSERT_EQ(folder->CurrentPage(), &prism);
    Type(prism, 105, "1.5");
    Type(prism, 109, "60");
    // At minimum deviation the ray inside makes half the apex angle with each face. So sin i = 1.5
    // * sin 30 = 0.75, which gives i = 48.59 degrees and a deviation of 2 * 48.59 - 60 = 37.18.
    // The page counts this angle of incidence as negative.
    EXPECT_NEAR(prism.Theta, -48.59, 0.005);
    EXPECT_NEAR(prism.Deviation, 37.18, 0.005);
    // A new glass: the deviation and the angles follow it.
    Type(prism, 105, "1.6");
    // The same relation for the new glass: asin(0.8) = 53.13 degrees, so the deviation is 46.26.
    // The angle inside stays at half the apex, 30 degrees, whatever the index.
    const double n6 = 2 * std::asin(1.6 * 0.5) * 180 / M_PI - 60;
    EXPECT_NEAR(prism.Deviation, n6, 1e-4);
    EXPECT_NEAR(prism.Last.r1, -30 * M_PI / 180, 1e-9);
    Type(prism, 105, "1.5");
    Type(prism, 108, "40");  // the apex of minimum deviation 40
    EXPECT_NEAR(prism.Deviation, 40, 1e-4);
    const double n = 1.5, d = 40 * M_PI / 180;
    // Solving sin((A + D) / 2) = n * sin(A / 2) for the apex gives tan(A / 2) = sin(D / 2) / (n -
    // cos(D / 2)). For D = 40 and n = 1.5 that is 0.342 / 0.560, an apex of about 62.8 degrees.
    EXPECT_NEAR(prism.Apex * M_PI / 180, 2 * std::atan(std::sin(d / 2) / (n - std::cos(d / 2))), 1e-6);

    // Normal incidence at 60 degrees: total internal reflection.
    Type(prism, 109, "60");
    // BM_SETCHECK changes the mark without a click, so BN_CLICKED has to follow for the page to
    // notice it.
    SendMessage(prism.GetDlgItem(111), BM_SETCHECK, BST_UNCHECKED, 0);
    prism.SendMessage(WM_COMMAND, MAKEWPARAM(111, BN_CLICKED), LPARAM(prism.GetDlgItem(111)));
    // Going through 1 makes the 0 a real change of the text, whatever the field held before.
    Type(prism, 107, "1");
    Type(prism, 107, "0");
    EXPECT_EQ(Text(prism, 108), "---");
    // A prism that lets no ray through can't be inserted, so Ok and Apply are closed along with
    // the missing deviation.
    EXPECT_FALSE(IsWindowEnabled(folder->GetDlgItem(IDOK)));
    EXPECT_FALSE(IsWindowEnabled(folder->GetDlgItem(120)));

    // Index 1: no apex gives a deviation; the search ends, fields kept.
    Type(prism, 105, "1.");
    Type(prism, 109, "10");
    const std::string apex = Text(prism, 109);
    Type(prism, 108, "40");
    EXPECT_EQ(Text(prism, 109), apex);

    // Minutes: an apex of 60 degrees reads 3600.
    Type(prism, 109, "60");
    SendMessage(prism.GetDlgItem(110), CB_SETCURSEL, 1, 0);
    prism.SendMessage(WM_COMMAND, MAKEWPARAM(110, CBN_SELCHANGE), LPARAM(prism.GetDlgItem(110)));
    EXPECT_EQ(Text(prism, 109), "3600");
    Command(IDCANCEL);
}

TEST_F(ElementFolderTest, MirrorUnitsAndElement)
{
    OpenFolder();
    SendMessage(folder->GetDlgItem(115), CB_SETCURSEL, 2, 0);
    Command(115, CBN_SELCHANGE);
    auto& mirror = PageOf<TMirrorDlg>(TElementFolder::MirrorPage);
    ASSERT_EQ(folder->CurrentPage(), &mirror);
    Type(mirror, 107, "45");
    Command(120);
    // A mirror is one surface, so the four of the singlet become five and the new one has index 3.
    // The negative index behind it is what marks the reflection.
    ASSERT_EQ(Doc().SurfaceCount(), 5);
    EXPECT_LT(Doc().Surfaces.data[3]->General.IndexBehind, 0);
    Type(mirror, 107, "1.5");
    SendMessage(mirror.GetDlgItem(110), CB_SETCURSEL, 1, 0);
    mirror.SendMessage(WM_COMMAND, MAKEWPARAM(110, CBN_SELCHANGE), LPARAM(mirror.GetDlgItem(110)));
    // Changing the unit converts the angle already typed: 1.5 degrees become 90 minutes.
    EXPECT_EQ(Text(mirror, 107), "90");
    Command(IDCANCEL);
    EXPECT_EQ(StateOf(Doc()), before);
}

TEST_F(ElementFolderTest, EveryKindGoesInPlaceOfThePlane)
{
    // The numbers are the singlet's four surfaces plus those of the element: one for a single
    // surface or a mirror, two for a prism.
    struct Case {
        int item, surfaces;
    } cases[] = {{1, 5}, {2, 5}, {3, 6}};
    for (const Case& c : cases) {
        OpenFolder();
        SendMessage(folder->GetDlgItem(115), CB_SETCURSEL, c.item, 0);
        Command(115, CBN_SELCHANGE);
        // The page is fetched after the change of item, since CurrentPage would still give the
        // lens page before it.
        TBaseElementDlg& page = *folder->CurrentPage();
        if (c.item == 3) {
            Type(page, 105, "1.5");
            Type(page, 109, "30");
        } else {
            Type(page, 107, "20");
        }
        Command(IDOK);
        EXPECT_EQ(Doc().SurfaceCount(), c.surfaces) << c.item;
        EXPECT_EQ(LastUndoLabel(), "New element");
        // Ok has kept the element, so the singlet is read again, or the counts of the next round
        // would build on this one. The folder goes first because it works on the same document.
        folder.reset();
        Doc().ReadFile(SamplePath("singlet.os").c_str(), 0);
        Doc().Prepare();
        Doc().BuildElements(1);
    }
}

TEST_F(ElementFolderTest, CatalogButtonHandsBackAGlassReference)
{
    OpenFolder();
    TLensGivenFocus& lens = Lens();
    // The modal glass folder answers at once: Enter on its first glass.
    SetTimer(lens.GetHandle(), 1, 1, [](HWND window, UINT, UINT_PTR id, DWORD) {
        // The glass folder runs its own message loop inside the click below, so the test can't act
        // until it closes. The timer fires within that loop and waits until the active window has
        // the right caption. It is stopped before the answer, so that it can't answer twice. The
        // answer is posted, not sent, so the callback returns before the folder closes.
        char caption[32] = {};
        HWND active = GetActiveWindow();
        GetWindowText(active, caption, sizeof caption);
        if (std::string(caption) != "Choose glass")
            return;
        KillTimer(window, id);
        PostMessage(active, WM_COMMAND, IDOK, 0);
    });
    // This call returns after the modal folder has closed, with the chosen glass already in the
    // field.
    lens.SendMessage(WM_COMMAND, MAKEWPARAM(106, BN_CLICKED), LPARAM(lens.GetDlgItem(106)));
    // The first glass of the first catalog listed.
    EXPECT_EQ(Text(lens, 105), "s-bsl7_ohara");
    EXPECT_GT(lens.Index(), 1.5);
    Command(IDCANCEL);
}

TEST_F(ElementFolderTest, LensPagePicture)
{
    OpenFolder();
    // The folder is moved to a fixed place and keeps its size, so the picture is taken from the
    // same part of the screen.
    folder->MoveWindow(20, 20, folder->GetWindowRect().Width(), folder->GetWindowRect().Height());
    MakeLens("100");
    // The folder and its children are repainted at once, before the screen is read.
    RedrawWindow(folder->GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Drain();
    EXPECT_GOLDEN(golden::FromScreen(folder->GetWindowRect()), "element-folder-lens");
    Command(IDCANCEL);
}

TEST_F(ElementFolderTest, PreviewShowsTheElementAndItsRays)
{
    OpenFolder();
    folder->MoveWindow(20, 20, folder->GetWindowRect().Width(), folder->GetWindowRect().Height());
    MakeLens("100");
    // Command 112 opens the preview, and the same command at the end closes it again, after which
    // Preview gives null.
    Command(112);
    TEditGraph* preview = folder->Preview();
    ASSERT_NE(preview, nullptr);
    char caption[32] = {};
    GetWindowText(preview->GetHandle(), caption, sizeof caption);
    EXPECT_STREQ(caption, "Element view");
    // The preview is attached to the right edge of the folder, so the folder is moved before the
    // preview opens.
    EXPECT_EQ(preview->GetWindowRect().left, folder->GetWindowRect().right);
    Lens().ShowPreview(1);
    Drain();
    const golden::Image image = golden::FromScreen(preview->GetWindowRect());
    int yellow = 0, silver = 0;
    // Only pixels of exactly these two colours are counted. The lower limits show that both are
    // drawn, independently of the stored picture compared below.
    for (std::uint32_t p : image.pixels) {
        yellow += p == 0xFFFF00;
        silver += p == 0xC0C0C0;
    }
    EXPECT_GT(yellow, 20);
    EXPECT_GT(silver, 40);
    EXPECT_GOLDEN(image, "element-preview");
    Command(112);
    EXPECT_EQ(folder->Preview(), nullptr);
    Command(IDCANCEL);
}

}  // namespace

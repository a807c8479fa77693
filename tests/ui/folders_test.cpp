// Tabbed folders: the tab layout, switching by clicks and messages with the
// page hooks that may refuse, the painted tabs, owned pages, nesting.
#include "ui/folders.h"

#include <string>
#include <vector>

#include "platform/controls/edit.h"
#include "ui_fixture.h"

namespace {

using Log = std::vector<std::string>;

// A page that logs its hooks; each may be told to refuse.
class TLogPage : public TBookMarkDlg {
 public:
  TLogPage(TWindow* folder, const char* resName, std::string name, Log* log, bool* deleted = nullptr)
      : TBookMarkDlg(folder, resName), name_(std::move(name)), log_(log), deleted_(deleted) {}
  ~TLogPage() override {
    // The flag lies outside the page, so it can still be read once the page is gone.
    if (deleted_) *deleted_ = true;
  }
  bool EnterPage() override {
    // A refusal is logged too, so the log shows the calls that were made and not only those that
    // succeeded.
    log_->push_back("Enter " + name_ + (enter ? "" : " refused"));
    return enter;
  }
  bool LeavePage() override {
    log_->push_back("Leave " + name_ + (leave ? "" : " refused"));
    return leave;
  }
  void PageShown() override { log_->push_back("Shown " + name_); }
  bool enter = true, leave = true;

 private:
  std::string name_;
  Log* log_;
  bool* deleted_;
};

// What a test folder is made of.
struct FolderParts {
  const char* folder = "FOLDER";
  // The control in the folder's dialog whose corner the pages are shifted by; 0 means no shift.
  int placementId = 10220;
  // With 1 the pages are deleted along with the folder's window, with 0 they stay its children.
  int owns = 1;
  const char* pages[3] = {"PAGE_A", "PAGE_B", "PAGE_C"};
  const char* texts[3] = {"Alpha", "Beta", "Gamma"};
};
class Folders : public UiTest {
 protected:
  // A folder of three logging pages A, B, C.
  TBookMarkFolder* MakeFolder(const FolderParts& s = FolderParts()) {
    folder = new TBookMarkFolder(owner, s.folder, s.placementId, s.owns);
    const char* names[3] = {"A", "B", "C"};
    for (int i = 0; i < 3; ++i) {
      // Pages are added in array order, so page[i], deleted[i] and the folder's index i mean the
      // same page.
      page[i] = new TLogPage(folder, s.pages[i], names[i], &log, &deleted[i]);
      folder->AddPage(page[i], s.texts[i]);
    }
    return folder;
  }
  void Show() {
    ASSERT_TRUE(folder->Create());
    folder->ShowWindow(SW_SHOW);
    Drain();
    // Hooks called while the folder opens are dropped, so a test sees only the calls it causes
    // itself.
    log.clear();
  }
  void TearDown() override {
    // A test that deletes the folder itself must clear or replace the pointer, or it would be
    // deleted twice here.
    delete folder;
    UiTest::TearDown();
  }
  POINT TabCentre(int i) const {
    const RECT& t = folder->GetTab(i).Tab;
    return POINT{(t.left + t.right) / 2, (t.top + t.bottom) / 2};
  }
  void ClickTab(int i) { Click(folder->GetHandle(), TabCentre(i)); }
  static RECT TemplatePlace(const char* name) {
    const plat::res::Dialog* t = plat::res::FindDialog(nullptr, name);
    RECT r{t->x, t->y, t->x + t->cx, t->y + t->cy};
    // Templates are in dialog units: with a base of 6 by 13 pixels, 4 units across are 6 pixels
    // and 8 units down are 13.
    plat::res::MapDialogRect(&r, {6, 13});
    return r;
  }
  // The width and height DrawText measures in the folder's window DC.
  SIZE Measure(const char* text) const {
    HDC dc = GetWindowDC(folder->GetHandle());
    RECT r{0, 0, 0, 0};
    // DT_CALCRECT draws nothing and only extends the rectangle; as it starts at 0, 0, right and
    // bottom are the width and height.
    DrawText(dc, text, -1, &r, DT_CALCRECT);
    ReleaseDC(folder->GetHandle(), dc);
    return SIZE{r.right, r.bottom};
  }

  TBookMarkFolder* folder = nullptr;
  TLogPage* page[3] = {};
  bool deleted[3] = {};
  Log log;
};

TEST_F(Folders, HooksRunInOrderAndMayRefuse) {
  struct Case {
    const char* what;
    bool leaveA, enterB;
    int clicked;
    Log calls;
    int current;
  } cases[] = {
      {"plain switch", true, true, 1, {"Leave A", "Enter B", "Shown B"}, 1},
      {"A stays", false, true, 1, {"Leave A refused"}, 0},
      {"B refuses", true, false, 1,
       {"Leave A", "Enter B refused", "Leave B", "Enter A", "Shown A"}, 0},
      {"current tab", true, true, 0, {}, 0},
      {"disabled tab", true, true, 2, {}, 0},
  };
  for (const Case& c : cases) {
    MakeFolder();
    Show();
    folder->EnablePage(page[2], false);
    // The answers are set after Show, so opening the folder is not affected by them.
    page[0]->leave = c.leaveA;
    page[1]->enter = c.enterB;
    ClickTab(c.clicked);
    // When B refuses, A has already been left, so the folder leaves B and enters A again. "Leave
    // B" is therefore expected although B was never shown.
    EXPECT_EQ(log, c.calls) << c.what;
    EXPECT_EQ(folder->GetCurrentIndex(), c.current) << c.what;
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(page[i]->IsWindowVisible(), i == c.current) << c.what << " page " << i;
    delete folder;
    folder = nullptr;
    log.clear();
  }
}

TEST_F(Folders, ARefusalOfTheWayBackPostsNothingMore) {
  MakeFolder();
  Show();
  // A agrees to be left but refuses to be entered again, so neither page can be shown.
  page[0]->enter = page[1]->enter = false;
  ClickTab(1);
  EXPECT_EQ(log, (Log{"Leave A", "Enter B refused", "Leave B", "Enter A refused"}));
  MSG m;
  // Looks for a waiting selection message without removing it; one posted here would start the
  // same refused switch again.
  EXPECT_FALSE(PeekMessage(&m, nullptr, WM_FOLDER_SELECT, WM_FOLDER_SELECT, PM_NOREMOVE));
  // The index still names A although no page is visible, so a valid index does not prove that a
  // page is shown.
  EXPECT_EQ(folder->GetCurrentIndex(), 0);
  EXPECT_FALSE(page[0]->IsWindowVisible());
  EXPECT_FALSE(page[1]->IsWindowVisible());
}

TEST_F(Folders, TabsFollowTheMeasuredTextsAndTheCurrentOneIsLarger) {
  MakeFolder();
  Show();
  const int K = GetSystemMetrics(SM_CYCAPTION);
  const char* names[3] = {"PAGE_A", "PAGE_B", "PAGE_C"};
  const char* texts[3] = {"Alpha", "Beta", "Gamma"};
  RECT want[3];
  // The first tab starts one pixel inside the page's left edge, and each next one starts where the
  // last ended: texts 30 and 25 wide would put the tabs at 1, 31 and 56.
  int x = 1;
  for (int i = 0; i < 3; ++i) {
    RECT p = TemplatePlace(names[i]);
    int w = Measure(texts[i]).cx;
    want[i] = RECT{p.left + x, p.top, p.left + x + w, p.top + K};
    x += w;
  }
  auto same = [](RECT a, RECT b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  };
  // The current tab grows by 2 pixels to the left, top and right, but its bottom stays on the same
  // line as the others.
  auto grown = [](RECT r) { return RECT{r.left - 2, r.top - 2, r.right + 2, r.bottom}; };
  EXPECT_TRUE(same(folder->GetTab(0).Tab, grown(want[0])));
  EXPECT_TRUE(same(folder->GetTab(1).Tab, want[1]));
  EXPECT_TRUE(same(folder->GetTab(2).Tab, want[2]));
  ClickTab(1);
  EXPECT_TRUE(same(folder->GetTab(0).Tab, want[0]));
  EXPECT_TRUE(same(folder->GetTab(1).Tab, grown(want[1])));
}

TEST_F(Folders, NarrowPagesSqueezeTheLastTabsAndPlainPagesHaveThemAbove) {
  FolderParts narrow;
  for (int i = 0; i < 3; ++i) narrow.pages[i] = "PAGE_NARROW";
  // A short text, a long one cut at the page's edge, one squeezed out.
  narrow.texts[0] = "Ab";
  narrow.texts[1] = "Longer text";
  narrow.texts[2] = "C";
  MakeFolder(narrow);
  Show();
  RECT p = TemplatePlace("PAGE_NARROW");
  // The page's width as made: its window, frame included.
  int width = page[0]->GetWindowRect().Width(), w0 = Measure("Ab").cx;
  // These two conditions make the case: the first tab fits in the page and the second runs over
  // its edge. With other font widths the checks below would prove nothing.
  ASSERT_LT(1 + w0, width);
  ASSERT_GT(1 + w0 + Measure("Longer text").cx, width);
  EXPECT_EQ(folder->GetTab(1).Tab.left, p.left + 1 + w0);
  EXPECT_EQ(folder->GetTab(1).Tab.right, p.left + width);
  // No room is left for the third tab, so it shrinks to zero width at the page's edge instead of
  // passing it.
  EXPECT_EQ(folder->GetTab(2).Tab.left, p.left + width);
  EXPECT_EQ(folder->GetTab(2).Tab.right, p.left + width);
  delete folder;

  FolderParts plain;
  for (int i = 0; i < 3; ++i) plain.pages[i] = "PAGE_PLAIN";
  MakeFolder(plain);
  Show();
  p = TemplatePlace("PAGE_PLAIN");
  int h = Measure("Beta").cy;
  // These tabs lie wholly above the page, as high as the text plus 2 pixels. Tab 1 is not the
  // current one, so no growth comes on top.
  EXPECT_EQ(folder->GetTab(1).Tab.top, p.top - h - 2);
  EXPECT_EQ(folder->GetTab(1).Tab.bottom, p.top);
}

}  // namespace

namespace {

TEST_F(Folders, PictureOfThreeTabs) {
  MakeFolder();
  Show();
  folder->EnablePage(page[2], false);
  // The picture then holds a tab in each state: A normal, B current and C disabled.
  ClickTab(1);
  EXPECT_GOLDEN(Picture(folder->GetHandle()), "folder");
}

}  // namespace

namespace {

TEST_F(Folders, ClicksOnACaptionStripReachTheFolder) {
  MakeFolder();
  Show();
  POINT p = TabCentre(1);
  // WM_NCHITTEST takes screen coordinates, while the tab rectangles are in the folder's client
  // area.
  ClientToScreen(folder->GetHandle(), &p);
  RECT strip;
  GetWindowRect(page[0]->GetHandle(), &strip);
  ASSERT_TRUE(p.x >= strip.left && p.x < strip.right && p.y >= strip.top &&
              p.y < strip.top + GetSystemMetrics(SM_CYCAPTION));
  // HTTRANSPARENT makes Windows offer the point to the window below in the same thread; without it
  // the page would keep clicks meant for the tabs.
  EXPECT_EQ(SendMessage(page[0]->GetHandle(), WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)), HTTRANSPARENT);
  ClickTab(1);
  EXPECT_EQ(folder->GetCurrentIndex(), 1);
}

TEST_F(Folders, TheFolderMessageSelectsByPageOrIndex) {
  MakeFolder();
  Show();
  folder->PostSelectPage(page[2]);
  Drain();
  EXPECT_EQ(folder->GetCurrentIndex(), 2);
  folder->PostSelectIndex(1);
  Drain();
  EXPECT_EQ(folder->GetCurrentIndex(), 1);
  // A sent message acts at once, so no Drain is needed; the index travels in wParam with lParam 0.
  SendMessage(folder->GetHandle(), WM_FOLDER_SELECT, 2, 0);
  EXPECT_EQ(folder->GetCurrentIndex(), 2);
  TLogPage stranger(owner, "PAGE_C", "X", &log);
  // A page never added to the folder does not fail: the call returns 1 and selects the first page.
  EXPECT_EQ(folder->SelectPageByDialog(&stranger), 1);
  EXPECT_EQ(folder->GetCurrentIndex(), 0);
  // An index just past either end is refused with 0.
  EXPECT_EQ(folder->SelectPage(3), 0);
  EXPECT_EQ(folder->SelectPage(-1), 0);
}

TEST_F(Folders, OwnedPagesGoWithTheWindowOthersStay) {
  for (int owns : {1, 0}) {
    FolderParts parts;
    parts.owns = owns;
    MakeFolder(parts);
    Show();
    // Clears the flags left by the round before, so only this window's end can set them.
    for (bool& d : deleted) d = false;
    folder->Destroy(IDCANCEL);
    Drain();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(deleted[i], owns == 1) << owns << " page " << i;
    EXPECT_EQ(folder->GetChildren().size(), owns == 1 ? 0u : 3u);
    delete folder;
    folder = nullptr;
  }
}

TEST_F(Folders, PagesLandBelowThePlacementControl) {
  struct Case {
    const char* folder;
    int placementId;
    POINT corner;  // of the placement control, pixels
  } cases[] = {{"FOLDER_SHIFTED", 10220, {12, 26}}, {"FOLDER_SHIFTED", 0, {0, 0}}};
  for (const Case& c : cases) {
    FolderParts parts;
    parts.folder = c.folder;
    parts.placementId = c.placementId;
    MakeFolder(parts);
    Show();
    RECT want = TemplatePlace("PAGE_B");
    RECT got;
    GetWindowRect(page[1]->GetHandle(), &got);
    POINT origin{0, 0};
    // The page's rectangle is in screen coordinates; subtracting the folder's client origin makes
    // it comparable with the template's place.
    ClientToScreen(folder->GetHandle(), &origin);
    EXPECT_EQ(got.left - origin.x, want.left + c.corner.x) << c.placementId;
    EXPECT_EQ(got.top - origin.y, want.top + c.corner.y) << c.placementId;
    delete folder;
    folder = nullptr;
  }
}

TEST_F(Folders, EnterAndEscInsideAPageLeaveTheFolderOpen) {
  MakeFolder();
  Show();
  // The keys go to the control with the focus, so it must be one inside the page for the page to
  // handle Enter and Esc.
  SetFocus(GetDlgItem(page[0]->GetHandle(), 501));
  Key(VK_RETURN);
  Key(VK_ESCAPE);
  EXPECT_TRUE(folder->IsWindow());
  EXPECT_TRUE(page[0]->IsWindowVisible());
}

TEST_F(Folders, PageColoursAreResetAtSetUpAndShownAtTheNextPainting) {
  const COLORREF blue = RGB(0, 0, 255);
  MakeFolder();
  // Set before the window exists, the colours are replaced when the tabs are set up, so callers
  // have to set them after Create.
  folder->SetPageColors(page[1], blue, blue);
  Show();
  EXPECT_EQ(folder->GetTab(1).NormalColor, RGB(0, 0, 0));
  auto bluePixels = [&] {
    RECT t = folder->GetTab(1).Tab;
    POINT a{t.left, t.top}, b{t.right, t.bottom};
    ClientToScreen(folder->GetHandle(), &a);
    ClientToScreen(folder->GetHandle(), &b);
    golden::Image image = Screen(RECT{a.x, a.y, b.x, b.y});
    int n = 0;
    // The picture's pixels are 0xRRGGBB, so blue is 0x0000FF here, while the COLORREF above holds
    // it as 0xFF0000.
    for (std::uint32_t v : image.pixels) n += v == 0x0000FF;
    return n;
  };
  EXPECT_EQ(bluePixels(), 0);
  folder->SetPageColors(page[1], blue, RGB(0, 0, 0));
  // Setting a colour does not repaint by itself; the tabs change only with PaintTabs or the next
  // painting.
  EXPECT_EQ(bluePixels(), 0);
  folder->PaintTabs();
  EXPECT_GT(bluePixels(), 10);
}

TEST_F(Folders, AFolderInsideAPageSwitchesByClicks) {
  folder = new TBookMarkFolder(owner, "FOLDER", 10220, 1);
  auto* outer = new TLogPage(folder, "PAGE_OUTER", "outer", &log);
  folder->AddPage(outer, "Outer");
  // The inner folder is a child of the page, so opening the outer folder creates it as well; no
  // separate Create is called.
  auto* inner = new TBookMarkFolder(outer, "FOLDER_CHILD", 10220, 1);
  TLogPage* one = new TLogPage(inner, "PAGE_INNER1", "one", &log);
  TLogPage* two = new TLogPage(inner, "PAGE_INNER2", "two", &log);
  inner->AddPage(one, "One");
  inner->AddPage(two, "Two");
  Show();
  ASSERT_TRUE(inner->IsWindow());
  EXPECT_EQ(inner->GetCurrentIndex(), 0);
  const RECT& t = inner->GetTab(1).Tab;
  // The click goes straight to the inner folder's window, in that window's own client coordinates.
  Click(inner->GetHandle(), POINT{(t.left + t.right) / 2, (t.top + t.bottom) / 2});
  EXPECT_EQ(inner->GetCurrentIndex(), 1);
  EXPECT_TRUE(two->IsWindowVisible());
  EXPECT_FALSE(one->IsWindowVisible());
}

}  // namespace

/*
 * Keeps a list of page dialogs, shows one at a time and paints the tabs for them. AddPage fills
 * the list, SetupWindow creates the pages hidden, lays out their tabs and selects the first page.
 * After that, clicks and posted messages lead to SelectPage, which asks the old page to leave and
 * the new one to enter, and repaints. Tab rectangles are kept in client coordinates but drawn
 * through a window DC, so InWindow converts them first. The pages leave their caption strip to the
 * folder: they paint only beside the tabs and let clicks there fall through.
 */
#include "ui/folders.h"

#include <algorithm>
#include <new>

#include "platform/gdi/gdi.h"

namespace {
// The tab layout, the frame below the tabs and the pages' painting and hit test share this height;
// they must agree, or clicks and drawing no longer meet.
int CaptionHeight() { return GetSystemMetrics(SM_CYCAPTION); }
}  // namespace

// A window DC with the pens, brush and fonts the tabs are drawn with.
class TBookMarkFolder::TabPainter {
 public:
  // Coordinates given to the painter count from the window's top-left corner, frame included. The
  // members are initialised in the order they are declared, so face_ must stay declared before
  // brush_, which is made from it.
  explicit TabPainter(HWND window)
      : window_(window),
        dc_(GetWindowDC(window)),
        face_(GetSysColor(COLOR_BTNFACE)),
        brush_(CreateSolidBrush(face_)),
        white_(CreatePen(PS_INSIDEFRAME, 1, RGB(255, 255, 255))),
        black_(CreatePen(PS_INSIDEFRAME, 1, RGB(0, 0, 0))),
        normal_(MakeFont(FW_NORMAL)),
        bold_(MakeFont(FW_BOLD)) {
    SetBkColor(dc_, face_);
    oldPen_ = SelectObject(dc_, white_);
    oldFont_ = SelectObject(dc_, normal_);
  }
  ~TabPainter() {
    // The old pen and font go back first: GDI does not delete an object properly while it is
    // selected into a DC.
    SelectObject(dc_, oldPen_);
    SelectObject(dc_, oldFont_);
    ReleaseDC(window_, dc_);
    for (HGDIOBJ o : {HGDIOBJ(brush_), HGDIOBJ(white_), HGDIOBJ(black_), HGDIOBJ(normal_),
                      HGDIOBJ(bold_)})
      DeleteObject(o);
  }
  // A copy would release the same DC and delete the same objects twice.
  TabPainter(const TabPainter&) = delete;
  TabPainter& operator=(const TabPainter&) = delete;

  HDC Dc() const { return dc_; }
  COLORREF Face() const { return face_; }
  void Fill(const RECT& r) { FillRect(dc_, &r, brush_); }
  void White() { SelectObject(dc_, white_); }
  void Black() { SelectObject(dc_, black_); }
  void Bold(bool bold) { SelectObject(dc_, bold ? bold_ : normal_); }
  // Draws from the current position and moves it to (x, y), so successive calls form one outline;
  // the end pixel itself is left out.
  void Line(int x, int y) { LineTo(dc_, x, y); }
  void Text(int x, int y, const std::string& text, COLORREF colour) {
    SetTextColor(dc_, colour);
    TextOut(dc_, x, y, text.c_str(), int(text.size()));
  }

 private:
  static HFONT MakeFont(int weight) {
    return CreateFont(8, 0, 0, 0, weight, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
  }

  HWND window_;
  HDC dc_;
  COLORREF face_;
  HBRUSH brush_;
  HPEN white_, black_;
  HFONT normal_, bold_;
  HGDIOBJ oldPen_, oldFont_;
};

// ---------------------------------------------------------------- folder

DEFINE_RESPONSE_TABLE1(TBookMarkFolder, TColorDlg)
  EV_WM_DESTROY,
  EV_COMMAND(IDOK, CmOk),
  EV_WM_LBUTTONDOWN,
  EV_WM_PAINT,
  EV_WM_NCPAINT,
  EV_MESSAGE(WM_FOLDER_SELECT, EvSelectPage),
END_RESPONSE_TABLE;

TBookMarkFolder::TBookMarkFolder(TWindow* parent, TResId resId, int placementId, int ownsPages,
                                 TModule* module)
    : TColorDlg(parent, resId, module, 80), PlacementId(placementId), OwnsPages(ownsPages) {}

// A null page is ignored and a null text becomes an empty one. The order of the calls gives the
// order of the tabs and the indices used everywhere else.
void TBookMarkFolder::AddPage(TBookMarkDlg* page, const char* tabText) {
  if (!page) return;
  TBookMarkInfo tab;
  tab.Page = page;
  tab.Text = tabText ? tabText : "";
  try {
    Tabs.Add(tab);
  } catch (const std::bad_alloc&) {
    return;
  }
  // The folder creates its pages itself, in list order, at its set-up.
  page->ClearFlag(wfAutoCreate);
}

int TBookMarkFolder::IndexOf(const TBookMarkDlg* page) const {
  for (int i = 0; i < Tabs.rows; ++i)
    if (Tabs.data[i].Page == page) return i;
  return -1;
}

TBookMarkInfo* TBookMarkFolder::TabOf(const TBookMarkDlg* page) {
  int i = IndexOf(page);
  return i < 0 ? nullptr : &Tabs.data[i];
}

// Null before the first selection, while Current is -1, and also for an entry whose page EvDestroy
// has taken out.
TBookMarkDlg* TBookMarkFolder::GetCurrentPage() const {
  return Current >= 0 && Current < Tabs.rows ? Tabs.data[Current].Page : nullptr;
}

// The index is looked up now, so the page must have been added before; an unknown page gives index
// 0.
void TBookMarkFolder::SetInitialPage(TBookMarkDlg* page) { Initial = std::max(IndexOf(page), 0); }

void TBookMarkFolder::SetupWindow() {
  TColorDlg::SetupWindow();
  // Both colours start as black here, so SetPageColors has an effect only when called after
  // set-up.
  for (int i = 0; i < Tabs.rows; ++i) Tabs.data[i].NormalColor = Tabs.data[i].CurrentColor = 0;
  HDC measure = GetWindowDC(Handle);
  int x = 1;
  bool first = true;
  for (int i = 0; i < Tabs.rows; ++i) {
    TBookMarkInfo& tab = Tabs.data[i];
    // A page that cannot be created is passed over and takes no room in the row of tabs.
    if (!tab.Page || !tab.Page->Create()) continue;
    // The page's own SetupWindow has just shown it; it stays hidden until SelectPage accepts it.
    tab.Page->ShowWindow(SW_HIDE);
    LayOutTab(tab, measure, x);
    RECT r = tab.Page->GetWindowRect();
    if (first)
      PagesRect = r;
    else
      PagesRect = RECT{std::min(PagesRect.left, r.left), std::min(PagesRect.top, r.top),
                       std::max(PagesRect.right, r.right), std::max(PagesRect.bottom, r.bottom)};
    first = false;
  }
  ReleaseDC(Handle, measure);
  TRect self = GetWindowRect();
  // The union was gathered in screen coordinates; from here on it counts from the folder window's
  // corner, as PaintTabs needs.
  PagesRect = TRect(PagesRect).OffsetBy(-self.left, -self.top);
  // While this is set, DrawTab fills the ground of each tab it draws and not only that of the
  // current one.
  SettingUp = 1;
  SelectPage(Initial);
  SettingUp = 0;
}

// The tab over the page's place as its template gives it: in its caption
// strip, or above a page without caption; widths as the text measures,
// never past the page's right edge.
void TBookMarkFolder::LayOutTab(TBookMarkInfo& tab, HDC measure, int& x) {
  const TWindowAttr& p = tab.Page->Attr;
  RECT m{0, 0, 0, 0};
  DrawText(measure, tab.Text.c_str(), -1, &m, DT_CALCRECT);
  int w = m.right - m.left, h = m.bottom - m.top;
  if (p.Style & WS_CAPTION) {
    tab.Tab.top = p.Y;
    tab.Tab.bottom = p.Y + CaptionHeight();
  } else {
    tab.Tab.top = p.Y - h - 2;
    tab.Tab.bottom = p.Y;
  }
  tab.Tab.left = p.X + x;
  tab.Tab.right = tab.Tab.left + w;
  x += w;
  if (p.W < x) {
    x = p.W;
    tab.Tab.right = p.X + x;
  }
}

// The target is checked before the old page is asked to leave, so an impossible choice disturbs
// nothing. Once the old page has agreed, Current moves to the new index even if the new page then
// refuses; in that case no page is shown until the posted return is handled.
int TBookMarkFolder::SelectPage(int index) {
  if (index < 0 || index >= Tabs.rows || !Tabs.data[index].Enabled || !Tabs.data[index].Page)
    return 0;
  if (TBookMarkDlg* page = GetCurrentPage()) {
    if (!page->LeavePage()) return 0;
    TBookMarkInfo& tab = Tabs.data[Current];
    bool visible = page->IsWindowVisible();
    page->ShowWindow(SW_HIDE);
    tab.Shown = 0;
    // Erased at its enlarged size, before the rectangle shrinks; the other way round a rim of the
    // old tab would remain.
    EraseTab(tab);
    // Undoes the growth an accepted page gets below. A page that refused was never shown and its
    // tab never grew, so it must not shrink.
    if (visible) tab.Tab = RECT{tab.Tab.left + 2, tab.Tab.top + 2, tab.Tab.right - 2, tab.Tab.bottom};
  }
  int old = Current;
  Current = index;
  // Shown is still 0 for the new tab, so it is drawn in normal weight here; the call at the end
  // draws it bold if the page accepted.
  PaintTabs();
  TBookMarkInfo& tab = Tabs.data[index];
  bool entered = tab.Page->EnterPage();
  if (entered) {
    tab.Page->ShowWindow(SW_SHOWNORMAL);
    tab.Shown = 1;
    // The current tab grows by 2 at the left, top and right: 41 to 91 becomes 39 to 93 and
    // overlaps its neighbours. The bottom stays on the page.
    tab.Tab = RECT{tab.Tab.left - 2, tab.Tab.top - 2, tab.Tab.right + 2, tab.Tab.bottom};
    tab.Page->PageShown();
  } else if (old >= 0 && !Returning) {
    // The previous page comes back once this message is handled; should it
    // refuse too, the folder stays here rather than posting for ever.
    ReturnIndex = old;
    PostSelectIndex(old);
  }
  PaintTabs();
  return entered ? 1 : 0;
}

// A page that is not in the list selects index 0.
int TBookMarkFolder::SelectPageByDialog(TBookMarkDlg* page) {
  return SelectPage(std::max(IndexOf(page), 0));
}

void TBookMarkFolder::PostSelectIndex(int index) { PostMessage(WM_FOLDER_SELECT, WPARAM(index), 0); }

void TBookMarkFolder::PostSelectPage(TBookMarkDlg* page) {
  PostMessage(WM_FOLDER_SELECT, 0, reinterpret_cast<LPARAM>(page));
}

// A non-null lParam wins over the index. Say page 0 is current and page 2 refuses: ReturnIndex is
// 0 and index 0 is posted. When it arrives, Returning is true during SelectPage(0), so a refusal
// by page 0 posts nothing further.
LRESULT TBookMarkFolder::EvSelectPage(WPARAM wp, LPARAM lp) {
  Returning = !lp && ReturnIndex >= 0 && int(wp) == ReturnIndex;
  if (Returning) ReturnIndex = -1;
  if (lp)
    SelectPageByDialog(reinterpret_cast<TBookMarkDlg*>(lp));
  else
    SelectPage(int(wp));
  Returning = false;
  return 0;
}

void TBookMarkFolder::SetPageColors(TBookMarkDlg* page, COLORREF normal, COLORREF current) {
  if (TBookMarkInfo* tab = TabOf(page)) {
    tab->NormalColor = normal;
    tab->CurrentColor = current;
  }
}

// Works on the folder that is the page's parent, which need not be this one. Disabling the current
// page does not switch away from it; it only bars later selections.
void TBookMarkFolder::EnablePage(TBookMarkDlg* page, bool enabled) {
  auto* folder = page ? dynamic_cast<TBookMarkFolder*>(page->GetParentO()) : nullptr;
  if (!folder) return;
  if (TBookMarkInfo* tab = folder->TabOf(page)) {
    tab->Enabled = enabled ? 1 : 0;
    // The engraved text is drawn without background: the old text goes first.
    folder->EraseTab(*tab);
    folder->PaintTabs();
  }
}

bool TBookMarkFolder::CheckCurrentPage() {
  TBookMarkDlg* page = GetCurrentPage();
  return page && page->CheckPage();
}

// The check also covers the case without a current page, so the pointer used below is not null.
bool TBookMarkFolder::CommitCurrentPage() {
  if (!CheckCurrentPage()) return false;
  return GetCurrentPage()->CommitPage();
}

// Shifts by the distance from the window's corner to its client area. With the window at (100,
// 100) and the client origin at (103, 122), client point (10, 5) becomes (13, 27).
RECT TBookMarkFolder::InWindow(const RECT& client) const {
  POINT origin{0, 0};
  ::ClientToScreen(Handle, &origin);
  TRect self = GetWindowRect();
  return TRect(client).OffsetBy(origin.x - self.left, origin.y - self.top);
}

void TBookMarkFolder::EraseTab(const TBookMarkInfo& tab) {
  if (!Handle) return;
  TabPainter p(Handle);
  p.Fill(InWindow(tab.Tab));
}

void TBookMarkFolder::PaintTabs() {
  if (!Handle || Tabs.rows == 0) return;
  TabPainter p(Handle);
  int L = PagesRect.left, R = PagesRect.right, B = PagesRect.bottom;
  // The frame starts below the caption strip, which is left to the tabs. White left and top edges
  // with black right and bottom ones make it look raised.
  int T = PagesRect.top + CaptionHeight();
  MoveToEx(p.Dc(), L - 1, B, nullptr);
  p.White();
  p.Line(L - 1, T - 1);
  p.Line(R, T - 1);
  p.Black();
  p.Line(R, B);
  p.Line(L - 1, B);
  // The current tab last, so that it lies over its neighbours.
  for (int i = 0; i < Tabs.rows; ++i)
    if (i != Current) DrawTab(p, i);
  if (Current >= 0) DrawTab(p, Current);
}

void TBookMarkFolder::DrawTab(TabPainter& p, int index) {
  const TBookMarkInfo& tab = Tabs.data[index];
  RECT r = InWindow(tab.Tab);
  // A tab squeezed past the page's right edge has nothing to show.
  if (r.right <= r.left) return;
  bool current = index == Current;
  // Other tabs are not filled after set-up: their enabled text is drawn opaque and replaces the
  // old text by itself.
  if (current || SettingUp) p.Fill(r);
  bool bold = current && tab.Shown;
  p.Bold(bold);
  SetTextAlign(p.Dc(), TA_CENTER | TA_BASELINE);
  int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  if (!tab.Enabled) {
    // Engraved: a white copy below and to the right.
    SetBkMode(p.Dc(), TRANSPARENT);
    p.Text(cx + 1, cy + 5, tab.Text, RGB(255, 255, 255));
    p.Text(cx, cy + 4, tab.Text, tab.DisabledColor);
  } else {
    SetBkMode(p.Dc(), OPAQUE);
    SetBkColor(p.Dc(), p.Face());
    p.Text(cx, cy + 4, tab.Text, bold ? tab.CurrentColor : tab.NormalColor);
  }
  // The sides of the current tab reach one pixel lower than those of the others.
  int yb = current ? r.bottom - 1 : r.bottom - 2;
  MoveToEx(p.Dc(), r.left, yb, nullptr);
  p.White();
  // The outline runs up the left side, cuts both top corners by 3 pixels and comes down the right
  // side, changing from white to black at the right corner.
  p.Line(r.left, r.top + 3);
  p.Line(r.left + 3, r.top);
  p.Line(r.right - 3, r.top);
  p.Black();
  p.Line(r.right - 1, r.top + 3);
  p.Line(r.right - 1, yb);
}

// The point is in client coordinates, like the tab rectangles. The first match wins, so where the
// enlarged current tab overlaps its left neighbour the click goes to the neighbour: with tabs 1 to
// 41 and 39 to 93, x = 40 selects the first.
void TBookMarkFolder::EvLButtonDown(UINT, const TPoint& point) {
  DefaultProcessing();
  for (int i = 0; i < Tabs.rows; ++i) {
    const RECT& t = Tabs.data[i].Tab;
    if (point.x >= t.left && point.x < t.right && point.y >= t.top && point.y < t.bottom) {
      if (i != Current) SelectPage(i);
      return;
    }
  }
}

void TBookMarkFolder::EvPaint() {
  TColorDlg::EvPaint();
  if (!IsIconic()) PaintTabs();
}

// The layer clears a window's frame pixels before its non-client painting;
// the tabs, drawn through the window DC, are drawn again after it.
void TBookMarkFolder::EvNCPaint(HRGN) {
  DefaultProcessing();
  if (!IsIconic()) PaintTabs();
}

void TBookMarkFolder::EvDestroy() {
  if (OwnsPages == 1)
    for (int i = 0; i < Tabs.rows; ++i)
      if (TBookMarkDlg* page = Tabs.data[i].Page) {
        // Cleared before the page is closed, so that GetCurrentPage gives null rather than a page
        // being deleted if it is called meanwhile.
        Tabs.data[i].Page = nullptr;
        page->Destroy(IDCANCEL);
        delete page;
      }
  DefaultProcessing();
}

// ---------------------------------------------------------------- page

DEFINE_RESPONSE_TABLE1(TBookMarkDlg, TColorDlg)
  EV_WM_NCPAINT,
  EV_WM_NCHITTEST,
  EV_COMMAND(IDOK, CmOk),
  EV_COMMAND(IDCANCEL, CmCancel),
END_RESPONSE_TABLE;

TBookMarkDlg::TBookMarkDlg(TWindow* parent, TResId resId, TModule* module)
    : TColorDlg(parent, resId, module, 80) {}

// Null when the parent is not a folder; the callers then treat the page as a plain dialog.
TBookMarkFolder* TBookMarkDlg::Folder() const { return dynamic_cast<TBookMarkFolder*>(Parent); }

void TBookMarkDlg::SetupWindow() {
  TColorDlg::SetupWindow();
  // Attr holds the template's place in the folder's client area.
  int x = Attr.X, y = Attr.Y;
  if (TBookMarkFolder* folder = Folder(); folder && folder->GetTabBarId())
    if (HWND bar = folder->GetDlgItem(folder->GetTabBarId())) {
      RECT r;
      ::GetWindowRect(bar, &r);
      POINT corner{r.left, r.top};
      ::ScreenToClient(folder->GetHandle(), &corner);
      // The template's place counts from the control's corner: a page at (5, 5) with the control
      // at client (20, 40) goes to (25, 45).
      x += corner.x;
      y += corner.y;
    }
  SetWindowPos(HWND_BOTTOM, x, y, 0, 0, SWP_SHOWWINDOW | SWP_NOSIZE);
}

// The caption strip outside the tabs in the button face, and a face line
// round the rest; the strip between the tabs is left to the folder.
void TBookMarkDlg::EvNCPaint(HRGN) {
  if (IsIconic()) return;
  TBookMarkFolder* folder = Folder();
  // The tab count is tested here because GetTab(0) below needs at least one entry.
  if (!folder || !(GetStyle() & WS_CAPTION) || folder->GetPageCount() == 0) {
    DefaultProcessing();
    return;
  }
  TRect self = GetWindowRect();
  int W = self.Width(), H = self.Height(), K = CaptionHeight();
  POINT origin{0, 0};
  ::ClientToScreen(folder->GetHandle(), &origin);
  // Turns a folder client x into an x in this page's window. With the folder's client origin at
  // 103 and the page's left edge at 123 the shift is -20, so a tab at 21 starts at 1.
  int shift = origin.x - self.left;
  int firstLeft = folder->GetTab(0).Tab.left + shift;
  int lastRight = folder->GetTab(folder->GetPageCount() - 1).Tab.right + shift;
  HDC dc = GetWindowDC(Handle);
  HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  RECT left{0, 0, std::max(firstLeft, 0), K};
  RECT right{std::min(lastRight, W), 0, W, K};
  FillRect(dc, &left, face);
  FillRect(dc, &right, face);
  HPEN pen = CreatePen(PS_INSIDEFRAME, 1, GetSysColor(COLOR_BTNFACE));
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, 0, K, nullptr);
  LineTo(dc, 0, H);
  LineTo(dc, W - 1, H);
  LineTo(dc, W - 1, K);
  SelectObject(dc, old);
  DeleteObject(pen);
  DeleteObject(face);
  ReleaseDC(Handle, dc);
}

// The point is in screen coordinates. HTTRANSPARENT passes the mouse on to the window beneath,
// which is how a click on the caption strip reaches the folder's EvLButtonDown.
UINT TBookMarkDlg::EvNCHitTest(const TPoint& p) {
  TRect r = GetWindowRect();
  if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.top + CaptionHeight())
    return UINT(HTTRANSPARENT);
  return UINT(DefaultProcessing());
}

// Tabbed folders: TBookMarkFolder holds page dialogs (TBookMarkDlg) in one
// place and shows one at a time, chosen by a tab the folder paints into the
// pages' caption strips. Pages hear of a switch through hooks that may
// refuse it.
#pragma once

#include <string>

#include "core/mem.h"
#include "ui/color_dialog.h"

class TBookMarkDlg;

// One tab of a folder.
struct TBookMarkInfo {
  TBookMarkDlg* Page = nullptr;
  RECT Tab{0, 0, 0, 0};  // folder client coordinates
  std::string Text;
  int Shown = 0;  // 1 while the page is the shown current page
  COLORREF NormalColor = RGB(0, 0, 0);
  COLORREF CurrentColor = RGB(0, 0, 0);
  COLORREF DisabledColor = RGB(128, 128, 128);
  int Enabled = 1;
};

// The folder message: wParam an index, or lParam a page.
constexpr UINT WM_FOLDER_SELECT = WM_USER + 20;

class TBookMarkFolder : public TColorDlg {
 public:
  // placementId: the hidden control whose top-left corner is where the pages
  // go (0: none). ownsPages: the folder closes and deletes its pages when
  // its window is destroyed.
  TBookMarkFolder(TWindow* parent, TResId resId, int placementId, int ownsPages,
                  TModule* module = nullptr);

  // Before the folder is created; the page is made with the folder as parent.
  void AddPage(TBookMarkDlg* page, const char* tabText);
  void SetInitialPage(TBookMarkDlg* page);
  // 1 when the page is now shown; 0 when refused or impossible.
  int SelectPage(int index);
  int SelectPageByDialog(TBookMarkDlg* page);
  void PostSelectIndex(int index);
  void PostSelectPage(TBookMarkDlg* page);
  void SetPageColors(TBookMarkDlg* page, COLORREF normal, COLORREF current);
  void EnablePage(TBookMarkDlg* page, bool enabled);
  int GetTabBarId() const { return PlacementId; }
  void PaintTabs();

  virtual bool CommitCurrentPage();
  virtual bool CheckCurrentPage();

  void SetupWindow() override;

  int GetCurrentIndex() const { return Current; }
  TBookMarkDlg* GetCurrentPage() const;
  int GetPageCount() const { return Tabs.rows; }
  const TBookMarkInfo& GetTab(int index) const { return Tabs.data[index]; }
  int IndexOf(const TBookMarkDlg* page) const;

 protected:
  void EvDestroy();
  void EvLButtonDown(UINT modKeys, const TPoint& point);
  void EvPaint();
  void EvNCPaint(HRGN region);
  LRESULT EvSelectPage(WPARAM wParam, LPARAM lParam);

  Mem<TBookMarkInfo> Tabs;
  RECT PagesRect{0, 0, 0, 0};  // folder window coordinates
  int Current = -1;
  int Initial = 0;
  int PlacementId;
  int OwnsPages;
  int SettingUp = 0;

 private:
  class TabPainter;
  TBookMarkInfo* TabOf(const TBookMarkDlg* page);
  // The tab rectangle in the folder's window coordinates.
  RECT InWindow(const RECT& client) const;
  void EraseTab(const TBookMarkInfo& tab);
  void DrawTab(TabPainter& painter, int index);
  void LayOutTab(TBookMarkInfo& tab, HDC measure, int& x);

  // The index posted to bring the previous page back after a refusal; a
  // refusal of that selection posts nothing more.
  int ReturnIndex = -1;
  bool Returning = false;

  DECLARE_RESPONSE_TABLE(TBookMarkFolder);
};

class TBookMarkDlg : public TColorDlg {
 public:
  TBookMarkDlg(TWindow* parent, TResId resId, TModule* module = nullptr);

  // True to accept becoming the current page.
  virtual bool EnterPage() { return true; }
  // True to let the folder switch away.
  virtual bool LeavePage() { return true; }
  virtual void PageShown() {}
  virtual bool CommitPage() { return false; }
  virtual bool CheckPage() { return false; }

  // Places the page below the folder's placement control, at the bottom of
  // the Z order, shown.
  void SetupWindow() override;
  void CmOk() override {}
  void CmCancel() override {}

 protected:
  void EvNCPaint(HRGN region);
  UINT EvNCHitTest(const TPoint& screenPoint);

 private:
  TBookMarkFolder* Folder() const;

  DECLARE_RESPONSE_TABLE(TBookMarkDlg);
};

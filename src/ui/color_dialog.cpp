/*
 * Answers the colour requests Windows sends while a dialog is painted. The response table passes
 * the messages to EvCtlColor, which records the control at hand, lets a virtual hook choose
 * colours and a brush into members, then applies them and returns the brush. All controls share
 * these members, so they describe only the latest request.
 */
#include "ui/color_dialog.h"

#include <algorithm>

#include "platform/controls/edit.h"
#include "platform/gdi/gdi.h"

namespace {

// Each value is the message's distance from WM_CTLCOLORMSGBOX: WM_CTLCOLORSTATIC is 0x138 - 0x132
// = 6. Message boxes (0) and scroll bars (5) fall through to default processing.
enum : UINT { kEdit = 1, kListBox = 2, kButton = 3, kDialog = 4, kStatic = 6 };

constexpr COLORREF kSilver = RGB(192, 192, 192);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

}  // namespace

DEFINE_RESPONSE_TABLE1(TColorDlg, TDialog)
  EV_MESSAGE(WM_CTLCOLORMSGBOX, EvCtlColorMessage<WM_CTLCOLORMSGBOX>),
  EV_MESSAGE(WM_CTLCOLOREDIT, EvCtlColorMessage<WM_CTLCOLOREDIT>),
  EV_MESSAGE(WM_CTLCOLORLISTBOX, EvCtlColorMessage<WM_CTLCOLORLISTBOX>),
  EV_MESSAGE(WM_CTLCOLORBTN, EvCtlColorMessage<WM_CTLCOLORBTN>),
  EV_MESSAGE(WM_CTLCOLORDLG, EvCtlColorMessage<WM_CTLCOLORDLG>),
  EV_MESSAGE(WM_CTLCOLORSCROLLBAR, EvCtlColorMessage<WM_CTLCOLORSCROLLBAR>),
  EV_MESSAGE(WM_CTLCOLORSTATIC, EvCtlColorMessage<WM_CTLCOLORSTATIC>),
END_RESPONSE_TABLE;

// At least one byte is allocated, so the capture can store a terminator even when the size asked
// is 0.
TColorDlg::TColorDlg(TWindow* parent, TResId resId, TModule* module, int textBufferSize)
    : TDialog(parent, resId, module),
      TextBuffer(new char[std::size_t(std::max(textBufferSize, 1))]()),
      TextBufferSize(std::max(textBufferSize, 1)),
      SilverBrush(CreateSolidBrush(kSilver)),
      WhiteBrush(CreateSolidBrush(kWhite)) {}

TColorDlg::~TColorDlg() {
  delete[] TextBuffer;
  DeleteObject(SilverBrush);
  DeleteObject(WhiteBrush);
}

HBRUSH TColorDlg::EvCtlColor(HDC dc, HWND child, UINT kind) {
  if (kind == kDialog) {
    SetDialogColors();
    return DialogBrush;
  }
  if (kind != kEdit && kind != kListBox && kind != kButton && kind != kStatic)
    return reinterpret_cast<HBRUSH>(DefaultProcessing());
  ControlKind = WORD(kind);
  ControlId = GetDlgCtrlID(child);
  if (Capture) {
    // The buffer size less one as the count: at most size - 2 characters.
    TextBuffer[0] = '\0';
    if (TextBufferSize > 1) ::GetWindowText(child, TextBuffer, TextBufferSize - 1);
  }
  // The hook must run after the id, kind and text are set, because overrides choose by them.
  SetControlColors();
  SetBkColor(dc, BkColor);
  SetTextColor(dc, TextColor);
  return ControlBrush;
}

void TColorDlg::SetControlColors() {
  bool box = ControlKind == kEdit || ControlKind == kListBox;
  BkColor = box ? kWhite : kSilver;
  ControlBrush = box ? WhiteBrush : SilverBrush;
  TextColor = kBlack;
}

void TColorDlg::SetDialogColors() { DialogBrush = SilverBrush; }

LRESULT TColorDlg::DefWindowProc(UINT msg, WPARAM wp, LPARAM lp) {
  // The repaint makes Windows ask for the edit's colours again, which captures its new text.
  if (Capture && msg == WM_COMMAND && HIWORD(wp) == EN_UPDATE)
    if (HWND control = GetDlgItem(LOWORD(wp))) ::InvalidateRect(control, nullptr, TRUE);
  return TDialog::DefWindowProc(msg, wp, lp);
}

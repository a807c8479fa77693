// The common colour dialog: the test answerer or Qt's colour dialog, with
// the caller's custom colours as Qt's custom colours while it runs.
#include "platform/commdlg/colordialog.h"

#include <QColorDialog>
#include <QTimer>

#include "platform/user/commdlg_internal.h"
#include "platform/user/window.h"

namespace {

using Answerer = std::function<int(const plat::ColorDialogRequest&, plat::ColorChoice&)>;
using Driver = std::function<int(plat::ColorChoice&)>;

auto& H() { return plat::commdlg::Hooks<Answerer, Driver>::Get(); }

// A COLORREF keeps red, green and blue in its low 24 bits; the mask clears the top byte, so
// 0x02112233 becomes 0x00112233.
constexpr COLORREF kRgbMask = 0x00FFFFFF;

QColor ToQt(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
COLORREF FromQt(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

plat::ColorChoice ShownOf(const QColorDialog& dlg) {
  plat::ColorChoice shown;
  shown.color = FromQt(dlg.currentColor());
  // The custom colours come from QColorDialog's static table, not from dlg, so they are read the
  // same way whichever dialog is passed.
  for (int i = 0; i < plat::kCustomColorCount; ++i) shown.custom[std::size_t(i)] = FromQt(QColorDialog::customColor(i));
  return shown;
}

// The test driver changes the dialog as a person would and presses a button.
void Drive(QColorDialog& dlg) {
  // The call comes from a timer, so a dialog that is not visible by then is left alone.
  if (!H().driver || !dlg.isVisible()) return;
  plat::ColorChoice shown = ShownOf(dlg);
  // The driver edits shown in place; its colours go into the dialog before the button is pressed,
  // so an accepted dialog returns them.
  int result = H().driver(shown);
  dlg.setCurrentColor(ToQt(shown.color));
  for (int i = 0; i < plat::kCustomColorCount; ++i) QColorDialog::setCustomColor(i, ToQt(shown.custom[std::size_t(i)]));
  if (result == IDOK)
    dlg.accept();
  else
    dlg.reject();
}

int RunQt(const plat::ColorDialogRequest& r, plat::ColorChoice& choice) {
  // Qt's custom colours are shared by all its colour dialogs: the caller's
  // own are put there for this run.
  if (r.hasCustom)
    for (int i = 0; i < plat::kCustomColorCount; ++i) QColorDialog::setCustomColor(i, ToQt(r.custom[std::size_t(i)]));
  QColorDialog dlg;
  dlg.setOption(QColorDialog::DontUseNativeDialog);
  dlg.setWindowTitle(QString::fromStdString(r.shownTitle));
  dlg.setCurrentColor(ToQt(r.color));
  // The zero timer fires only once events are processed, which RunModal does below; with dlg as
  // its context the call is dropped if the dialog is destroyed first.
  if (H().driver) QTimer::singleShot(0, &dlg, [&dlg] { Drive(dlg); });
  if (!plat::commdlg::RunModal(dlg, r.owner, [] { return false; })) dlg.reject();  // a quit request
  if (dlg.result() != QDialog::Accepted) return IDCANCEL;
  choice = ShownOf(dlg);
  // The colour is read again as selectedColor, the one Qt sets on acceptance; the custom colours
  // stay as ShownOf read them.
  choice.color = FromQt(dlg.selectedColor());
  return IDOK;
}

}  // namespace

TChooseColorDialog::TChooseColorDialog(TWindow* parent, TData& data, TResId, const char* title, TModule*)
    : Parent(parent), Data(data), Title(title ? title : "") {}

int TChooseColorDialog::Execute() {
  plat::ColorDialogRequest r;
  r.owner = Parent ? Parent->GetHandle() : nullptr;
  r.flags = Data.Flags;
  r.title = Title;
  r.shownTitle = plat::commdlg::Shown(Title.empty() ? "Color" : Title);
  r.color = (Data.Flags & CC_RGBINIT) ? COLORREF(Data.Color) & kRgbMask : RGB(0, 0, 0);
  r.hasCustom = Data.CustColors != nullptr;
  if (r.hasCustom)
    for (int i = 0; i < plat::kCustomColorCount; ++i) r.custom[std::size_t(i)] = Data.CustColors[i];
  // The choice starts equal to the request, so an answerer that returns IDOK without touching it
  // hands the starting colours back.
  plat::ColorChoice choice{r.color, r.custom};
  int result = IDCANCEL;
  // An answerer takes precedence over a driver, and no Qt dialog is built for it.
  if (H().answerer)
    result = H().answerer(r, choice);
  else if (!plat::commdlg::CanRun(bool(H().driver)))
    plat::commdlg::NoOneToAnswer("Colour dialog", r.shownTitle);
  else
    result = RunQt(r, choice);
  // Every result but IDOK becomes IDCANCEL here, before the first write to Data, which is how a
  // cancelled dialog leaves the caller's colours alone.
  if (result != IDOK) return IDCANCEL;
  Data.Color = choice.color & kRgbMask;
  if (r.hasCustom)
    for (int i = 0; i < plat::kCustomColorCount; ++i) Data.CustColors[i] = choice.custom[std::size_t(i)] & kRgbMask;
  return IDOK;
}

void plat::test::SetColorDialogAnswerer(std::function<int(const ColorDialogRequest&, ColorChoice&)> fn) {
  H().answerer = std::move(fn);
}

void plat::test::SetColorDialogDriver(std::function<int(ColorChoice&)> fn) { H().driver = std::move(fn); }

/*
 * Puts the progress of an optimization run on screen and turns its buttons into calls on the run's
 * message queue. The text setters share one helper that writes a control and repaints it at once.
 * Stop ends the queue but keeps the window, while Ok ends it, destroys the window and deletes the
 * object. Other code should therefore reach the window through the global pointer, which setup
 * fills and the destructor clears.
 */
#include "optimize/optimization_viewer.h"

#include "core/msgqueue.h"
#include "editor/dialog_utilities.h"
#include "editor/optical_editor.h"
#include "platform/gdi/gdi.h"
#include "platform/controls/edit.h"
#include "platform/user/dlgitem.h"
#include "ui/gauge.h"

TOptimizationViewer* OptimizationViewer = nullptr;

namespace {

enum : int { IDC_UNDO = 108, IDC_STAGE = 110, IDC_FUNCT = 111, IDC_PARAM = 112, IDC_TIME = 114, IDC_STOP = 200,
             IDC_GAUGE = 11799 };

}  // namespace

DEFINE_RESPONSE_TABLE1(TOptimizationViewer, TColorDlg)
    EV_COMMAND(IDC_STOP, CmStop),
    EV_COMMAND(IDC_UNDO, CmUndo),
    EV_COMMAND(IDOK, CmOk),
    EV_COMMAND(IDCANCEL, CmCancel),
    EV_WM_CLOSE,
END_RESPONSE_TABLE;

TOptimizationViewer::TOptimizationViewer(TWindow* parent, TMessageQueue* queue)
    : TColorDlg(parent, "OptimizationViewer"), gauge_(new TOGauge(this, IDC_GAUGE, "")), queue_(queue)
{
}

TOptimizationViewer::~TOptimizationViewer()
{
    // The optimizer may outlive the window, so it is detached here and cannot report to a deleted
    // object.
    if (optz_)
        optz_->SetProgress(nullptr);
    if (OptimizationViewer == this)
        OptimizationViewer = nullptr;
}

void TOptimizationViewer::SetupWindow()
{
    TColorDlg::SetupWindow();
    gauge_->FitToControl();
    if (gauge_->GetHandle())
        ::SendMessage(gauge_->GetHandle(), WM_SETFONT, WPARAM(GetStockObject(DEFAULT_GUI_FONT)), 1);
    gauge_->SetLed(4, 80);
    gauge_->SetRange(0, 100);
    OptimizationViewer = this;
    // Ok and undo stay disabled until CmStop enables them.
    EnableEnd(false);
    SetChildrenFont(GetHandle());
}

void TOptimizationViewer::EnableEnd(bool on)
{
    ::EnableWindow(GetDlgItem(IDOK), on);
    ::EnableWindow(GetDlgItem(IDC_UNDO), on);
}

void TOptimizationViewer::CmStop()
{
    if (queue_)
        queue_->End(false);
    EnableEnd(true);
}

void TOptimizationViewer::CmOk()
{
    if (queue_)
        queue_->End(false);
    // The window goes before its object; after the delete no member may be touched, in CmCancel
    // and EvClose either.
    Destroy(IDOK);
    delete this;
}

void TOptimizationViewer::CmUndo()
{
    if (MainEditor)
        MainEditor->CmUndo();
}

void TOptimizationViewer::CmCancel()
{
    // An attached queue whose count is zero also takes the Ok path, so closing then deletes the
    // object.
    if (queue_ && queue_->Count() > 0)
        CmStop();
    else
        CmOk();
}

void TOptimizationViewer::EvClose() { CmCancel(); }

namespace {

void SetText(TWindow& window, int id, const char* text)
{
    SetDlgItemText(window.GetHandle(), id, text);
    if (HWND control = window.GetDlgItem(id))
        ::UpdateWindow(control);
}

}  // namespace

void TOptimizationViewer::SetStage(const char* text) { SetText(*this, IDC_STAGE, text); }
void TOptimizationViewer::SetParamText(const char* text) { SetText(*this, IDC_PARAM, text); }
void TOptimizationViewer::SetFunctText(const char* text) { SetText(*this, IDC_FUNCT, text); }
void TOptimizationViewer::SetTimeText(const char* text) { SetText(*this, IDC_TIME, text); }
void TOptimizationViewer::SetReport(int control, const char* text) { SetText(*this, control, text); }

void TOptimizationViewer::SetGauge(int percent)
{
    gauge_->SetValue(percent);
    if (gauge_->GetHandle())
        ::UpdateWindow(gauge_->GetHandle());
}

#pragma once
// TOptimizationViewer: the modeless progress window of an optimization run,
// with the stage, the merits, the gauge and the time, "Stop", "UnDo" and
// "Ok". At most one exists; the window stays open between runs, each run
// handing it its own message queue.

#include "optimize/kalmo_optz.h"
#include "ui/color_dialog.h"

class TMessageQueue;
class TOGauge;

class TOptimizationViewer : public TColorDlg, public OptimizationProgress {
public:
    TOptimizationViewer(TWindow* parent, TMessageQueue* queue);
    ~TOptimizationViewer() override;

    void SetupWindow() override;
    // Ends the run's queue once; "Ok" and "UnDo" become usable.
    void CmStop();
    // Ends the queue, destroys the window and deletes the object.
    void CmOk() override;
    void CmUndo();
    // Esc and the close box: Stop during a run, else Ok.
    void CmCancel() override;
    void EvClose();

    // The run's queue, null between runs; and the optimizer it reports.
    void SetQueue(TMessageQueue* queue) { queue_ = queue; }
    TMessageQueue* Queue() const { return queue_; }
    void SetOptimizer(TKalmoOptz* optz) { optz_ = optz; }
    TOGauge* Gauge() const { return gauge_; }

    void SetStage(const char* text) override;
    void SetParamText(const char* text) override;
    void SetFunctText(const char* text) override;
    void SetGauge(int percent) override;
    void SetTimeText(const char* text) override;
    void SetReport(int control, const char* text) override;

private:
    void EnableEnd(bool on);

    TOGauge* gauge_ = nullptr;
    TMessageQueue* queue_;
    TKalmoOptz* optz_ = nullptr;

    DECLARE_RESPONSE_TABLE(TOptimizationViewer);
};

// The progress window while one exists.
extern TOptimizationViewer* OptimizationViewer;

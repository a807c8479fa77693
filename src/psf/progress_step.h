#pragma once
// The progress steps of the PSF methods on the shared gauge (PsfGauge):
// a value with the abort check, and the stage text with the elapsed time.

#include "core/progress.h"

namespace psf {

// Sets the gauge to value and pumps messages; false when Esc was pressed,
// which is remembered for the running computation. True without a gauge.
bool ProgressStep(double value);
// The same on the given gauge.
bool ProgressStep(ProgressGauge* gauge, double value);

// The gauge's ProcessMessages; false (Esc) is remembered as above. False
// without a gauge.
bool ProcessMessages(ProgressGauge* gauge);

// Esc seen since the last ClearAbort.
bool AbortSeen();
void ClearAbort();

// A stage text such as "PSF nodes. Elapsed time - %02d:%02d", formatted with
// the minutes and seconds since PsfStartTick and handed to the gauge only
// when the seconds moved on (a stage shows it at every step).
class StageText {
public:
    explicit StageText(const char* format) : format(format) {}
    void Show() { Show(PsfGauge); }
    void Show(ProgressGauge* gauge);

private:
    const char* format;
    char shown[80] = {};
    long long shownSeconds = -1;  // the seconds shown holds
};

}  // namespace psf

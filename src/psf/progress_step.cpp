/*
 * Moves the gauge of a running PSF computation, remembers a cancel in one flag shared by all
 * gauges until ClearAbort, and writes the elapsed time into the stage text.
 */
#include "psf/progress_step.h"

#include <cstdio>

#include "core/progress.h"
#include "platform/system/clock.h"

namespace psf {

namespace {
bool aborted = false;
}

bool ProgressStep(double value)
{
    return ProgressStep(PsfGauge, value);
}

bool ProgressStep(ProgressGauge* gauge, double value)
{
    if (!gauge)
        return true;
    if (gauge->SetValueAndCheck(value))
        return true;
    // Later successful steps do not reset this, so a caller can still learn of the cancel after a
    // stage returned normally.
    aborted = true;
    return false;
}

bool ProcessMessages(ProgressGauge* gauge)
{
    if (!gauge)
        return false;
    if (gauge->ProcessMessages())
        return true;
    aborted = true;
    return false;
}

bool AbortSeen()
{
    return aborted;
}

void ClearAbort()
{
    aborted = false;
}

void StageText::Show(ProgressGauge* gauge)
{
    if (!gauge)
        return;
    // Unsigned subtraction survives the wrap of the tick count: from 0xFFFFFF00 to 0x100 is 512
    // ms.
    const std::uint32_t elapsed = static_cast<std::uint32_t>(GetTickCount()) - PsfStartTick;
    const unsigned seconds = elapsed / 1000;
    if (seconds == shownSeconds)
        return;
    shownSeconds = seconds;
    std::snprintf(shown, sizeof shown, format, static_cast<int>(seconds / 60), static_cast<int>(seconds % 60));
    gauge->SetStageText(shown);
}

}  // namespace psf

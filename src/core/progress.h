#pragma once
// The progress gauge as computations see it, without windows: a value
// within a range, the abort check (Esc) and a stage text beside the gauge.
// The toolkit's gauge control implements it.

#include <cstdint>

class ProgressGauge {
public:
    virtual ~ProgressGauge() = default;

    virtual void SetRange(double min, double max) = 0;
    virtual void GetRange(double& min, double& max) = 0;
    // Esc is watched from BeginAbortCheck to EndAbortCheck.
    virtual void BeginAbortCheck() = 0;
    virtual void EndAbortCheck(bool all = true) = 0;
    // Shows the value and pumps pending messages; false once Esc was pressed.
    virtual bool SetValueAndCheck(double value) = 0;
    // Pumps pending messages; false once Esc was pressed.
    virtual bool ProcessMessages() = 0;
    // The text of the stage under way, shown by the gauge's parent.
    virtual void SetStageText(const char* text) = 0;
};

// The progress context of the PSF computations, set up by the window that
// starts them: the gauge (null when none), the tick count at the start and
// a counter reset to 0 by the caller. Elapsed time is GetTickCount() -
// PsfStartTick modulo 2^32.
inline ProgressGauge* PsfGauge = nullptr;
inline std::uint32_t PsfStartTick = 0;
inline int PsfProgressCount = 0;
// The same two objects under the names of image synthesis.
inline ProgressGauge*& ImageGauge = PsfGauge;
inline int& PsfProgress = PsfProgressCount;

#pragma once
// What a long computation asks of the progress display it is given: a range,
// the value reached, a stage text, and whether the user asked it to stop.
// Declares no window; the toolkit's gauge implements it.

#include <cstdint>

class ProgressGauge {
public:
    virtual ~ProgressGauge() = default;

    virtual void SetRange(double min, double max) = 0;
    virtual void GetRange(double& min, double& max) const = 0;
    // The abort check nests: each Begin adds a level, End removes one
    // (every level when all is true).
    virtual void BeginAbortCheck() = 0;
    virtual void EndAbortCheck(bool all = true) = 0;
    // Shows the value and handles waiting messages; false when the
    // computation is to stop (no level active, or the user stopped it).
    virtual bool SetValueAndCheck(double value) = 0;
    virtual bool ProcessMessages() = 0;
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

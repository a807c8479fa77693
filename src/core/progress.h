#pragma once
// What a long computation asks of the progress display it is given: a range,
// the value reached, a stage text, and whether the user asked it to stop.
// Declares no window; the toolkit's gauge implements it.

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

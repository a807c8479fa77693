#pragma once
// The program's message pump for long computations, with an abort key, and
// timed waits with or without pumping.

// Pumps waiting messages while active; the abort key ends one activation.
class TMessageQueue {
public:
    TMessageQueue() = default;
    ~TMessageQueue() { End(true); }
    TMessageQueue(const TMessageQueue&) = delete;
    TMessageQueue& operator=(const TMessageQueue&) = delete;

    void Begin() { ++count; }
    // all: deactivate completely; otherwise lower the count by one.
    void End(bool all = false);
    // False at once when inactive. Otherwise takes, translates and dispatches
    // every waiting message; false right after a key-down of the abort key
    // (which lowers the count by one), true when the queue is empty.
    bool ProcessMessages();
    void SetAbortKey(int key) { abortKey = key; }

    int Count() const { return count; }
    int AbortKey() const { return abortKey; }

private:
    int count = 0;
    int abortKey = 27;
};

// Elapsed time in seconds of the local time of day (hundredths or better).
class TDelay {
public:
    TDelay() { Start(); }
    void Start();
    // True, and a new interval begins, when at least interval seconds passed
    // since the last one; an interval may span midnight.
    bool Elapsed(double interval);

    double StartTime() const { return start; }

private:
    double start = 0, mark = 0, now = 0;
};

// Waits without pumping: the program does not react meanwhile.
void WaitSeconds(double seconds);
// Waits pumping messages; pumps once more after the time is up.
void WaitSecondsPumping(double seconds);
// Takes, translates and dispatches every waiting message.
void PumpMessages();

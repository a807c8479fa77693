// THintTimer: the timer with which a bar of buttons looks, every 100 ms,
// for the button under the pointer, to show its hint. It runs only while
// the pointer may be on a button: the bar starts it when the pointer comes
// over it and stops it at a tick that finds none, so that an idle program
// is not woken.
#pragma once

#include "platform/user/window.h"

class THintTimer {
public:
    enum : UINT { Id = 10000 };

    void Start(TWindow& bar)
    {
        bar.SetTimer(Id, 100);
        running = true;
    }
    void Stop(TWindow& bar)
    {
        if (bar.GetHandle())
            bar.KillTimer(Id);
        running = false;
    }
    // The pointer came over the bar: the timer runs from now on.
    void PointerOver(TWindow& bar)
    {
        if (!running && bar.GetHandle())
            Start(bar);
    }

private:
    bool running = false;
};

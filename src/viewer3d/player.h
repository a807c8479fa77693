#pragma once
// TPavi: a small pop-up window that plays a movie in a media window, looping
// at one and a half times normal speed, with the media window's play bar.

#include "platform/user/window.h"

class TPavi : public TWindow {
public:
    explicit TPavi(TWindow* parent);

    // Opens the movie and starts it; a failure is shown and the window
    // stays hidden.
    void OpenMovie(const char* fileName);

    void SetupWindow() override;
    LRESULT DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

    bool Playing() const { return playing != 0; }
    HWND MediaWindow() const { return mediaWindow; }

protected:
    void EvSize(UINT sizeType, const TSize& size);
    void EvClose();
    void EvDestroy();

private:
    // Sizes the window so that its client area holds the media window.
    void FitToMediaWindow();

    int playing = 0;
    HWND mediaWindow = nullptr;

    DECLARE_RESPONSE_TABLE(TPavi);
};

// A new player over parent, its window made, playing the movie.
TPavi* PlayMovieFile(TWindow* parent, const char* fileName);
// The viewer's "Play Animation": a movie chosen in the open chooser over
// parent plays in a new player; null when none was chosen.
TPavi* PlayAnimation(TWindow* parent);

#pragma once
// What the evaluation of the target functions needs from outside the
// optimizer: the run's message queue, the narcissus function and the
// editor's redraw. Each is a seam that the program fills in at start-up and
// a test replaces.

#include <functional>

class TMessageQueue;
class TSystemImage;

// The queue of the running optimization; null when no run is going on.
// Set and cleared by whoever starts the run.
extern TMessageQueue* ActiveRunQueue;

// The narcissus value of a document for a scanner surface; the stand-in
// gives 0. An empty function restores the stand-in.
using NarcissusFunction = std::function<double(TSystemImage* document, int scannerSurface)>;
void SetNarcissusHook(NarcissusFunction fn);
double CallNarcissusHook(TSystemImage* document, int scannerSurface);

// Redraws the editor of a document, making current the configuration that
// was current when the run started; the stand-in does nothing.
using RefreshEditorFunction = std::function<void(TSystemImage* document)>;
void SetRefreshEditorHook(RefreshEditorFunction fn);

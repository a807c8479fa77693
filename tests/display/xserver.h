// The display suite's own X server: Xvfb on a free display number with the
// openbox window manager. A watcher process starts both and kills them once
// the suite's process has ended, however it ended, so the server outlives
// every X client of the suite and never outlives the suite.
#pragma once

#include <string>

namespace display {

struct XServer {
  std::string name;  // ":N"; empty when the server did not start
  std::string why;   // the reason it did not
};

// Starts the server and its window manager and waits until both are ready;
// sets DISPLAY. Call before any thread exists (the watcher is forked).
XServer StartXServer();

}  // namespace display

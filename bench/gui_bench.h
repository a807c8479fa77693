// What the benchmarks that make windows share: a hidden owner, the queue
// drained, and a main that runs them with a widget application (offscreen
// unless QT_QPA_PLATFORM says otherwise) and the program's resources.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "platform/controls/control.h"
#include "platform/user/app.h"
#include "platform/user/queue.h"
#include "platform/user/resource.h"
#include "platform/user/window.h"

namespace bench {

inline void Drain() {
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
}

inline TWindow& Owner() {
  static TWindow* owner = [] {
    auto* w = new TWindow(nullptr, "owner");
    w->Attr.Style = WS_OVERLAPPEDWINDOW;
    w->Create();
    return w;
  }();
  return *owner;
}

inline int RunWithWidgets(int argc, char** argv, const plat::res::Table& resources) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("QT_LOGGING_RULES", "default.warning=false", 0);  // the offscreen plugin's notes on pop-ups
  plat::test::EnsureGui();
  plat::ctl::RegisterClasses();
  plat::RegisterResources(resources);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench

// The font configuration library keeps its caches until the process ends;
// the sanitizer build would report them at exit. (One source per program
// includes this header.)
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

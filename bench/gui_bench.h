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

inline TWindow*& OwnerSlot() {
  static TWindow* owner = nullptr;
  return owner;
}

inline TWindow& Owner() {
  TWindow*& owner = OwnerSlot();
  if (!owner) {
    owner = new TWindow(nullptr, "owner");
    owner->Attr.Style = WS_OVERLAPPEDWINDOW;
    owner->Create();
  }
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
  // The owner goes before the program ends: a window left to the exit's
  // static destructors would delete its Qt view after Qt is gone.
  if (TWindow* owner = OwnerSlot()) {
    owner->Destroy();
    delete owner;
    OwnerSlot() = nullptr;
  }
  return 0;
}

}  // namespace bench

// The message queue's hot paths: polling an empty queue (beside one window
// and beside 201), posting and
// dispatching user messages, and composing a screen rectangle of four
// overlapping windows.
#include <benchmark/benchmark.h>

#include "platform/gdi/gdi.h"
#include "platform/user/geometry.h"
#include "platform/user/paint.h"
#include "platform/user/queue.h"
#include "platform/user/screen.h"
#include "platform/user/wndproc.h"

namespace {

long gDispatched = 0;

LRESULT Counting(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_USER) {
    ++gDispatched;
    return 0;
  }
  return DefWindowProc(h, m, wp, lp);
}

HWND MakeWindow(int x, int y, int w, int h) {
  static bool registered = [] {
    WNDCLASS c{};
    c.lpfnWndProc = &Counting;
    c.lpszClassName = "BenchWindow";
    return RegisterClass(&c) != 0;
  }();
  (void)registered;
  return CreateWindow("BenchWindow", "", WS_POPUP | WS_VISIBLE, x, y, w, h, nullptr, nullptr,
                      nullptr, nullptr);
}

void Drain() {
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
}

// Target: under 100 ns per call.
void PeekEmptyQueue(benchmark::State& state) {
  HWND h = MakeWindow(0, 0, 100, 100);
  Drain();
  MSG m;
  for (auto _ : state) benchmark::DoNotOptimize(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  DestroyWindow(h);
}
BENCHMARK(PeekEmptyQueue);

// The same beside a dialog's worth of painted windows (a folder and its
// controls): looking for a paint must not walk them all at every poll, as
// a computation's gauge polls at every step.
void PeekEmptyQueueManyWindows(benchmark::State& state) {
  HWND parent = MakeWindow(0, 0, 800, 600);
  for (int k = 0; k < 200; ++k)
    CreateWindow("BenchWindow", "", WS_CHILD | WS_VISIBLE, (k % 20) * 40, (k / 20) * 40, 30, 30, parent,
                 nullptr, nullptr, nullptr);
  Drain();
  MSG m;
  for (auto _ : state) benchmark::DoNotOptimize(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  DestroyWindow(parent);
}
BENCHMARK(PeekEmptyQueueManyWindows);

// Target: at least 10^6 messages per second.
void PostAndDispatch(benchmark::State& state) {
  HWND h = MakeWindow(0, 0, 100, 100);
  Drain();
  MSG m;
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) PostMessage(h, WM_USER, 0, 0);
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  }
  state.SetItemsProcessed(state.iterations() * 1000);
  DestroyWindow(h);
}
BENCHMARK(PostAndDispatch);

// Target: under 20 ms.
void ComposeScreen1024x768(benchmark::State& state) {
  HWND w[4] = {MakeWindow(0, 0, 600, 500), MakeWindow(200, 100, 600, 500),
               MakeWindow(400, 200, 600, 500), MakeWindow(100, 300, 700, 400)};
  Drain();
  for (auto _ : state) {
    HBITMAP b = plat::ComposeScreen(RECT{0, 0, 1024, 768});
    benchmark::DoNotOptimize(b);
    DeleteObject(b);
  }
  for (HWND h : w) DestroyWindow(h);
}
BENCHMARK(ComposeScreen1024x768)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

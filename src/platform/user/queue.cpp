// The message queue, timers and the quit request.
#include "platform/user/queue.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <thread>
#include <vector>

#include "platform/system/clock.h"
#include "platform/user/input.h"
#include "platform/user/window_internal.h"

namespace {

struct Entry {
  MSG msg;
  bool input;  // raw input: routed when it leaves the queue
  std::uint64_t serial = 0;
};

struct TimerRec {
  HWND window;
  UINT_PTR id;
  UINT interval;
  std::int64_t due;  // milliseconds of the clock seam
  TIMERPROC proc;
};

struct Queue {
  std::deque<Entry> entries;
  std::vector<TimerRec> timers;
  bool quit = false;
  int quitCode = 0;
  int depth = 0;
  DWORD lastTime = 0;
  POINT lastPos{0, 0};
  std::function<void()> idle;
  bool busySinceIdle = true;  // something was delivered since the last idle step
  std::chrono::steady_clock::time_point lastPoll{};
  UINT_PTR nextTimerId = 1;
  std::uint64_t nextSerial = 1;
};

Queue& Q() {
  static Queue q;
  return q;
}

std::int64_t NowMs() { return plat::ReadClock().sinceBootMicros / 1000; }

bool InRange(UINT message, UINT first, UINT last) {
  return (first == 0 && last == 0) || (message >= first && message <= last);
}

bool Matches(const MSG& m, HWND window, UINT first, UINT last) {
  if (!InRange(m.message, first, last)) return false;
  return !window || m.hwnd == window || (m.hwnd && IsChild(window, m.hwnd));
}

// Asks Qt for events at most every 5 ms, so polling after each step of a
// computation stays cheap.
void PollSometimes() {
  auto now = std::chrono::steady_clock::now();
  if (now - Q().lastPoll < std::chrono::milliseconds(5)) return;
  Q().lastPoll = now;
  plat::win::PollGui();
}

MSG Make(HWND window, UINT message, WPARAM wp, LPARAM lp) {
  MSG m{window, message, wp, lp, GetTickCount(), {0, 0}};
  GetCursorPos(&m.pt);
  return m;
}

// Takes the first queued message matching the filter; raw input is routed
// first (it may find no window and vanish).
bool TakeQueued(MSG* out, HWND window, UINT first, UINT last, bool remove) {
  auto& q = Q().entries;
  for (std::size_t i = 0; i < q.size();) {
    Entry e = q[i];
    if (e.input) {
      // Input is routed in order, only from the head, so capture changes made
      // by earlier messages apply to later ones.
      if (i != 0) break;
      // Routing sends messages whose handlers may use the queue meanwhile:
      // the entry is found again by its serial number.
      MSG routed = e.msg;
      bool taken = plat::win::RouteInput(routed);
      auto it = std::find_if(q.begin(), q.end(), [&](const Entry& x) { return x.serial == e.serial; });
      if (it == q.end()) continue;
      if (!taken) {
        q.erase(it);
        continue;
      }
      *it = Entry{routed, false, e.serial};
      i = std::size_t(it - q.begin());
      e = *it;
    }
    if (e.msg.hwnd && !plat::win::Get(e.msg.hwnd)) {
      q.erase(q.begin() + std::ptrdiff_t(i));
      continue;
    }
    if (Matches(e.msg, window, first, last)) {
      *out = e.msg;
      if (remove) q.erase(q.begin() + std::ptrdiff_t(i));
      return true;
    }
    ++i;
  }
  return false;
}

bool TakePaint(MSG* out, HWND window, UINT first, UINT last) {
  if (!InRange(WM_PAINT, first, last)) return false;
  HWND h = plat::win::FirstNeedingPaint(window);
  if (!h) return false;
  *out = Make(h, WM_PAINT, 0, 0);
  return true;
}

bool TakeTimer(MSG* out, HWND window, UINT first, UINT last, bool remove) {
  if (!InRange(WM_TIMER, first, last) || Q().timers.empty()) return false;
  std::int64_t now = NowMs();
  for (auto& t : Q().timers) {
    if (t.due > now) continue;
    if (window && t.window != window) continue;
    *out = Make(t.window, WM_TIMER, t.id, LPARAM(t.proc));
    if (remove) t.due = now + std::max<UINT>(t.interval, 1);
    return true;
  }
  return false;
}

bool QuitVisible() { return Q().quit && Q().depth == 0; }

// A pending quit ends the outermost loop as soon as control is back there,
// before anything queued meanwhile.
bool Take(MSG* out, HWND window, UINT first, UINT last, bool remove) {
  if (QuitVisible()) {
    *out = Make(nullptr, WM_QUIT, WPARAM(Q().quitCode), 0);
    if (remove) Q().quit = false;
    return true;
  }
  return TakeQueued(out, window, first, last, remove) || TakePaint(out, window, first, last) ||
         TakeTimer(out, window, first, last, remove);
}

void Delivered(const MSG& m) {
  if (m.message == WM_PAINT) ++plat::test::Counts().paints;
  Q().busySinceIdle = true;
  Q().lastTime = m.time;
  Q().lastPos = m.pt;
  plat::NoteKeyMessage(m);
}

// Milliseconds until the next timer is due, capped so that a loop's stop
// condition is looked at a few times a second.
int WaitBudget() {
  std::int64_t now = NowMs(), best = 250;
  for (auto& t : Q().timers) best = std::min(best, std::max<std::int64_t>(t.due - now, 0));
  return int(best);
}

// The idle step runs when the queue runs empty after delivering something,
// so polling an empty queue stays cheap.
void RunIdle() {
  if (!Q().busySinceIdle) return;
  Q().busySinceIdle = false;
  if (Q().idle) {
    auto hook = Q().idle;
    hook();
  }
}

// Takes the next message matching the filter, waiting for it. With stop,
// gives up (false) as soon as stop() holds after the idle step or after Qt
// ran: a Qt handler (a dialog that finished, a menu that closed) may end a
// loop without queueing anything.
bool Next(MSG* m, HWND window, UINT first, UINT last, const std::function<bool()>* stop) {
  bool idled = false;
  for (;;) {
    if (Take(m, window, first, last, true)) {
      Delivered(*m);
      return true;
    }
    if (!idled) {
      RunIdle();
      idled = true;
    } else {
      if (plat::win::HaveGui())
        plat::win::WaitGui(WaitBudget());
      else
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      plat::win::PollGui();
      idled = false;
    }
    if (stop && (*stop)()) return false;
  }
}

}  // namespace

BOOL PeekMessage(MSG* msg, HWND window, UINT first, UINT last, UINT remove) {
  PollSometimes();
  MSG m;
  if (!Take(&m, window, first, last, (remove & PM_REMOVE) != 0)) {
    RunIdle();
    return FALSE;
  }
  if (remove & PM_REMOVE) Delivered(m);
  if (msg) *msg = m;
  return TRUE;
}

BOOL GetMessage(MSG* msg, HWND window, UINT first, UINT last) {
  MSG m;
  Next(&m, window, first, last, nullptr);
  if (msg) *msg = m;
  return m.message != WM_QUIT;
}

BOOL WaitMessage() {
  MSG m;
  while (!PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE)) {
    if (plat::win::HaveGui())
      plat::win::WaitGui(WaitBudget());
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return TRUE;
}

LRESULT DispatchMessage(const MSG* msg) {
  if (!msg || !msg->hwnd) return 0;
  if (msg->message == WM_TIMER && msg->lParam) {
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    ++Q().depth;
    proc(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
    --Q().depth;
    return 0;
  }
  return SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL PostMessage(HWND window, UINT message, WPARAM wp, LPARAM lp) {
  if (window && !plat::win::Get(window)) return FALSE;
  Q().entries.push_back(Entry{Make(window, message, wp, lp), false, Q().nextSerial++});
  return TRUE;
}

LRESULT SendMessage(HWND window, UINT message, WPARAM wp, LPARAM lp) {
  plat::win::Window* w = plat::win::Get(window);
  if (!w || !w->proc) return 0;
  ++Q().depth;
  LRESULT r = w->proc(window, message, wp, lp);
  --Q().depth;
  return r;
}

void PostQuitMessage(int exitCode) {
  Q().quit = true;
  Q().quitCode = exitCode;
}

DWORD GetMessageTime() { return Q().lastTime; }
DWORD GetMessagePos() { return MAKELONG(WORD(Q().lastPos.x), WORD(Q().lastPos.y)); }

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT ms, TIMERPROC proc) {
  if (window && !plat::win::Get(window)) return 0;
  if (!window) id = Q().nextTimerId++;
  std::int64_t due = NowMs() + std::max<UINT>(ms, 1);
  for (auto& t : Q().timers)
    if (t.window == window && t.id == id) {
      t = TimerRec{window, id, ms, due, proc};
      return id ? id : 1;
    }
  Q().timers.push_back(TimerRec{window, id, ms, due, proc});
  return id ? id : 1;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
  auto& ts = Q().timers;
  for (auto it = ts.begin(); it != ts.end(); ++it)
    if (it->window == window && it->id == id) {
      ts.erase(it);
      return TRUE;
    }
  return FALSE;
}

DWORD GetQueueStatus(UINT flags) {
  DWORD status = 0;
  for (auto& e : Q().entries) {
    UINT m = e.msg.message;
    if (m >= WM_KEYFIRST && m <= WM_KEYLAST) status |= QS_KEY;
    else if (m == WM_MOUSEMOVE) status |= QS_MOUSEMOVE;
    else if (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) status |= QS_MOUSEBUTTON;
    else status |= QS_POSTMESSAGE;
  }
  MSG m;
  if (TakePaint(&m, nullptr, 0, 0)) status |= QS_PAINT;
  if (TakeTimer(&m, nullptr, 0, 0, false)) status |= QS_TIMER;
  return status & flags;
}

void plat::ModalLoop(const std::function<bool()>& done) {
  MSG m;
  while (!done()) {
    if (!Next(&m, nullptr, 0, 0, &done)) return;
    if (m.message == WM_QUIT) {
      PostQuitMessage(int(m.wParam));  // keep it for the outermost loop
      return;
    }
    if (PreTranslate(m)) continue;
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
}

namespace {
bool (*gPreTranslate)(MSG&) = nullptr;
}
bool plat::PreTranslate(MSG& msg) { return gPreTranslate && gPreTranslate(msg); }
void plat::SetPreTranslateHook(bool (*hook)(MSG&)) { gPreTranslate = hook; }

int plat::DispatchDepth() { return Q().depth; }

bool plat::QuitPending(int* exitCode) {
  if (exitCode) *exitCode = Q().quitCode;
  return Q().quit;
}

void plat::SetIdleHook(std::function<void()> hook) { Q().idle = std::move(hook); }

void plat::win::QueueInput(const MSG& m) {
  Q().entries.push_back(Entry{m, true, Q().nextSerial++});
}

void plat::test::PostInput(UINT message, WPARAM wp, POINT pt) {
  plat::win::QueueInput(MSG{nullptr, message, wp, 0, GetTickCount(), pt});
}

void plat::test::ResetQueue() {
  Q().entries.clear();
  Q().timers.clear();
  Q().quit = false;
  Q().quitCode = 0;
  Q().busySinceIdle = true;  // as at start: the next empty queue runs the idle step
}

plat::test::LoopCounts& plat::test::Counts() {
  static LoopCounts counts;
  return counts;
}

void plat::win::DropMessagesOf(HWND window) {
  auto& q = Q().entries;
  for (auto it = q.begin(); it != q.end();)
    it = it->msg.hwnd == window ? q.erase(it) : it + 1;
}

void plat::win::DropTimersOf(HWND window) {
  auto& ts = Q().timers;
  for (auto it = ts.begin(); it != ts.end();) it = it->window == window ? ts.erase(it) : it + 1;
}

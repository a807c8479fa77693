/*
 * Drives the real X pointer and keyboard through xdotool, and checks the screen pixel by pixel
 * against what the platform layer composes and against Qt's own pictures of the windows it draws.
 * A test acts with Click, Type and the like, then calls ScreenShowsLayer, which pumps messages and
 * repeats Compare until nothing differs or time runs out, and reports the last differences. While
 * a modal loop holds the test, ModalScript goes on with it: its timers tick inside that loop and
 * find the script through gScript. Input comes in as events, so its effect shows only once
 * messages are pumped.
 */
#include "display/display_fixture.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <thread>

#include "platform/controls/control.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/png.h"
#include "platform/user/geometry.h"
#include "platform/user/queue.h"
#include "platform/user/resource.h"
#include "platform/user/screen.h"
#include "platform/user/wndproc.h"
#include "support/pump.h"

extern char** environ;
extern const plat::res::Table displayResources;

namespace display {
namespace {

using Clock = std::chrono::steady_clock;

// Runs a program to its end; its exit code, or -1.
int Run(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // The given settings go ahead of the inherited ones, so a lookup that takes the first match
  // finds them even if the name is already set.
  std::vector<std::string> envStore(env);
  for (char** e = environ; *e; ++e) envStore.emplace_back(*e);
  // Pointers are taken only now that envStore is complete; a later push_back could move the
  // strings and leave them dangling.
  std::vector<char*> envp;
  for (std::string& e : envStore) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
  int status = 0;
  // A child ended by a signal gives -1, just like one that never started.
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Runs a program to its end and gives what it wrote to stdout.
std::string Output(const std::vector<std::string>& args) {
  int out[2];
  if (pipe(out) != 0) return "";
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_adddup2(&files, out[1], 1);
  posix_spawn_file_actions_addclose(&files, out[0]);
  pid_t pid;
  bool started = posix_spawnp(&pid, argv[0], &files, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&files);
  // The parent must drop its own write end, or the read below would never meet the end of the
  // file.
  close(out[1]);
  std::string text;
  char buf[512];
  // Reading comes before waitpid: a child that fills the pipe blocks until someone reads, so
  // waiting first could hang both.
  for (ssize_t n; started && (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, std::size_t(n));
  close(out[0]);
  if (started) waitpid(pid, nullptr, 0);
  return text;
}

void Xdotool(std::vector<std::string> args) {
  args.insert(args.begin(), "xdotool");
  // The program name now stands first, so args[1] is the xdotool command. A failure is recorded
  // but does not stop the test.
  EXPECT_EQ(Run(args), 0) << "xdotool " << args[1] << " failed";
}

// A bitmap's pixels, 0x00RRGGBB; the bitmap is deleted.
std::vector<std::uint32_t> Take(HBITMAP bits, int w, int h) {
  std::vector<std::uint32_t> px;
  if (const std::uint32_t* p = plat::BitmapPixels32(bits)) px.assign(p, p + std::size_t(w) * h);
  DeleteObject(bits);
  // A bitmap without readable pixels comes out as all zeros, so callers can index w * h entries in
  // either case.
  px.resize(std::size_t(w) * h, 0u);
  return px;
}

// Right and bottom lie outside, as RECT has it: with left 20 and right 620, x = 619 is inside and
// 620 is not.
bool Inside(const RECT& r, int x, int y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// Cuts to a screen of 1024 by 768. A rectangle wholly outside comes back with no positive width or
// height, which callers must test for.
RECT OnScreen(RECT r) {
  return RECT{std::max<LONG>(r.left, 0), std::max<LONG>(r.top, 0), std::min<LONG>(r.right, 1024),
              std::min<LONG>(r.bottom, 768)};
}

// One rectangle of the screen as the display and as the layer shows it.
struct Comparison {
  std::string what;
  RECT rect;
  // Both hold the rectangle row by row from the top left. For a window Qt draws, layer holds Qt's
  // picture instead of the composition.
  std::vector<std::uint32_t> screen, layer;
  int differing = 0;
  // In screen coordinates, and meaningful only when differing is above 0.
  POINT first{0, 0};
};

std::string Describe(const Comparison& c) {
  std::ostringstream s;
  s << c.what << " at (" << c.rect.left << ", " << c.rect.top << ") - (" << c.rect.right << ", "
    << c.rect.bottom << "): " << c.differing << " pixels differ, the first at (" << c.first.x
    << ", " << c.first.y << ")";
  return s.str();
}

// The window's class and caption, the caption's bytes beyond ASCII as
// hexadecimal escapes.
std::string Caption(HWND h) {
  char cls[64] = "", text[128] = "";
  GetClassName(h, cls, sizeof cls);
  GetWindowText(h, text, sizeof text);
  std::ostringstream s;
  s << "window " << cls << " \"";
  for (const char* p = text; *p; ++p)
    if (static_cast<unsigned char>(*p) < 0x80)
      s << *p;
    else
      s << "\\x" << std::hex << int(static_cast<unsigned char>(*p)) << std::dec;
  s << "\"";
  return s.str();
}

// The showing top-level windows of the layer, top first, on the screen.
struct TopWindow {
  HWND handle;
  RECT rect;
};
std::vector<TopWindow> TopWindows() {
  std::vector<TopWindow> out;
  for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) {
    // Hidden and minimised windows show nothing to compare, and they must not count as lying over
    // a menu bar either.
    if (!IsWindowVisible(h) || IsIconic(h)) continue;
    RECT r;
    GetWindowRect(h, &r);
    r = OnScreen(r);
    if (r.right > r.left && r.bottom > r.top) out.push_back(TopWindow{h, r});
  }
  return out;
}

// What lies over a window Qt draws: a menu bar lies in its window's place
// among the layer's windows, below Qt's own; those lie in their order.
std::vector<RECT> Above(const std::vector<plat::test::TQtDrawn>& qt, std::size_t i,
                        const std::vector<TopWindow>& tops) {
  std::vector<RECT> above;
  // Qt's list runs from the bottom up, so later entries lie higher. Those with an owner are menu
  // bars, which stay below Qt's own windows and so cover none of them.
  for (std::size_t k = i + 1; k < qt.size(); ++k)
    if (!qt[k].owner) above.push_back(qt[k].covers);
  if (qt[i].owner)
    for (const TopWindow& t : tops) {
      // The list is top first, so whatever comes before the owner covers its bar. With tops A, B,
      // C and a bar owned by C, the bar lies under A and B.
      if (t.handle == qt[i].owner) break;
      above.push_back(t.rect);
    }
  return above;
}

// Every differing part of the screen: each layer window against the
// composition, outside what shows of the windows Qt draws; each Qt-drawn
// window against Qt's own picture of it, outside what lies over it.
std::vector<Comparison> Compare() {
  std::vector<plat::test::TQtDrawn> qt = plat::test::QtDrawnWindows();
  const std::vector<TopWindow> tops = TopWindows();
  std::vector<Comparison> out;
  auto check = [&out](Comparison c, std::vector<std::uint32_t> expected,
                      const std::function<bool(int, int)>& skipped) {
    int w = c.rect.right - c.rect.left, h = c.rect.bottom - c.rect.top;
    if (w <= 0 || h <= 0) return;
    // The grab is taken after the expected pixels were made, since those come in as an argument. A
    // change between the two shows as a difference, which ScreenShowsLayer gets over by looking
    // again.
    c.screen = Take(plat::test::GrabScreen(c.rect), w, h);
    c.layer = std::move(expected);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        int sx = c.rect.left + x, sy = c.rect.top + y;
        std::size_t i = std::size_t(y) * w + x;
        // Equal pixels are sorted out first, so the costlier skip test runs only where something
        // differs.
        if (c.screen[i] == c.layer[i] || skipped(sx, sy)) continue;
        if (c.differing++ == 0) c.first = POINT{sx, sy};
      }
    if (c.differing) out.push_back(std::move(c));
  };
  std::vector<std::vector<RECT>> above;
  // Worked out once for each Qt window, because both the skip test for layer windows and the check
  // of Qt windows ask it pixel by pixel.
  for (std::size_t i = 0; i < qt.size(); ++i) above.push_back(Above(qt, i, tops));
  auto within = [](const std::vector<RECT>& rects, int x, int y) {
    return std::any_of(rects.begin(), rects.end(), [x, y](const RECT& r) { return Inside(r, x, y); });
  };
  // Where a window Qt draws shows.
  auto qtShows = [&](int x, int y) {
    // A Qt window hides the layer only where nothing lies over it; where a layer window covers a
    // menu bar, the composition is still checked.
    for (std::size_t i = 0; i < qt.size(); ++i)
      if (Inside(qt[i].covers, x, y) && !within(above[i], x, y)) return true;
    return false;
  };
  for (const TopWindow& t : tops) {
    const RECT& r = t.rect;
    // The composition is of the screen area, not of the window alone, so parts under a higher
    // layer window are compared with that higher window.
    check(Comparison{Caption(t.handle), r, {}, {}},
          Take(plat::ComposeScreen(r), r.right - r.left, r.bottom - r.top), qtShows);
  }
  for (std::size_t i = 0; i < qt.size(); ++i) {
    RECT full = qt[i].rect, r = OnScreen(full);
    int pw = full.right - full.left, ph = full.bottom - full.top;
    std::vector<std::uint32_t> own = Take(qt[i].picture, pw, ph), part;
    // The picture spans the whole window, even the part off the screen, so the visible part is cut
    // out first. With full.left at -10 and r.left at 0, the first pixel of a row comes from column
    // 10.
    for (LONG y = r.top; y < r.bottom; ++y)
      for (LONG x = r.left; x < r.right; ++x)
        part.push_back(own[std::size_t(y - full.top) * pw + std::size_t(x - full.left)]);
    std::string what = "Qt window";
    if (!qt[i].texts.empty()) what += " \"" + qt[i].texts.front().text + "\"";
    check(Comparison{what, r, {}, {}}, std::move(part),
          [&, i](int x, int y) { return within(above[i], x, y); });
  }
  return out;
}

std::filesystem::path OutputFolder() {
  std::filesystem::path dir = KALMO_DISPLAY_OUTPUT;
  std::filesystem::create_directories(dir);
  return dir;
}

std::string TestName() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return info ? std::string(info->test_suite_name()) + "." + info->name() : "display";
}

void Write(const Comparison& c, int k, std::ostringstream& report) {
  int w = c.rect.right - c.rect.left, h = c.rect.bottom - c.rect.top;
  std::string stem = (OutputFolder() / (TestName() + "." + std::to_string(k))).string();
  plat::test::WritePng(stem + ".screen.png", c.screen.data(), w, h);
  plat::test::WritePng(stem + ".layer.png", c.layer.data(), w, h);
  report << "\n  " << Describe(c) << "\n    pictures: " << stem << ".screen.png, " << stem
         << ".layer.png";
}

constexpr UINT_PTR kStepTimer = 0x7E01, kGiveUpTimer = 0x7E02;
// The timer callbacks get no pointer to their script, so it is kept here. That allows one live
// ModalScript at a time: a second would take the place of the first.
ModalScript* gScript = nullptr;

void StepTick(HWND h, UINT, UINT_PTR, DWORD) {
  KillTimer(h, kStepTimer);  // the step may pump: no tick runs inside it
  // A step that returns false is asked again 10 ms later; one that returns true leaves the timer
  // off and the script is over.
  if (gScript && !gScript->step()) SetTimer(h, kStepTimer, 10, &StepTick);
}

void GiveUpTick(HWND h, UINT, UINT_PTR, DWORD) {
  KillTimer(h, kStepTimer);
  KillTimer(h, kGiveUpTimer);
  if (gScript) gScript->gaveUp = true;
  PostQuitMessage(0);  // ends every modal loop
}

}  // namespace

// Looks at least once, even with ms at 0, and tests done before the clock, so success on the last
// pass still counts. A condition that is never true makes it a pause that keeps messages flowing.
bool PumpUntil(const std::function<bool()>& done, int ms) {
  auto end = Clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    testpump::Drain();
    if (done()) return true;
    if (Clock::now() > end) return false;
    // Between looks at the queue; PeekMessage asks Qt for events each time.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

void Click(POINT p) { Xdotool({"mousemove", std::to_string(p.x), std::to_string(p.y), "click", "1"}); }

void RightClick(POINT p) { Xdotool({"mousemove", std::to_string(p.x), std::to_string(p.y), "click", "3"}); }

// Leaves the button down until Release, so a drag can be made of several MovePointer calls with
// pumping between them.
void Press(POINT at) {
  Xdotool({"mousemove", std::to_string(at.x), std::to_string(at.y), "mousedown", "1"});
}

void MovePointer(POINT to) { Xdotool({"mousemove", std::to_string(to.x), std::to_string(to.y)}); }

void Release() { Xdotool({"mouseup", "1"}); }

void Type(const std::string& text) { Xdotool({"type", "--delay", "15", text}); }

void Keys(const std::string& keys) { Xdotool({"key", "--delay", "15", keys}); }

ModalScript::ModalScript(HWND window, std::function<bool()> script, int ms)
    : step(std::move(script)), window_(window) {
  // Set before the timers start, as their callbacks look here. The window must outlive the script,
  // because the destructor stops the timers on it.
  gScript = this;
  SetTimer(window, kStepTimer, 10, &StepTick);
  SetTimer(window, kGiveUpTimer, UINT(ms), &GiveUpTick);
}

ModalScript::~ModalScript() {
  KillTimer(window_, kStepTimer);
  KillTimer(window_, kGiveUpTimer);
  gScript = nullptr;
  plat::test::ResetQueue();  // a quit request of giving up
}

std::vector<QtWindow> QtWindows() {
  std::vector<QtWindow> out;
  for (plat::test::TQtDrawn& d : plat::test::QtDrawnWindows()) {
    // Each picture belongs to the caller of QtDrawnWindows; here only the place and the texts are
    // wanted, so it is freed at once.
    DeleteObject(d.picture);
    out.push_back(QtWindow{d.rect, std::move(d.texts)});
  }
  return out;
}

::testing::AssertionResult MenuBarShows(HWND window, const std::vector<std::string>& texts) {
  RECT frame;
  GetWindowRect(window, &frame);
  POINT client{0, 0};
  ClientToScreen(window, &client);
  // The bar's place is the strip of one menu height right above the client area: with the client
  // at y = 80 and a height of 20, it runs from 60 to 80.
  const RECT strip{frame.left, client.y - GetSystemMetrics(SM_CYMENU), frame.right, client.y};
  std::vector<plat::test::TQtText> shown;
  // Takes a Qt window lying wholly within the frame as the bar; if several do, the last one
  // counts. If none does, shown stays empty, which passes only when no texts are expected.
  for (QtWindow& q : QtWindows())
    if (q.rect.top >= frame.top && q.rect.bottom <= frame.bottom && q.rect.left >= frame.left &&
        q.rect.right <= frame.right)
      shown = std::move(q.texts);
  std::ostringstream s;
  for (const auto& t : shown)
    s << " \"" << t.text << "\" (" << t.rect.left << ", " << t.rect.top << ") - (" << t.rect.right
      << ", " << t.rect.bottom << ")";
  auto fail = [&] {
    return ::testing::AssertionFailure()
           << "the menu strip (" << strip.left << ", " << strip.top << ") - (" << strip.right << ", "
           << strip.bottom << ") shows" << (shown.empty() ? " no bar" : s.str());
  };
  if (shown.size() != texts.size()) return fail();
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const RECT& r = shown[i].rect;
    bool inStrip = r.top >= strip.top && r.bottom <= strip.bottom && r.left >= strip.left &&
                   r.right <= strip.right;
    // Besides text and place, the entries must run from left to right without overlapping.
    if (shown[i].text != texts[i] || !inStrip || (i > 0 && r.left < shown[i - 1].rect.right))
      return fail();
  }
  return ::testing::AssertionSuccess();
}

namespace {
std::vector<std::string> WindowsOf(pid_t pid, bool visible) {
  std::vector<std::string> args{"xdotool", "search"};
  if (visible) args.push_back("--onlyvisible");
  args.insert(args.end(), {"--pid", std::to_string(pid)});
  std::istringstream out(Output(args));
  std::vector<std::string> ids;
  for (std::string id; out >> id;) ids.push_back(id);
  return ids;
}
std::vector<std::string> SuiteWindows(bool visible) { return WindowsOf(getpid(), visible); }
}  // namespace

std::vector<RECT> VisibleXWindowsOf(pid_t pid) {
  std::vector<RECT> out;
  for (const std::string& id : WindowsOf(pid, true)) {
    std::istringstream shell(Output({"xdotool", "getwindowgeometry", "--shell", id}));
    std::map<std::string, int> v;
    // The output has lines of the form NAME=number: "WIDTH=600" splits at 5 into the key WIDTH and
    // the value 600. With X=20 the right edge becomes 620.
    for (std::string line; std::getline(shell, line);)
      if (auto eq = line.find('='); eq != std::string::npos)
        v[line.substr(0, eq)] = std::atoi(line.c_str() + eq + 1);
    // A window that went away since the search gives no geometry and is left out.
    if (v.count("WIDTH") && v.count("HEIGHT"))
      out.push_back(RECT{v["X"], v["Y"], v["X"] + v["WIDTH"], v["Y"] + v["HEIGHT"]});
  }
  return out;
}

int VisibleXWindows() { return int(SuiteWindows(true).size()); }

std::vector<std::string> XWindowTitles() {
  std::vector<std::string> titles;
  for (const std::string& id : SuiteWindows(true)) {
    std::string title = Output({"xdotool", "getwindowname", id});
    if (!title.empty() && title.back() == '\n') title.pop_back();
    titles.push_back(title);
  }
  return titles;
}

bool SuiteHasFocus() {
  std::istringstream out(Output({"xdotool", "getwindowfocus"}));
  std::string focus;
  out >> focus;
  // Windows not counted as visible are searched too, since the focus may rest on one of them. With
  // no focus reported the text is empty and equals no id.
  for (const std::string& id : SuiteWindows(false))
    if (id == focus) return true;
  return false;
}

// Looks once, without pumping or waiting; an empty text means that nothing differs.
std::string ScreenDifference() {
  std::ostringstream s;
  for (const Comparison& c : Compare()) s << "\n  " << Describe(c);
  return s.str();
}

void Keep(const char* name, const RECT& r) {
  const int w = r.right - r.left, h = r.bottom - r.top;
  const std::vector<std::uint32_t> pixels = Take(plat::test::GrabScreen(r), w, h);
  plat::test::WritePng((OutputFolder() / name).string(), pixels.data(), w, h);
}

::testing::AssertionResult ScreenShowsLayer() {
  // Holds the latest look, so the report after a timeout describes the state that failed and needs
  // no new grab.
  std::vector<Comparison> last;
  if (PumpUntil([&last] {
        last = Compare();
        return last.empty();
      }))
    return ::testing::AssertionSuccess();
  std::ostringstream report;
  report << "the screen does not show what the layer composes:";
  int k = 0;
  for (const Comparison& c : last) Write(c, k++, report);
  return ::testing::AssertionFailure() << report.str();
}

// Starts this same executable again for the running test alone, with the kLateApplication variable
// set to 1. The test must branch on that variable, or the child would start a child of its own.
// The result is 0 when the child's test passed.
int RunInLateApplication() {
  std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  return Run({self, "--gtest_filter=" + TestName()}, {std::string(kLateApplication) + "=1"});
}

void DisplayTest::SetUp() {
  // The static initialiser runs once per process, so resources and window classes are registered
  // for the first test and shared by the later ones.
  static bool registered = [] {
    plat::RegisterResources(displayResources);
    plat::ctl::RegisterClasses();
    return true;
  }();
  (void)registered;
  plat::test::ResetQueue();
}

// Messages left by one test, such as a quit request, must not reach the next.
void DisplayTest::TearDown() { plat::test::ResetQueue(); }

}  // namespace display

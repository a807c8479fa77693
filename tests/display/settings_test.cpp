// The program itself, started on a damaged settings file: its main window
// shows inside the screen at no less than the canvas it is made with, and
// its peak memory stays small. The program runs as a child of the test.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "display/display_fixture.h"

extern char** environ;

namespace display {
namespace {

namespace fs = std::filesystem;

constexpr int kCanvasWidth = 519, kCanvasHeight = 319;  // the canvas as the main window makes it
constexpr long kPeakLimitKb = 200 * 1024;

// A folder for one run: the built program hard linked (it takes its own
// folder for the program folder), links to its data, the settings file,
// no wait at the start-up picture, and an empty temporary folder.
class ProgramFolder {
 public:
  explicit ProgramFolder(const std::string& settings) {
    std::string pattern = (fs::temp_directory_path() / "display_program.XXXXXX").string();
    if (!mkdtemp(pattern.data())) return;
    root = pattern;
    const fs::path built = KALMO_PROGRAM;
    std::error_code ec;
    fs::create_directories(root / "program");
    fs::create_directories(root / "temp");
    fs::create_hard_link(built, Program(), ec);
    if (ec) fs::copy_file(built, Program(), ec);
    for (const char* entry : {"cglass", "os", "help", "pic.1"})
      fs::create_symlink(built.parent_path() / entry, root / "program" / entry, ec);
    std::ofstream(root / "program" / "fast_open.ini");
    std::ofstream(root / "program" / "RerAve2D.ini") << settings;
  }
  ~ProgramFolder() {
    std::error_code ec;
    if (!root.empty()) fs::remove_all(root, ec);
  }
  fs::path Program() const { return root / "program" / "kalmo"; }
  fs::path root;
};

bool Replaced(const std::string& entry) {
  for (const char* name : {"TMP=", "ASAN_OPTIONS=", "QT_QPA_PLATFORM="})
    if (entry.rfind(name, 0) == 0) return true;
  return false;
}

// Starts the program on the X server of the suite; its process id or -1.
pid_t Start(const ProgramFolder& folder) {
  const char* asan = std::getenv("ASAN_OPTIONS");
  // The sanitizer's quarantine keeps freed memory resident; a small one
  // lets the peak show what the program itself holds.
  std::vector<std::string> env{
      "TMP=" + (folder.root / "temp").string(), "QT_QPA_PLATFORM=xcb",
      "ASAN_OPTIONS=" + std::string(asan ? asan : "") +
          ":quarantine_size_mb=8:thread_local_quarantine_size_kb=64"};
  for (char** e = environ; *e; ++e)
    if (!Replaced(*e)) env.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string program = folder.Program().string();
  char* argv[] = {program.data(), nullptr};
  pid_t pid = -1;
  return posix_spawn(&pid, argv[0], nullptr, nullptr, argv, envp.data()) == 0 ? pid : -1;
}

// The peak resident memory of a running process since it started its
// program, in KB, or 0. Read from the process itself: the peak that wait4
// reports also counts the spawning process's memory, which the child
// shared until its exec.
long PeakKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

RECT Largest(const std::vector<RECT>& windows) {
  RECT best{0, 0, 0, 0};
  auto area = [](const RECT& r) { return (long long)(r.right - r.left) * (r.bottom - r.top); };
  for (const RECT& r : windows)
    if (area(r) > area(best)) best = r;
  return best;
}

std::string Text(const RECT& r) {
  std::ostringstream s;
  s << "(" << r.left << ", " << r.top << ") - (" << r.right << ", " << r.bottom << ")";
  return s.str();
}

struct Damage {
  const char* name;
  const char* fields;
  friend void PrintTo(const Damage& d, std::ostream* os) { *os << d.fields; }
};

class DamagedSettings : public DisplayTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedSettings, ProgramStartsWithItsMainWindowOnTheScreen) {
  ProgramFolder folder(std::string("[Fields]\n") + GetParam().fields);
  ASSERT_FALSE(folder.root.empty());
  const pid_t pid = Start(folder);
  ASSERT_GT(pid, 0);
  // The machine may be loaded: the start is given two minutes.
  RECT main{0, 0, 0, 0};
  const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  bool shown = false;
  while (!shown && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    main = Largest(VisibleXWindowsOf(pid));
    shown = main.right - main.left >= kCanvasWidth && main.bottom - main.top >= kCanvasHeight;
  }
  // The start-up is let finish before the peak is read.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const long peakKb = PeakKb(pid);
  kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(shown) << "no main window of at least " << kCanvasWidth << " x " << kCanvasHeight
                     << " showed; the largest: " << Text(main);
  EXPECT_TRUE(main.left >= 0 && main.top >= 0 && main.right <= 1024 && main.bottom <= 768)
      << "the main window lies at " << Text(main);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM)
      << "the program ended before it was stopped, status " << status;
  EXPECT_GT(peakKb, 0);
  EXPECT_LT(peakKb, kPeakLimitKb) << "peak memory in KB";
}

INSTANTIATE_TEST_SUITE_P(
    Fields, DamagedSettings,
    ::testing::Values(
        Damage{"ZeroWidth", "Position=100, 100, 100, 100\nGraphSize=0, 0\n"},
        Damage{"NegativeSize", "Position=300, 300, 200, 200\nGraphSize=-5, -5\n"},
        Damage{"NegativeCorners", "Position=-500, -500, -1000, -1000\nGraphSize=NaN, NaN\n"},
        Damage{"OffScreen", "Position=3000, 3000, 3800, 3600\nGraphSize=20000, 20000\n"},
        Damage{"Overflowing",
               "Position=1e999, 1e999, 1e999, 1e999\nGraphSize=2147483647, 2147483647\n"},
        Damage{"WholeRange", "Position=-1e999, -1e999, 1e999, 1e999\nGraphSize=1e999, 1e999\n"},
        Damage{"NotANumber", "Position=NaN, NaN, NaN, NaN\nGraphSize=2147483647, 380\n"},
        Damage{"Largest", "Position=0, 0, 2147483647, 2147483647\nGraphSize=20000, 20000\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace display

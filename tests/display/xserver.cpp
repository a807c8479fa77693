#include "display/xserver.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

extern char** environ;

namespace display {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kReadyTimeout = std::chrono::seconds(15);

// Starts a program with stdout and stderr into log (or /dev/null); -1 with
// errno set when it cannot start. Descriptors without close-on-exec are
// inherited.
pid_t Spawn(std::vector<const char*> argv, const char* log) {
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, log ? log : "/dev/null",
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&files, 1, 2);
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, argv[0], &files, nullptr, const_cast<char**>(argv.data()), environ);
  posix_spawn_file_actions_destroy(&files);
  if (rc != 0) {
    errno = rc;
    return -1;
  }
  return pid;
}

bool Exited(pid_t pid) { return waitpid(pid, nullptr, WNOHANG) == pid; }

void Stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  for (auto end = Clock::now() + std::chrono::seconds(2); Clock::now() < end;) {
    if (Exited(pid)) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

// The last lines a program wrote to its log, for the reason of a failure.
std::string Tail(const char* log) {
  std::string text;
  if (FILE* f = std::fopen(log, "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    std::fclose(f);
  }
  if (text.size() > 600) text = "..." + text.substr(text.size() - 600);
  while (!text.empty() && text.back() == '\n') text.pop_back();
  std::replace(text.begin(), text.end(), '\n', ' ');  // the report is one line
  return text.empty() ? "" : ": " + text;
}

// Runs a program to its end; true when it exits with 0.
bool Succeeds(std::vector<const char*> argv) {
  pid_t pid = Spawn(std::move(argv), nullptr);
  int status = 0;
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

enum class Start { Ready, Ended, TimedOut };

// Reads the display number Xvfb writes once it listens.
Start ReadDisplayNumber(int fd, pid_t xvfb, std::string* number) {
  auto end = Clock::now() + kReadyTimeout;
  while (Clock::now() < end) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 50) > 0) {
      char c;
      if (read(fd, &c, 1) <= 0) break;  // closed: Xvfb ended
      if (c == '\n') return number->empty() ? Start::Ended : Start::Ready;
      number->push_back(c);
    } else if (Exited(xvfb)) {
      return Start::Ended;
    }
  }
  if (Clock::now() >= end) return Start::TimedOut;
  waitpid(xvfb, nullptr, 0);
  return Start::Ended;
}

// The window manager is ready once it has published the desktops.
bool WaitForWindowManager(pid_t wm) {
  for (auto end = Clock::now() + kReadyTimeout; Clock::now() < end;) {
    if (Succeeds({"xdotool", "get_num_desktops"})) return true;
    if (Exited(wm)) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

void Report(int fd, const std::string& line) {
  std::string s = line + "\n";
  (void)!write(fd, s.data(), s.size());
}

// The watcher: starts the server and the window manager, reports the
// display ("OK :N") or the reason ("ERR ..."), then waits for the suite's
// end (its pipe closes) and kills both.
[[noreturn]] void Watch(int status, int life) {
  char xlog[] = "/tmp/kalmo-xvfb-XXXXXX";
  int xfd = mkstemp(xlog);
  if (xfd >= 0) close(xfd);
  int numbers[2];
  if (pipe(numbers) != 0) {
    Report(status, std::string("ERR no pipe for Xvfb: ") + std::strerror(errno));
    _exit(1);
  }
  std::string fd = std::to_string(numbers[1]);
  pid_t xvfb = Spawn({"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24",
                      "-nolisten", "tcp", "-noreset"},
                     xlog);
  close(numbers[1]);
  std::string number;
  if (xvfb < 0) {
    Report(status, std::string("ERR Xvfb could not be started (install xvfb): ") +
                       std::strerror(errno));
    _exit(1);
  }
  if (Start started = ReadDisplayNumber(numbers[0], xvfb, &number); started != Start::Ready) {
    if (started == Start::TimedOut) Stop(xvfb);
    Report(status, std::string(started == Start::TimedOut ? "ERR Xvfb gave no display within 15 s"
                                                          : "ERR Xvfb ended before it was ready") +
                       Tail(xlog));
    unlink(xlog);
    _exit(1);
  }
  close(numbers[0]);
  unlink(xlog);
  setenv("DISPLAY", (":" + number).c_str(), 1);
  pid_t wm = Spawn({"openbox", "--sm-disable"}, nullptr);
  if (wm < 0 || !WaitForWindowManager(wm)) {
    std::string why = wm < 0 ? std::string("could not be started (install openbox): ") +
                                   std::strerror(errno)
                             : std::string("did not become ready within 15 s");
    Stop(wm);
    Stop(xvfb);
    Report(status, "ERR openbox " + why);
    _exit(1);
  }
  Report(status, "OK :" + number);
  close(status);
  char c;
  while (read(life, &c, 1) > 0 || errno == EINTR) {
  }
  Stop(wm);
  Stop(xvfb);
  _exit(0);
}

std::string ReadLine(int fd) {
  std::string line;
  char c;
  while (read(fd, &c, 1) == 1 && c != '\n') line.push_back(c);
  return line;
}

}  // namespace

XServer StartXServer() {
  XServer x;
  int status[2], life[2];
  if (pipe(status) != 0 || pipe2(life, O_CLOEXEC) != 0) {
    x.why = std::string("no pipe: ") + std::strerror(errno);
    return x;
  }
  pid_t watcher = fork();
  if (watcher < 0) {
    x.why = std::string("no watcher process: ") + std::strerror(errno);
    return x;
  }
  if (watcher == 0) {
    close(status[0]);
    close(life[1]);
    fcntl(status[1], F_SETFD, FD_CLOEXEC);
    fcntl(life[0], F_SETFD, FD_CLOEXEC);
    Watch(status[1], life[0]);
  }
  close(status[1]);
  close(life[0]);
  // life[1] stays open, unseen by programs the suite starts, until the
  // process ends.
  std::string line = ReadLine(status[0]);
  close(status[0]);
  if (line.rfind("OK ", 0) == 0) {
    x.name = line.substr(3);
    setenv("DISPLAY", x.name.c_str(), 1);
  } else {
    x.why = line.rfind("ERR ", 0) == 0 ? line.substr(4) : "the X server's watcher ended";
  }
  return x;
}

}  // namespace display

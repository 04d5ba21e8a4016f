#pragma once
// Programs of the game started as separate processes, and their share of a
// core, read from /proc.

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace vemar::bench {

inline pid_t spawn(const std::string& program, const std::vector<std::string>& args,
                   const std::string& folder = "") {
  const pid_t child = fork();
  if (child == 0) {
    if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(127);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  return child;
}

inline int waitFor(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// CPU seconds a process has used so far.
inline double cpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  std::getline(in, stat);
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(stat.substr(close + 2));
  std::string f;
  long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> f; ++i) {
    if (i == 14) utime = std::stol(f);
    if (i == 15) stime = std::stol(f);
  }
  return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

// The share of one core `pid` uses over `span` of real time.
inline double cpuShare(pid_t pid, std::chrono::seconds span) {
  using Clock = std::chrono::steady_clock;
  const double before = cpuSeconds(pid);
  const auto t0 = Clock::now();
  std::this_thread::sleep_for(span);
  const double used = cpuSeconds(pid) - before;
  return used / std::chrono::duration<double>(Clock::now() - t0).count();
}

// The window of a program under measure: the display's, when there is one
// (run the benchmarks under xvfb-run for a virtual one), else SDL's
// offscreen driver, whose own threads cost some 2 to 3% of a core and hide
// what the program itself spends.
inline void chooseWindowDriver() {
  if (getenv("DISPLAY") == nullptr && getenv("WAYLAND_DISPLAY") == nullptr)
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
}

}  // namespace vemar::bench

// The launcher's share of a core on its still screens: between the letters
// of the banner, and at the story screen waiting for a key. It runs in a
// real SDL window (see chooseWindowDriver), without music, with its
// settings and saves in a scratch folder.

#include <benchmark/benchmark.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "bench/Processes.h"

namespace vemar {
namespace {

using namespace std::chrono_literals;

// Starts the launcher with the intro `intro`, lets it settle for `settle`,
// then measures its share of a core over five seconds.
void measureLauncher(benchmark::State& state, const char* intro, std::chrono::seconds settle) {
  char dir[] = "/tmp/vemar-bench-launcher-XXXXXX";
  if (mkdtemp(dir) == nullptr) {
    state.SkipWithError("no scratch folder");
    return;
  }
  const std::string scratch = dir;
  setenv("XDG_CONFIG_HOME", scratch.c_str(), 1);
  setenv("XDG_STATE_HOME", scratch.c_str(), 1);
  setenv("XDG_RUNTIME_DIR", scratch.c_str(), 1);
  bench::chooseWindowDriver();
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("VEMAR_INTRO", intro, 1);
  unsetenv("VEMAR_DISPLAY");
  const pid_t launcher = bench::spawn(std::string(VEMAR_GAME_DIR) + "/launcher", {}, scratch);
  std::this_thread::sleep_for(settle);
  int status = 0;
  if (waitpid(launcher, &status, WNOHANG) != 0) {
    state.SkipWithError("the launcher did not stay up in a window");
  } else {
    double share = 0;
    for (auto _ : state) {
      share = bench::cpuShare(launcher, 5s);
      state.SetIterationTime(5.0);
    }
    state.counters["cpu_percent"] = share * 100;
    kill(launcher, SIGKILL);
    waitpid(launcher, &status, 0);
  }
  for (const char* name : {"XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR",
                           "SDL_VIDEODRIVER", "SDL_AUDIODRIVER", "VEMAR_INTRO"})
    unsetenv(name);
  std::filesystem::remove_all(scratch);
}

// The banner spells its lines a letter at a time over some forty seconds.
void BM_LauncherBanner(benchmark::State& state) { measureLauncher(state, "always", 3s); }
BENCHMARK(BM_LauncherBanner)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

// The story screen waits for the key that brings the menu.
void BM_LauncherStoryScreen(benchmark::State& state) { measureLauncher(state, "skip", 3s); }
BENCHMARK(BM_LauncherStoryScreen)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace vemar

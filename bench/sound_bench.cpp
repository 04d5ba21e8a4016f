// What the sound costs: the emulated chip rendering a song, the music
// service's share of a core while a song plays, the idle game's share while
// it waits for a key, and the time from an effect's first register write to
// its first sample on the way to the audio device.
//
// The service runs on SDL's dummy audio driver (real time, no sound card);
// the game runs in a real SDL window (see chooseWindowDriver).

#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/Processes.h"
#include "core/Game.h"
#include "core/Persona.h"
#include "core/console/MusicLink.h"
#include "sound/FmChip.h"
#include "sound/MusicService.h"
#include "sound/Song.h"
#include "sound/SongPlayer.h"

namespace vemar {
namespace {

using bench::cpuShare;
using bench::spawn;
using bench::waitFor;

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

const std::string kGameDir = VEMAR_GAME_DIR;

// A private service directory for one benchmark, and the environment the
// programs it starts see.
struct PrivateMusic {
  PrivateMusic() {
    char dir[] = "/tmp/vemar-bench-XXXXXX";
    if (mkdtemp(dir) != nullptr) runtime = dir;
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("VEMAR_MUSIC_OUTPUT");
    unsetenv("VEMAR_DISPLAY");
  }
  ~PrivateMusic() { std::filesystem::remove_all(runtime); }
  std::string runtime;
};

// One second of a song, rendered on the emulated chip.
void BM_SoundChipRendersOneSecond(benchmark::State& state) {
  std::string why;
  auto song = loadSongFile(kGameDir + "/landmus.song", why);
  if (!song) {
    state.SkipWithError(why.c_str());
    return;
  }
  FmChip chip(44100);
  SongPlayer player(chip);
  player.start(std::make_shared<const Song>(*song));
  std::vector<std::int16_t> block(256);
  for (auto _ : state) {
    for (int i = 0; i < 44100 / 256; ++i) player.render(block.data(), 256);
    benchmark::DoNotOptimize(block.data());
  }
  state.SetLabel("time per iteration = CPU per second of music");
}
BENCHMARK(BM_SoundChipRendersOneSecond)->Unit(benchmark::kMillisecond);

// The service's share of a core while the world map's song plays.
void BM_SoundServiceWhilePlaying(benchmark::State& state) {
  PrivateMusic music;
  const pid_t service = spawn(kGameDir + "/roler", {"--service"});
  const pid_t roler = spawn(kGameDir + "/roler", {"landmus"});
  if (waitFor(roler) != 0) {
    state.SkipWithError("roler landmus failed");
  } else {
    std::this_thread::sleep_for(1s);  // past the start-up
    double share = 0;
    for (auto _ : state) {
      share = cpuShare(service, 5s);
      state.SetIterationTime(5.0);
    }
    state.counters["cpu_percent"] = share * 100;
  }
  waitFor(spawn(kGameDir + "/roler", {"--quit"}));
  waitFor(service);
}
BENCHMARK(BM_SoundServiceWhilePlaying)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

// The game's share of a core while it waits for a key on the world map.
void BM_SoundIdleGameWaitingForAKey(benchmark::State& state) {
  PrivateMusic music;
  const std::string folder = music.runtime + "/game";
  std::filesystem::create_directory(folder);
  for (const auto& e : std::filesystem::directory_iterator(kGameDir))
    if (e.is_regular_file())
      std::filesystem::copy_file(e.path(), folder + "/" + e.path().filename().string());
  std::ofstream(folder + "/link.dat") << " 1 \r\n";
  Persona p;
  const int start[kStatCount] = {0, 2, 100, 0, 100, 100, 100, 20, 20, 20, 0, 1, 1, 1,
                                 1, 0, 0,   0, 0,   0,   0,   0,  0,  1,  1, 0, 0, 0,
                                 0, 0, 0,   0, 0,   0,   0,   0,  0,  0,  0, 0, 0, 1};
  for (int i = 0; i < kStatCount; ++i)
    p.stats[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(start[i]);
  p.adventurerName = "Bench";
  std::ofstream(folder + "/persona.dat", std::ios::binary) << personaFileText(p);
  bench::chooseWindowDriver();
  const pid_t game = spawn(folder + "/VEMARCNJ", {}, folder);
  std::this_thread::sleep_for(2s);  // start-up and the first view
  int status = 0;
  if (waitpid(game, &status, WNOHANG) != 0) {
    state.SkipWithError("the game did not stay up in a window");
    unsetenv("SDL_VIDEODRIVER");
    return;
  }
  double share = 0;
  for (auto _ : state) {
    share = cpuShare(game, 5s);
    state.SetIterationTime(5.0);
  }
  state.counters["cpu_percent"] = share * 100;
  kill(game, SIGTERM);
  std::this_thread::sleep_for(500ms);
  if (waitpid(game, &status, WNOHANG) == 0) {
    kill(game, SIGKILL);
    waitpid(game, &status, 0);
  }
  unsetenv("SDL_VIDEODRIVER");
}
BENCHMARK(BM_SoundIdleGameWaitingForAKey)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

// From the key-on write of an effect (noteOn as the driver sends it) to the
// moment its first sample is heard: the block holding it must first reach
// the device (measured), then wait behind at most one block already there.
void BM_SoundEffectLatency(benchmark::State& state) {
  PrivateMusic music;
  constexpr int kRate = 44100, kBlock = 256;
  std::atomic<bool> armed{false};
  std::atomic<double> heardAt{0};  // seconds since t0 of the first sample heard
  std::atomic<long long> t0{0};
  MusicServiceOptions o;
  o.directory = musicServiceDirectory();
  o.songFolder = kGameDir;
  o.audio = true;
  o.sampleRate = kRate;
  o.bufferSamples = kBlock;
  o.tap = [&](const std::int16_t* s, int n) {
    if (!armed.load()) return;
    for (int i = 0; i < n; ++i)
      if (std::abs(int(s[i])) > 64) {
        const auto now = Clock::now().time_since_epoch().count();
        const double handed = double(now - t0.load()) * 1e-9;
        heardAt = handed + double(kBlock + i) / kRate;
        armed = false;
        return;
      }
  };
  std::string error;
  std::thread service([&] { runMusicService(o, error); });
  auto link = openMusicLink(false);
  for (int i = 0; i < 300; ++i) {
    MusicServiceClient c;
    std::string why;
    if (c.connect(why)) break;
    std::this_thread::sleep_for(10ms);
  }
  // The world map's song leaves its timbre on the effect voice; stop it so
  // that only the effect sounds.
  {
    MusicServiceClient c;
    std::string why, answer;
    if (c.connect(why)) {
      c.ask("play landmus", answer);
      c.ask("stop", answer);
    }
  }
  std::this_thread::sleep_for(1500ms);  // the song's last notes die away
  std::mt19937 phase(7);
  double worst = 0, total = 0;
  int n = 0;
  for (auto _ : state) {
    heardAt = 0;
    t0 = Clock::now().time_since_epoch().count();
    armed = true;
    link->fmWrite(0xA8, 0x87);
    link->fmWrite(0xB8, 0x26);
    const auto limit = Clock::now() + 1s;
    while (armed.load() && Clock::now() < limit) std::this_thread::sleep_for(100us);
    const double latency = heardAt.load();
    state.SetIterationTime(latency);
    worst = std::max(worst, latency);
    total += latency;
    ++n;
    link->fmWrite(0xB8, 0x06);
    std::this_thread::sleep_for(std::chrono::milliseconds(200 + phase() % 13));
  }
  state.counters["mean_ms"] = n ? total / n * 1000 : 0;
  state.counters["worst_ms"] = worst * 1000;
  link->request(MusicRequest::CloseService);
  service.join();
}
BENCHMARK(BM_SoundEffectLatency)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vemar

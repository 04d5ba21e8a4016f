// roler: the game's music player.
//
//   roler NAME                  play the song NAME on this user's music service
//                               (started when none runs) and return at once
//   roler --stop | --quit       stop the song | end the service
//   roler --service             be the music service (started by roler itself)
//   roler --render SONG OUT.wav write one pass of a song to a WAV file; SONG
//                               is a song's name or a .song file
//   roler --check FILE...       read song files and report their faults
//   roler --master FILE OUT     check a song file and write it to OUT with the
//                               gain that masters it (the build does this)
//   roler --measure SONG...     the peak and loudness of songs as they play
//
// Under VEMAR_DISPLAY=headless no service is started: the song is checked
// and nothing sounds.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "core/console/Files.h"
#include "core/console/MusicLink.h"
#include "core/console/Printable.h"
#include "core/console/Settings.h"
#include "sound/Mastering.h"
#include "sound/MusicService.h"
#include "sound/Song.h"
#include "sound/SongPlayer.h"

namespace {

using namespace vemar;

constexpr int kRenderRate = 44100;
// A song of a moment is rendered with a little time for its last notes to fade.
constexpr double kRenderTail = 1.0;

std::string programPath() {
  std::vector<char> buffer(4096);
  const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n <= 0) return "roler";
  return std::string(buffer.data(), static_cast<std::size_t>(n));
}

bool headless() {
  const char* display = std::getenv("VEMAR_DISPLAY");
  return display != nullptr && std::string(display) == "headless";
}

int usage() {
  std::cerr << "usage: roler NAME | --stop | --quit | --service | --render SONG OUT.wav | "
               "--check FILE... | --master FILE OUT | --measure SONG...\n";
  return 2;
}

// A song named by the game's name or by a path to a .song file.
std::optional<Song> anySong(const std::string& which);

// The song NAME from the game's data, checked.
std::optional<Song> gameSong(const std::string& name) {
  if (!isSongName(name)) {
    std::cerr << "roler: no such song: " << printable(name) << "\n";
    return std::nullopt;
  }
  std::string why;
  auto song = loadSongFile(dataFile(name + ".song"), why);
  if (!song) std::cerr << "roler: " << why << "\n";
  return song;
}

int play(const std::string& name) {
  if (!gameSong(name)) return 1;
  if (headless()) return 0;
  MusicServiceClient client;
  std::string why, answer;
  bool answered = false;
  // A service that was just told to end may still take the call and then
  // go: the second time round a new one is started.
  for (int attempt = 0; attempt < 2 && !answered; ++attempt) {
    if (!client.connect(why)) {
      if (!startMusicService(programPath(), why) || !client.connect(why)) {
        std::cerr << "roler: " << why << "\n";
        return 1;
      }
    }
    answered = client.ask("play " + name, answer);
    if (!answered) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (!answered) {
    std::cerr << "roler: the music service did not answer\n";
    return 1;
  }
  if (answer == "ok silent") {
    std::cerr << "roler: no audio device: the music is silent\n";
    return 0;
  }
  if (answer.rfind("ok", 0) == 0) return 0;
  std::cerr << "roler: " << printable(answer) << "\n";
  return 1;
}

int request(const char* line) {
  MusicServiceClient client;
  std::string why, answer;
  if (!client.connect(why)) return 0;  // no service: nothing to stop or end
  if (!client.ask(line, answer) || answer.rfind("ok", 0) != 0) {
    std::cerr << "roler: the music service did not answer\n";
    return 1;
  }
  return 0;
}

int service() {
  MusicServiceOptions o;
  o.directory = musicServiceDirectory();
  o.songFolder = dataFolder().empty() ? "." : dataFolder();
  o.idleSeconds = idleSecondsFromEnvironment();
  o.clientSeconds = musicClientSecondsFromEnvironment();
  o.audio = audioFromEnvironment();
  // The player's volumes; the service only ever runs for a window's game.
  const Settings settings = loadSettings(false, false);
  o.musicVolume = settings.musicVolume;
  o.effectsVolume = settings.effectsVolume;
  o.handleSignals = true;
  std::string why;
  const int status = runMusicService(o, why);
  if (status != 0) std::cerr << "roler: " << why << "\n";
  return status;
}

std::optional<Song> anySong(const std::string& which) {
  if (which.find('/') == std::string::npos && !which.ends_with(".song")) return gameSong(which);
  std::string why;
  auto song = loadSongFile(which, why);
  if (!song) std::cerr << "roler: " << why << "\n";
  return song;
}

int render(const std::string& which, const std::string& out) {
  const std::optional<Song> song = anySong(which);
  if (!song) return 1;
  const auto samples = renderSong(*song, kRenderRate, song->loops ? 0.0 : kRenderTail);
  std::string why;
  if (!writeWav(out, samples, kRenderRate, why)) {
    std::cerr << "roler: " << why << "\n";
    return 1;
  }
  return 0;
}

int master(const std::string& file, const std::string& out) {
  std::string why;
  const auto text = readWholeFile(file);
  if (!text) {
    std::cerr << file << ": cannot be read\n";
    return 1;
  }
  auto song = loadSongFile(file, why);
  if (!song) {
    std::cerr << why << "\n";
    return 1;
  }
  // A gain the musician wrote stays; else the song is measured as written.
  std::string mastered = *text;
  if (!song->gainGiven)
    mastered = masteredSource(
        *text, masteringGain(measureLoudness(renderForMeasure(*song), kMasteringRate)));
  if (!writeFileSafely(out, mastered, why)) {
    std::cerr << "roler: " << why << "\n";
    return 1;
  }
  return 0;
}

int measure(const std::vector<std::string>& songs) {
  int faults = 0;
  for (const std::string& which : songs) {
    const std::optional<Song> song = anySong(which);
    if (!song) {
      ++faults;
      continue;
    }
    const Loudness l = measureLoudness(renderForMeasure(*song), kMasteringRate);
    std::printf("%-10s peak %.3f  loudness %6.1f dB  gain %.3f\n", song->name.c_str(), l.peak,
                l.loudness, song->gain);
  }
  return faults == 0 ? 0 : 1;
}

int check(const std::vector<std::string>& files) {
  int faults = 0;
  for (const std::string& f : files) {
    std::string why;
    if (!loadSongFile(f, why)) {
      std::cerr << why << "\n";
      ++faults;
    }
  }
  return faults == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return usage();
  const std::string& first = args[0];
  if (first == "--service" && args.size() == 1) return service();
  if (first == "--stop" && args.size() == 1) return request("stop");
  if (first == "--quit" && args.size() == 1) return request("quit");
  if (first == "--render" && args.size() == 3) return render(args[1], args[2]);
  if (first == "--check" && args.size() >= 2) return check({args.begin() + 1, args.end()});
  if (first == "--master" && args.size() == 3) return master(args[1], args[2]);
  if (first == "--measure" && args.size() >= 2) return measure({args.begin() + 1, args.end()});
  if (args.size() == 1 && !first.starts_with("-")) return play(first);
  return usage();
}

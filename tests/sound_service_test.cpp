// The resident music service and its player `roler`: started by the first
// song, stopped by request 5, ended by request 0 or idleness, deaf to bad
// requests. Each test has a private service directory and no audio device.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/Game.h"
#include "core/console/MusicLink.h"
#include "sound/MusicService.h"
#include "tests/support/Scenario.h"

namespace vemar {
namespace {

using namespace std::chrono_literals;

struct Ran {
  int status = -1;  // the exit status, or -1
  std::string output;
};

// Runs roler from the game folder with an argument vector; its standard
// output and error together.
Ran roler(const std::vector<std::string>& args) {
  const std::string program = std::string(VEMAR_GAME_DIR) + "/roler";
  int out[2];
  if (pipe(out) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    dup2(out[1], 1);
    dup2(out[1], 2);
    close(out[0]);
    close(out[1]);
    std::vector<char*> argv{const_cast<char*>("roler")};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(out[1]);
  Ran r;
  char buffer[512];
  ssize_t n;
  while ((n = read(out[0], buffer, sizeof buffer)) > 0) r.output.append(buffer, std::size_t(n));
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// A process that has ended (a zombie no one reaps counts as ended).
bool gone(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  if (!std::getline(in, stat)) return true;
  const std::size_t close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z';
}

bool waitUntilGone(pid_t pid, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (gone(pid)) return true;
    std::this_thread::sleep_for(20ms);
  }
  return gone(pid);
}

struct Status {
  pid_t pid = 0;
  std::string state;  // "idle" or "playing NAME"
};

// What the service says of itself; nothing when none answers.
std::optional<Status> status() {
  MusicServiceClient client;
  std::string why, answer;
  if (!client.connect(why) || !client.ask("status", answer)) return std::nullopt;
  std::istringstream in(answer);
  std::string ok;
  Status s;
  in >> ok >> s.pid;
  std::getline(in >> std::ws, s.state);
  if (ok != "ok") return std::nullopt;
  return s;
}

class SoundService : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"XDG_RUNTIME_DIR", "VEMAR_MUSIC_OUTPUT", "VEMAR_MUSIC_IDLE",
                             "VEMAR_DISPLAY", "SDL_AUDIODRIVER"}) {
      const char* v = std::getenv(name);
      saved_[name] = v ? std::optional<std::string>(v) : std::nullopt;
    }
    char dir[] = "/tmp/vemar-xdg-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    runtime_ = dir;
    setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
    setenv("VEMAR_MUSIC_OUTPUT", "none", 1);
    unsetenv("VEMAR_MUSIC_IDLE");
    unsetenv("VEMAR_DISPLAY");
    ASSERT_EQ(musicServiceDirectory(), runtime_ + "/vemar-music");
  }

  void TearDown() override {
    // No service outlives its test.
    if (auto s = status()) {
      MusicServiceClient client;
      std::string why, answer;
      if (client.connect(why)) client.ask("quit", answer);
      waitUntilGone(s->pid, 3s);
    }
    const std::string dir = runtime_ + "/vemar-music";
    for (const char* f : {"/socket", "/lock", "/log"}) unlink((dir + f).c_str());
    rmdir(dir.c_str());
    rmdir(runtime_.c_str());
    for (const auto& [name, value] : saved_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }

  std::string runtime_;
  std::map<std::string, std::optional<std::string>> saved_;
};

TEST_F(SoundService, StartedByTheFirstSongStoppedByFiveEndedByZero) {
  // With no service there is nothing to stop.
  EXPECT_FALSE(status());
  EXPECT_FALSE(openMusicLink(false)->request(5));

  Ran r = roler({"landmus"});
  EXPECT_EQ(r.status, 0) << r.output;
  auto s = status();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->state, "playing landmus");
  const pid_t service = s->pid;

  // The next song goes to the same service and replaces the first.
  r = roler({"casmus"});
  EXPECT_EQ(r.status, 0) << r.output;
  s = status();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->pid, service);
  EXPECT_EQ(s->state, "playing casmus");

  // The game's link: request 5 stops the song, FM writes reach the chip,
  // request 0 ends the service.
  auto link = openMusicLink(false);
  EXPECT_TRUE(link->request(5));
  s = status();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->state, "idle");
  link->fmWrite(0xA8, 0x87);
  link->fmWrite(0xB8, 0x26);
  link->fmWrite(0xB8, 0x06);
  EXPECT_TRUE(status());
  EXPECT_TRUE(link->request(0));
  EXPECT_TRUE(waitUntilGone(service, 3s));
  struct stat st {};
  EXPECT_NE(lstat((runtime_ + "/vemar-music/socket").c_str(), &st), 0)
      << "the socket is cleared away";
  EXPECT_FALSE(status());
  EXPECT_FALSE(link->request(5));
  EXPECT_FALSE(openMusicLink(false)->request(0));
}

TEST_F(SoundService, PlaysThroughAnAudioDeviceToo) {
  // The dummy device of SDL keeps real time without a sound card.
  unsetenv("VEMAR_MUSIC_OUTPUT");
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  Ran r = roler({"wiz"});
  EXPECT_EQ(r.status, 0) << r.output;
  auto s = status();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->state, "playing wiz");
}

TEST_F(SoundService, BadRequestsAreRefusedAndChangeNothing) {
  ASSERT_EQ(roler({"dunmus"}).status, 0);
  const char* bad[] = {"play ../../../etc/passwd",
                       "play /etc/passwd",
                       "play nosuch",
                       "play",
                       "play landmus casmus",
                       "fm 256 1",
                       "fm 1",
                       "fm -1 2",
                       "fm 0x10 1",
                       "fm 1 2 3",
                       "stop now",
                       "request 5",
                       "",
                       "  ",
                       "PLAY landmus",
                       "sh -c true"};
  MusicServiceClient client;
  std::string why, answer;
  ASSERT_TRUE(client.connect(why)) << why;
  for (const char* line : bad) {
    ASSERT_TRUE(client.ask(line, answer)) << line;
    EXPECT_EQ(answer.rfind("error", 0), 0u) << line << " -> " << answer;
  }
  // What it quotes of a request is shown, never sent back raw.
  ASSERT_TRUE(client.ask("play \x1b[2J\x07\x7f\xe9", answer));
  EXPECT_EQ(answer, "error no such song: \\x1b[2J\\x07\\x7f\\xe9");
  auto s = status();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->state, "playing dunmus");
  // A request longer than any real one ends the conversation, not the service.
  ASSERT_TRUE(client.ask(std::string(200, 'x'), answer));
  EXPECT_EQ(answer, "error the request is too long");
  EXPECT_FALSE(client.ask("status", answer));
  s = status();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->state, "playing dunmus");
}

TEST_F(SoundService, RolerRefusesWhatIsNoSongAndStartsNothing) {
  struct Case {
    std::vector<std::string> args;
    std::string says;
  };
  const Case cases[] = {{{"nosuch"}, "roler: no such song: nosuch"},
                        {{"../landmus"}, "roler: no such song: ../landmus"},
                        {{"\x1b]0;x\x07"}, "roler: no such song: \\x1b]0;x\\x07"},
                        {{}, "usage: roler"},
                        {{"landmus", "casmus"}, "usage: roler"},
                        {{"--bogus"}, "usage: roler"}};
  for (const Case& c : cases) {
    const Ran r = roler(c.args);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
  }
  EXPECT_FALSE(status());
  struct stat st {};
  EXPECT_NE(lstat((runtime_ + "/vemar-music/socket").c_str(), &st), 0);
}

TEST_F(SoundService, RolerRendersASongOfflineAndChecksSongFiles) {
  const std::string wav = runtime_ + "/king.wav";
  Ran r = roler({"--render", "king", wav});
  ASSERT_EQ(r.status, 0) << r.output;
  std::ifstream in(wav, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // 20 s of the fanfare and a second for its last chord to fade, 16-bit mono.
  EXPECT_EQ(bytes.size(), 44u + 2u * 21u * 44100u);
  EXPECT_EQ(bytes.substr(0, 4), "RIFF");
  unlink(wav.c_str());
  EXPECT_FALSE(status()) << "rendering needs no service";

  const std::string bad = runtime_ + "/broken.song";
  std::ofstream(bad) << "song broken\ntempo 120\nloop\nvoice 0 horn\n";
  r = roler({"--check", std::string(VEMAR_GAME_DIR) + "/wiz.song", bad});
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.output.find("broken.song:4: unknown instrument horn"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("wiz.song"), std::string::npos) << r.output;
  unlink(bad.c_str());
}

TEST_F(SoundService, AServiceDirectoryOthersMayEnterIsRefused) {
  const std::string dir = runtime_ + "/vemar-music";
  ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
  ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
  const Ran r = roler({"landmus"});
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.output.find("others may enter it"), std::string::npos) << r.output;
  struct stat st {};
  EXPECT_NE(lstat((dir + "/socket").c_str(), &st), 0);
  EXPECT_FALSE(status());
}

TEST_F(SoundService, HeadlessRolerChecksTheSongAndStartsNoService) {
  setenv("VEMAR_DISPLAY", "headless", 1);
  Ran r = roler({"haumus"});
  EXPECT_EQ(r.status, 0) << r.output;
  r = roler({"nosuch"});
  EXPECT_NE(r.status, 0);
  EXPECT_FALSE(status());
}

TEST_F(SoundService, EndsByItselfWhenNoOneUsesIt) {
  setenv("VEMAR_MUSIC_IDLE", "1", 1);
  ASSERT_EQ(roler({"vilmus"}).status, 0);
  auto s = status();
  ASSERT_TRUE(s);
  // Playing, it stays; stopped and left alone, it goes.
  std::this_thread::sleep_for(1500ms);
  ASSERT_FALSE(gone(s->pid));
  {
    auto link = openMusicLink(false);
    EXPECT_TRUE(link->request(5));
  }
  EXPECT_TRUE(waitUntilGone(s->pid, 5s));
}

TEST_F(SoundService, ASongEndsWithTheProgramThatStartedIt) {
  // A program starts a song and dies without stopping it.
  const pid_t game = fork();
  if (game == 0) {
    const Ran r = roler({"towmus"});
    _exit(r.status);
  }
  int st = 0;
  waitpid(game, &st, 0);
  ASSERT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
  std::optional<Status> s;
  for (int i = 0; i < 150; ++i) {
    s = status();
    if (s && s->state == "idle") break;
    std::this_thread::sleep_for(20ms);
  }
  ASSERT_TRUE(s);
  EXPECT_EQ(s->state, "idle");
}

TEST_F(SoundService, TheGamePlaysItsSongsThereAndEndsTheServiceWhenItQuits) {
  // The real game in a window of SDL's offscreen driver, with music on: it
  // starts the world map's song, sounds an error tone on the FM chip and
  // closes the service when Esc ends it.
  test::Scenario s;
  s.write("persona.dat", test::freshPersona("Bob", {{musicOption, 1}, {musicOn, 1}}));
  s.write("link.dat", " 1 \r\n");
  const int rc = s.run("VEMARCNJ", "9<Wait 1><Esc>", 1,
                       {{"VEMAR_DISPLAY", "window"},
                        {"SDL_VIDEODRIVER", "offscreen"},
                        {"SDL_AUDIODRIVER", "dummy"},
                        {"VEMAR_SOUNDS", "sounds.txt"}});
  const std::string sounds = s.read("sounds.txt");
  if (rc != 0 && sounds.empty()) GTEST_SKIP() << "no offscreen window on this machine";
  EXPECT_EQ(rc, 0);
  std::size_t at = 0;
  for (const char* line : {"request 5\n", "song landmus\n", "tone 100 1 35 fm 8\n", "fm 168 135\n",
                           "fm 184 38\n", "fm 184 6\n", "request 0\n"}) {
    const std::size_t found = sounds.find(line, at);
    ASSERT_NE(found, std::string::npos) << line << "in order in\n" << sounds;
    at = found;
  }
  // Gone: nobody answers, and nobody holds the service's lock.
  EXPECT_FALSE(status());
  const int lock = open((runtime_ + "/vemar-music/lock").c_str(), O_RDWR);
  ASSERT_GE(lock, 0);
  bool free = false;
  for (int i = 0; i < 150 && !free; ++i) {
    free = flock(lock, LOCK_EX | LOCK_NB) == 0;
    if (!free) std::this_thread::sleep_for(20ms);
  }
  close(lock);
  EXPECT_TRUE(free) << "a music service still runs";
}

TEST_F(SoundService, EffectWritesSoundOnTheServicesChip) {
  // The service inside this test, with a tap on its output.
  std::mutex m;
  std::vector<std::int16_t> heard;
  MusicServiceOptions o;
  o.directory = musicServiceDirectory();
  o.songFolder = VEMAR_GAME_DIR;
  o.audio = false;
  o.tap = [&](const std::int16_t* s, int n) {
    std::lock_guard<std::mutex> hold(m);
    heard.insert(heard.end(), s, s + n);
  };
  std::string error;
  int result = -1;
  std::thread service([&] { result = runMusicService(o, error); });
  auto link = openMusicLink(false);
  for (int i = 0; i < 200 && !status(); ++i) std::this_thread::sleep_for(10ms);
  ASSERT_TRUE(status());

  auto level = [&](std::size_t from) {
    std::lock_guard<std::mutex> hold(m);
    double sum = 0;
    for (std::size_t i = from; i < heard.size(); ++i) sum += double(heard[i]) * heard[i];
    return heard.size() > from ? std::sqrt(sum / double(heard.size() - from)) : 0.0;
  };
  auto mark = [&] {
    std::lock_guard<std::mutex> hold(m);
    return heard.size();
  };
  std::this_thread::sleep_for(100ms);
  EXPECT_LT(level(0), 5) << "a fresh chip is silent";
  // noteOn(8, 35) as the driver writes it, and its noteOff.
  link->fmWrite(0xA8, 0x87);
  link->fmWrite(0xB8, 0x26);
  const std::size_t on = mark();
  std::this_thread::sleep_for(200ms);
  EXPECT_GT(level(on), 500) << "the effect is heard";
  link->fmWrite(0xB8, 0x06);
  std::this_thread::sleep_for(300ms);
  const std::size_t later = mark();
  std::this_thread::sleep_for(100ms);
  EXPECT_LT(level(later), 5) << "and released";
  EXPECT_TRUE(link->request(0));
  service.join();
  EXPECT_EQ(result, 0) << error;
}

}  // namespace
}  // namespace vemar

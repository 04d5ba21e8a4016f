// The resident music service and its player `roler`: started by the first
// song, stopped by request 5, ended by request 0 or idleness, deaf to bad
// requests, never shut out by idle clients, and kept in a folder no one else
// can take. Each test has a private service directory and no audio device.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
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
    for (const char* name :
         {"XDG_RUNTIME_DIR", "VEMAR_MUSIC_OUTPUT", "VEMAR_MUSIC_IDLE", "VEMAR_MUSIC_CLIENT_TIMEOUT",
          "VEMAR_DISPLAY", "SDL_AUDIODRIVER", "HOME", "TMPDIR"}) {
      const char* v = std::getenv(name);
      saved_[name] = v ? std::optional<std::string>(v) : std::nullopt;
    }
    char dir[] = "/tmp/vemar-xdg-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    runtime_ = dir;
    setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
    setenv("VEMAR_MUSIC_OUTPUT", "none", 1);
    unsetenv("VEMAR_MUSIC_IDLE");
    unsetenv("VEMAR_MUSIC_CLIENT_TIMEOUT");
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
    std::error_code ec;
    std::filesystem::remove_all(runtime_, ec);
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
  EXPECT_FALSE(openMusicLink(false)->request(MusicRequest::StopSong));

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
  EXPECT_TRUE(link->request(MusicRequest::StopSong));
  s = status();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->state, "idle");
  link->fmWrite(0xA8, 0x87);
  link->fmWrite(0xB8, 0x26);
  link->fmWrite(0xB8, 0x06);
  EXPECT_TRUE(status());
  EXPECT_TRUE(link->request(MusicRequest::CloseService));
  EXPECT_TRUE(waitUntilGone(service, 3s));
  struct stat st {};
  EXPECT_NE(lstat((runtime_ + "/vemar-music/socket").c_str(), &st), 0)
      << "the socket is cleared away";
  EXPECT_FALSE(status());
  EXPECT_FALSE(link->request(MusicRequest::StopSong));
  EXPECT_FALSE(openMusicLink(false)->request(MusicRequest::CloseService));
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
    EXPECT_TRUE(link->request(MusicRequest::StopSong));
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
  // closes the service when Esc ends it. The window's picture is sent
  // without OpenGL: Mesa's software renderer, which SDL would load for the
  // offscreen driver, leaves its allocations behind when SDL unloads it, and
  // the leak check could no longer tell whose they were.
  test::Scenario s;
  s.write("persona.dat", test::freshPersona("Bob", {{musicOption, 1}, {musicOn, 1}}));
  s.write("link.dat", " 1 \r\n");
  const int rc = s.run("VEMARCNJ", "9<Wait 1><Esc>", 1,
                       {{"VEMAR_DISPLAY", "window"},
                        {"SDL_VIDEODRIVER", "offscreen"},
                        {"SDL_AUDIODRIVER", "dummy"},
                        {"SDL_FRAMEBUFFER_ACCELERATION", "0"},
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
  EXPECT_TRUE(link->request(MusicRequest::CloseService));
  service.join();
  EXPECT_EQ(result, 0) << error;
}

// ---- Clients that hold on without a word -----------------------------------

// A bare connection to the service that says nothing; -1 when none answers.
int silentConnection() {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string path = musicServiceSocket(musicServiceDirectory());
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// True when the service closes the connection within `limit`.
bool closedByTheService(int fd, std::chrono::milliseconds limit) {
  pollfd p{fd, POLLIN, 0};
  if (poll(&p, 1, static_cast<int>(limit.count())) <= 0) return false;
  char c;
  return recv(fd, &c, 1, MSG_DONTWAIT) == 0;
}

TEST_F(SoundService, IdleClientsNeverShutTheGameOut) {
  ASSERT_EQ(roler({"landmus"}).status, 0);
  std::vector<int> idle;
  for (int i = 0; i < 24; ++i) {
    idle.push_back(silentConnection());
    ASSERT_GE(idle.back(), 0);
  }
  // The game's own link and the next song get through at once.
  auto link = openMusicLink(false);
  EXPECT_TRUE(link->request(MusicRequest::StopSong));
  const Ran r = roler({"casmus"});
  EXPECT_EQ(r.status, 0) << r.output;
  auto s = status();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->state, "playing casmus");
  for (int fd : idle) close(fd);
}

TEST_F(SoundService, AClientThatSaysNothingIsLetGoAndTheGameComesBack) {
  // The game's link is made before the short patience is set, so it does not
  // know it: it finds its connection gone and connects again.
  auto link = openMusicLink(false);
  setenv("VEMAR_MUSIC_CLIENT_TIMEOUT", "1", 1);
  ASSERT_EQ(roler({"towmus"}).status, 0);
  EXPECT_TRUE(link->request(MusicRequest::StopSong));

  const int silent = silentConnection();
  ASSERT_GE(silent, 0);
  const int halfway = silentConnection();
  ASSERT_GE(halfway, 0);
  ASSERT_EQ(send(halfway, "sta", 3, MSG_NOSIGNAL), 3);  // half a request is none
  EXPECT_TRUE(closedByTheService(silent, 4s));
  EXPECT_TRUE(closedByTheService(halfway, 4s));
  close(silent);
  close(halfway);

  link->fmWrite(0xB8, 0x06);
  EXPECT_TRUE(link->request(MusicRequest::StopSong)) << "the game's link connects again";
  // A link that knows the patience lets its own connection go in time.
  auto knowing = openMusicLink(false);
  EXPECT_TRUE(knowing->request(MusicRequest::StopSong));
  std::this_thread::sleep_for(1500ms);
  EXPECT_TRUE(knowing->request(MusicRequest::StopSong));
}

TEST_F(SoundService, HeldConnectionsDoNotKeepAnUnusedServiceAlive) {
  setenv("VEMAR_MUSIC_IDLE", "1", 1);
  ASSERT_EQ(roler({"vilmus"}).status, 0);
  auto s = status();
  ASSERT_TRUE(s);
  // One connection held in silence, one that only asks how things are:
  // neither is use. The last use is the stop.
  const int held = silentConnection();
  ASSERT_GE(held, 0);
  EXPECT_TRUE(openMusicLink(false)->request(MusicRequest::StopSong));
  MusicServiceClient asker;
  std::string why, answer;
  ASSERT_TRUE(asker.connect(why)) << why;
  // Well within the five seconds a silent client is kept.
  const auto end = std::chrono::steady_clock::now() + 4s;
  while (!gone(s->pid) && std::chrono::steady_clock::now() < end) {
    asker.ask("status", answer);
    std::this_thread::sleep_for(200ms);
  }
  EXPECT_TRUE(gone(s->pid)) << "the service ended after its idle second";
  close(held);
}

// ---- The service's folder --------------------------------------------------

TEST_F(SoundService, AFolderSomeoneElseMadeFirstIsPassedOver) {
  // No runtime folder: the service lives in the home, whatever another user
  // put in the shared temporary folder under the name it would use there.
  const std::string home = runtime_ + "/home";
  const std::string tmp = runtime_ + "/tmp";
  const std::string elsewhere = runtime_ + "/elsewhere";
  for (const std::string& d : {home, tmp, elsewhere}) ASSERT_EQ(mkdir(d.c_str(), 0700), 0);
  const std::string squatted = tmp + "/vemar-music-" + std::to_string(getuid());
  ASSERT_EQ(symlink(elsewhere.c_str(), squatted.c_str()), 0);
  unsetenv("XDG_RUNTIME_DIR");
  setenv("HOME", home.c_str(), 1);
  setenv("TMPDIR", tmp.c_str(), 1);

  const std::string dir = musicServiceDirectory();
  EXPECT_EQ(dir.rfind(home + "/.cache/vemar-music", 0), 0u) << dir;
  const Ran r = roler({"landmus"});
  ASSERT_EQ(r.status, 0) << r.output;
  auto s = status();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->state, "playing landmus");
  struct stat st {};
  ASSERT_EQ(lstat(dir.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(lstat(musicServiceSocket(dir).c_str(), &st), 0);
  EXPECT_TRUE(std::filesystem::is_empty(elsewhere)) << "nothing went through the link";
}

TEST(SoundServiceFolder, OnlyAPrivateFolderOfTheUserIsUsed) {
  const std::string uid = std::to_string(getuid());
  struct Case {
    const char* what;
    std::function<void(const std::string& root)> prepare;
    bool runtime;          // a runtime folder of the user is given
    bool home;             // a home is known
    std::string expected;  // below the scratch root
  };
  auto makeDir = [](const std::string& path, mode_t mode) {
    std::filesystem::create_directories(path);
    chmod(path.c_str(), mode);
  };
  const std::string inHome = "/home/.cache/vemar-music-h";
  const std::string inTmp = "/tmp/vemar-music-" + uid;
  const Case cases[] = {
      {"a fresh home", [](const std::string&) {}, false, true, inHome},
      {"the folder made before", [&](const std::string& r) { makeDir(r + inHome, 0700); }, false,
       true, inHome},
      {"a squatted temporary folder",
       [&](const std::string& r) {
         makeDir(r + "/other", 0777);
         symlink((r + "/other").c_str(), (r + inTmp).c_str());
       },
       false, true, inHome},
      {"a link in the home",
       [&](const std::string& r) {
         makeDir(r + "/other", 0700);
         makeDir(r + "/home/.cache", 0700);
         symlink((r + "/other").c_str(), (r + inHome).c_str());
       },
       false, true, inTmp},
      {"a home folder others may enter", [&](const std::string& r) { makeDir(r + inHome, 0755); },
       false, true, inTmp},
      {"a file where the folder goes",
       [&](const std::string& r) {
         makeDir(r + "/home/.cache", 0700);
         std::ofstream(r + inHome) << "x";
       },
       false, true, inTmp},
      {"no home", [](const std::string&) {}, false, false, inTmp},
      {"a runtime folder", [&](const std::string& r) { makeDir(r + inHome, 0755); }, true, true,
       "/run/vemar-music"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    char scratch[] = "/tmp/vemar-places-XXXXXX";
    ASSERT_NE(mkdtemp(scratch), nullptr);
    const std::string root = scratch;
    for (const char* d : {"/home", "/tmp", "/run"}) mkdir((root + d).c_str(), 0700);
    c.prepare(root);
    MusicServicePlaces places;
    places.runtime = c.runtime ? root + "/run" : "";
    places.home = c.home ? root + "/home" : "";
    places.temporary = root + "/tmp";
    places.host = "h";
    const std::string dir = musicServiceDirectory(places);
    EXPECT_EQ(dir, root + c.expected);
    // What is chosen is either made safely or refused: never used as found.
    std::string why;
    if (checkMusicServiceDirectory(dir, true, why)) {
      struct stat st {};
      ASSERT_EQ(lstat(dir.c_str(), &st), 0);
      EXPECT_TRUE(S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 077) == 0);
    }
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
}

TEST(SoundServiceFolder, AFolderThatFailsTheCheckIsRefusedAndLeftAlone) {
  char scratch[] = "/tmp/vemar-places-XXXXXX";
  ASSERT_NE(mkdtemp(scratch), nullptr);
  const std::string root = scratch;
  const std::string target = root + "/target";
  ASSERT_EQ(mkdir(target.c_str(), 0700), 0);
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    const char* says;
  };
  const Case cases[] = {
      {"link", [&](const std::string& p) { symlink(target.c_str(), p.c_str()); },
       "is not a directory"},
      {"open", [](const std::string& p) { mkdir(p.c_str(), 0700), chmod(p.c_str(), 0750); },
       "others may enter it"},
      {"file", [](const std::string& p) { std::ofstream(p) << "x"; }, "is not a directory"},
  };
  for (const Case& c : cases) {
    const std::string path = root + "/" + c.name;
    c.make(path);
    std::string why;
    EXPECT_FALSE(checkMusicServiceDirectory(path, true, why)) << c.name;
    EXPECT_NE(why.find(c.says), std::string::npos) << c.name << ": " << why;
  }
  EXPECT_TRUE(std::filesystem::is_empty(target));
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
}

}  // namespace
}  // namespace vemar

#include "sound/MusicService.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/console/AudioOutput.h"
#include "core/console/MusicLink.h"
#include "core/console/Printable.h"
#include "sound/FmChip.h"
#include "sound/ServiceRequest.h"
#include "sound/Song.h"
#include "sound/SongPlayer.h"

namespace vemar {

namespace {

using Clock = std::chrono::steady_clock;

// Few programs of one player talk to the service at once (the game, the
// launcher, a roler starting a song): more connections than that are idle
// ones, and the longest silent of them makes way for a new one.
constexpr std::size_t kMaxClients = 8;

volatile std::sig_atomic_t gTerminate = 0;
extern "C" void onTerminate(int) { gTerminate = 1; }

struct Client {
  int fd = -1;
  pid_t pid = 0;
  std::string buffer;
  Clock::time_point heard;  // connected, or its last whole request
};

// The key-on register of a voice the game's effects play on.
bool isEffectKey(int reg) {
  return std::any_of(kEffectVoices.begin(), kEffectVoices.end(),
                     [reg](int v) { return reg == 0xB0 + v; });
}

// The parent of a process, from /proc; 0 when it cannot be read.
pid_t parentOf(pid_t pid) {
  if (pid <= 0) return 0;
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  std::getline(in, stat);
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos) return 0;
  char state = 0;
  long parent = 0;
  if (std::sscanf(stat.c_str() + close + 1, " %c %ld", &state, &parent) != 2) return 0;
  return static_cast<pid_t>(parent);
}

class Service {
 public:
  explicit Service(const MusicServiceOptions& o) : o_(o), chip_(o.sampleRate), player_(chip_) {
    player_.setVolume(std::clamp(o.musicVolume, 0, 100) / 100.0);
    player_.setEffectsLevel(effectsLevelFor(o.effectsVolume));
  }
  ~Service() { shutDown(); }

  int run(std::string& error) {
    bool another = false;
    if (!takeLock(error, another)) return another ? 0 : 1;
    if (!listenOnSocket(error)) return 1;
    openAudio();
    if (o_.handleSignals) {
      std::signal(SIGPIPE, SIG_IGN);
      std::signal(SIGHUP, SIG_IGN);
      std::signal(SIGTERM, onTerminate);
      std::signal(SIGINT, onTerminate);
    }
    lastUse_ = Clock::now();
    lastOwnerCheck_ = Clock::now();
    silentStart_ = Clock::now();
    while (!quit_ && !gTerminate) {
      serveOnce();
      dropSilentClients();
      if (!audioRunning()) renderSilence();
      watchOwner();
      watchIdleness();
    }
    shutDown();
    return 0;
  }

 private:
  bool takeLock(std::string& error, bool& another) {
    const std::string path = o_.directory + "/lock";
    lockFd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFd_ < 0) {
      error = path + ": " + std::strerror(errno);
      return false;
    }
    // A service that is just ending lets go of the lock in a moment.
    for (int attempt = 0; attempt < 40; ++attempt) {
      if (flock(lockFd_, LOCK_EX | LOCK_NB) == 0) return true;
      if (errno != EWOULDBLOCK) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    another = true;
    error = "another music service runs";
    return false;
  }

  bool listenOnSocket(std::string& error) {
    const std::string path = musicServiceSocket(o_.directory);
    unlink(path.c_str());  // the socket of a service that did not end cleanly
    listenFd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listenFd_ < 0) {
      error = std::string("no socket: ") + std::strerror(errno);
      return false;
    }
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path) {
      error = path + ": the path is too long for a socket";
      return false;
    }
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    if (bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        chmod(path.c_str(), 0600) != 0 || listen(listenFd_, 16) != 0) {
      error = path + ": " + std::strerror(errno);
      return false;
    }
    socketPath_ = path;
    return true;
  }

  void openAudio() {
    if (!o_.audio) return;
    std::string why;
    if (!audio_.open(
            o_.sampleRate, o_.bufferSamples,
            [this](std::int16_t* out, int n) { fillAudio(out, n); }, why)) {
      std::cerr << "roler: " << why << ": the music is silent\n";
      silentByFault_ = true;
    }
  }

  bool audioRunning() const { return audio_.running(); }

  void fillAudio(std::int16_t* out, int n) {
    {
      std::lock_guard<std::mutex> hold(m_);
      player_.render(out, n);
    }
    if (o_.tap) o_.tap(out, n);
  }

  // Without a device the song still keeps its time: what is due is rendered
  // and let go.
  void renderSilence() {
    const double elapsed = std::chrono::duration<double>(Clock::now() - silentStart_).count();
    const auto due = static_cast<std::int64_t>(elapsed * o_.sampleRate);
    scratch_.resize(static_cast<std::size_t>(std::max(1, o_.bufferSamples)));
    while (silentRendered_ + static_cast<std::int64_t>(scratch_.size()) <= due) {
      const int n = static_cast<int>(scratch_.size());
      {
        std::lock_guard<std::mutex> hold(m_);
        player_.render(scratch_.data(), n);
      }
      if (o_.tap) o_.tap(scratch_.data(), n);
      silentRendered_ += n;
    }
  }

  void serveOnce() {
    std::vector<pollfd> fds;
    fds.push_back({listenFd_, POLLIN, 0});
    for (const Client& c : clients_) fds.push_back({c.fd, POLLIN, 0});
    const int timeout = audioRunning() ? 250 : 5;
    if (poll(fds.data(), fds.size(), timeout) <= 0) return;
    // Clients first (their indices match), then new ones.
    for (std::size_t i = fds.size(); i-- > 1;) {
      if (fds[i].revents == 0) continue;
      if (!readClient(clients_[i - 1])) dropClient(i - 1);
      if (quit_) return;
    }
    if (fds[0].revents & POLLIN) acceptClients();
  }

  void acceptClients() {
    for (;;) {
      const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (fd < 0) return;
      ucred peer{};
      socklen_t len = sizeof peer;
      // Only this user's own programs are served.
      if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &len) != 0 || peer.uid != getuid()) {
        close(fd);
        continue;
      }
      // A new client is always served: the one silent the longest goes.
      if (clients_.size() >= kMaxClients) {
        const auto oldest =
            std::min_element(clients_.begin(), clients_.end(),
                             [](const Client& a, const Client& b) { return a.heard < b.heard; });
        dropClient(static_cast<std::size_t>(oldest - clients_.begin()));
      }
      clients_.push_back({fd, peer.pid, {}, Clock::now()});
    }
  }

  // A client that sends no whole request for a while is let go: it would
  // only hold a place. Its program connects again when it has something to say.
  void dropSilentClients() {
    const auto limit = std::chrono::seconds(o_.clientSeconds);
    const auto now = Clock::now();
    for (std::size_t i = clients_.size(); i-- > 0;) {
      if (now - clients_[i].heard >= limit) dropClient(i);
    }
  }

  void dropClient(std::size_t i) {
    close(clients_[i].fd);
    clients_.erase(clients_.begin() + static_cast<std::ptrdiff_t>(i));
  }

  // False when the client has gone or must go.
  bool readClient(Client& c) {
    char buffer[256];
    for (;;) {
      const ssize_t n = recv(c.fd, buffer, sizeof buffer, 0);
      if (n == 0) return false;
      if (n < 0) {
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) break;
        return false;
      }
      c.buffer.append(buffer, static_cast<std::size_t>(n));
      if (c.buffer.size() > 4 * kMaxRequestBytes) break;
    }
    for (;;) {
      std::string line;
      const RequestLine taken = takeRequestLine(c.buffer, line);
      if (taken == RequestLine::None) return true;
      // No request of a real client is that long: the conversation ends.
      if (taken == RequestLine::TooLong) {
        reply(c, "error the request is too long");
        return false;
      }
      c.heard = Clock::now();
      if (!reply(c, handle(line, c))) return false;
      if (quit_) return true;
    }
  }

  bool reply(Client& c, const std::string& answer) {
    const std::string line = answer + "\n";
    return send(c.fd, line.data(), line.size(), MSG_NOSIGNAL | MSG_DONTWAIT) ==
           static_cast<ssize_t>(line.size());
  }

  std::string handle(const std::string& line, Client& c) {
    const ServiceRequest r = parseServiceRequest(line);
    switch (r.kind) {
      case ServiceRequest::Kind::Fm: {
        // With the effects silenced the game's effect notes are never keyed.
        const int value = o_.effectsVolume <= 0 && isEffectKey(r.reg) ? r.value & ~0x20 : r.value;
        std::lock_guard<std::mutex> hold(m_);
        chip_.write(r.reg, value);
        lastUse_ = Clock::now();
        return "ok";
      }
      case ServiceRequest::Kind::Play:
        return play(r.name, c);
      case ServiceRequest::Kind::Stop: {
        std::lock_guard<std::mutex> hold(m_);
        player_.stop();
        lastUse_ = Clock::now();
        return "ok";
      }
      case ServiceRequest::Kind::Quit:
        quit_ = true;
        return "ok";
      case ServiceRequest::Kind::Status: {
        std::lock_guard<std::mutex> hold(m_);
        const std::string pid = std::to_string(getpid());
        return player_.playing() ? "ok " + pid + " playing " + player_.songName()
                                 : "ok " + pid + " idle";
      }
      case ServiceRequest::Kind::Bad:
        break;
    }
    return r.error;
  }

  std::string play(const std::string& name, const Client& c) {
    // Only the game's own songs, from the service's own folder: a request
    // never names a path.
    if (!isSongName(name)) return "error no such song: " + printable(name);
    std::string why;
    auto song = loadSongFile(o_.songFolder + "/" + name + ".song", why);
    if (!song) return "error " + why;
    {
      std::lock_guard<std::mutex> hold(m_);
      player_.start(std::make_shared<const Song>(std::move(*song)));
    }
    // The program that asked for the song (roler's caller) owns it: when
    // that program is gone, so is its music.
    owner_ = parentOf(c.pid);
    lastUse_ = Clock::now();
    if (silentByFault_ && !toldSilent_) {
      toldSilent_ = true;
      return "ok silent";
    }
    return "ok";
  }

  void watchOwner() {
    const auto now = Clock::now();
    if (now - lastOwnerCheck_ < std::chrono::seconds(1)) return;
    lastOwnerCheck_ = now;
    if (owner_ > 1 && kill(owner_, 0) != 0 && errno == ESRCH) {
      std::lock_guard<std::mutex> hold(m_);
      player_.stop();
      owner_ = 0;
    }
  }

  // Only use keeps the service: a song playing, or a request that did
  // something. Connections held open, or asking only for the status, do not.
  void watchIdleness() {
    bool playing = false;
    {
      std::lock_guard<std::mutex> hold(m_);
      playing = player_.playing();
    }
    const auto now = Clock::now();
    if (playing)
      lastUse_ = now;
    else if (now - lastUse_ >= std::chrono::seconds(o_.idleSeconds))
      quit_ = true;
  }

  void shutDown() {
    if (listenFd_ >= 0) {
      unlink(socketPath_.c_str());
      close(listenFd_);
      listenFd_ = -1;
    }
    for (Client& c : clients_) close(c.fd);
    clients_.clear();
    if (lockFd_ >= 0) {
      close(lockFd_);  // a new service may start now
      lockFd_ = -1;
    }
    audio_.close();
  }

  const MusicServiceOptions& o_;
  std::mutex m_;  // the chip and the player: the audio thread renders them
  FmChip chip_;
  SongPlayer player_;
  int lockFd_ = -1;
  int listenFd_ = -1;
  std::string socketPath_;
  AudioOutput audio_;
  bool silentByFault_ = false;
  bool toldSilent_ = false;
  bool quit_ = false;
  std::vector<Client> clients_;
  pid_t owner_ = 0;
  Clock::time_point lastUse_, lastOwnerCheck_, silentStart_;
  std::int64_t silentRendered_ = 0;
  std::vector<std::int16_t> scratch_;
};

}  // namespace

int runMusicService(const MusicServiceOptions& options, std::string& error) {
  if (!checkMusicServiceDirectory(options.directory, true, error)) return 1;
  gTerminate = 0;
  Service service(options);
  return service.run(error);
}

bool startMusicService(const std::string& program, std::string& error) {
  const std::string dir = musicServiceDirectory();
  if (!checkMusicServiceDirectory(dir, true, error)) return false;
  const std::string log = dir + "/log";
  const pid_t child = fork();
  if (child < 0) {
    error = std::string("cannot start the music service: ") + std::strerror(errno);
    return false;
  }
  if (child == 0) {
    // The service lives in a session of its own, so that it outlives the
    // program that started it, and keeps none of its terminal or files.
    setsid();
    if (fork() != 0) _exit(0);
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0600);
    if (in >= 0) dup2(in, 0);
    if (out >= 0) {
      dup2(out, 1);
      dup2(out, 2);
    }
    for (int fd = 3; fd < 1024; ++fd) close(fd);
    const char* argv[] = {"roler", "--service", nullptr};
    execv(program.c_str(), const_cast<char* const*>(argv));
    _exit(127);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // It answers within moments; give it three seconds.
  MusicServiceClient client;
  const auto deadline = Clock::now() + std::chrono::seconds(3);
  std::string why;
  while (Clock::now() < deadline) {
    if (client.connect(why)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  error = "the music service did not start (" + why + "; see " + log + ")";
  return false;
}

int idleSecondsFromEnvironment() {
  const char* v = std::getenv("VEMAR_MUSIC_IDLE");
  if (v == nullptr) return 600;
  char* end = nullptr;
  const long n = std::strtol(v, &end, 10);
  if (end == v || *end != '\0' || n < 1 || n > 86400) return 600;
  return static_cast<int>(n);
}

int effectsLevelFor(int effectsVolume) {
  if (effectsVolume >= 100) return 15;
  if (effectsVolume <= 0) return 0;
  const double db = -20 * std::log10(effectsVolume / 100.0);
  return std::clamp(15 - static_cast<int>(std::lround(db / 1.5)), 0, 15);
}

bool audioFromEnvironment() {
  const char* v = std::getenv("VEMAR_MUSIC_OUTPUT");
  return v == nullptr || std::string(v) != "none";
}

}  // namespace vemar

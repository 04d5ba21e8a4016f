#include "core/console/MusicLink.h"

#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <utility>
#include <vector>

namespace vemar {

namespace {

// Songs start by running the music player, which finds its song, starts the
// service when none runs, and returns while the song plays on.
class PlayerLink : public MusicLink {
 public:
  explicit PlayerLink(std::string gameFolder) : player_(std::move(gameFolder) + "/roler") {}

  bool play(const std::string& song) override {
    std::vector<char*> argv = {player_.data(), const_cast<char*>(song.c_str()), nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, player_.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
      return false;
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return true;
  }

 private:
  std::string player_;
};

// Reaches nothing: the FM writes and requests fall silent.
class SilentLink : public PlayerLink {
 public:
  using PlayerLink::PlayerLink;
  void fmWrite(int, int) override {}
  bool request(MusicRequest) override { return false; }
};

// Talks to the service; connects when first needed, again after the
// service was restarted, and again after a pause long enough for the service
// to have let the connection go. A missing service is told once and then silence.
class ServiceLink : public PlayerLink {
 public:
  explicit ServiceLink(std::string gameFolder)
      : PlayerLink(std::move(gameFolder)),
        quietLimit_(std::chrono::milliseconds(500 * musicClientSecondsFromEnvironment())) {}

  void fmWrite(int reg, int value) override {
    std::string answer;
    if (!ask("fm " + std::to_string(reg & 0xFF) + " " + std::to_string(value & 0xFF), answer) &&
        !toldSilence_) {
      std::cerr << "vemar: the music service does not answer: the FM sound effects are silent\n";
      toldSilence_ = true;
    }
  }

  bool request(MusicRequest request) override {
    // With no service there is nothing to stop or end.
    const char* line = nullptr;
    switch (request) {
      case MusicRequest::StopSong:
        line = "stop";
        break;
      case MusicRequest::CloseService:
        line = "quit";
        break;
    }
    if (line == nullptr) return false;  // no request of the service
    std::string answer;
    const bool answered = ask(line, answer);
    if (request == MusicRequest::CloseService) client_.close();
    return answered;
  }

 private:
  bool ask(const std::string& line, std::string& answer) {
    const auto now = std::chrono::steady_clock::now();
    if (client_.connected() && now - lastAsked_ >= quietLimit_) client_.close();
    lastAsked_ = now;
    for (int attempt = 0; attempt < 2; ++attempt) {
      std::string why;
      if (!client_.connected() && !client_.connect(why)) return false;
      if (client_.ask(line, answer)) return answer.rfind("ok", 0) == 0;
      // The connection broke (a new service may run now): once more.
    }
    return false;
  }

  MusicServiceClient client_;
  bool toldSilence_ = false;
  std::chrono::steady_clock::duration quietLimit_;  // half the service's patience
  std::chrono::steady_clock::time_point lastAsked_;
};

uid_t me() { return getuid(); }

bool absolute(const std::string& path) { return !path.empty() && path[0] == '/'; }

// A folder of this user, following a symbolic link (a home may be one).
bool ownFolder(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == me();
}

bool missing(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) != 0 && errno == ENOENT;
}

// The machine's name as a folder name may hold it.
std::string hostName() {
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0) return "";
  std::string out;
  for (const char* p = name; *p != '\0' && out.size() < 32; ++p) {
    const char c = *p;
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '.' || c == '_')
      out += c;
  }
  return out;
}

std::string homeFolder() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && absolute(home)) return home;
  const passwd* entry = getpwuid(me());
  return entry != nullptr && entry->pw_dir != nullptr && absolute(entry->pw_dir) ? entry->pw_dir
                                                                                 : "";
}

}  // namespace

std::unique_ptr<MusicLink> openMusicLink(bool headless, const std::string& gameFolder) {
  if (headless) return std::make_unique<SilentLink>(gameFolder);
  return std::make_unique<ServiceLink>(gameFolder);
}

MusicServicePlaces musicServicePlacesFromEnvironment() {
  MusicServicePlaces places;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) places.runtime = runtime;
  places.home = homeFolder();
  const char* temporary = std::getenv("TMPDIR");
  if (temporary != nullptr && absolute(temporary)) places.temporary = temporary;
  places.host = hostName();
  return places;
}

std::string musicServiceDirectory(const MusicServicePlaces& places) {
  if (absolute(places.runtime) && ownFolder(places.runtime)) return places.runtime + "/vemar-music";
  // In the home no one else can make a name; a folder there that fails the
  // check (a link, a folder others may enter) is passed over, not used.
  if (absolute(places.home) && ownFolder(places.home)) {
    const std::string cache = places.home + "/.cache";
    std::string dir = cache + "/vemar-music" + (places.host.empty() ? "" : "-" + places.host);
    std::string why;
    if ((missing(cache) || ownFolder(cache)) &&
        (missing(dir) ? musicServiceSocket(dir).size() < sizeof(sockaddr_un{}.sun_path)
                      : checkMusicServiceDirectory(dir, false, why)))
      return dir;
  }
  return places.temporary + "/vemar-music-" + std::to_string(me());
}

std::string musicServiceDirectory() {
  return musicServiceDirectory(musicServicePlacesFromEnvironment());
}

int musicClientSecondsFromEnvironment() {
  const char* v = std::getenv("VEMAR_MUSIC_CLIENT_TIMEOUT");
  if (v == nullptr) return 5;
  char* end = nullptr;
  const long n = std::strtol(v, &end, 10);
  if (end == v || *end != '\0' || n < 1 || n > 3600) return 5;
  return static_cast<int>(n);
}

bool checkMusicServiceDirectory(const std::string& dir, bool create, std::string& error) {
  struct stat st {};
  if (lstat(dir.c_str(), &st) != 0) {
    if (errno != ENOENT || !create) {
      error = dir + ": " + std::strerror(errno);
      return false;
    }
    // A fresh home may have no .cache yet. What is there afterwards,
    // made by us or by someone quicker, is checked below.
    if (mkdir(dir.c_str(), 0700) != 0 && errno == ENOENT) {
      const std::size_t slash = dir.find_last_of('/');
      if (slash != std::string::npos && slash > 0) mkdir(dir.substr(0, slash).c_str(), 0700);
      mkdir(dir.c_str(), 0700);
    }
    if (lstat(dir.c_str(), &st) != 0) {
      error = dir + ": cannot be made: " + std::strerror(errno);
      return false;
    }
  }
  if (!S_ISDIR(st.st_mode)) {
    error = dir + ": is not a directory";
    return false;
  }
  if (st.st_uid != me()) {
    error = dir + ": belongs to someone else";
    return false;
  }
  if ((st.st_mode & 077) != 0) {
    error = dir + ": others may enter it (it must be mode 0700)";
    return false;
  }
  if (musicServiceSocket(dir).size() >= sizeof(sockaddr_un{}.sun_path)) {
    error = dir + ": the path is too long for a socket";
    return false;
  }
  return true;
}

std::string musicServiceSocket(const std::string& dir) { return dir + "/socket"; }

MusicServiceClient::~MusicServiceClient() { close(); }

void MusicServiceClient::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  pending_.clear();
}

bool MusicServiceClient::connect(std::string& error) {
  close();
  const std::string dir = musicServiceDirectory();
  if (!checkMusicServiceDirectory(dir, false, error)) return false;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    error = std::string("no socket: ") + std::strerror(errno);
    return false;
  }
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string path = musicServiceSocket(dir);
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    error = path + ": " + std::strerror(errno);
    ::close(fd);
    return false;
  }
  // Only a service of this very user is listened to.
  ucred peer{};
  socklen_t len = sizeof peer;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &len) != 0 || peer.uid != me()) {
    error = path + ": the service there is not this user's";
    ::close(fd);
    return false;
  }
  // A service that hangs must not hang the game.
  timeval limit{1, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  fd_ = fd;
  return true;
}

bool MusicServiceClient::ask(const std::string& request, std::string& answer) {
  if (fd_ < 0) return false;
  const std::string line = request + "\n";
  std::size_t sent = 0;
  while (sent < line.size()) {
    const ssize_t n = send(fd_, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      close();
      return false;
    }
    sent += static_cast<std::size_t>(n);
  }
  for (;;) {
    const std::size_t end = pending_.find('\n');
    if (end != std::string::npos) {
      answer = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      return true;
    }
    if (pending_.size() > 1024) break;
    char buffer[256];
    const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    pending_.append(buffer, static_cast<std::size_t>(n));
  }
  close();
  return false;
}

}  // namespace vemar

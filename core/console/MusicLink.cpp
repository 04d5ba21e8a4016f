#include "core/console/MusicLink.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace vemar {

namespace {

// Reaches nothing: the FM writes and requests fall silent.
class SilentLink : public MusicLink {
 public:
  void fmWrite(int, int) override {}
  bool request(int) override { return false; }
};

// Talks to the service; connects when first needed and again after the
// service was restarted. A missing service is told once and then silence.
class ServiceLink : public MusicLink {
 public:
  void fmWrite(int reg, int value) override {
    std::string answer;
    if (!ask("fm " + std::to_string(reg & 0xFF) + " " + std::to_string(value & 0xFF), answer) &&
        !toldSilence_) {
      std::cerr << "vemar: the music service does not answer: the FM sound effects are silent\n";
      toldSilence_ = true;
    }
  }

  bool request(int number) override {
    // Only two requests exist; with no service there is nothing to stop or end.
    const char* line = number == 5 ? "stop" : number == 0 ? "quit" : nullptr;
    if (line == nullptr) return false;
    std::string answer;
    const bool answered = ask(line, answer);
    if (number == 0) client_.close();
    return answered;
  }

 private:
  bool ask(const std::string& line, std::string& answer) {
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
};

uid_t me() { return getuid(); }

}  // namespace

std::unique_ptr<MusicLink> openMusicLink(bool headless) {
  if (headless) return std::make_unique<SilentLink>();
  return std::make_unique<ServiceLink>();
}

std::string musicServiceDirectory() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/') {
    struct stat st {};
    if (stat(runtime, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == me())
      return std::string(runtime) + "/vemar-music";
  }
  return "/tmp/vemar-music-" + std::to_string(me());
}

bool checkMusicServiceDirectory(const std::string& dir, bool create, std::string& error) {
  struct stat st {};
  if (lstat(dir.c_str(), &st) != 0) {
    if (errno != ENOENT || !create) {
      error = dir + ": " + std::strerror(errno);
      return false;
    }
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
      error = dir + ": cannot be made: " + std::strerror(errno);
      return false;
    }
    if (lstat(dir.c_str(), &st) != 0) {
      error = dir + ": " + std::strerror(errno);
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

#pragma once
// The link from a game program to the resident music service, which owns the
// emulated FM chip and the song output. The console sends the FM register
// writes of the sound effects and the service requests through it.
//
// The service listens on a Unix socket in a directory only its user can
// open ($XDG_RUNTIME_DIR/vemar-music, else /tmp/vemar-music-UID). Each
// request is one line, answered by one line ("ok ..." or "error ..."):
//   play NAME   start the song NAME (one of the game's songs)
//   stop        stop the playing song (request 5)
//   quit        end the service (request 0)
//   fm REG VAL  one register write to the FM chip, both 0..255
//   status      "ok PID playing NAME" or "ok PID idle"

#include <memory>
#include <string>

namespace vemar {

class MusicLink {
 public:
  virtual ~MusicLink() = default;
  virtual void fmWrite(int reg, int value) = 0;
  // 5 stops the playing song, 0 ends the service; false when none answered.
  virtual bool request(int number) = 0;
};

// The link of a real run: talks to the service of this user, if one runs.
// `headless` gives a link that reaches nothing (the headless rig keeps the
// FM writes and requests in its own records).
std::unique_ptr<MusicLink> openMusicLink(bool headless);

// ---- The service's address, shared by the link, `roler` and the service ----

// The directory of this user's music service (not created here).
std::string musicServiceDirectory();
// True when `dir` is a real directory of this user that no one else may
// enter; with `create` it is made (mode 0700) when missing. Else `error`.
bool checkMusicServiceDirectory(const std::string& dir, bool create, std::string& error);
std::string musicServiceSocket(const std::string& dir);

// One connection to the service.
class MusicServiceClient {
 public:
  MusicServiceClient() = default;
  ~MusicServiceClient();
  MusicServiceClient(const MusicServiceClient&) = delete;
  MusicServiceClient& operator=(const MusicServiceClient&) = delete;

  // False (and why) when no service of this user listens.
  bool connect(std::string& error);
  bool connected() const { return fd_ >= 0; }
  // Sends one request (without its line end) and reads the answer (without
  // its line end). False when the service did not answer; the connection
  // is then closed.
  bool ask(const std::string& request, std::string& answer);
  void close();

 private:
  int fd_ = -1;
  std::string pending_;  // bytes read past the last answer
};

}  // namespace vemar

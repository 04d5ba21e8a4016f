#pragma once
// The link from a game program to the resident music service, which owns the
// emulated FM chip and the song output. The console sends the FM register
// writes of the sound effects and the service requests through it.
//
// The service listens on a Unix socket in a directory only its user can
// open: $XDG_RUNTIME_DIR/vemar-music, else ~/.cache/vemar-music-HOST in the
// user's home, else $TMPDIR/vemar-music-UID (see musicServiceDirectory). Each
// request is one line, answered by one line ("ok ..." or "error ..."):
//   play NAME   start the song NAME (one of the game's songs)
//   stop        stop the playing song (request 5)
//   quit        end the service (request 0)
//   fm REG VAL  one register write to the FM chip, both 0..255
//   status      "ok PID playing NAME" or "ok PID idle"
// A connection that sends no whole request for a few seconds is closed by
// the service; the link then connects again when it next has something to say.

#include <memory>
#include <string>

#include "core/console/MusicRequest.h"

namespace vemar {

class MusicLink {
 public:
  virtual ~MusicLink() = default;
  virtual void fmWrite(int reg, int value) = 0;
  // False when no service answered.
  virtual bool request(MusicRequest request) = 0;
  // Starts the song `song` by running the music player `roler song`, which
  // returns while the song plays on; false when the player could not be run.
  virtual bool play(const std::string& song) = 0;
};

// The link of a real run: talks to the service of this user, if one runs.
// `headless` gives a link that reaches nothing (the headless rig keeps the
// FM writes and requests in its own records). Songs are started by the
// music player in `gameFolder`, headless too (it then only checks the song).
// The page has a link of its own (web/WebMusicLink.cpp), to the page's
// music service.
std::unique_ptr<MusicLink> openMusicLink(bool headless, const std::string& gameFolder = ".");

// ---- The service's address, shared by the link, `roler` and the service ----

// Where a user's music service may live, as the environment gives it.
struct MusicServicePlaces {
  std::string runtime;             // $XDG_RUNTIME_DIR ("" when unset)
  std::string home;                // the user's home ("" when unknown)
  std::string temporary = "/tmp";  // $TMPDIR
  std::string host;                // this machine's name (a home may be shared)
};
MusicServicePlaces musicServicePlacesFromEnvironment();

// The directory of this user's music service (not created here), the same
// for the game, roler and the service: $XDG_RUNTIME_DIR/vemar-music when the
// runtime folder is the user's; else HOME/.cache/vemar-music-HOST when it is
// missing or the user's own private folder; else TEMPORARY/vemar-music-UID.
// The shared temporary folder comes last: anyone may make a name there first.
std::string musicServiceDirectory(const MusicServicePlaces& places);
std::string musicServiceDirectory();
// True when `dir` is a real directory (no symbolic link) of this user that no
// one else may enter; with `create` it is made (mode 0700, and its parent
// too when missing) when missing. Else `error`.
bool checkMusicServiceDirectory(const std::string& dir, bool create, std::string& error);
std::string musicServiceSocket(const std::string& dir);

// How long the service waits for a whole request from a client before it
// closes the connection (VEMAR_MUSIC_CLIENT_TIMEOUT, seconds), else 5.
int musicClientSecondsFromEnvironment();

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

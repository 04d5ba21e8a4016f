#pragma once
// The link from a game program to the resident music service, which owns the
// emulated FM chip and the song output. The console sends the FM register
// writes of the sound effects and the service requests through it.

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

}  // namespace vemar

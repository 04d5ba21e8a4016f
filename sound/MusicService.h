#pragma once
// The resident music service: one background process per user that owns the
// emulated FM chip and the audio output, plays the game's songs on the chip
// and lends the chip to the game's sound effects. Requests arrive on a Unix
// socket in the user's private directory (see core/console/MusicLink.h).

#include <cstdint>
#include <functional>
#include <string>

namespace vemar {

struct MusicServiceOptions {
  std::string directory;    // the private directory of the socket
  std::string songFolder;   // where the NAME.song files lie
  int idleSeconds = 600;    // ends after this long with no song and no request
  int clientSeconds = 5;    // a client silent this long (no whole request) is let go
  bool audio = true;        // false: no device; songs keep their time in silence
  int musicVolume = 100;    // the player's music_volume, 0..100
  int effectsVolume = 100;  // the player's effects_volume, 0..100 (0: no effect sounds)
  int sampleRate = 44100;
  // Per audio block: 23 ms, so that the audio thread wakes 43 times a
  // second, not 172. The game's shortest effect note lasts a clock tick
  // (55 ms), so it still always reaches a block.
  int bufferSamples = 1024;
  // Ends cleanly on SIGTERM and SIGINT (for the service's own process only:
  // a service run inside another program leaves its signals alone).
  bool handleSignals = false;
  // Sees every rendered block, on the thread that rendered it (benchmarks).
  std::function<void(const std::int16_t*, int)> tap;
};

// Runs the service until request 0 or idleness. Returns 0 when it ended
// normally or another service of this user already runs; otherwise 1 with
// `error` saying why it could not run.
int runMusicService(const MusicServiceOptions& options, std::string& error);

// Starts `program --service` detached from the caller (its own session, its
// output to the directory's log) and waits until it answers. False (and
// why) when it did not come up.
bool startMusicService(const std::string& program, std::string& error);

// The idle limit the environment asks for (VEMAR_MUSIC_IDLE, seconds), else
// ten minutes; and whether it forbids an audio device (VEMAR_MUSIC_OUTPUT=none).
int idleSecondsFromEnvironment();
bool audioFromEnvironment();

// The loudness level 0..15 of the effect voices for an effects volume of
// 0..100: each level is 1.5 dB, as the chip's total level counts it.
int effectsLevelFor(int effectsVolume);

}  // namespace vemar

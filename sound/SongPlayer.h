#pragma once
// Plays a Song on the FM chip: the notes of every voice are struck and
// released at their samples while the chip's sound is rendered.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sound/FmChip.h"
#include "sound/Song.h"

namespace vemar {

class SongPlayer {
 public:
  explicit SongPlayer(FmChip& chip) : chip_(chip) {}

  // Stops what plays, gives every voice of the song its timbre (the effect
  // voices theirs) and starts at the song's beginning.
  void start(std::shared_ptr<const Song> song);
  // Releases every note of the song; the timbres stay on the chip.
  void stop();
  bool playing() const { return playing_; }
  // The music's volume, 0..1 (the player's music_volume): it scales the
  // chip's whole sound together with the song's gain.
  void setVolume(double volume);
  // The loudness 0..15 the effect voices' timbres are set at when a song
  // starts (15: as the song has them; the player's effects_volume).
  void setEffectsLevel(int level);
  std::string songName() const { return song_ ? song_->name : std::string(); }

  // The chip's next `samples` samples, with the song's notes in them.
  void render(std::int16_t* out, int samples);

 private:
  struct VoiceState {
    std::size_t next = 0;    // the next note to strike
    long sounding = -1;      // the note whose key is down, or -1
    std::int64_t offAt = 0;  // when its key goes up
    int instrument = -1;     // what the chip holds on the voice now
    int volume = -1;
  };

  void applyDue();
  std::int64_t nextEvent() const;
  std::int64_t onAt(const SongNote& n) const;
  void strike(int v, VoiceState& s, const SongNote& n);

  FmChip& chip_;
  std::shared_ptr<const Song> song_;
  double gain_ = 1.0;  // the gain of the song last started
  double volume_ = 1.0;
  int effectsLevel_ = 15;
  bool playing_ = false;
  std::int64_t position_ = 0;   // samples rendered since the song started
  std::int64_t passStart_ = 0;  // where the current pass began
  std::array<VoiceState, kVoices> voices_{};
};

// The song rendered offline at `rate` with its gain: one pass, and then
// `tailSeconds` more in which the last notes die away.
std::vector<std::int16_t> renderSong(const Song& song, int rate, double tailSeconds);

// A 16-bit mono WAV file; false (and `error`) when it cannot be written.
bool writeWav(const std::string& path, const std::vector<std::int16_t>& samples, int rate,
              std::string& error);

}  // namespace vemar

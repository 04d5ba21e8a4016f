/*
 * Turns a Song's note lists into chip calls at exact sample positions while the chip's sound is
 * rendered. start gives each voice its timbre. render then cuts each buffer into chunks that end
 * at the next note-on, note-off or pass end, found by nextEvent, and runs applyDue, which calls
 * strike, before each chunk. position_ and passStart_ are the shared clock: a note's time is its
 * tick in samples plus passStart_, which moves on by one pass length each time a looping song
 * repeats. renderSong and writeWav use a private player to write a WAV file.
 */
#include "sound/SongPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vemar {

void SongPlayer::start(std::shared_ptr<const Song> song) {
  // stop runs before song_ is replaced, so the previous song's keys are released by its own voice
  // list.
  stop();
  song_ = std::move(song);
  if (!song_) return;
  // The song's gain stays until another song starts, so that the effects
  // sound alike before and after a song stops.
  gain_ = song_->gain;
  for (int v = 0; v < kVoices; ++v) {
    VoiceState& s = voices_[static_cast<std::size_t>(v)];
    s = VoiceState{};
    const SongVoice& voice = song_->voices[static_cast<std::size_t>(v)];
    // Undeclared voices and voices whose instrument index is past the list keep the reset state,
    // with instrument and volume at -1, so their first non-legato note always loads a timbre in
    // strike.
    if (!voice.declared || voice.instrument >= static_cast<int>(song_->instruments.size()))
      continue;
    // Effect-only voices take the player's effects level; music voices start at full loudness 15.
    const int level = voice.effectOnly ? effectsLevel_ : 15;
    chip_.setInstrument(v, song_->instruments[static_cast<std::size_t>(voice.instrument)], level);
    s.instrument = voice.instrument;
    s.volume = level;
  }
  position_ = 0;
  passStart_ = 0;
  playing_ = true;
}

void SongPlayer::setVolume(double volume) { volume_ = std::clamp(volume, 0.0, 1.0); }

void SongPlayer::setEffectsLevel(int level) { effectsLevel_ = std::clamp(level, 0, 15); }

void SongPlayer::stop() {
  if (song_) {
    for (int v = 0; v < kVoices; ++v) {
      const SongVoice& voice = song_->voices[static_cast<std::size_t>(v)];
      if (voice.declared && !voice.effectOnly) chip_.keyOff(v);
      voices_[static_cast<std::size_t>(v)].sounding = -1;
    }
  }
  playing_ = false;
}

std::int64_t SongPlayer::onAt(const SongNote& n) const {
  return passStart_ + song_->sampleOfTick(n.startTick, chip_.sampleRate());
}

void SongPlayer::strike(int v, VoiceState& s, const SongNote& n) {
  // A legato note only changes the pitch of a key still down, such as a heldOn predecessor; with
  // no key down it is struck afresh.
  if (n.legato && s.sounding >= 0) {
    chip_.glide(v, n.pitch);
  } else {
    // The timbre is reloaded only when the instrument or volume differs from what the chip holds,
    // as recorded in s by start and earlier strikes.
    if (n.instrument != s.instrument || n.volume != s.volume) {
      chip_.setInstrument(v, song_->instruments[static_cast<std::size_t>(n.instrument)], n.volume);
      s.instrument = n.instrument;
      s.volume = n.volume;
    }
    chip_.keyOn(v, n.pitch);
  }
  s.offAt = passStart_ + song_->sampleOfTick(n.startTick + n.soundTicks, chip_.sampleRate());
}

void SongPlayer::applyDue() {
  const int rate = chip_.sampleRate();
  // Each pass over the voices strikes at most one note per voice, and after a loop wrap a further
  // pass strikes the new pass's first notes at once; what is still due after four passes is picked
  // up by render's one-sample chunks.
  for (int guard = 0; guard < 4; ++guard) {
    bool running = false;
    for (int v = 0; v < kVoices; ++v) {
      VoiceState& s = voices_[static_cast<std::size_t>(v)];
      const SongVoice& voice = song_->voices[static_cast<std::size_t>(v)];
      // Releases come before strikes, so a note ending on the sample where its successor starts is
      // keyed off first, and the successor gets a fresh attack unless the old note was heldOn.
      if (s.sounding >= 0 && s.offAt <= position_) {
        // A note held into the next one keeps its key down for it.
        if (!voice.notes[static_cast<std::size_t>(s.sounding)].heldOn) {
          chip_.keyOff(v);
          s.sounding = -1;
        }
      }
      if (s.next < voice.notes.size() && onAt(voice.notes[s.next]) <= position_) {
        strike(v, s, voice.notes[s.next]);
        s.sounding = static_cast<long>(s.next);
        ++s.next;
      }
      if (s.next < voice.notes.size() || s.sounding >= 0) running = true;
    }
    // The pass ends only when no voice has notes left or a key down and position_ has reached the
    // pass length.
    if (running || position_ < passStart_ + song_->lengthSamples(rate)) return;
    if (!song_->loops) {
      playing_ = false;
      return;
    }
    // The next pass: every voice starts again from its first note.
    passStart_ += song_->lengthSamples(rate);
    // sounding is not reset, so a key held across the wrap is still down when the new pass's first
    // note is struck.
    for (auto& s : voices_) s.next = 0;
  }
}

std::int64_t SongPlayer::nextEvent() const {
  // The pass end bounds the result, so render stops at it and applyDue can wrap or end the song
  // there.
  std::int64_t next = passStart_ + song_->lengthSamples(chip_.sampleRate());
  for (int v = 0; v < kVoices; ++v) {
    const VoiceState& s = voices_[static_cast<std::size_t>(v)];
    const SongVoice& voice = song_->voices[static_cast<std::size_t>(v)];
    if (s.sounding >= 0) next = std::min(next, s.offAt);
    if (s.next < voice.notes.size()) next = std::min(next, onAt(voice.notes[s.next]));
  }
  return next;
}

void SongPlayer::render(std::int16_t* out, int samples) {
  int done = 0;
  while (done < samples) {
    int chunk = samples - done;
    if (playing_) {
      applyDue();
      if (playing_) {
        const std::int64_t until = nextEvent();
        // An event at or before position_ that applyDue left unhandled gives one-sample chunks, so
        // the clock still advances.
        if (until > position_)
          chunk = static_cast<int>(std::min<std::int64_t>(chunk, until - position_));
        else
          chunk = std::min(chunk, 1);
      }
    }
    chip_.render(out + done, chunk);
    done += chunk;
    position_ += chunk;
  }
  // An event that falls on the last sample of the buffer is struck now,
  // so that it is heard from the first sample of the next.
  if (playing_) applyDue();
  // Example: gain 1.2 and volume 0.5 give a factor of 0.6, so 30000 becomes 18000; with a factor
  // of 2, 20000 would become 40000 and is clamped to 32767.
  const double factor = gain_ * volume_;
  if (factor != 1.0) {
    // The mastered song peaks just below full scale; an effect on top of a
    // peak is held at the edge rather than wrapped round.
    for (int i = 0; i < samples; ++i)
      out[i] = static_cast<std::int16_t>(std::clamp(std::lround(out[i] * factor), -32768L, 32767L));
  }
}

std::vector<std::int16_t> renderSong(const Song& song, int rate, double tailSeconds) {
  FmChip chip(rate);
  SongPlayer player(chip);
  player.start(std::make_shared<const Song>(song));
  // The player's volume stays at 1, so only the song's gain scales the output; at 44100 Hz a
  // one-second tail adds 44100 samples.
  const std::int64_t total =
      song.lengthSamples(rate) + static_cast<std::int64_t>(std::max(0.0, tailSeconds) * rate);
  std::vector<std::int16_t> out(static_cast<std::size_t>(total));
  constexpr int kBlock = 4096;
  for (std::int64_t at = 0; at < total; at += kBlock) {
    const int n = static_cast<int>(std::min<std::int64_t>(kBlock, total - at));
    player.render(out.data() + at, n);
  }
  // A looping song stops after one pass here; a song of a moment ends by itself.
  return out;
}

bool writeWav(const std::string& path, const std::vector<std::int16_t>& samples, int rate,
              std::string& error) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    error = path + ": cannot be written";
    return false;
  }
  auto u32 = [&](std::uint32_t v) {
    const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                static_cast<unsigned char>(v >> 16),
                                static_cast<unsigned char>(v >> 24)};
    std::fwrite(b, 1, 4, f);
  };
  auto u16 = [&](std::uint16_t v) {
    const unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
    std::fwrite(b, 1, 2, f);
  };
  // Example: 44100 samples are 88200 data bytes, and the RIFF size 36 + 88200 counts the WAVE tag,
  // the 24-byte fmt chunk and the 8-byte data header.
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::fwrite("RIFF", 1, 4, f);
  u32(36 + dataBytes);
  std::fwrite("WAVEfmt ", 1, 8, f);
  u32(16);
  u16(1);  // plain PCM
  u16(1);  // mono
  u32(static_cast<std::uint32_t>(rate));
  // Byte rate, then block align: two bytes per mono 16-bit frame.
  u32(static_cast<std::uint32_t>(rate * 2));
  u16(2);
  u16(16);
  std::fwrite("data", 1, 4, f);
  u32(dataBytes);
  // Each sample's bits go out little-endian through the unsigned cast.
  for (std::int16_t s : samples) u16(static_cast<std::uint16_t>(s));
  // Single writes are not checked; the stream's error flag and the results of flush and close
  // catch any failed write.
  const bool ok = std::fflush(f) == 0 && !std::ferror(f);
  if (std::fclose(f) != 0 || !ok) {
    error = path + ": writing failed";
    return false;
  }
  return true;
}

}  // namespace vemar

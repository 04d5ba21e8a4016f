#pragma once
// The game's songs: a small text notation of tunes for the nine voices of the
// FM chip, read into a Song that the SongPlayer plays note by note.
//
// A song file (data/songs/NAME.song) holds, one per line:
//   song NAME                        the song's name (its file is NAME.song)
//   tempo N                          quarter notes per minute
//   loop | once                      a place's song loops; a moment's plays once
//   gain G                           the song's loudness as a factor (0.01..16;
//                                    1 when not given): the build masters every
//                                    song to a common loudness with it
//   instrument NAME b1 .. b11        an FM timbre: five operator bytes of the
//                                    modulator (20h 40h 60h 80h E0h), five of
//                                    the carrier, and the C0h byte; hexadecimal
//   drum X INSTRUMENT NOTE           drum X (a capital letter) is that timbre
//                                    struck at that pitch (as "c2", "f#3")
//   voice V INSTRUMENT | drums       voice V (0..8) plays notes, or drums
//   effect V INSTRUMENT              voice V only holds a timbre for the game's
//                                    sound effects (voices 5 and 8 always do)
//   V: music                         the music of voice V, in the notation below
// A line whose first non-blank character is '#' is a comment.
//
// Music: notes c d e f g a b with '#' or '+' (sharp) or '-' (flat), then an
// optional length (1 whole, 2, 4 quarter, 8, 16, 32, 64; 3, 6, 12, 24, 48 for
// triplets) and dots; r a rest; capital letters are drums in a drum voice;
// oN the octave (o4 c is middle C), < and > an octave down and up; lN the
// default length; vN the loudness 0..15; qN how many eighths of each note
// sound (1..8); @NAME another instrument; & after a note holds it into the
// next one; [ ... ]N repeats N times; | is a bar line, for the eye only.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vemar {

// The songs the game and the launcher ask for, and only these: the music
// service plays no other name.
inline constexpr std::array<const char*, 13> kSongNames = {
    "landmus", "casmus", "cas2mus", "towmus",   "vilmus",   "dunmus", "haumus",
    "wiz",     "death",  "king",    "redbarc2", "darkmoon", "send"};
bool isSongName(std::string_view name);

// Ticks of the song clock in a whole note (a quarter note is 48).
inline constexpr int kTicksPerWhole = 192;
inline constexpr int kVoices = 9;
// The voices the game's sound effects sound on (8; 5 in the besieged castle).
inline constexpr std::array<int, 2> kEffectVoices = {5, 8};

struct Instrument {
  std::string name;
  // Modulator 20h 40h 60h 80h E0h, carrier 20h 40h 60h 80h E0h, then C0h.
  std::array<std::uint8_t, 11> bytes{};
};

// One note as it sounds: from startTick for soundTicks ticks.
struct SongNote {
  int startTick = 0;
  int soundTicks = 0;
  int pitch = 60;       // 12 steps an octave, 60 is middle C
  int instrument = 0;   // index into Song::instruments
  int volume = 15;      // 0..15
  bool legato = false;  // carries on from the previous note without a new attack
  bool heldOn = false;  // no release at its end: the next note carries on
};

struct SongVoice {
  bool declared = false;
  bool drums = false;
  bool effectOnly = false;  // holds a timbre, plays nothing
  int instrument = 0;       // the timbre it starts with
  std::vector<SongNote> notes;
  int lengthTicks = 0;
};

struct Song {
  std::string name;
  int tempo = 120;
  bool loops = false;
  double gain = 1.0;  // what the chip's sound is multiplied by while the song plays
  bool gainGiven = false;
  std::vector<Instrument> instruments;
  std::array<SongVoice, kVoices> voices{};
  int lengthTicks = 0;  // the length of one pass; every voice playing notes has it

  // The sample at which a tick falls, at `rate` samples a second.
  std::int64_t sampleOfTick(std::int64_t tick, int rate) const;
  std::int64_t lengthSamples(int rate) const { return sampleOfTick(lengthTicks, rate); }
  double seconds() const;
};

// Reads a song; on a fault gives nothing and `error` names the line
// ("landmus.song:12: unknown instrument horm").
std::optional<Song> parseSong(std::string_view text, const std::string& sourceName,
                              std::string& error);
// Reads the file; the song inside must carry the file's own name.
std::optional<Song> loadSongFile(const std::string& path, std::string& error);

// The frequency of a pitch (60 middle C, 69 the A of 440 Hz).
double pitchFrequency(int pitch);

}  // namespace vemar

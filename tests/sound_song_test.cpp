// The song notation, the sequencer on the emulated FM chip, and the game's
// own songs rendered offline.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "sound/FmChip.h"
#include "sound/Mastering.h"
#include "sound/Song.h"
#include "sound/SongPlayer.h"

namespace vemar {
namespace {

constexpr int kRate = 44100;

// A pure sine: the modulator is silent, the carrier holds its level.
constexpr const char* kSine = "instrument sine 21 3f f0 0f 00 21 00 f0 0f 00 00\n";

std::string songText(const std::string& header, const std::string& music) {
  return "song t\n" + header + std::string(kSine) + "effect 5 sine\neffect 8 sine\nvoice 0 sine\n" +
         music + "\n";
}
std::string songText(const std::string& music) { return songText("tempo 120\nonce\n", music); }

Song mustParse(const std::string& text) {
  std::string why;
  auto song = parseSong(text, "t.song", why);
  EXPECT_TRUE(song) << why;
  return song ? *song : Song{};
}

double rms(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
  double sum = 0;
  to = std::min(to, s.size());
  if (to <= from) return 0;
  for (std::size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
  return std::sqrt(sum / double(to - from));
}
std::size_t at(double seconds) { return static_cast<std::size_t>(seconds * kRate); }

// The frequency of a steady tone between two moments, from its rising zero
// crossings (interpolated between samples).
double frequencyOf(const std::vector<std::int16_t>& s, double from, double to) {
  double first = -1, last = -1;
  int crossings = 0;
  for (std::size_t i = at(from) + 1; i < at(to) && i < s.size(); ++i) {
    if (s[i - 1] < 0 && s[i] >= 0) {
      const double t = double(i - 1) + double(-s[i - 1]) / double(s[i] - s[i - 1]);
      if (first < 0)
        first = t;
      else
        ++crossings;
      last = t;
    }
  }
  if (crossings == 0) return 0;
  return crossings * kRate / (last - first);
}

// ---- The notation -----------------------------------------------------------

TEST(SoundSongNotation, FaultsNameTheirLine) {
  struct Case {
    std::string text;
    std::string error;
  };
  const std::string h = "tempo 120\nonce\n";
  const Case cases[] = {
      {songText("0: c4 d4 x4"), "t.song:8: unknown sign 'x'"},
      {songText("0: c5"), "t.song:8: no note is 1/5 long"},
      {songText("0: c32.."), "t.song:8: too many dots"},
      {songText("0: o8 c"), "t.song:8: o needs an octave 0..7"},
      {songText("0: o7 b > c"), "t.song:8: the octave leaves 0..7"},
      {songText("0: c4 & r4"), "t.song:8: a tie (&) must lead to a note"},
      {songText("0: r4 & c4"), "t.song:8: a tie (&) must follow a note"},
      {songText("0: [c d"), "t.song:8: a [ without its ] on the same line"},
      {songText("0: [c d]1"), "t.song:8: ] needs a count 2..99"},
      {songText("0: c d]"), "t.song:8: a ] without its ["},
      {songText("0: @horn c"), "t.song:8: unknown instrument horn"},
      {songText("0: K4"), "t.song:8: drum K in a voice that plays notes"},
      {songText("1: c4"), "t.song:8: voice 1 is not declared"},
      {songText("5: c4"), "t.song:8: voice 5 only holds an effect timbre"},
      {songText("9: c4"), "t.song:8: the voice must be 0..8, not 9"},
      {songText("0 c4"), "t.song:8: a line of music needs \"V:\" before it"},
      {songText("0: c4 &"), "t.song: voice 0 ends on a tie (&)"},
      {songText("0: [[[[c64]99]99]99]99"), "longer than ten minutes"},
      // Repeats of nothing that takes time cost no length, so the ten-minute
      // bound never stops them; they are refused by the work they make.
      {songText("0: c4 [[[[[[[[ ]99]99]99]99]99]99]99]99"),
       "t.song:8: the repeats make the song too long to read"},
      {songText("0: c4 [[[[[[[[v9]99]99]99]99]99]99]99]99"),
       "t.song:8: the repeats make the song too long to read"},
      {songText("tempo 1000\nonce\n", "0: c"), "t.song:2: the tempo must be 20..400, not 1000"},
      {songText("tempi 120\nonce\n", "0: c"), "t.song:2: unknown line \"tempi\""},
      {songText("tempo 120\n", "0: c"), "t.song: the song says neither \"loop\" nor \"once\""},
      {songText(h + "instrument x 21 3f\n", "0: c"), "t.song:4: expected \"instrument NAME and 11"},
      {songText(h + "instrument x 21 3f f0 0f 00 21 00 f0 0f 00 1g0\n", "0: c"),
       "t.song:4: \"1g0\" is no hexadecimal byte"},
      {songText(h, "voice 1 sine\n0: c4\n1: c4 c4"),
       "t.song: voice 1 lasts 2 quarter notes but voice 0 lasts 1"},
      {songText(h, "voice 1 sine\n0: c4"), "t.song: voice 1 has no music"},
      {"song t\ntempo 120\nonce\n" + std::string(kSine) + "effect 5 sine\nvoice 0 sine\n0: c\n",
       "t.song: voice 8 must be an effect voice"},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(parseSong(c.text, "t.song", why)) << c.text;
    EXPECT_NE(why.find(c.error), std::string::npos) << "got: " << why << "\nwanted: " << c.error;
  }
}

TEST(SoundSongNotation, NotesLengthsTiesAndRepeats) {
  struct Note {
    int start, sound, pitch;
    bool legato;
  };
  struct Case {
    const char* music;
    std::vector<Note> notes;
    int length;
  };
  const Case cases[] = {
      // Lengths, dots, triplets, the gate of 7 eighths, and rests.
      {"0: c4 d8. e16 r4 f12 g12 a12",
       {{0, 42, 60, false},
        {48, 31, 62, false},
        {84, 10, 64, false},
        {144, 14, 65, false},
        {160, 14, 67, false},
        {176, 14, 69, false}},
       192},
      // Sharps, flats, octaves up and down, a default length.
      {"0: l8 o3 c# > d- < b+ o5 e-",
       {{0, 21, 49, false}, {24, 21, 61, false}, {48, 21, 60, false}, {72, 21, 75, false}},
       96},
      // A tie of one pitch is one long note; of two pitches a glide.
      {"0: q8 c4&c4 d4&e4", {{0, 96, 60, false}, {96, 48, 62, false}, {144, 48, 64, true}}, 192},
      // Repeats play their text again, octave changes and all.
      {"0: q8 [c8 >]3", {{0, 24, 60, false}, {24, 24, 72, false}, {48, 24, 84, false}}, 72},
      {"0: q8 [[c16]2 d8]2",
       {{0, 12, 60, false},
        {12, 12, 60, false},
        {24, 24, 62, false},
        {48, 12, 60, false},
        {60, 12, 60, false},
        {72, 24, 62, false}},
       96},
  };
  for (const Case& c : cases) {
    const Song s = mustParse(songText(c.music));
    const auto& notes = s.voices[0].notes;
    ASSERT_EQ(notes.size(), c.notes.size()) << c.music;
    for (std::size_t i = 0; i < notes.size(); ++i) {
      EXPECT_EQ(notes[i].startTick, c.notes[i].start) << c.music << " note " << i;
      EXPECT_EQ(notes[i].soundTicks, c.notes[i].sound) << c.music << " note " << i;
      EXPECT_EQ(notes[i].pitch, c.notes[i].pitch) << c.music << " note " << i;
      EXPECT_EQ(notes[i].legato, c.notes[i].legato) << c.music << " note " << i;
    }
    EXPECT_EQ(s.lengthTicks, c.length) << c.music;
  }
}

// A line holding only blanks of another kind (a form feed, a vertical tab, a
// carriage return left by a doubled line end) is an empty line.
TEST(SoundSongNotation, LinesOfOtherBlanksAreEmptyLines) {
  for (const std::string blank : {"\f", "\v", "\r", " \t\v ", "\r\r"}) {
    SCOPED_TRACE(testing::PrintToString(blank));
    const Song s = mustParse(songText(blank + "\n0: c4 d4\n" + blank));
    ASSERT_EQ(s.voices[0].notes.size(), 2u);
    EXPECT_EQ(s.lengthTicks, 96);
  }
}

// The bound on the work of repeats leaves room for every song a composer
// writes: deep repeats of real music are read in full.
TEST(SoundSongNotation, DeepRepeatsOfMusicAreStillRead) {
  const Song s = mustParse(songText("0: [[[[ c64 d64 ]4]4]4]4 | [ r1 ]20"));
  EXPECT_EQ(s.voices[0].notes.size(), 512u);
  EXPECT_EQ(s.lengthTicks, 512 * 3 + 20 * 192);
}

TEST(SoundSongNotation, DrumsTakeTheirTimbreAndPitch) {
  const Song s =
      mustParse("song t\ntempo 120\nloop\n" + std::string(kSine) +
                "instrument k 00 0b f6 ff 00 01 00 f6 ff 00 00\ndrum K k a1\ndrum S sine d3\n"
                "effect 5 sine\neffect 8 sine\nvoice 6 drums\n6: K8 S8 v9 K4\n");
  const auto& n = s.voices[6].notes;
  ASSERT_EQ(n.size(), 3u);
  EXPECT_EQ(n[0].pitch, 33);
  EXPECT_EQ(n[0].instrument, 1);
  EXPECT_EQ(n[1].pitch, 50);
  EXPECT_EQ(n[1].instrument, 0);
  EXPECT_EQ(n[2].volume, 9);
  EXPECT_TRUE(s.loops);
}

TEST(SoundSongNotation, AFileMustCarryItsSongsName) {
  char dir[] = "/tmp/vemar-song-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string path = std::string(dir) + "/other.song";
  std::ofstream(path) << songText("0: c4");
  std::string why;
  EXPECT_FALSE(loadSongFile(path, why));
  EXPECT_EQ(why, "other.song: the song is named t but its file other");
  EXPECT_FALSE(loadSongFile(std::string(dir) + "/missing.song", why));
  EXPECT_NE(why.find("missing.song: cannot be read"), std::string::npos);
  std::remove(path.c_str());
  rmdir(dir);
}

// ---- The sequencer on the chip ----------------------------------------------

TEST(SoundSequencer, NotesSoundAtTheirTimeAndPitch) {
  // At 120 quarters a minute: silence for half a second, then A for a
  // second, then C for a second (each note held for 7/8 of its length).
  const Song s = mustParse(songText("0: r4 o4 a2 c2"));
  const auto w = renderSong(s, kRate, 0.5);
  EXPECT_EQ(w.size(), at(2.5) + at(0.5));
  EXPECT_LT(rms(w, 0, at(0.49)), 5);
  EXPECT_GT(rms(w, at(0.52), at(1.3)), 1000);
  EXPECT_NEAR(frequencyOf(w, 0.6, 1.3), 440.0, 1.0);
  EXPECT_NEAR(frequencyOf(w, 1.6, 2.3), 261.63, 1.0);
  EXPECT_LT(rms(w, at(2.5), w.size()), 5) << "the last note ends with the song";
}

TEST(SoundSequencer, TheGamesNoteTableSoundsOnTheSameChip) {
  // Note 69 of the effects' table: F-number 577 in block 4, a little below
  // the A of 440 Hz, as the effects always were.
  FmChip chip(kRate);
  const Song s = mustParse(songText("0: c"));
  chip.setInstrument(8, s.instruments[0], 15);
  chip.write(0xA8, 577 & 0xFF);
  chip.write(0xB8, 0x20 | (4 << 2) | (577 >> 8));
  std::vector<std::int16_t> w(at(1.0));
  chip.render(w.data(), static_cast<int>(w.size()));
  EXPECT_NEAR(FmChip::frequencyOf(577, 4), 437.7, 0.1);
  EXPECT_NEAR(frequencyOf(w, 0.2, 0.9), FmChip::frequencyOf(577, 4), 1.0);
}

TEST(SoundSequencer, APlaceSongLoopsAndASongOfAMomentEnds) {
  for (const bool loops : {true, false}) {
    const Song s =
        mustParse(songText(loops ? "tempo 120\nloop\n" : "tempo 120\nonce\n", "0: a4 r4"));
    FmChip chip(kRate);
    SongPlayer player(chip);
    player.start(std::make_shared<const Song>(s));
    std::vector<std::int16_t> w(at(2.0));
    player.render(w.data(), static_cast<int>(w.size()));
    EXPECT_GT(rms(w, at(0.05), at(0.4)), 1000);
    EXPECT_LT(rms(w, at(0.6), at(0.95)), 5);
    if (loops) {
      EXPECT_TRUE(player.playing());
      EXPECT_GT(rms(w, at(1.05), at(1.4)), 1000) << "the second pass";
    } else {
      EXPECT_FALSE(player.playing());
      EXPECT_LT(rms(w, at(1.0), at(2.0)), 5) << "played once";
    }
  }
}

TEST(SoundSequencer, StopReleasesTheSongButKeepsItsTimbres) {
  const Song s = mustParse(songText("tempo 120\nloop\n", "0: q8 a1"));
  FmChip chip(kRate);
  SongPlayer player(chip);
  player.start(std::make_shared<const Song>(s));
  std::vector<std::int16_t> w(at(0.6));
  player.render(w.data(), static_cast<int>(at(0.3)));
  player.stop();
  player.render(w.data() + at(0.3), static_cast<int>(at(0.3)));
  EXPECT_FALSE(player.playing());
  EXPECT_GT(rms(w, at(0.1), at(0.3)), 1000);
  EXPECT_LT(rms(w, at(0.4), at(0.6)), 5);
  // The effect voices hold the song's timbre: a pure sine has a silent modulator.
  EXPECT_EQ(chip.reg(0x40 + 18), 0x3F);  // voice 8's modulator level
  EXPECT_EQ(chip.reg(0x40 + 10), 0x3F);  // voice 5's
}

// ---- The game's songs ---------------------------------------------------------

TEST(SoundGameSongs, EverySongSoundsWholeFromStartToEnd) {
  struct Case {
    const char* name;
    double seconds;  // one pass, as composed
  };
  const Case cases[] = {{"landmus", 51.43}, {"casmus", 57.60},   {"cas2mus", 50.53},
                        {"towmus", 38.40},  {"vilmus", 48.00},   {"dunmus", 53.33},
                        {"haumus", 48.00},  {"wiz", 40.00},      {"death", 16.00},
                        {"king", 20.00},    {"redbarc2", 45.71}, {"darkmoon", 41.74},
                        {"send", 16.00}};
  ASSERT_EQ(std::size(cases), kSongNames.size());
  for (const Case& c : cases) {
    std::string why;
    auto song = loadSongFile(std::string(VEMAR_GAME_DIR) + "/" + c.name + ".song", why);
    ASSERT_TRUE(song) << why;
    EXPECT_NEAR(song->seconds(), c.seconds, 0.01) << c.name;
    const double tail = song->loops ? 0.0 : 1.0;
    const auto w = renderSong(*song, kRate, tail);
    const auto pass = static_cast<std::size_t>(song->lengthSamples(kRate));
    EXPECT_EQ(w.size(), pass + at(tail)) << c.name;
    // Every quarter of a second of the pass is heard, the last one included.
    const std::size_t window = at(0.25);
    double quietest = 1e9;
    std::size_t where = 0;
    for (std::size_t from = 0; from < pass; from += window) {
      const double level = rms(w, from, std::min(from + window, pass));
      if (level < quietest) quietest = level, where = from;
    }
    EXPECT_GT(quietest, 300.0) << c.name << " is nearly silent at " << double(where) / kRate
                               << " s";
    // The voices leave the chip room: no sample is clipped.
    int peak = 0;
    for (auto x : w) peak = std::max(peak, std::abs(int(x)));
    EXPECT_LT(peak, 32767) << c.name;
    // Mastered by the build: peaks close below full scale, and one loudness
    // for all (a song with sharp peaks a little below it).
    EXPECT_TRUE(song->gainGiven) << c.name << " was not mastered";
    const Loudness l = measureLoudness(w, kRate);
    EXPECT_GE(l.peak, 0.75) << c.name;
    EXPECT_LE(l.peak, kSongPeak) << c.name;
    EXPECT_NEAR(l.loudness, kSongLoudness, 1.5) << c.name;
    // The effects sound on voices 5 and 8: the songs never play there.
    for (int e : kEffectVoices) {
      EXPECT_TRUE(song->voices[static_cast<std::size_t>(e)].effectOnly) << c.name;
      EXPECT_TRUE(song->voices[static_cast<std::size_t>(e)].notes.empty()) << c.name;
    }
  }
}

TEST(SoundGameSongs, WrittenIntoAWaveFile) {
  char dir[] = "/tmp/vemar-wav-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string out = std::string(dir) + "/send.wav";
  std::string why;
  auto song = loadSongFile(std::string(VEMAR_GAME_DIR) + "/send.song", why);
  ASSERT_TRUE(song) << why;
  const auto samples = renderSong(*song, kRate, 1.0);
  ASSERT_TRUE(writeWav(out, samples, kRate, why)) << why;
  std::ifstream in(out, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size(), 44 + samples.size() * 2);
  EXPECT_EQ(bytes.substr(0, 4), "RIFF");
  EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(bytes.substr(36, 4), "data");
  EXPECT_FALSE(writeWav(std::string(dir) + "/no/such/folder.wav", samples, kRate, why));
  std::remove(out.c_str());
  rmdir(dir);
}

}  // namespace
}  // namespace vemar

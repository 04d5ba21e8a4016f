// The songs' loudness: the gain a song carries, how the build finds it, and
// the player's volumes on the music service.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "sound/FmChip.h"
#include "sound/Mastering.h"
#include "sound/MusicService.h"
#include "sound/Song.h"
#include "sound/SongPlayer.h"

namespace vemar {
namespace {

// Shared song header without music or gain lines; each test appends its own lines, such as a gain
// line or a music line like "0: c4", before parsing.
constexpr const char* kSong =
    "song t\ntempo 120\nonce\n"
    "instrument sine 21 3f f0 0f 00 21 00 f0 0f 00 00\n"
    "effect 5 sine\neffect 8 sine\nvoice 0 sine\n";

TEST(SongGain, ReadFromTheSongOrOneWithout) {
  std::string why;
  auto plain = parseSong(std::string(kSong) + "0: c4\n", "t.song", why);
  ASSERT_TRUE(plain) << why;
  EXPECT_EQ(plain->gain, 1.0);
  EXPECT_FALSE(plain->gainGiven);
  auto gained = parseSong(std::string(kSong) + "gain 2.75\n0: c4\n", "t.song", why);
  ASSERT_TRUE(gained) << why;
  EXPECT_EQ(gained->gain, 2.75);
  EXPECT_TRUE(gained->gainGiven);
  // Each case must be refused: zero, too large, not a number, a bare leading or trailing dot,
  // negative, missing, or given twice. The message must start with the file name and mention gain.
  for (const char* bad : {"gain 0", "gain 17", "gain x", "gain 1.2.3", "gain .5", "gain 2.",
                          "gain -1", "gain", "gain 1\ngain 2"}) {
    EXPECT_FALSE(parseSong(std::string(kSong) + bad + "\n0: c4\n", "t.song", why)) << bad;
    EXPECT_EQ(why.rfind("t.song:", 0), 0u) << why;
    EXPECT_NE(why.find("gain"), std::string::npos) << why;
  }
}

TEST(SongGain, ThePlayerScalesTheChipByGainAndVolumeAndHoldsTheEdge) {
  std::string why;
  auto song = parseSong(std::string(kSong) + "0: v15 c2 e2\n", "t.song", why);
  ASSERT_TRUE(song) << why;
  // Rendered at gain 1 and then 2. Each doubled sample must equal twice its unity sample clamped
  // to 16 bits: 20000 becomes 40000 and is held at 32767.
  const auto unity = renderSong(*song, 44100, 0.0);
  song->gain = 2.0;
  const auto doubled = renderSong(*song, 44100, 0.0);
  ASSERT_EQ(unity.size(), doubled.size());
  int peak = 0;
  for (std::size_t i = 0; i < unity.size(); ++i) {
    EXPECT_EQ(doubled[i], std::clamp(2 * unity[i], -32768, 32767)) << i;
    peak = std::max(peak, std::abs(int(unity[i])));
  }
  // Guards against passing by comparing silence with silence.
  ASSERT_GT(peak, 1000);
  // Far past full scale: held at the edge, never wrapped round.
  song->gain = 16.0;
  const auto loud = renderSong(*song, 44100, 0.0);
  for (std::size_t i = 0; i < unity.size(); ++i) {
    // At gain 16, any unity sample above 2100 would give at least 33616, past 32767, so it must
    // sit exactly at the top edge.
    if (unity[i] > 2100) {
      EXPECT_EQ(loud[i], 32767) << i;
    }
  }
  // The player's volume scales the same sound; 0 silences it.
  FmChip chip(44100);
  SongPlayer player(chip);
  // The volume is set before start, and every sample of the 4410 rendered (0.1 s at 44100) must be
  // zero.
  player.setVolume(0.0);
  song->gain = 1.0;
  player.start(std::make_shared<const Song>(*song));
  std::vector<std::int16_t> out(4410);
  player.render(out.data(), static_cast<int>(out.size()));
  for (auto s : out) EXPECT_EQ(s, 0);
}

// A square wave of `amplitude` (a share of full scale), with as much silence after.
std::vector<std::int16_t> squareThenSilence(double amplitude, int rate, double seconds) {
  // Twice `seconds` long: the first half flips sign every 50 samples, a 441 Hz square at 44100,
  // and the second half stays zero.
  std::vector<std::int16_t> s(static_cast<std::size_t>(2 * seconds * rate), 0);
  for (std::size_t i = 0; i < s.size() / 2; ++i)
    s[i] = static_cast<std::int16_t>(((i / 50) % 2 ? 1 : -1) * amplitude * 32767);
  return s;
}

TEST(Mastering, LoudnessCountsOnlyWhatSounds) {
  const auto s = squareThenSilence(0.5, 44100, 4.0);
  const Loudness l = measureLoudness(s, 44100);
  EXPECT_NEAR(l.peak, 0.5, 0.001);
  // A square at half scale measures about -6.02 dB. Averaging in the silent half would pull this
  // down by roughly 3 dB.
  EXPECT_NEAR(l.loudness, 20 * std::log10(0.5), 0.05) << "the silent half is not counted";
  EXPECT_EQ(measureLoudness(std::vector<std::int16_t>(44100, 0), 44100).loudness, -1000.0);
}

TEST(Mastering, TheGainReachesTheLoudnessUnlessThePeakWouldPassTheCeiling) {
  // Loud enough at the ceiling: brought to the common loudness.
  const double gain = masteringGain({0.25, -25.0});
  EXPECT_NEAR(20 * std::log10(gain) - 25.0, kSongLoudness, 0.01);
  EXPECT_LE(0.25 * gain, kSongPeak);
  // Sharp peaks: the ceiling decides, and the song stays a little quieter.
  const double sharp = masteringGain({0.4, -25.0});
  EXPECT_LE(0.4 * sharp, kSongPeak);
  EXPECT_GT(0.4 * sharp, kSongPeak - 0.001);
  EXPECT_EQ(masteringGain({0.0, -1000.0}), 1.0) << "silence is left alone";
}

TEST(Mastering, TheMasteredSourceReadsBackWithItsGain) {
  std::string why;
  const std::string source = std::string(kSong) + "0: c4";
  // The source ends without a newline; the mastered text must still parse, keep the source as its
  // prefix, and carry the gain exactly.
  const auto song = parseSong(masteredSource(source, 2.812), "t.song", why);
  ASSERT_TRUE(song) << why;
  EXPECT_EQ(song->gain, 2.812);
  EXPECT_EQ(masteredSource(source, 2.812).rfind(source, 0), 0u) << "the source stays as written";
}

TEST(MusicServiceVolume, EffectsLevelFollowsTheVolumeInStepsOfTheChip) {
  const struct {
    int volume;
    int level;
  } cases[] = {{100, 15}, {150, 15}, {71, 13}, {50, 11}, {25, 7}, {1, 0}, {0, 0}, {-5, 0}};
  for (const auto& c : cases) EXPECT_EQ(effectsLevelFor(c.volume), c.level) << c.volume;
}

}  // namespace
}  // namespace vemar

#pragma once
// Mastering the songs: every song is brought to one loudness, its peaks
// close below full scale, by the gain written into it when the build puts
// it into the game folder (`roler --master`). The songs were written each
// at its own level, some twice as loud as others and all far below full
// scale; mastered, a place change no longer jumps in loudness.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sound/Song.h"

namespace vemar {

// The loudness every song is brought to: the mean power of its sounding
// stretches (400 ms blocks above -50 dB of full scale), in dB of full scale.
inline constexpr double kSongLoudness = -13.5;
// No song's peak may pass this share of full scale: a song whose peaks stand
// far above its mean (a drum on a quiet line) stays a little below the
// common loudness instead.
inline constexpr double kSongPeak = 0.95;
// The rate the music service plays at, and the songs are measured at.
inline constexpr int kMasteringRate = 44100;

struct Loudness {
  double peak = 0;            // the largest sample, as a share of full scale
  double loudness = -1000.0;  // dB of full scale, as kSongLoudness counts it
};
Loudness measureLoudness(const std::vector<std::int16_t>& samples, int rate);

// One pass of the song as the service plays it (a song of a moment with a
// second for its last notes), at the gain it holds.
std::vector<std::int16_t> renderForMeasure(const Song& song);

// The gain that brings a song measured at gain 1 to the common loudness
// without its peak passing kSongPeak.
double masteringGain(const Loudness& atUnity);

// The song's source with the gain line the build adds ("gain 2.812").
std::string masteredSource(std::string_view source, double gain);

}  // namespace vemar

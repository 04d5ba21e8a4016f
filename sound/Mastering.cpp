/*
 * Finds the gain that brings one song to the common loudness. A song is rendered once, and the
 * render is measured for its peak and for the mean power of its sounding 400 ms blocks. The gain
 * is the smaller of the one reaching the target loudness and the one reaching the peak ceiling. It
 * is then appended to the song's source as a gain line.
 */
#include "sound/Mastering.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "sound/SongPlayer.h"

namespace vemar {

namespace {
constexpr double kBlockSeconds = 0.4;
constexpr double kGate = -50.0;  // blocks below this are silence, not loudness
constexpr double kFullScale = 32768.0;
constexpr double kTailSeconds = 1.0;
}  // namespace

Loudness measureLoudness(const std::vector<std::int16_t>& samples, int rate) {
  Loudness l;
  int peak = 0;
  for (const std::int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  l.peak = peak / kFullScale;
  // At 44100 Hz a block is 17640 samples, and a trailing partial block is not counted; a render
  // shorter than one block keeps the loudness at -1000.
  const std::size_t block = static_cast<std::size_t>(std::max(1.0, kBlockSeconds * rate));
  double power = 0;
  long counted = 0;
  for (std::size_t at = 0; at + block <= samples.size(); at += block) {
    double sum = 0;
    for (std::size_t i = at; i < at + block; ++i) {
      const double v = samples[i] / kFullScale;
      sum += v * v;
    }
    const double mean = sum / static_cast<double>(block);
    if (mean <= 0 || 10 * std::log10(mean) < kGate) continue;
    power += mean;
    ++counted;
  }
  if (counted > 0) l.loudness = 10 * std::log10(power / static_cast<double>(counted));
  return l;
}

std::vector<std::int16_t> renderForMeasure(const Song& song) {
  return renderSong(song, kMasteringRate, song.loops ? 0.0 : kTailSeconds);
}

double masteringGain(const Loudness& atUnity) {
  if (atUnity.peak <= 0 || atUnity.loudness <= -1000.0) return 1.0;
  // For example, a loudness of -19.5 dB gives 10^(6/20) ≈ 1.995, and a peak of 0.4 gives 2.375, so
  // the gain is 1.995.
  const double toLoudness = std::pow(10.0, (kSongLoudness - atUnity.loudness) / 20);
  const double toPeak = kSongPeak / atUnity.peak;
  // Three decimals, rounded down: the peak stays below the ceiling.
  return std::clamp(std::floor(std::min(toLoudness, toPeak) * 1000) / 1000, 0.01, 16.0);
}

std::string masteredSource(std::string_view source, double gain) {
  std::string out(source);
  if (!out.empty() && out.back() != '\n') out += '\n';
  char line[96];
  std::snprintf(line, sizeof line,
                "\n# Mastered by the build to the songs' common loudness.\ngain %.3f\n", gain);
  return out + line;
}

}  // namespace vemar

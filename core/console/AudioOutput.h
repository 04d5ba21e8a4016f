#pragma once
// A stream of sound to the sound card: 16-bit mono samples, asked for block
// by block on the card's own thread. The music service plays its FM chip
// through it; nothing above the console opens an audio device itself.

#include <cstdint>
#include <functional>
#include <string>

namespace vemar {

class AudioOutput {
 public:
  // Fills `samples` samples at `out`; called on the audio thread.
  using Fill = std::function<void(std::int16_t* out, int samples)>;

  AudioOutput() = default;
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;
  ~AudioOutput();

  // Opens the default device at `sampleRate` with blocks of about
  // `blockSamples` and starts asking `fill`. False, with `error` set, when
  // there is no audio output or no device.
  bool open(int sampleRate, int blockSamples, Fill fill, std::string& error);
  // Stops the stream; `fill` is not called any more once this returns.
  void close();
  bool running() const { return device_ != 0; }

 private:
  static void callback(void* self, std::uint8_t* stream, int bytes);

  Fill fill_;
  std::uint32_t device_ = 0;
  bool subsystem_ = false;
};

}  // namespace vemar

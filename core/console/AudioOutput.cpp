/*
 * Plays sound through SDL by passing each device request for samples to a stored fill function.
 * open starts the audio subsystem, then opens the device and unpauses it. close undoes these steps
 * in reverse and is called when open begins, when open fails and from the destructor, so one
 * object can be reopened.
 */
#include "core/console/AudioOutput.h"

#include <SDL.h>

#include <utility>

namespace vemar {

AudioOutput::~AudioOutput() { close(); }

bool AudioOutput::open(int sampleRate, int blockSamples, Fill fill, std::string& error) {
  close();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("no audio output (") + SDL_GetError() + ")";
    return false;
  }
  subsystem_ = true;
  fill_ = std::move(fill);
  SDL_AudioSpec want{}, have{};
  want.freq = sampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = static_cast<Uint16>(blockSamples);
  want.callback = &AudioOutput::callback;
  want.userdata = this;
  // With no changes allowed, SDL converts for the device, so fill always receives 16-bit mono at
  // sampleRate.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    error = std::string("no audio device (") + SDL_GetError() + ")";
    close();
    return false;
  }
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void AudioOutput::close() {
  if (device_ != 0) {
    SDL_CloseAudioDevice(device_);  // waits for a block being filled
    device_ = 0;
  }
  if (subsystem_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_ = false;
  }
  fill_ = nullptr;
}

void AudioOutput::callback(void* self, std::uint8_t* stream, int bytes) {
  auto* out = static_cast<AudioOutput*>(self);
  // Each sample is two bytes, so the byte count is halved.
  out->fill_(reinterpret_cast<std::int16_t*>(stream), bytes / 2);
}

}  // namespace vemar

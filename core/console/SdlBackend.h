#pragma once
// The real window: SDL2 video, keyboard, timers and audio.

#include <memory>
#include <string>

#include "core/console/Backend.h"

namespace vemar {

// Opens the game's window titled `program`. Nothing (with `error` set) when
// no window can be had, for instance without a display.
std::unique_ptr<Backend> openSdlBackend(const std::string& program, std::string& error);

}  // namespace vemar

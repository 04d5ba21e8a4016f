#pragma once
// The real window: SDL2 video, keyboard, timers and audio.

#include <memory>
#include <string>

#include "core/console/Backend.h"
#include "core/console/Settings.h"

namespace vemar {

// Opens the game's window as the settings say (full screen, scale, aspect,
// the effects' volume), or as VEMAR_WINDOW left it; `program` names it in
// messages. Nothing (with `error` set) when no window can be had, for
// instance without a display.
std::unique_ptr<Backend> openSdlBackend(const std::string& program, const Settings& settings,
                                        std::string& error);

}  // namespace vemar

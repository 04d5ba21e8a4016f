#pragma once
// The adventurer's save file, persona.dat: 156 lines of CR LF text.

#include <string>

#include "core/Game.h"

namespace vemar {

// The file image of a persona.
std::string personaFileText(const Persona& p);
// Reads a file image. On a fault returns false with one line naming the
// line of the file and what is wrong; `p` is then unchanged.
bool parsePersona(const std::string& text, Persona& p, std::string& error);

// Writes persona.dat safely: a temporary file renamed over the old one, so
// a crash or a full disk never leaves a damaged save. False with `error`.
bool writePersonaFile(const std::string& path, const Persona& p, std::string& error);

// Start-up: reads persona.dat into the game; false with `error` on a fault.
bool loadPersona(Game& g, std::string& error);
// The "Q" command.
void quitAndSave(Game& g);

// The game state as the VEMAR_STATE lines.
std::string stateDump(const Game& g);

}  // namespace vemar

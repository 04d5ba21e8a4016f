#pragma once
// The choice of songs: which song each place plays, and the M command.

namespace vemar {

struct Game;

const char* songOfPlace(int place);  // SongTable; nullptr for no song
void playPlaceMusic(Game& g);
void musicCommand(Game& g, int quiet);  // the "M" command with quiet 0

}  // namespace vemar

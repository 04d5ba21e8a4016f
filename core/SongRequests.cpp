#include "core/SongRequests.h"

#include <iostream>

#include "core/console/Console.h"

namespace vemar {

void startSong(Console& con, const std::string& song) {
  // The player returns at once while the song plays on; the game does not
  // care whether it found its song, but the player says so on stderr.
  if (!con.playSong(song)) std::cerr << "vemar: the music player could not start " << song << "\n";
}

void stopSong(Console& con) { con.musicRequest(MusicRequest::StopSong); }

void closeMusic(Console& con) { con.musicRequest(MusicRequest::CloseService); }

}  // namespace vemar

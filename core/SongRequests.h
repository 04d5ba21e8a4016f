#pragma once
// The requests about songs: the external player started with a song's name,
// and the resident music service told to stop the song or to close. Both
// programs make them; callers make them only while music is on.

#include <string>

namespace vemar {

class Console;

void startSong(Console& con, const std::string& song);  // "roler " + song
void stopSong(Console& con);                            // MusicRequest::StopSong
void closeMusic(Console& con);                          // MusicRequest::CloseService

}  // namespace vemar

#pragma once
// Sound effects and the choice of songs.

#include <string>

namespace vemar {
class Console;
}

namespace vemar {

struct Game;

// A tone: FM note on the effect voice while music is on, else the speaker.
// Returns after about duration / 36 s, so callers pace with it too.
void playTone(Game& g, int frequency, int duration, int note);
void errorTone(Game& g);  // 100, 1, 35: after every refusal

const char* songOfPlace(int place);  // SongTable; nullptr for no song
void playPlaceMusic(Game& g);
void musicCommand(Game& g, int quiet);  // the "M" command with quiet 0

// The external player and the resident music service; both programs use
// them. Callers call them only while music is on.
void startSong(Console& con, const std::string& song);  // "roler " + song
void stopSong(Console& con);                            // request 5
void closeMusic(Console& con);                          // request 0

}  // namespace vemar

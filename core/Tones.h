#pragma once
// The tones of the sound effects: an FM note on the effect voice while music
// is on, else the PC speaker. Every subsystem plays them.

namespace vemar {

struct Game;

// Returns after about duration / 36 s, so callers pace with it too.
void playTone(Game& g, int frequency, int duration, int note);
void errorTone(Game& g);  // 100, 1, 35: after every refusal

}  // namespace vemar

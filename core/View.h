#pragma once
// The tile view, the status panel and the message window.

#include <string>

#include "core/Game.h"

namespace vemar {

inline constexpr int kViewCentreX = 72;
inline constexpr int kViewCentreY = 28;

void drawFrame(Game& g);  // the frame and the panel labels, colour 3
void drawView(Game& g);
void blankView(Game& g);
// One status field: on line 10 the value and two blanks; elsewhere the text
// padded to 10 characters, or the value when the text is empty.
void showStatusValue(Game& g, int column, int line, long value, const std::string& text = "");
void refreshStatus(Game& g);
void hurtFlash(Game& g, int frequency, int duration, int note);

// The colour a TileCode is drawn in; codes past the catalogue are white.
int tileColour(const Game& g, int tile);
// One glyph at a view drawing position; a code past the glyph file is not
// drawn.
void drawViewGlyph(Game& g, int code, int x, int y, int colour);

}  // namespace vemar

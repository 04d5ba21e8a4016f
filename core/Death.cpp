/*
 * Ends the game once hit points fall below zero: announces the death, blanks the panel values,
 * shows the ground under the adventurer's square, then waits on keys for ever.
 */
#include "core/Death.h"

#include "core/Places.h"
#include "core/SongRequests.h"
#include "core/Text.h"
#include "core/View.h"

namespace vemar {

void adventurerDeath(Game& g) {
  // Zero hit points is still alive; only a negative count kills.
  if (g.stat(hitPoints) >= 0) return;
  g.frozen = true;

  Console& con = g.con;
  con.clearTextWindow();
  con.print(upperCase(g.persona.adventurerName) + " IS DEAD", End::Line);

  // The panel's values go blank; the dead have no points.
  const int row = con.cursorRow();
  const int column = con.cursorColumn();
  con.setWholeScreenWindow();
  struct Blank {
    int row, column;
    const char* text;
  };
  constexpr Blank kBlanks[] = {
      {5, 33, " DEAD"},    {6, 36, "  "},          {7, 34, "     "},    {9, 28, "       "},
      {10, 28, "       "}, {12, 30, "          "}, {13, 30, "       "},
  };
  for (const Blank& b : kBlanks) {
    con.locate(b.row, b.column);
    con.print(b.text, End::Stay);
  }
  // Back to the message window, rows 17 to 25, with the cursor where the death message left it.
  con.setTextWindow(17, 25);
  con.locate(row, column);

  // The adventurer's figure leaves the view: the ground under him shows.
  int x = g.stat(posX);
  int y = g.stat(posY);
  // tileAt may wrap x and y across the seam; the wrapped position is kept in the stats.
  const int tile = tileAt(g, x, y);
  g.stat(posX) = static_cast<std::int16_t>(x);
  g.stat(posY) = static_cast<std::int16_t>(y);
  drawViewGlyph(g, tile, kViewCentreX, kViewCentreY, tileColour(g, tile));

  if (g.stat(musicOn) == 1) startSong(con, "death");
  idleForever(g);
}

void idleForever(Game& g) {
  g.frozen = true;
  for (;;) g.con.waitKey();
}

}  // namespace vemar

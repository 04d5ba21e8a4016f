#include <cctype>
#include <string_view>

#include "core/Death.h"
#include "core/Game.h"
#include "core/SongRequests.h"
#include "core/Text.h"
#include "core/Tones.h"
#include "core/View.h"
#include "core/glyphs/GlyphTable.h"
#include "sound/Sound.h"
#include "world/World.h"

namespace vemar {

namespace {

constexpr int kScrollWidth = 40;
constexpr double kScrollStep = 0.18;  // seconds per character of the speech

// The king's hall, drawn into the 9 x 7 view: VEMAR over the throne, the
// king (k) between two ladies of his court (l), the adventurer (@) kneeling
// before him on the cobblestones (:) of the hall inside its walls (#).
constexpr std::string_view kHall[7] = {
    "#########", ":#VEMAR#:", ":#######:", ":l:#k#:l:", "::::@::::", ":::::::::", ":::::::::",
};

int hallTile(char c) {
  switch (c) {
    case '#':
      return kWall;
    case ':':
      return kCobblestone;
    case 'l':
      return kLady;
    case 'k':
      return kCastleWizard;  // the figure of the Wizard and of the royal dead
    case '@':
      return kAdventurer;
    default:
      return kLetterA + (c - 'A');
  }
}

int cellX(int column) { return 16 * column + 8; }
int cellY(int row) { return 8 * row + 4; }

void drawHall(Game& g) {
  for (int row = 0; row < 7; ++row) {
    for (int column = 0; column < 9; ++column) {
      const int glyph = hallTile(kHall[row][static_cast<std::size_t>(column)]);
      drawGlyph(g.con, g.glyphs, glyph, cellX(column), cellY(row),
                g.tileColours[static_cast<std::size_t>(glyph)]);
      if (row == 0 && column == 4) {
        // A few dark strokes over the hall's roof.
        g.con.line(76, 10, 72, 14, 0);
        g.con.line(72, 14, 76, 18, 0);
        g.con.line(72, 14, 88, 14, 0);
        g.con.setPixel(0, 0, 0);
      }
    }
  }
}

// "SIR" and the name crown the name box of the panel.
void crownPanel(Game& g) {
  Console& con = g.con;
  const int row = con.cursorRow();
  const int column = con.cursorColumn();
  con.setWholeScreenWindow();
  const int length = static_cast<int>(g.persona.adventurerName.size());
  con.locate(2, 31 - (length + 4) / 2);
  con.setColour(15);
  con.print("SIR " + upperCase(g.persona.adventurerName), End::Stay);
  con.setColour(7);
  con.setTextWindow(17, 25);
  con.locate(row, column);
  showStatusValue(g, 30, 12, 0, "GREATSWORD");
  showStatusValue(g, 30, 13, 0, "PLATE");
}

}  // namespace

std::string kingsSpeech(const std::string& adventurerName) {
  const std::string margin(kScrollWidth, ' ');
  return margin + "THE KING SAYS: Well done, " + adventurerName +
         ".  For thine accomplishment, I hereby knight thee Sir " + adventurerName +
         ", protector of the realm." + margin;
}

ViewCell endingFlashCell(Game& g) {
  // The adventurer's column and the bottom row are spared.
  for (;;) {
    const int column = g.random(9);
    const int row = g.random(7);
    if (column != 4 && row != 6) return {column, row};
  }
}

void questEnding(Game& g) {
  Console& con = g.con;
  if (g.stat(musicOn) == 1) musicCommand(g, 1);

  drawGlyph(con, g.glyphs, kWall, kViewCentreX, kViewCentreY + 8, 0);
  for (int i = 0; i < 40; ++i) {
    const ViewCell cell = endingFlashCell(g);
    drawGlyph(con, g.glyphs, kHurtFlash, cellX(cell.column), cellY(cell.row), 4);
    playTone(g, 60, 2, 38);
    drawGlyph(con, g.glyphs, kWall, cellX(cell.column), cellY(cell.row), 0);
  }

  if (g.stat(musicOn) == 1) startSong(con, "redbarc2");
  drawHall(g);
  crownPanel(g);

  // The king's words enter from the right, one character per step.
  con.clearTextWindow();
  const std::string speech = kingsSpeech(g.persona.adventurerName);
  const std::size_t steps = speech.size() - kScrollWidth;
  for (std::size_t m = 1; m <= steps; ++m) {
    con.locate(17, 1);
    con.print(speech.substr(m - 1, kScrollWidth));
    con.waitClock(kScrollStep);
  }

  con.clearTextWindow();
  con.print("AND THEY LIVED HAPPILY EVER AFTER");
  con.sleepSeconds(10);
  con.print("UNTIL...");

  g.frozen = true;
  idleForever(g);
}

}  // namespace vemar

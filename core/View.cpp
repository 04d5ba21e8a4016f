/*
 * Draws the screen: the frame with its panel labels, the tile view around the adventurer, and the
 * panel values. drawView picks between a surface view of up to 9 by 7 cells and a corridor view
 * below ground, three cells wide along the facing. Both place each cell through drawCell and may
 * queue magical attacks from wizards and balrons onto g.pendingAttacks while they draw. Each panel
 * write switches to the whole screen, writes, and then restores the text window (rows 17..25) and
 * the cursor, so the message window keeps its place.
 */
#include "core/View.h"

#include <algorithm>
#include <cctype>

#include "core/Places.h"
#include "core/Text.h"
#include "core/Tones.h"

namespace vemar {

namespace {

std::string repeat(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }

constexpr char kTopLeft = '\xC9', kTopRight = '\xBB', kBottomLeft = '\xC8', kBottomRight = '\xBC';
constexpr char kDouble = '\xCD', kVertical = '\xBA', kJoinRight = '\xC7', kJoinLeft = '\xB6';
constexpr char kSingle = '\xC4';

// A box line is 20 columns: two edges around 18 inside.
std::string boxTop() { return kTopLeft + repeat(kDouble, 18) + kTopRight; }
std::string boxBottom() { return kBottomLeft + repeat(kDouble, 18) + kBottomRight; }
std::string boxRow(const std::string& inside) {
  return kVertical + inside + repeat(' ', 18 - static_cast<int>(inside.size())) + kVertical;
}
std::string boxRule() { return kJoinRight + repeat(kSingle, 18) + kJoinLeft; }

// Cells step 16 pixels across and 8 down from the view centre: dx = -4, dy = -3 lands at (72 - 64,
// 28 - 24) = (8, 4), the corner blankView starts from.
void drawCell(Game& g, int dx, int dy, int glyph, int colour) {
  drawGlyph(g.con, g.glyphs, glyph, kViewCentreX + 16 * dx, kViewCentreY + 8 * dy, colour);
}

// The attack is queued only when g.random(chance) returns 0; each queued entry is two characters,
// '*' and then the attacker's tile code.
void maybeMagicalAttack(Game& g, int tile, int chance) {
  if (g.random(chance) == 0) {
    g.pendingAttacks += '*';
    g.pendingAttacks += static_cast<char>(tile);
  }
}

void drawSurfaceView(Game& g) {
  const int px = g.stat(posX), py = g.stat(posY);
  // Trees and a dungeon's entrance (codes 0 and 1) narrow the view, and so
  // does a settlement reached from the trees.
  if (g.priorTile > kDungeonEntrance && g.standingTile <= kDungeonEntrance &&
      g.stat(facingOrLight) == 0)
    blankView(g);
  // The narrow view applies only while facingOrLight is 0. It covers standing on trees or a
  // dungeon entrance, and standing on a village, town or castle entrance entered from trees.
  const bool narrow = g.stat(facingOrLight) == 0 &&
                      (g.standingTile <= kDungeonEntrance ||
                       ((g.standingTile == kVillageEntrance || g.standingTile == kTownEntrance ||
                         g.standingTile == kCastleEntrance) &&
                        g.priorTile == kTrees));
  // Narrow shows 3 by 3 cells; wide shows 9 by 7 (dx -4..4, dy -3..3).
  const int reachX = narrow ? 1 : 4, reachY = narrow ? 1 : 3;
  for (int dy = -reachY; dy <= reachY; ++dy) {
    for (int dx = -reachX; dx <= reachX; ++dx) {
      int x = px + dx, y = py + dy;
      // tileAt folds the coordinates around the 100-square map, so the view wraps at the edges: x
      // = -2 reads column 98.
      const int t = tileAt(g, x, y);
      // The centre always shows the adventurer in white, whatever tile lies there.
      if (dx == 0 && dy == 0) {
        drawCell(g, 0, 0, kAdventurer, 15);
        continue;
      }
      drawCell(g, dx, dy, t, tileColour(g, t));
      if (!narrow) {
        // The wide view gives any of the three casters a chance in 3 of attacking; the narrow view
        // gives a chance in 4, and there the castle wizard attacks only from row 88.
        if (t == kWizard || t == kBalron || t == kCastleWizard) maybeMagicalAttack(g, t, 3);
      } else if (t == kWizard || t == kBalron || (t == kCastleWizard && y == 88)) {
        maybeMagicalAttack(g, t, 4);
      }
    }
  }
}

// The corridor view below ground. Lines are drawn from behind the adventurer
// forward; a wall straight ahead (past the adventurer's own line) darkens
// every line beyond it, so the corridor ends where sight ends.
void drawCorridorView(Game& g) {
  const int px = g.stat(posX), py = g.stat(posY);
  // Offsets along the facing axis, with the first entry the line behind the adventurer; north
  // counts y downward, so it runs from 1 to -3, and east and west reach one line further.
  static const int northLines[] = {1, 0, -1, -2, -3};
  static const int southLines[] = {-1, 0, 1, 2, 3};
  static const int eastLines[] = {-1, 0, 1, 2, 3, 4};
  static const int westLines[] = {1, 0, -1, -2, -3, -4};
  const int facing = g.stat(facingOrLight);
  const int* lines = northLines;
  int count = 5;
  bool alongY = true;  // lines are rows (facing north or south)
  // Facing 0, or any value other than 1..3, is drawn as north.
  switch (facing) {
    case 1:
      lines = southLines;
      break;
    case 2:
      lines = eastLines;
      count = 6;
      alongY = false;
      break;
    case 3:
      lines = westLines;
      count = 6;
      alongY = false;
      break;
    default:
      break;
  }
  enum { Clear, Pending, Dark } sight = Clear;
  for (int i = 0; i < count; ++i) {
    const int v = lines[i];
    for (int across = -1; across <= 1; ++across) {
      const int dx = alongY ? across : v;
      const int dy = alongY ? v : across;
      int x = px + dx, y = py + dy;
      const int t = tileAt(g, x, y);
      if (dx == 0 && dy == 0) {
        drawCell(g, 0, 0, kAdventurer, 15);
      } else if (sight == Dark) {
        drawCell(g, dx, dy, kWall, 0);
      } else {
        drawCell(g, dx, dy, t, tileColour(g, t));
      }
      // The attack check uses the real tile even in darkened cells, so a caster hidden past a wall
      // can still attack.
      if (t == kWizard || t == kBalron) maybeMagicalAttack(g, t, 4);
      if (sight == Clear && across == 0 && t == kWall && i != 0 && v != 0) sight = Pending;
    }
    if (sight == Pending) sight = Dark;
  }
}

}  // namespace

int tileColour(const Game& g, int tile) {
  // The colour table is read only for 0..kTileCodes-1.
  return tile >= 0 && tile < kTileCodes ? g.tileColours[static_cast<std::size_t>(tile)] : 15;
}

void drawViewGlyph(Game& g, int code, int x, int y, int colour) {
  if (code < 0 || code >= kGlyphRecords) return;
  drawGlyph(g.con, g.glyphs, code, x, y, colour);
}

void drawFrame(Game& g) {
  Console& con = g.con;
  con.setWholeScreenWindow();
  con.setColour(3);
  const std::string viewTop = boxTop(), viewRow = boxRow(""), viewBottom = boxBottom();
  const std::string right[14] = {boxTop(),
                                 boxRow(""),
                                 boxBottom(),
                                 boxTop(),
                                 boxRow("HIT POINTS:"),
                                 boxRow("MAGIC POINTS:"),
                                 boxRow("EXPERIENCE:"),
                                 boxRule(),
                                 boxRow("FOOD:"),
                                 boxRow("GOLD:"),
                                 boxRule(),
                                 boxRow("WEAPON:"),
                                 boxRow("ARMOUR:"),
                                 boxBottom()};
  for (int line = 1; line <= 16; ++line) {
    const std::string& left = line == 1 ? viewTop : line == 16 ? viewBottom : viewRow;
    con.locate(line, 1);
    con.print(line <= 14 ? left + right[line - 1] : left, End::Stay);
  }
  con.setColour(7);
  con.setTextWindow(17, 25);
}

void drawView(Game& g) {
  if (isDungeonLayout(g.currentPlace)) {
    drawCorridorView(g);
  } else {
    drawSurfaceView(g);
  }
}

void blankView(Game& g) {
  // Seven rows of nine wall glyphs, stepping 8 pixels down from (8, 4), cover the whole 9 by 7
  // wide view in colour 0.
  for (int j = 0; j < 7; ++j) {
    int x = 8, y = 4 + 8 * j;
    static const char row[9] = {kWall, kWall, kWall, kWall, kWall, kWall, kWall, kWall, kWall};
    drawTileOpaque(g.con, g.glyphs, std::string_view(row, 9), x, y, 16, 0, 0);
  }
}

void showStatusValue(Game& g, int column, int line, long value, const std::string& text) {
  Console& con = g.con;
  const int row = con.cursorRow(), col = con.cursorColumn();
  con.setWholeScreenWindow();
  con.locate(line, column);
  // The two blanks after the gold figure, and the padding of text to 10 columns, overwrite the
  // leftovers of a longer earlier value.
  if (line == 10) {
    con.print(Console::numberText(value) + "  ", End::Stay);
  } else if (!text.empty()) {
    std::string padded = text;
    if (padded.size() < 10) padded += std::string(10 - padded.size(), ' ');
    con.print(padded, End::Stay);
  } else {
    con.printNumber(value, End::Line);
  }
  con.setTextWindow(17, 25);
  con.locate(row, col);
}

void refreshStatus(Game& g) {
  Console& con = g.con;
  const int row = con.cursorRow(), col = con.cursorColumn();
  const int saved = con.colour();
  con.setWholeScreenWindow();
  const std::string& name = g.persona.adventurerName;
  // The name is centred on column 31: a 10-letter name starts at column 26.
  con.locate(2, 31 - static_cast<int>(name.size()) / 2);
  con.setColour(15);
  con.print(upperCase(name), End::Stay);
  con.setColour(saved);
  con.setTextWindow(17, 25);
  con.locate(row, col);
  showStatusValue(g, 33, 7, g.stat(experience));
  showStatusValue(g, 27, 10, g.stat(gold));
  // The clamp keeps an out-of-range stat inside the name arrays: a readiedWeapon of 12 shows the
  // last weapon name.
  const int w = std::clamp<int>(g.stat(readiedWeapon), 0, kWeaponKinds - 1);
  const int a = std::clamp<int>(g.stat(wornArmour), 0, kArmourKinds - 1);
  showStatusValue(g, 30, 12, 0, upperCase(g.weaponNames[static_cast<std::size_t>(w)]));
  showStatusValue(g, 30, 13, 0, upperCase(g.armourNames[static_cast<std::size_t>(a)]));
}

void hurtFlash(Game& g, int frequency, int duration, int note) {
  // The flash glyph in colour 4 stays on while the tone plays, because playTone waits; the
  // adventurer is then drawn back.
  drawGlyph(g.con, g.glyphs, kHurtFlash, kViewCentreX, kViewCentreY, 4);
  playTone(g, frequency, duration, note);
  drawGlyph(g.con, g.glyphs, kAdventurer, kViewCentreX, kViewCentreY, 15);
}

}  // namespace vemar

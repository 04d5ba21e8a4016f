/*
 * Builds a Game in memory on a headless console and gives a test a small set of calls to shape it
 * and read it back. The constructor fixes the starting stats, map and glyphs. put, at, standAt and
 * placeMonster then edit the current place through one square-index rule. lines, field and the
 * tone counters read what the console recorded. lookAt works together with numberedGlyphs and
 * paintTestPattern: each glyph's top pixel row encodes its own number, so reading that row off the
 * screen tells which glyph a view cell shows, and whether anything was drawn there at all.
 */
#include "tests/support/TestGame.h"

#include "combat/Combat.h"
#include "core/Tiles.h"
#include "core/View.h"

namespace vemar::test {

namespace {

std::size_t squareIndex(const Game& g, int x, int y) {
  // Places numbered above 10 use rows 40 wide and the others 100; for example, (3, 2) below ground
  // is square 2*40+3 = 83.
  const int width = g.currentPlace > 10 ? 40 : 100;
  return static_cast<std::size_t>(y * width + x);
}

}  // namespace

GlyphTable numberedGlyphs() {
  GlyphTable t;
  for (int n = 0; n < kGlyphRecords; ++n) {
    // The word is n+1 with bit 15 set, stored low byte first as row 0 of record n; lookAt strips
    // bit 15 and subtracts 1, so glyph 5 (word 0x8006) reads back as 5.
    const int word = 0x8000 | (n + 1);
    t.bytes[static_cast<std::size_t>(n * kGlyphRecordBytes)] =
        static_cast<std::uint8_t>(word & 0xFF);
    t.bytes[static_cast<std::size_t>(n * kGlyphRecordBytes + 1)] =
        static_cast<std::uint8_t>(word >> 8);
  }
  return t;
}

TestGame::TestGame(const std::string& keys, std::uint64_t seed)
    : console(Console::headless(keys, seed)), game(std::make_unique<Game>(*console)) {
  Game& g = *game;
  console->setGraphicsMode();
  g.glyphs = numberedGlyphs();
  fillTileColours(g);
  fillArmsNames(g);
  // Every square becomes tile 3, the grass the header describes; put() and placeMonster() then
  // change single squares.
  g.map.fill(3);
  g.persona.adventurerName = "Bob";
  g.stat(hitPoints) = 100;
  g.stat(hitMaximum) = 100;
  g.stat(food) = 100;
  g.stat(gold) = 100;
  g.stat(strength) = 20;
  g.stat(agility) = 20;
  g.stat(stamina) = 20;
  g.stat(readiedWeapon) = 1;
  g.stat(wornArmour) = 1;
  g.stat(weaponCount + 0) = 1;
  g.stat(weaponCount + 1) = 1;
  g.stat(armourCount + 0) = 1;
  g.stat(armourCount + 1) = 1;
  g.stat(hitMaxRaises) = 1;
  g.stat(frigateX) = -1;
  for (auto& m : g.monsters) m = MonsterSlot{};
  for (auto& m : g.parkedMonsters) m = MonsterSlot{};
  // messageLines starts reading at row 17, the first row given here.
  console->setTextWindow(17, 25);
}

void TestGame::put(int x, int y, int tile) {
  game->map[squareIndex(*game, x, y)] = static_cast<std::uint8_t>(tile);
}

int TestGame::at(int x, int y) const { return game->map[squareIndex(*game, x, y)]; }

void TestGame::standAt(int x, int y) {
  game->stat(posX) = static_cast<std::int16_t>(x);
  game->stat(posY) = static_cast<std::int16_t>(y);
}

void TestGame::placeMonster(int slot, int x, int y, int glyph, int hits, int under) {
  MonsterSlot& m = game->monsters[static_cast<std::size_t>(slot)];
  m.x = static_cast<std::int16_t>(x);
  m.y = static_cast<std::int16_t>(y);
  m.glyph = static_cast<std::int16_t>(glyph);
  m.hits = static_cast<std::int16_t>(hits);
  m.underTile = static_cast<std::int16_t>(under);
  // The monster's glyph is also written onto the map square, so the monster table and the map
  // agree.
  put(x, y, glyph);
}

std::string TestGame::field(int row, int column, int width) const {
  // column counts from 1, so column 1 is the row's first character.
  return console->rowText(row).substr(static_cast<std::size_t>(column - 1),
                                      static_cast<std::size_t>(width));
}

int TestGame::tonesOf(int frequency) const {
  int n = 0;
  for (const SpeakerTone& t : console->tonesPlayed()) n += t.frequency == frequency ? 1 : 0;
  return n;
}

// The error tone is a tick of 100 Hz.
int TestGame::errorTones() const { return tonesOf(100); }

Lines messageLines(const Console& con) {
  Lines out;
  // When the cursor stands at column 1, its row holds nothing yet and is left out; for example,
  // cursor row 19, column 1 gives rows 17 and 18.
  const int last = con.cursorColumn() > 1 ? con.cursorRow() : con.cursorRow() - 1;
  for (int row = 17; row <= last; ++row) {
    std::string text = con.rowText(row);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    out.push_back(text);
  }
  return out;
}

// Only QuitRequested counts as the wait ending; any other exception passes through to the test.
bool endsWaiting(const std::function<void()>& action) {
  try {
    action();
  } catch (const QuitRequested&) {
    return true;
  }
  return false;
}

// Colour 9 marks every pixel of the view, so a cell never drawn over still reads as colour 9 in
// lookAt.
void paintTestPattern(Console& con) { con.fillBox(8, 8, 151, 119, 9); }

CellLook lookAt(Console& con, int dx, int dy) {
  // Cells are 16 pixels wide and 8 tall around the view centre, and y is doubled before the screen
  // is read; the row read is the cell's top row, the one numberedGlyphs encodes.
  const int x = kViewCentreX + 16 * dx;
  const int y = 2 * (kViewCentreY + 8 * dy);
  int word = 0, colour = 0;
  bool pattern = true;
  // Pixel px sets bit 15-px, matching the glyph row layout; the colour kept is that of the last
  // lit pixel.
  for (int px = 0; px < 16; ++px) {
    const int c = con.pixel(x + px, y);
    if (c != 9) pattern = false;
    if (c != 0) {
      word |= 0x8000 >> px;
      colour = c;
    }
  }
  // A row that is colour 9 in all 16 pixels is taken as the untouched test pattern.
  if (pattern) return {-2, 9};
  if (word == 0) return {-1, 0};
  return {(word & 0x7FFF) - 1, colour};
}

}  // namespace vemar::test

#include "tests/support/TestGame.h"

#include "combat/Combat.h"
#include "core/Tiles.h"
#include "core/View.h"

namespace vemar::test {

GlyphTable numberedGlyphs() {
  GlyphTable t;
  for (int n = 0; n < kGlyphRecords; ++n) {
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
  for (auto& m : g.monsters) m = MonsterSlot{};
  console->setTextWindow(17, 25);
}

void paintTestPattern(Console& con) { con.fillBox(8, 8, 151, 119, 9); }

CellLook lookAt(Console& con, int dx, int dy) {
  const int x = kViewCentreX + 16 * dx;
  const int y = 2 * (kViewCentreY + 8 * dy);
  int word = 0, colour = 0;
  bool pattern = true;
  for (int px = 0; px < 16; ++px) {
    const int c = con.pixel(x + px, y);
    if (c != 9) pattern = false;
    if (c != 0) {
      word |= 0x8000 >> px;
      colour = c;
    }
  }
  if (pattern) return {-2, 9};
  if (word == 0) return {-1, 0};
  return {(word & 0x7FFF) - 1, colour};
}

}  // namespace vemar::test

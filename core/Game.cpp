/*
 * Names stat indices for display and lets a monster row be reached by column number. statName
 * gives "?" for any index outside the table; the ten weapon counts share one name, as do the five
 * armour counts.
 */
#include "core/Game.h"

namespace vemar {

const char* statName(int index) {
  static const char* const names[kStatCount] = {
      "posX",          "posY",          "hitPoints",   "magicPoints",   "food",
      "gold",          "hitMaximum",    "strength",    "agility",       "stamina",
      "wisdom",        "readiedWeapon", "wornArmour",  "weaponCount",   "weaponCount",
      "weaponCount",   "weaponCount",   "weaponCount", "weaponCount",   "weaponCount",
      "weaponCount",   "weaponCount",   "weaponCount", "armourCount",   "armourCount",
      "armourCount",   "armourCount",   "armourCount", "experience",    "frigateTenure",
      "spare30",       "keys",          "hasSextant",  "passageOpened", "clueStage",
      "musicOption",   "musicOn",       "frigateX",    "frigateY",      "spare39",
      "facingOrLight", "hitMaxRaises"};
  if (index < 0 || index >= kStatCount) return "?";
  return names[index];
}

std::int16_t& MonsterSlot::column(int c) {
  // Columns 0 to 5 are x, y, glyph, hits, under tile and spare5; any other number, negative
  // included, reaches spare6.
  switch (c) {
    case 0:
      return x;
    case 1:
      return y;
    case 2:
      return glyph;
    case 3:
      return hits;
    case 4:
      return underTile;
    case 5:
      return spare5;
    default:
      return spare6;
  }
}

// The const form borrows the non-const switch and only hands back a copy of the field.
std::int16_t MonsterSlot::column(int c) const { return const_cast<MonsterSlot*>(this)->column(c); }

}  // namespace vemar

#include "core/MonsterKinds.h"

namespace vemar {

// The kind number is the row number; it matters only when a new monster is
// placed. The two Wizards differ by glyph: 19 roams, 26 holds the castle.
const MonsterKind MonsterKinds[10] = {
    {"Thief", 30, 15, 12, 1},     {"Cleric", 60, 29, 13, 2},      {"Orc", 90, 43, 14, 3},
    {"Skeleton", 120, 57, 17, 4}, {"Devil", 150, 71, 18, 5},      {"Wizard", 150, 71, 19, 5},
    {"Dragon", 180, 86, 20, 6},   {"Seamonster", 180, 86, 21, 6}, {"Balron", 210, 100, 22, 7},
    {"Wizard", 500, 150, 26, 0},
};

const MonsterKind& kindByGlyph(int glyph) {
  for (const MonsterKind& kind : MonsterKinds) {
    if (kind.glyph == glyph) return kind;
  }
  // A glyph of no kind (a damaged slot): it fights as a Balron rather than
  // reading past the table.
  return MonsterKinds[8];
}

}  // namespace vemar

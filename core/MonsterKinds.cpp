#include "core/MonsterKinds.h"

#include "core/Names.h"

namespace vemar {

// The kind number is the row number; it matters only when a new monster is
// placed. The two Wizards differ by glyph: 19 roams, 26 holds the castle.
const MonsterKind MonsterKinds[10] = {
    {"Thief", 30, 15, kThief, 1},     {"Cleric", 60, 29, kCleric, 2},
    {"Orc", 90, 43, kOrc, 3},         {"Skeleton", 120, 57, kSkeleton, 4},
    {"Devil", 150, 71, kDevil, 5},    {"Wizard", 150, 71, kWizard, 5},
    {"Dragon", 180, 86, kDragon, 6},  {"Seamonster", 180, 86, kSeamonster, 6},
    {"Balron", 210, 100, kBalron, 7}, {"Wizard", 500, 150, kCastleWizard, 0},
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

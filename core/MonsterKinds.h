#pragma once
// The ten monster kinds: what the monsters are called, how hard they are to
// kill and how hard they hit. The fights and the cannon know them.

namespace vemar {

struct MonsterKind {
  const char* name;
  int maxHits;
  int power;
  int glyph;
  int expValue;
};
extern const MonsterKind MonsterKinds[10];
const MonsterKind& kindByGlyph(int glyph);  // first row with that glyph; Balron if none

}  // namespace vemar

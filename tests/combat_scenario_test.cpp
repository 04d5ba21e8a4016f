// Whole fights in the real game, headless: the keys go in, the transcript
// and the state come out.
#include <gtest/gtest.h>

#include "core/Persona.h"
#include "tests/support/Scenario.h"
#include "tests/support/Text.h"

namespace vemar {
namespace {

using test::contains;
using test::Scenario;

// An adventurer at (10, 10) of the world map with the given monsters.
std::string personaWith(int hitPointsLeft, int agilityNow,
                        const std::vector<MonsterSlot>& monsters) {
  Persona p;
  const int start[kStatCount] = {10, 10, 100, 0, 100, 100, 100, 20, 20, 20, 0, 1, 1, 1,
                                 1,  0,  0,   0, 0,   0,   0,   0,  0,  1,  1, 0, 0, 0,
                                 0,  0,  0,   0, 0,   0,   0,   0,  0,  0,  0, 0, 0, 1};
  for (int i = 0; i < kStatCount; ++i)
    p.stats[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(start[i]);
  p.stats[hitPoints] = static_cast<std::int16_t>(hitPointsLeft);
  p.stats[agility] = static_cast<std::int16_t>(agilityNow);
  p.adventurerName = "Ivo";
  for (std::size_t s = 0; s < monsters.size(); ++s) p.monsters[s] = monsters[s];
  return personaFileText(p);
}

TEST(CombatScenario, TheAdventurerKillsAnOrc) {
  Scenario s;
  // A sure hit (agility 110) on an Orc with no hit points left to spare.
  s.write("persona.dat", personaWith(100, 110, {{11, 10, 14, 0, 3, 0, 0}}));
  s.write("link.dat", " 1 \r\n");
  s.run("VEMARCNJ", "a'");
  EXPECT_TRUE(contains(s.transcript, "Attack with Dagger\nDIRECTION - East\n- Orc hit -\n"))
      << s.transcript;
  EXPECT_TRUE(contains(s.transcript, "-- KILLED --\nGold:")) << s.transcript;
  EXPECT_TRUE(contains(s.transcript, "Exp.: 3 ")) << s.transcript;
  EXPECT_EQ(s.state["experience"], "3");
  EXPECT_EQ(s.state.count("monster 0"), 0u) << "the slot is free";
}

TEST(CombatScenario, MonstersKillTheAdventurerAndTheGameWaits) {
  Scenario s;
  // Two Balrons beside an adventurer who cannot dodge and has 1 hit point.
  s.write("persona.dat", personaWith(1, 0, {{11, 10, 22, 200, 3, 0, 0}, {9, 9, 22, 200, 3, 0, 0}}));
  s.write("link.dat", " 1 \r\n");
  // Keys pressed after death change nothing: only the quit key would end it.
  s.run("VEMARCNJ", "      Z<Wait 5>a'Z", 1);
  EXPECT_TRUE(contains(s.transcript, "Balron attack ")) << s.transcript;
  EXPECT_TRUE(contains(s.transcript, "IVO IS DEAD\n")) << s.transcript;
  const std::string afterDeath = s.transcript.substr(s.transcript.find("IVO IS DEAD"));
  EXPECT_FALSE(contains(afterDeath, "Ztatus"));
  EXPECT_FALSE(contains(afterDeath, "Attack with"));
  EXPECT_LT(std::stoi(s.state["hitPoints"]), 0);
}

}  // namespace
}  // namespace vemar

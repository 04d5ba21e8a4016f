/*
 * Checks that personaFileText writes a Persona as one CRLF-ended line per value (stats, name,
 * monster slots and finally the turn count, 156 lines in all) and that parsePersona reads that
 * text back. Damaged files must be refused with an error that names the faulty line, and the
 * target Persona must be left unchanged.
 */
#include <gtest/gtest.h>

#include "core/Persona.h"
#include "tests/support/Scenario.h"

namespace vemar {
namespace {

// Stat i is set to i * 3, so a value that lands on the wrong line shows up in the comparison.
// frigateX is set to -1 to test how a negative number is written, and only monster slot 4 holds a
// monster.
Persona samplePersona() {
  Persona p;
  for (int i = 0; i < kStatCount; ++i)
    p.stats[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i * 3);
  p.stats[frigateX] = -1;
  p.stats[gold] = 30000;
  p.stats[readiedWeapon] = 9;
  p.stats[wornArmour] = 4;
  p.adventurerName = "Osric";
  for (int s = 0; s < kRoamingSlots; ++s) p.monsters[static_cast<std::size_t>(s)] = MonsterSlot{};
  p.monsters[4] = MonsterSlot{17, 80, kOrc, 55, kGrass, 0, 0};
  p.turnCount = 40000;
  return p;
}

TEST(PersonaFile, WritesNumbersAsTheGamePrintsThem) {
  const std::string text = personaFileText(samplePersona());
  // Stats 0 and 1 are 0 and 3. A non-negative number is written with a blank before it and a blank
  // after it, while -1 is written with no leading blank.
  EXPECT_EQ(text.substr(0, 10), " 0 \r\n 3 \r\n");
  EXPECT_NE(text.find("\r\n-1 \r\n"), std::string::npos);  // frigateX
  EXPECT_NE(text.find("\r\nOsric\r\n"), std::string::npos);
  // The turn count is the last line: 40000 plus its blanks and CRLF makes the final 9 characters.
  EXPECT_EQ(text.substr(text.size() - 9), " 40000 \r\n");
  int lines = 0;
  for (char c : text) lines += c == '\n';
  EXPECT_EQ(lines, 156);
}

TEST(PersonaFile, ReadsBackWhatItWrote) {
  const Persona p = samplePersona();
  Persona back;
  std::string error;
  ASSERT_TRUE(parsePersona(personaFileText(p), back, error)) << error;
  EXPECT_EQ(back.stats, p.stats);
  EXPECT_EQ(back.adventurerName, "Osric");
  EXPECT_EQ(back.monsters[4].x, 17);
  EXPECT_EQ(back.monsters[4].hits, 55);
  EXPECT_EQ(back.monsters[5].x, -1);
  EXPECT_EQ(back.turnCount, 40000);
}

TEST(PersonaFile, NameEndsAtACommaAndLosesLeadingBlanks) {
  std::string text = personaFileText(samplePersona());
  text.replace(text.find("Osric"), 5, "  Osric,the Bold");
  Persona back;
  std::string error;
  ASSERT_TRUE(parsePersona(text, back, error)) << error;
  EXPECT_EQ(back.adventurerName, "Osric");
}

TEST(PersonaFile, RefusesDamagedFilesAndLeavesThePersonaAlone) {
  const std::string good = personaFileText(samplePersona());
  auto replaceLine = [&](int line, const std::string& with) {
    std::string t = good;
    std::size_t at = 0;
    for (int i = 1; i < line; ++i) at = t.find("\r\n", at) + 2;
    t.replace(at, t.find("\r\n", at) - at, with);
    return t;
  };
  struct Case {
    std::string text, want;
  } cases[] = {
      {good.substr(0, 300), "of its 156 lines"},
      {replaceLine(3, " many "), "line 3: hitPoints"},
      {replaceLine(12, " 57 "), "line 12: readiedWeapon 57"},
      {replaceLine(13, " 5 "), "line 13: wornArmour 5"},
      {replaceLine(1, " 100 "), "line 1: posX 100"},
      {replaceLine(5, " 40000 "), "line 5: food"},
      {replaceLine(43, ""), "line 43"},
      {replaceLine(44 + 7 * 4 + 2, " 300 "),
       "line 72: monster 4"},  // a monster glyph past the tiles
  };
  // Each case must fail and name its fault, and the "Untouched" name shows that nothing was copied
  // into the Persona before the fault was found.
  for (const auto& c : cases) {
    Persona back;
    back.adventurerName = "Untouched";
    std::string error;
    EXPECT_FALSE(parsePersona(c.text, back, error));
    EXPECT_NE(error.find(c.want), std::string::npos) << error;
    EXPECT_EQ(back.adventurerName, "Untouched");
  }
}

}  // namespace
}  // namespace vemar

/*
 * Turns a Persona into the text of persona.dat and back, loads and saves that file for the game,
 * and renders the game state as name-value lines. personaFileText writes one number, or the name,
 * per CR LF line. parsePersona splits the text with splitLines and reads each number with
 * readNumber. It then checks the values that pick a table entry or a map square, so a bad file is
 * refused before it reaches the game. loadPersona and quitAndSave wrap these with file reads and
 * writes, while stateDump only reads the Game.
 */
#include "core/Persona.h"

#include <cctype>
#include <cstdlib>
#include <iostream>
#include <vector>

#include "core/Tones.h"
#include "core/console/Files.h"

namespace vemar {

namespace {

// The save holds 42 stats, the name, 16 roaming slots of 7 columns and the turn count: 42 + 1 +
// 112 + 1 = 156 lines.
constexpr int kPersonaLines = 156;

// Every line ends in CR LF on any platform, matching the file's CR LF text.
void addLine(std::string& out, const std::string& line) {
  out += line;
  out += "\r\n";
}

// A CR, an LF or a CR LF pair each ends one line, so "a\r\nb\n" gives "a" and "b". An empty line
// between two line ends gives an empty entry, keeping later lines at their numbers.
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string current;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(current);
      current.clear();
      // Skipping the LF of a pair keeps CR LF from counting as two line ends.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      current += c;
    }
  }
  // A last line without a line end is kept, and a trailing line end adds no empty entry.
  if (!current.empty()) lines.push_back(current);
  return lines;
}

// A number as the game writes it: blanks around the digits are ignored.
bool readNumber(const std::string& line, long low, long high, long& value) {
  // Only blanks are trimmed, not tabs. A line of blanks or nothing is no number.
  std::size_t a = line.find_first_not_of(' ');
  if (a == std::string::npos) return false;
  std::size_t b = line.find_last_not_of(' ');
  const std::string token = line.substr(a, b - a + 1);
  char* end = nullptr;
  const long v = std::strtol(token.c_str(), &end, 10);
  // Anything left after the digits, as in "12 34" or "7x", fails the end test. `value` changes
  // only on success.
  if (*end != '\0' || v < low || v > high) return false;
  value = v;
  return true;
}

// Line numbers in messages count from 1.
std::string lineError(int line, const std::string& what) {
  return "line " + std::to_string(line) + ": " + what;
}

}  // namespace

// Slot 16, the Wizard's, is not written, which gives exactly the 156 lines parsePersona expects.
std::string personaFileText(const Persona& p) {
  std::string out;
  for (int i = 0; i < kStatCount; ++i)
    addLine(out, Console::numberText(p.stats[static_cast<std::size_t>(i)]));
  addLine(out, p.adventurerName);
  for (int s = 0; s < kRoamingSlots; ++s) {
    for (int c = 0; c < 7; ++c) {
      addLine(out, Console::numberText(p.monsters[static_cast<std::size_t>(s)].column(c)));
    }
  }
  addLine(out, Console::numberText(p.turnCount));
  return out;
}

// Works on a fresh Persona and moves it into `result` only after every check passes. Lines after
// the 156th are ignored.
bool parsePersona(const std::string& text, Persona& result, std::string& error) {
  const std::vector<std::string> lines = splitLines(text);
  if (lines.size() < static_cast<std::size_t>(kPersonaLines)) {
    error = "the file holds " + std::to_string(lines.size()) + " of its " +
            std::to_string(kPersonaLines) + " lines";
    return false;
  }
  Persona p;
  long v = 0;
  for (int i = 0; i < kStatCount; ++i) {
    // File line i + 1 holds stat i, and the error names the stat by its save-file name.
    if (!readNumber(lines[static_cast<std::size_t>(i)], -32768, 32767, v)) {
      error = lineError(i + 1, std::string(statName(i)) + " is not a number from -32768 to 32767");
      return false;
    }
    p.stats[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(v);
  }
  // The name: its line without leading blanks, up to a comma.
  std::string name = lines[42];
  // A line of only blanks is erased whole, and the letter check below refuses the empty name.
  name.erase(0, name.find_first_not_of(' ') == std::string::npos ? name.size()
                                                                 : name.find_first_not_of(' '));
  if (const auto comma = name.find(','); comma != std::string::npos) name.erase(comma);
  // A name with a blank or a digit, or of 15 letters or more, is refused.
  bool letters = !name.empty() && name.size() <= 14;
  for (char c : name) letters = letters && std::isalpha(static_cast<unsigned char>(c));
  if (!letters) {
    error = lineError(43, "the adventurer's name must be 1 to 14 letters");
    return false;
  }
  p.adventurerName = name;
  for (int s = 0; s < kRoamingSlots; ++s) {
    for (int c = 0; c < 7; ++c) {
      const int line = 44 + 7 * s + c;
      if (!readNumber(lines[static_cast<std::size_t>(line - 1)], -32768, 32767, v)) {
        error = lineError(line, "monster " + std::to_string(s) + " is not a number");
        return false;
      }
      p.monsters[static_cast<std::size_t>(s)].column(c) = static_cast<std::int16_t>(v);
    }
  }
  // The Wizard slot is never read from the file, so after a load it is free.
  p.monsters[kWizardSlot] = MonsterSlot{};
  if (!readNumber(lines[155], -2147483647L - 1, 2147483647L, v)) {
    error = lineError(156, "turnCount is not a number");
    return false;
  }
  p.turnCount = static_cast<std::int32_t>(v);

  // Values that choose a table entry or a square must lie inside it.
  auto inRange = [&](int stat, int low, int high) {
    // Sets the error with the stat's line and value before returning false, so the caller can
    // return at once.
    const int value = p.stats[static_cast<std::size_t>(stat)];
    if (value >= low && value <= high) return true;
    error =
        lineError(stat + 1, std::string(statName(stat)) + " " + std::to_string(value) +
                                " is outside " + std::to_string(low) + ".." + std::to_string(high));
    return false;
  };
  if (!inRange(posX, 0, 99) || !inRange(posY, 0, 99) || !inRange(readiedWeapon, 0, 9) ||
      !inRange(wornArmour, 0, 4)) {
    return false;
  }
  const int fx = p.stats[frigateX];
  // The frigate's column may be kAboard, -1 or a map column 0..99. Any other value fails through
  // inRange, which reports it against -1..99.
  if (fx != kAboard && fx != -1 && (fx < 0 || fx > 99)) return inRange(frigateX, -1, 99);
  // The frigate's row is checked only when she lies at a map column.
  if (fx >= 0 && fx <= 99 && !inRange(frigateY, 0, 99)) return false;
  for (int s = 0; s < kRoamingSlots; ++s) {
    const MonsterSlot& m = p.monsters[static_cast<std::size_t>(s)];
    // A free slot's other columns are not checked.
    if (m.x == -1) continue;
    if (m.x < 0 || m.x > 99 || m.y < 0 || m.y > 99 || m.glyph < 0 || m.glyph >= kTileCodes ||
        m.underTile < 0 || m.underTile >= kTileCodes) {
      // The error points at the slot's first line, its x.
      error = lineError(44 + 7 * s,
                        "monster " + std::to_string(s) + " lies outside the map or the tiles");
      return false;
    }
  }
  result = std::move(p);
  return true;
}

bool writePersonaFile(const std::string& path, const Persona& p, std::string& error) {
  return writeFileSafely(path, personaFileText(p), error);
}

bool loadPersona(Game& g, std::string& error) {
  // persona.dat is read by its bare name, not through dataFile.
  auto text = readWholeFile("persona.dat");
  if (!text) {
    error = "persona.dat: file not found";
    return false;
  }
  Persona p;
  if (!parsePersona(*text, p, error)) {
    error = "persona.dat: " + error;
    return false;
  }
  // The game's persona is replaced only when the file parsed in full.
  g.persona = std::move(p);
  return true;
}

void quitAndSave(Game& g) {
  Console& con = g.con;
  con.print("Quit and save");
  // The turn count is shown even when the save is then refused.
  con.printNumber(g.persona.turnCount, End::Stay);
  con.print("turns");
  // Saving is allowed only on the world map.
  if (g.currentPlace != kWorldMap) {
    con.print("- ONLY ON THE SURFACE OF SHEOL -");
    errorTone(g);
    return;
  }
  std::string error;
  if (!writePersonaFile("persona.dat", g.persona, error)) {
    // The old save is untouched: say so and play on.
    std::cerr << error << "\n";
    con.print("- THE SAVE HAS FAILED -");
    errorTone(g);
  }
}

// Each line is a name, a blank and a value, ended by LF alone.
std::string stateDump(const Game& g) {
  std::string out;
  auto line = [&](const std::string& name, const std::string& value) {
    out += name + " " + value + "\n";
  };
  line("currentPlace", std::to_string(g.currentPlace));
  line("turnCount", std::to_string(g.persona.turnCount));
  for (int i = 0; i < kStatCount; ++i) {
    // The ten weapon counts become one line, "weaponCount" followed by the values in order, and
    // the other indices of the run are skipped.
    if (i >= weaponCount && i < weaponCount + kWeaponKinds) {
      if (i != weaponCount) continue;
      std::string values;
      for (int w = 0; w < kWeaponKinds; ++w)
        values += (w ? " " : "") + std::to_string(g.stat(weaponCount + w));
      line("weaponCount", values);
      continue;
    }
    // Likewise, the five armour counts share one "armourCount" line.
    if (i >= armourCount && i < armourCount + kArmourKinds) {
      if (i != armourCount) continue;
      std::string values;
      for (int a = 0; a < kArmourKinds; ++a)
        values += (a ? " " : "") + std::to_string(g.stat(armourCount + a));
      line("armourCount", values);
      continue;
    }
    line(statName(i), std::to_string(g.stat(i)));
  }
  line("adventurerName", g.persona.adventurerName);
  line("standingTile", std::to_string(g.standingTile));
  line("priorTile", std::to_string(g.priorTile));
  line("dungeonLevel", std::to_string(g.dungeonLevel));
  // Only used slots are listed, the Wizard's slot 16 among them: slot number, x, y, glyph, hits
  // and underTile.
  for (int s = 0; s < kMonsterSlots; ++s) {
    const MonsterSlot& m = g.monsters[static_cast<std::size_t>(s)];
    if (!m.used()) continue;
    out += "monster " + std::to_string(s) + " " + std::to_string(m.x) + " " + std::to_string(m.y) +
           " " + std::to_string(m.glyph) + " " + std::to_string(m.hits) + " " +
           std::to_string(m.underTile) + "\n";
  }
  return out;
}

}  // namespace vemar

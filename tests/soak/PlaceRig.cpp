/*
 * Supplies the soak tests with starting points and adventurers and checks the game state a run
 * leaves behind. everyPlacement lists the starting points: world squares, the sea, each castle,
 * town and village, the ladder-reached levels of each dungeon, the spirit world and the siege.
 * prepareGame fills a Game with a persona, enterPlacement moves it to one placement by loading
 * places in turn, and playTurns runs it, turning a quit into exitGame. randomKeys and keysOfByte
 * build key scripts from a seed or from single bytes, and endStateFault names the first broken
 * rule afterwards, or returns an empty string.
 */
#include "tests/soak/PlaceRig.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "combat/Combat.h"
#include "core/Places.h"
#include "core/Tiles.h"
#include "core/View.h"
#include "core/console/Files.h"
#include "core/console/Random.h"
#include "game/LoadPlace.h"
#include "game/Startup.h"
#include "game/TurnLoop.h"

namespace vemar::rig {

namespace {

// A dungeon file holds its kLevels levels back to back, so level n begins at byte (n - 1) * 800.
constexpr int kLevelBytes = 800;  // a dungeon level: 20 rows of 40
constexpr int kLevels = 10;
constexpr std::uint8_t kWater = 5;
constexpr std::uint8_t kLadderUp = 8;

// An unreadable file and one shorter than a full map both come back as an empty string, so callers
// test only for emptiness.
std::string placeImage(int place) {
  const auto image = readWholeFile(placeFileName(place, ".dat"));
  return image && image->size() >= static_cast<std::size_t>(kMapBytes) ? *image : std::string();
}

// The first square of a level that holds `tile`, or false.
bool findOnLevel(const std::string& image, int level, std::uint8_t tile, int& x, int& y) {
  // Level 1 starts at byte 0 and level 3 at byte 1600; an image too short to hold the whole level
  // finds nothing.
  const std::size_t start = static_cast<std::size_t>((level - 1) * kLevelBytes);
  if (image.size() < start + kLevelBytes) return false;
  for (int i = 0; i < kLevelBytes; ++i) {
    if (static_cast<std::uint8_t>(image[start + static_cast<std::size_t>(i)]) == tile) {
      // Row-major order, so the first match wins; index 85 gives (5, 2).
      x = i % 40;
      y = i / 40;
      return true;
    }
  }
  return false;
}

// The levels a ladder leads down to.
std::vector<int> ladderLevels(int place) {
  const std::string image = placeImage(place);
  std::vector<int> levels;
  // Level 1 is skipped because it is entered from the surface. A deeper level counts if it holds a
  // ladder up, which is where the ladder down arrives.
  for (int level = 2; level <= kLevels; ++level) {
    int x = 0, y = 0;
    if (findOnLevel(image, level, kLadderUp, x, y)) levels.push_back(level);
  }
  return levels;
}

// The water of the world map nearest to (x, y).
bool nearestWater(int x, int y, int& wx, int& wy) {
  const std::string world = placeImage(kWorldMap);
  if (world.empty()) return false;
  // 1 << 30 stands for "none found" and is larger than any distance possible on a 100 by 100 map.
  int best = 1 << 30;
  for (int j = 0; j < 100; ++j) {
    for (int i = 0; i < 100; ++i) {
      if (static_cast<std::uint8_t>(world[static_cast<std::size_t>(j * 100 + i)]) != kWater)
        continue;
      // Manhattan distance. Because the comparison is strict, a tie keeps the square met first in
      // row-major order.
      const int d = std::abs(i - x) + std::abs(j - y);
      if (d < best) {
        best = d;
        wx = i;
        wy = j;
      }
    }
  }
  return best != 1 << 30;
}

}  // namespace

// The position fields are used only for world-map rows; castles, towns and villages are always
// entered at their entrance.
std::vector<Placement> everyPlacement() {
  std::vector<Placement> all;
  all.push_back({"world", kWorldMap, 1, false, 0, 2});
  all.push_back({"world-vemar", kWorldMap, 1, false, 68, 38});
  all.push_back({"world-emara", kWorldMap, 1, false, 48, 44});
  int wx = 0, wy = 0;
  // The sea placement is added only when the world map has water, and it starts aboard.
  if (nearestWater(90, 73, wx, wy)) all.push_back({"sea", kWorldMap, 1, true, wx, wy});
  for (int place = 1; place <= 10; ++place) {
    // Places 1 and 2 are castles, 3 to 7 towns, and 8 to 10 villages.
    const char* kind = place <= 2 ? "castle-" : place <= 7 ? "town-" : "village-";
    all.push_back({kind + std::to_string(place), place});
  }
  for (int place = 11; place <= 15; ++place) {
    const std::string name = "dungeon-" + std::to_string(place) + "-level-";
    all.push_back({name + "1", place, 1});
    const std::vector<int> levels = ladderLevels(place);
    // The middle is taken at index size/2 - 1, which is always before the last. For levels {2, 5,
    // 7, 9} it gives 5, with 9 added below; a single level adds only the last.
    if (levels.size() >= 2) {
      const int middle = levels[levels.size() / 2 - 1];
      all.push_back({name + std::to_string(middle), place, middle});
    }
    if (!levels.empty()) {
      all.push_back({name + std::to_string(levels.back()), place, levels.back()});
    }
  }
  all.push_back({"spirit-world", kSpiritWorld});
  all.push_back({"siege", kSiegeCastle});
  return all;
}

// Every build starts from the launcher's defaults, and the switch then overwrites chosen stats.
Persona adventurer(Build build, bool music) {
  Persona p;
  auto set = [&](int stat, int value) {
    p.stats[static_cast<std::size_t>(stat)] = static_cast<std::int16_t>(value);
  };
  // As the launcher calls him forth.
  set(posX, 0);
  set(posY, 2);
  set(hitPoints, 100);
  set(food, 100);
  set(gold, 100);
  set(hitMaximum, 100);
  set(strength, 20);
  set(agility, 20);
  set(stamina, 20);
  set(readiedWeapon, 1);
  set(wornArmour, 1);
  set(weaponCount + 0, 1);
  set(weaponCount + 1, 1);
  set(armourCount + 0, 1);
  set(armourCount + 1, 1);
  set(hitMaxRaises, 1);
  switch (build) {
    case Build::Fresh:
      break;
    case Build::Strong:
      set(hitPoints, 900);
      set(hitMaximum, 900);
      for (int s : {strength, agility, stamina, wisdom}) set(s, 45);
      set(magicPoints, 300);
      set(gold, 3000);
      set(keys, 5);
      set(wornArmour, 3);
      set(armourCount + 3, 1);
      set(readiedWeapon, 3);
      set(weaponCount + 3, 1);
      set(experience, 400);
      set(hitMaxRaises, 40);
      break;
    case Build::Rich:
      set(hitPoints, 1999);
      set(hitMaximum, 1999);
      for (int s : {strength, agility, stamina}) set(s, 99);
      set(wisdom, 60);  // wise enough for the clue of River Bend
      set(magicPoints, 60);
      set(gold, 30000);
      set(food, 30000);
      set(keys, 99);
      set(hasSextant, 1);
      // Rich owns two of every weapon and armour kind, so any weapon or armour choice has one to
      // use.
      for (int w = 0; w < kWeaponKinds; ++w) set(weaponCount + w, 2);
      for (int a = 0; a < kArmourKinds; ++a) set(armourCount + a, 2);
      set(readiedWeapon, 9);
      set(wornArmour, 4);
      set(experience, 32000);
      set(hitMaxRaises, 3200);
      break;
    case Build::Wounded:
      set(hitPoints, 5);
      set(food, 0);
      set(gold, 0);
      set(wornArmour, 0);
      set(readiedWeapon, 0);
      break;
  }
  set(musicOption, music ? 1 : 0);
  set(musicOn, music ? 1 : 0);
  p.adventurerName = build == Build::Rich ? "Abcdefghijklmn" : "Rover";
  // All monster slots are reset to their default.
  for (auto& m : p.monsters) m = MonsterSlot{};
  return p;
}

void prepareGame(Game& g, const Persona& p) {
  std::string error;
  // A missing or unreadable font leaves an empty glyph table, so the rig still runs without the
  // font file.
  if (!loadGlyphFile("vemar.FNT", g.glyphs, error)) g.glyphs = GlyphTable{};
  g.persona = p;
  setUpScreenAndTables(g);
}

bool enterPlacement(Game& g, const Placement& at) {
  // A world placement whose x is negative keeps the persona's own position.
  if (at.place == kWorldMap && at.x >= 0) {
    g.stat(posX) = static_cast<std::int16_t>(at.x);
    g.stat(posY) = static_cast<std::int16_t>(at.y);
  }
  // The frigate check keeps a persona already aboard from being set up again, which would exchange
  // glyphs 10 and 28 back.
  if (at.aboard && g.stat(frigateX) != 255) {
    // Saved aboard a hired frigate: the figure is the frigate.
    g.stat(frigateTenure) = 1;
    g.stat(frigateX) = 255;
    g.stat(frigateY) = 255;
    g.glyphs.exchange(10, 28);
  }
  if (at.place >= 1 && at.place <= 15) {
    // In through the place's entrance.
    g.stat(posX) = static_cast<std::int16_t>(PlaceTable[at.place].x);
    g.stat(posY) = static_cast<std::int16_t>(PlaceTable[at.place].y);
    g.placeName = PlaceTable[at.place].name;
  }
  // The world map is always loaded first. The chosen place is then loaded over it, so every
  // placement starts from the same surface state.
  g.currentPlace = kWorldMap;
  loadPlace(g);
  if (at.place == kWorldMap) return true;
  g.currentPlace = static_cast<std::int16_t>(at.place);
  loadPlace(g);
  // Only dungeons, which are places above 10, can go deeper; level 1 and every castle, town and
  // village end here.
  if (at.level <= 1 || at.place <= 10) return true;

  // Down the ladders: the level comes out of the dungeon's image, and the
  // adventurer stands on its ladder up, where the ladder down let him off.
  const std::string image(g.dungeonImage.begin(), g.dungeonImage.end());
  int x = 0, y = 0;
  // A level beyond kLevels, or one without a ladder up, cannot be entered, and the placement is
  // reported as failed.
  if (at.level > kLevels || !findOnLevel(image, at.level, kLadderUp, x, y)) return false;
  // The first 800 bytes of the map become the level. The next 160 are set to 5 and the rest to 32,
  // so nothing of the previously loaded place remains in the map.
  std::copy_n(g.dungeonImage.begin() + (at.level - 1) * kLevelBytes, kLevelBytes, g.map.begin());
  std::fill_n(g.map.begin() + kLevelBytes, 160, std::uint8_t{5});
  std::fill(g.map.begin() + kLevelBytes + 160, g.map.end(), std::uint8_t{32});
  g.dungeonLevel = static_cast<std::int16_t>(at.level);
  g.stat(posX) = static_cast<std::int16_t>(x);
  g.stat(posY) = static_cast<std::int16_t>(y);
  g.standingTile = kLadderUp;
  return true;
}

void playTurns(Game& g) {
  // Only QuitRequested is caught; any other exception still reaches the caller.
  try {
    runTurns(g);
  } catch (const QuitRequested&) {
    exitGame(g);
  }
}

// ---- Keys ------------------------------------------------------------------

namespace {

constexpr std::array<const char*, 4> kArrows = {"<Up>", "<Down>", "<Left>", "<Right>"};
// Twenty command letters in both cases, 40 in all, so below(40) can pick any of them.
constexpr std::string_view kCommands = "ACETZRWKJSOGUBFXMILQacetzrwkjsogubfxmilq";
constexpr std::array<const char*, 15> kExtended = {"<F1>",  "<F2>",   "<F5>",   "<F10>", "<Home>",
                                                   "<End>", "<PgUp>", "<PgDn>", "<Ins>", "<Del>",
                                                   "<Tab>", "<F3>",   "<F4>",   "<F7>",  "<F9>"};
// The spell words, the keywords the townsfolk answer to, and answers.
constexpr std::array<const char*, 40> kWords = {
    "EIDO",       "ZOE",     "DAG ACRON",       "THERAPENO", "THANATOS",
    "RAAH",       "SEQUITU", "ALETHEIA",        "BADAL",     "HORATOS",
    "SPHAZO",     "HAELAN",  "SHALAB THANATOS", "MAVETH",    "YASHAB",
    "ANASTASIS",  "EMETH",   "NASHAB",          "NAME",      "JOB",
    "HEALTH",     "BYE",     "QUEST",           "WIZARD",    "MEN",
    "DEATH",      "MAGIC",   "STRONGER",        "TRUTH",     "PARTING",
    "DISPELLING", "KING",    "SEXTANT",         "FRIGATE",   "Y",
    "N",          "yes",     "thanatos",        "  eido  ",  "SEER"};
// Numbers around the 16-bit limits, a negative, a fraction and a signed value, for answers that
// must survive bad numbers.
constexpr std::array<const char*, 12> kNumbers = {"0",      "1",     "5",     "10",    "99",  "-1",
                                                  "-32768", "32767", "32768", "99999", "1.5", "+3"};

// A byte of a typed line: anything but what the script language reserves.
std::string typedByte(std::uint8_t b) {
  // '<' opens a key name in the script, so it is written as "<lt>"; CR and LF become spaces so
  // that a typed line never breaks the script.
  if (b == '<') return "<lt>";
  if (b == '\r' || b == '\n') return " ";
  return std::string(1, static_cast<char>(b));
}

// `keys` is what the piece counts against the requested total; NumLock toggles and waits count 0.
struct Piece {
  std::string text;
  long keys;
};

// `numLock` is the state the keys so far left NumLock in: Esc with NumLock
// on would end the run, so an Esc is typed with NumLock off.
Piece piece(Random& r, bool& numLock) {
  const double u = r.fraction();
  if (u < 0.30) return {kArrows[static_cast<std::size_t>(r.below(4))], 1};
  if (u < 0.55) return {std::string(1, kCommands[static_cast<std::size_t>(r.below(40))]), 1};
  if (u < 0.63) return {r.below(2) ? "<Enter>" : " ", 1};
  if (u < 0.68) return {std::string(1, static_cast<char>('0' + r.below(10))), 1};
  if (u < 0.71) {
    const std::string n = kNumbers[static_cast<std::size_t>(r.below(12))];
    return {n + "<Enter>", static_cast<long>(n.size()) + 1};
  }
  if (u < 0.78) return {std::string(1, static_cast<char>('a' + r.below(26))), 1};
  if (u < 0.81) return {"<Backspace>", 1};
  if (u < 0.87) {
    const std::string w = kWords[static_cast<std::size_t>(r.below(40))];
    return {w + "<Enter>", static_cast<long>(w.size()) + 1};
  }
  if (u < 0.89) {
    // A long line, longer than any answer, with Backspaces in it.
    const int n = 30 + r.below(120);
    std::string text;
    for (int i = 0; i < n; ++i) {
      text +=
          r.below(10) == 0 ? "<Backspace>" : typedByte(static_cast<std::uint8_t>(32 + r.below(95)));
    }
    return {text + "<Enter>", n + 1};
  }
  const char* esc = numLock ? "<NumLock><Esc><NumLock>" : "<Esc>";  // an Esc the game sees
  if (u < 0.93) {
    const auto b = static_cast<std::uint8_t>(r.below(256));
    // A raw byte 27 is an Esc, so it goes through the same NumLock guard as a deliberate Esc.
    return {b == 27 ? esc : typedByte(b), 1};
  }
  if (u < 0.96) return {kExtended[static_cast<std::size_t>(r.below(15))], 1};
  if (u < 0.975) return {esc, 1};
  if (u < 0.98) {
    numLock = !numLock;
    return {"<NumLock>", 0};
  }
  return {r.below(2) ? "<Wait 1>" : "<Wait 7.5>", 0};
}

}  // namespace

// The same seed always gives the same script. A multi-key piece can overshoot `count`, so `typed`
// reports the exact total; NumLock is assumed on at the start, and a newline follows every 16th
// piece.
std::string randomKeys(std::uint64_t seed, int count, long& typed) {
  Random r(seed);
  std::string script;
  typed = 0;
  int pieces = 0;
  bool numLock = true;
  while (typed < count) {
    const Piece p = piece(r, numLock);
    script += p.text;
    typed += p.keys;
    if (++pieces % 16 == 0) script += "\n";
  }
  return script;
}

// Byte bands: 0–63 arrows, 64–127 commands, 128–139 numbers, 140–149 digits, 150–154 answers,
// 155–194 words, 195–209 extended keys, 210 an Esc guarded against NumLock, 211 a wait. From 212
// upward the byte maps to 'a' plus the offset, so 212 gives 'a', 237 gives 'z', and higher bytes
// continue in byte order.
std::string keysOfByte(std::uint8_t b) {
  if (b < 64) return kArrows[b % 4];
  if (b < 128)
    return std::string(1, kCommands[static_cast<std::size_t>(b - 64) % kCommands.size()]);
  if (b < 140) return kNumbers[b - 128] + std::string("<Enter>");
  if (b < 150) return std::string(1, static_cast<char>('0' + (b - 140)));
  if (b < 155) {
    constexpr std::array<const char*, 5> answers = {"<Enter>", " ", "<Backspace>", "Y", "N"};
    return answers[b - 150];
  }
  if (b < 195) return kWords[b - 155] + std::string("<Enter>");
  if (b < 210) return kExtended[b - 195];
  if (b == 210) return "<NumLock><Esc><NumLock>";
  if (b == 211) return "<Wait 2>";
  return typedByte(static_cast<std::uint8_t>(b - 212 + 'a'));
}

// ---- The end state -----------------------------------------------------------

std::string endStateFault(const Game& g) {
  // Places outside kSiegeCastle to kSpiritWorld are not places at all. The checks run in order and
  // the first broken rule is returned.
  const int place = g.currentPlace;
  if (place < kSiegeCastle || place > kSpiritWorld)
    return "currentPlace " + std::to_string(place) + " is no place";
  // Places above 10 use the 40 by 20 dungeon map; all others use the 100 by 100 map.
  const bool below = place > 10;
  const int width = below ? 40 : 100, rows = below ? 20 : 100;
  auto onMap = [&](int x, int y) { return x >= 0 && x < width && y >= 0 && y < rows; };
  const int hp = g.stat(hitPoints), most = g.stat(hitMaximum);
  if (hp > most)
    return "hit points " + std::to_string(hp) + " above the maximum " + std::to_string(most);
  if (!onMap(g.stat(posX), g.stat(posY)))
    return "the adventurer stands at (" + std::to_string(g.stat(posX)) + ", " +
           std::to_string(g.stat(posY)) + "), off the map of place " + std::to_string(place);
  if (g.stat(readiedWeapon) < 0 || g.stat(readiedWeapon) >= kWeaponKinds)
    return "readiedWeapon " + std::to_string(g.stat(readiedWeapon)) + " is no weapon";
  if (g.stat(wornArmour) < 0 || g.stat(wornArmour) >= kArmourKinds)
    return "wornArmour " + std::to_string(g.stat(wornArmour)) + " is no armour";
  if (below && (g.dungeonLevel < 1 || g.dungeonLevel > kLevels))
    return "dungeonLevel " + std::to_string(g.dungeonLevel) + " is no level";
  // Only used slots are checked; each must stand on the map and show a glyph below kTileCodes.
  for (int s = 0; s < kMonsterSlots; ++s) {
    const MonsterSlot& m = g.monsters[static_cast<std::size_t>(s)];
    if (!m.used()) continue;
    if (!onMap(m.x, m.y) || m.glyph < 0 || m.glyph >= kTileCodes)
      return "monster " + std::to_string(s) + " (glyph " + std::to_string(m.glyph) + ") at (" +
             std::to_string(m.x) + ", " + std::to_string(m.y) + "), off the map of place " +
             std::to_string(place);
  }
  return "";
}

}  // namespace vemar::rig

/*
 * Holds the fixed place tables and the map access, reads a town's .cit file, and changes the
 * game's state when the adventurer enters or leaves a town, the besieged castle or a dungeon.
 * ItemReader splits a town file into numbers and texts. parseTownFile fills a TownFile from them
 * in the file's order and checks what it read, and loadPlaceTexts copies the result into the Game.
 * Entering parks the 16 roaming monster slots in parkedMonsters and keeps the world square in
 * savedWorldX/Y, which restoreWorldState and leaveDungeon bring back. leaveDungeon repeats the
 * glyph exchanges setupDungeon makes.
 */
#include "core/Places.h"

#include <algorithm>
#include <cstdlib>

#include "core/Tiles.h"
#include "core/console/Files.h"
#include "core/console/Printable.h"

namespace vemar {

// Indexed by place number 0..15, each row gives a square of the world map and a name. Row 0, the
// world map itself, has neither, and Bramoch's square is where the siege lets the adventurer out.
const PlaceRow PlaceTable[16] = {
    {0, 0, ""},        {68, 37, "Vemar"},   {4, 78, "Bramoch"},     {93, 73, "River Bend"},
    {48, 43, "Emara"}, {15, 79, "Yew"},     {22, 43, "Lost"},       {86, 24, "Barren Sheol"},
    {99, 2, "Ludden"}, {29, 55, "Coel"},    {96, 57, "Doe Shameh"}, {72, 17, "Mysti"},
    {71, 93, "Kehol"}, {34, 59, "of Fire"}, {6, 77, "Deceit"},      {80, 61, "of Water"},
};

// Every soldier of the siege stands on cobblestone; the Wizard (slot 16)
// waits at (34, 88) and strikes whoever stands just north of him.
const MonsterSlot SiegeRoster[kMonsterSlots] = {
    {34, 85, 22, 210, 9, 0, 0}, {44, 69, 22, 210, 9, 0, 0}, {85, 66, 22, 210, 9, 0, 0},
    {17, 65, 22, 210, 9, 0, 0}, {49, 35, 22, 210, 9, 0, 0}, {23, 18, 20, 180, 9, 0, 0},
    {85, 18, 20, 180, 9, 0, 0}, {63, 25, 20, 180, 9, 0, 0}, {62, 55, 20, 180, 9, 0, 0},
    {39, 42, 18, 150, 9, 0, 0}, {42, 27, 18, 150, 9, 0, 0}, {62, 19, 17, 120, 9, 0, 0},
    {25, 22, 17, 120, 9, 0, 0}, {28, 41, 17, 120, 9, 0, 0}, {69, 33, 17, 120, 9, 0, 0},
    {14, 90, 18, 150, 9, 0, 0}, {34, 88, 26, 300, 9, 0, 0},
};

// Rows stand for places 11..16, the five dungeons and the spirit world: the start column, the
// start row and the facing put into facingOrLight.
const DungeonStart& dungeonStart(int place) {
  static const DungeonStart table[6] = {
      {24, 6, 0}, {8, 6, 2}, {31, 17, 3}, {23, 8, 3}, {37, 1, 1}, {36, 2, 3},
  };
  // Any other place is clamped to the nearer end, so place 3 reads row 0 and place 20 reads row 5.
  const int i = std::clamp(place, kFirstDungeon, kSpiritWorld) - kFirstDungeon;
  return table[i];
}

// The spirit world counts as dungeon layout, and the besieged castle, place -1, does not.
bool isDungeonLayout(int place) { return isBelowGround(place); }

// The row width decides every map index: 40 below ground, 100 elsewhere.
int rowWidth(const Game& g) { return isDungeonLayout(g.currentPlace) ? 40 : 100; }

namespace {

// Wraps one step off either end of a 100-square axis, so -1 becomes 99 and 100 becomes 0. Only
// -100..199 fold into 0..99.
int fold(int v) {
  if (v < 0) return v + 100;
  if (v > 99) return v - 100;
  return v;
}

// The index is not checked here: callers test it against the buffer.
int cellIndex(const Game& g, int x, int y) { return y * rowWidth(g) + x; }

}  // namespace

// Writes the folded coordinates back through x and y. On the world map, a step from (0, 5) to (-1,
// 5) leaves the caller at (99, 5) and reads byte 5 * 100 + 99 = 599.
int tileAt(Game& g, int& x, int& y) {
  x = fold(x);
  y = fold(y);
  const int i = cellIndex(g, x, y);
  // Callers never pass values outside -100..199; anything stranger reads as wall.
  if (i < 0 || i >= kMapBytes) return kWall;
  return g.map[static_cast<std::size_t>(i)];
}

// For callers whose own coordinates must not be folded.
int tileAtCopy(Game& g, int x, int y) { return tileAt(g, x, y); }

// Squares are not folded: negative coordinates, or an index past the buffer, are ignored rather
// than wrapped.
void setTile(Game& g, int x, int y, int tile) {
  const int i = cellIndex(g, x, y);
  if (x < 0 || y < 0 || i < 0 || i >= kMapBytes) return;
  g.map[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(tile);
}

// Place 4 with ".cit" gives "place4.cit".
std::string placeFileName(int place, const char* extension) {
  return "place" + std::to_string(place) + extension;
}

// Commas end items in a town file, so a text stores its commas as '>'. Only the remarks and the
// keyword texts are unescaped.
std::string unescapeCommas(std::string text) {
  std::replace(text.begin(), text.end(), '>', ',');
  return text;
}

// Adds kCitOffset modulo 256 to each of the first kCitScrambledBytes bytes and keeps later bytes
// as they are. unscrambleCit subtracts the same amount, so the two undo each other.
std::string scrambleCit(std::string plain) {
  const std::size_t n = std::min<std::size_t>(plain.size(), kCitScrambledBytes);
  for (std::size_t i = 0; i < n; ++i) {
    plain[i] = static_cast<char>((static_cast<unsigned char>(plain[i]) + kCitOffset) & 0xFF);
  }
  return plain;
}

std::string unscrambleCit(std::string stored) {
  const std::size_t n = std::min<std::size_t>(stored.size(), kCitScrambledBytes);
  for (std::size_t i = 0; i < n; ++i) {
    stored[i] = static_cast<char>((static_cast<unsigned char>(stored[i]) - kCitOffset) & 0xFF);
  }
  return stored;
}

// ---------------------------------------------------------------------------
// The town file is read item by item, as the old text files were: a number
// ends at a comma, a blank or a line end; a text ends at a comma or a line
// end, its leading blanks skipped. Long texts are runs of text items closed
// by an item that is exactly "*".
namespace {

// Reads forward through one text and tracks the 1-based line for error messages. It keeps a
// reference to the text, so the text must outlive the reader.
class ItemReader {
 public:
  explicit ItemReader(const std::string& text) : text_(text) {}

  int line() const { return line_; }

  // A blank ends a number as well as a delimiter does, so "12 34" reads as two numbers. Blanks and
  // one delimiter after the token are consumed, and values outside the 16-bit range are refused.
  bool number(long& value, std::string& error, const char* what) {
    skipBlanks();
    if (atEnd()) return ended(error, what);
    const std::size_t start = pos_;
    while (pos_ < text_.size() && !isDelimiter(text_[pos_]) && text_[pos_] != ' ') ++pos_;
    const std::string token = text_.substr(start, pos_ - start);
    // Taken before the delimiter is consumed, so an error names the item's own line even when that
    // item ends the line.
    const int itemLine = line_;
    skipBlanks();
    consumeDelimiter();
    char* endp = nullptr;
    // An empty token, as between two commas, is no number.
    const long v = token.empty() ? 0 : std::strtol(token.c_str(), &endp, 10);
    if (token.empty() || *endp != '\0') {
      error = "line " + std::to_string(itemLine) + ": \"" + printable(token) +
              "\" is not a number (" + what + ")";
      return false;
    }
    if (v < -32768 || v > 32767) {
      error = "line " + std::to_string(itemLine) + ": " + printable(token) + " is out of range (" +
              what + ")";
      return false;
    }
    value = v;
    return true;
  }

  // Trailing blanks stay in the text, and two delimiters in a row give an empty text.
  bool textItem(std::string& value, std::string& error, const char* what) {
    skipBlanks();
    if (atEnd()) return ended(error, what);
    const std::size_t start = pos_;
    while (pos_ < text_.size() && !isDelimiter(text_[pos_])) ++pos_;
    value = text_.substr(start, pos_ - start);
    consumeDelimiter();
    return true;
  }

  // The pieces are joined with nothing between them. Reaching the file's end before the closing
  // "*" is an error.
  bool longText(std::string& value, std::string& error, const char* what) {
    value.clear();
    for (;;) {
      std::string piece;
      if (!textItem(piece, error, what)) return false;
      if (piece == "*") return true;
      value += piece;
    }
  }

 private:
  static bool isDelimiter(char c) { return c == ',' || c == '\r' || c == '\n'; }
  // A Ctrl-Z byte counts as the end of the file, as in DOS text files.
  bool atEnd() const { return pos_ >= text_.size() || text_[pos_] == '\x1a'; }
  void skipBlanks() {
    while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
  }
  // A CR LF pair is one line end. Only one delimiter is taken, so an empty line after it is read
  // as an empty item.
  void consumeDelimiter() {
    if (pos_ >= text_.size()) return;
    if (text_[pos_] == ',') {
      ++pos_;
      return;
    }
    if (text_[pos_] == '\r') {
      ++pos_;
      if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
      ++line_;
      return;
    }
    if (text_[pos_] == '\n') {
      ++pos_;
      ++line_;
    }
  }
  bool ended(std::string& error, const char* what) {
    error = "line " + std::to_string(line_) + ": the file ends before " + what;
    return false;
  }

  const std::string& text_;
  std::size_t pos_ = 0;
  int line_ = 1;
};

}  // namespace

// Reads into a fresh TownFile and moves it into `town` only when every item and check passes. The
// calls follow the file's order, which alternates numbers and texts; each fills consecutive slots
// from its first one. So kWeaponsmithSquare with 34 fills PlaceData 8..41, and kStoreSquare with
// 44 fills 52..95.
bool parseTownFile(const std::string& text, TownFile& town, std::string& error) {
  TownFile t;
  ItemReader in(text);
  long v = 0;
  // Reads count numbers into placeData from slot first onward and stops at the first failure, with
  // error already set.
  auto numbers = [&](int first, int count, const char* what) {
    for (int i = first; i < first + count; ++i) {
      if (!in.number(v, error, what)) return false;
      t.placeData[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(v);
    }
    return true;
  };
  auto texts = [&](int first, int count, const char* what, bool unescape) {
    for (int i = first; i < first + count; ++i) {
      std::string s;
      if (!in.textItem(s, error, what)) return false;
      t.placeTexts[static_cast<std::size_t>(i)] = unescape ? unescapeCommas(s) : s;
    }
    return true;
  };

  if (!in.number(v, error, "the arrival column")) return false;
  t.arrivalX = static_cast<int>(v);
  if (!in.number(v, error, "the arrival row")) return false;
  t.arrivalY = static_cast<int>(v);
  if (!numbers(kEdgeWest, 4, "the edges")) return false;
  if (!texts(kChatter1, 2, "the chatter", false)) return false;
  if (!numbers(kFoodSquare, 2, "the food counter")) return false;
  if (!texts(kFoodGreeting, 1, "the food counter's greeting", false)) return false;
  if (!numbers(kFoodPrice, 2, "the food price")) return false;
  if (!texts(kFoodNone, 3, "the food counter's texts", false)) return false;
  if (!numbers(kWeaponsmithSquare, 34, "the smiths' and the inn's numbers")) return false;
  if (!texts(kInnOffer, 4, "the inn's texts", false)) return false;
  if (!numbers(kTempleSquare, 4, "the temple's numbers")) return false;
  if (!texts(kTempleGreeting, 4, "the temple's texts", false)) return false;
  if (!numbers(kShipwrightSquare, 6, "the shipwright's numbers")) return false;
  if (!texts(kShipwrightDone, 14, "the shipwright's and the store's texts", false)) return false;
  if (!numbers(kStoreSquare, 44, "the store's numbers and the speakers' squares")) return false;
  // The remarks are the only short texts whose '>' become commas.
  if (!texts(kFirstSpeakerText, 10, "the remarks", true)) return false;
  for (int i = kFirstDialogueText; i <= kLastDialogueText; ++i) {
    std::string s;
    if (!in.longText(s, error, "the keyword texts")) return false;
    t.placeTexts[static_cast<std::size_t>(i)] = unescapeCommas(s);
  }
  // After the keyword texts come 16 townsfolk rows of 7 numbers each.
  for (int s = 0; s < kRoamingSlots; ++s) {
    for (int c = 0; c < 7; ++c) {
      if (!in.number(v, error, "the townsfolk")) return false;
      t.inhabitants[static_cast<std::size_t>(s)].column(c) = static_cast<std::int16_t>(v);
    }
  }
  if (!numbers(kSeerSquare, 4, "the seer's numbers")) return false;
  if (!texts(kSeerGreeting, 4, "the seer's texts", false)) return false;
  // The seer's answers, text 52, close the file, and anything after them is not read.
  if (!in.longText(t.placeTexts[kSeerAnswers], error, "the seer's answers")) return false;

  // Nothing read from the file may lead outside a table: townsfolk stand on
  // the map or nowhere, and walking speakers name one of the 16 townsfolk.
  for (int s = 0; s < kRoamingSlots; ++s) {
    const MonsterSlot& m = t.inhabitants[static_cast<std::size_t>(s)];
    if (m.x == -1) continue;
    if (m.x < 0 || m.x > 99 || m.y < 0 || m.y > 99 || m.glyph < 0 || m.glyph >= kTileCodes ||
        m.underTile < 0 || m.underTile >= kTileCodes) {
      error = "townsperson " + std::to_string(s) + " stands at (" + std::to_string(m.x) + ", " +
              std::to_string(m.y) + ") with tiles " + std::to_string(m.glyph) + "/" +
              std::to_string(m.underTile) + ", outside the map or the tiles";
      return false;
    }
  }
  // The inn's bed and the frigate's berth are squares the adventurer or his
  // frigate is put on: they must lie on a map.
  for (int entry : {kInnBed, kShipwrightFrigate}) {
    // Checks PlaceData 40/41, the bed, and 50/51, the berth.
    const int x = t.placeData[static_cast<std::size_t>(entry)];
    const int y = t.placeData[static_cast<std::size_t>(entry) + 1];
    if (x < 0 || x > 99 || y < 0 || y > 99) {
      error = std::string(entry == kInnBed ? "the inn's bed" : "the frigate's berth") + " (" +
              std::to_string(x) + ", " + std::to_string(y) + ") lies off the map";
      return false;
    }
  }
  // Walks the store's square, 52, and then the speakers' squares 56, 58 .. 94: on reaching 54,
  // kStoreKeys, it jumps to 56. A column of -15 names townsperson 15 and passes, while -16 is
  // refused.
  for (int entry = kStoreSquare; entry < speakerSlot(kSpeakers); entry += 2) {
    if (entry == kStoreKeys) entry = kFirstSpeaker;
    const int e = t.placeData[static_cast<std::size_t>(entry)];
    if (e <= 0 && -e >= kRoamingSlots && !(entry == kStoreSquare && e == 0)) {
      error = "PlaceData " + std::to_string(entry) + " names townsperson " + std::to_string(-e) +
              ", beyond the 16 of a town";
      return false;
    }
  }
  town = std::move(t);
  return true;
}

// ---------------------------------------------------------------------------

void clearLevelMonsters(Game& g) {
  // Puts -1 in every entry of the level store.
  for (auto& row : g.levelMonsterStore) row.fill(-1);
}

// Swaps slots 0..15 with parkedMonsters, so the town's folk go to the parked rows and the world's
// monsters come back. The adventurer then returns to the square saved on entering.
void restoreWorldState(Game& g) {
  std::swap_ranges(g.monsters.begin(), g.monsters.begin() + kRoamingSlots,
                   g.parkedMonsters.begin());
  g.stat(posX) = g.savedWorldX;
  g.stat(posY) = g.savedWorldY;
}

// With monstersReturn false, the dungeon's monsters stay in the table and the world's stay parked.
void leaveDungeon(Game& g, bool monstersReturn) {
  if (monstersReturn) {
    for (int s = 0; s < kRoamingSlots; ++s) {
      std::swap(g.monsters[static_cast<std::size_t>(s)],
                g.parkedMonsters[static_cast<std::size_t>(s)]);
    }
  }
  g.stat(posX) = g.savedWorldX;
  g.stat(posY) = g.savedWorldY;

  // Repeats the exchanges setupDungeon made for codes 0..9 and the wall, then sets their colours
  // back: DefaultTileColours for 0..9 and 15 for the wall.
  for (int i = 0; i <= 9; ++i) g.glyphs.exchange(i, kDungeonGlyphs + i);
  g.glyphs.exchange(kWall, kDungeonWallGlyph);
  g.tileColours[kWall] = 15;
  for (std::size_t i = 0; i <= 9; ++i) g.tileColours[i] = DefaultTileColours[i];
}

std::string readPlaceFile(const std::string& name) {
  const std::string path = dataFile(name);
  auto data = readWholeFile(path);
  // A missing file ends the load with a PlaceFileError naming the path that dataFile gave.
  if (!data) throw PlaceFileError{path + ": file not found"};
  return *data;
}

namespace {

MonsterSlot rosterSlot(int s) { return SiegeRoster[s]; }

}  // namespace

// Expects currentPlace to be the place being entered and loadedPlace the place just left, which
// decides the parking below. Every file is read and checked before any game state changes, so a
// PlaceFileError leaves the Game as it was.
void loadPlaceTexts(Game& g) {
  const int place = g.currentPlace;
  TownFile town;
  if (place != kSiegeCastle) {
    const std::string name = placeFileName(place, ".cit");
    std::string stored = readPlaceFile(name);
    // A stored file longer than the 10000-byte map buffer is refused.
    if (stored.size() > static_cast<std::size_t>(kMapBytes)) {
      throw PlaceFileError{name + ": the file is longer than its 10000 bytes"};
    }
    std::string error;
    if (!parseTownFile(unscrambleCit(stored), town, error)) {
      throw PlaceFileError{name + ": " + error};
    }
  }

  // The world's monsters wait aside while the adventurer is in a town; from
  // a town into the besieged castle they are parked already and stay so.
  if (!isTownPlace(g.loadedPlace)) {
    std::swap_ranges(g.monsters.begin(), g.monsters.begin() + kRoamingSlots,
                     g.parkedMonsters.begin());
  }
  // This is the square the adventurer came from, given back on leaving.
  g.savedWorldX = g.stat(posX);
  g.savedWorldY = g.stat(posY);

  if (place == kSiegeCastle) {
    // The besieged castle has no town file, so its edges are the map's own border.
    g.placeData[kEdgeWest] = 0;
    g.placeData[kEdgeEast] = 99;
    g.placeData[kEdgeNorth] = 0;
    g.placeData[kEdgeSouth] = 99;
    // All 17 rows come from SiegeRoster, the Wizard's slot 16 among them.
    for (int s = 0; s < kMonsterSlots; ++s) g.monsters[static_cast<std::size_t>(s)] = rosterSlot(s);
    // Whoever leaves the siege stands at Bramoch's gate.
    g.savedWorldX = static_cast<std::int16_t>(PlaceTable[kCastleBramoch].x);
    g.savedWorldY = static_cast<std::int16_t>(PlaceTable[kCastleBramoch].y);
    return;
  }

  g.stat(posX) = static_cast<std::int16_t>(town.arrivalX);
  g.stat(posY) = static_cast<std::int16_t>(town.arrivalY);
  g.placeData = town.placeData;
  g.placeTexts = town.placeTexts;
  // Only slots 0..15 are overwritten, and slot 16 keeps what it held.
  std::copy(town.inhabitants.begin(), town.inhabitants.end(), g.monsters.begin());
  // Ludden's first chatter ends with the adventurer's name and a full stop.
  if (place == kVillageLudden) g.placeTexts[kChatter1] += " " + g.persona.adventurerName + ".";

  // With wisdom 50 or more, River Bend's speaker 10 text becomes its first 49 characters, then the
  // added passage, then the whole original text again.
  if (place == kTownRiverBend && g.stat(wisdom) >= 50) {
    std::string& t = g.placeTexts[speakerText(10)];
    t = t.substr(0, 49) +
        "STRONG'Sphazo' shall cleanse the land, but    there is even a stronger one.|"
        "STRONGEROnly King Bramoch's men know the secret.Learn it if you dare.|" +
        t;
  }
  if (place == kCastleBramoch) {
    std::string& t = g.placeTexts[speakerText(13)];
    // Speaker 13 keeps its first 8 characters and its last 278 (the whole text when shorter), with
    // the adventurer's name and a greeting between them.
    const std::string tail = t.size() > 278 ? t.substr(t.size() - 278) : t;
    t = t.substr(0, 8) + " " + g.persona.adventurerName + ".  I have" + "\r" +
        "been expecting thee.|" + tail;
    // In Bramoch, tile 5 takes the fire picture and colour 14.
    g.glyphs.exchange(kWater, kFireGlyph);
    g.tileColours[kWater] = 14;
  }
}

// Keeps the whole loaded map in dungeonImage and leaves only level 1 in map.
void setupDungeon(Game& g) {
  g.dungeonImage = g.map;
  std::fill(g.map.begin(), g.map.end(), std::uint8_t{kPastTheLevel});
  // Bytes 0..799 are 20 rows of 40, which is level 1. Rows 20..23, bytes 800..959, become water,
  // and the rest of the buffer stays kPastTheLevel.
  std::copy_n(g.dungeonImage.begin(), 800, g.map.begin());
  std::fill_n(g.map.begin() + 800, 160, std::uint8_t{kWater});

  const DungeonStart& start = dungeonStart(g.currentPlace);
  // The world square is saved before the start square overwrites the position.
  g.savedWorldX = g.stat(posX);
  g.savedWorldY = g.stat(posY);
  g.stat(posX) = static_cast<std::int16_t>(start.x);
  g.stat(posY) = static_cast<std::int16_t>(start.y);
  g.stat(facingOrLight) = static_cast<std::int16_t>(start.facing);

  // Each roaming slot is parked column by column and then left with -1 in every column, so the
  // dungeon begins with no monsters in the table.
  for (int s = 0; s < kRoamingSlots; ++s) {
    for (int c = 0; c < 7; ++c) {
      std::swap(g.monsters[static_cast<std::size_t>(s)].column(c),
                g.parkedMonsters[static_cast<std::size_t>(s)].column(c));
      g.monsters[static_cast<std::size_t>(s)].column(c) = -1;
    }
  }

  for (int i = 0; i < 10; ++i) g.glyphs.exchange(i, kDungeonGlyphs + i);
  g.glyphs.exchange(kWall, kDungeonWallGlyph);
  // These are the below-ground colours of codes 0..9, and the wall takes colour 8.
  const std::uint8_t below[10] = {15, 15, 6, 8, 15, 8, 15, 8, 15, 15};
  std::copy_n(below, 10, g.tileColours.begin());
  g.tileColours[kWall] = 8;

  // Every dungeon is entered at level 1 with an empty level store.
  g.dungeonLevel = 1;
  clearLevelMonsters(g);
}

}  // namespace vemar
